#include "morvik/Unit4.h"

#include "platform/widgets/BusyCursor.h"
#include "morvik/Course.h"
#include "platform/widgets/Guard.h"

TForm4 *Form4 = nullptr;

namespace {
TsLabel *label(QWidget *parent, const char *name, const QString &caption, int left, int top)
{
    auto *l = new TsLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setFont(MorvikFont("Arial", 16, true));
    l->move(left, top);
    l->adjustSize();
    return l;
}

TsDBMemo *boundMemo(QWidget *parent, const char *name, const QRect &geometry, TDataSource *source, const QString &field)
{
    auto *m = new TsDBMemo(parent, QString::fromLatin1(name));
    m->setGeometry(geometry);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m->Bind(source, field);
    return m;
}

TsButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new TsButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setAutoDefault(false);
    return b;
}
}  // namespace

TForm4::TForm4() : TForm(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form4"));
    setWindowTitle(QStringLiteral("Редактировать тесты"));
    setStyleSheet(
        QStringLiteral("TsLabel { color: rgb(36, 44, 53); }"
                       "TsDBMemo, TsDBEdit, TsMemo { background: #ffffff; color: #000000; }"
                       "TsGroupBox#sGroupBox1, TsGroupBox#sGroupBox1::title { color: #000000; }"));

    ADOQuery1 = CourseQuery(this, "ADOQuery1", QStringLiteral("select * from БДТест"));
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery1);

    sPanel2 = new TsPanel(this, QStringLiteral("sPanel2"));
    sPanel2->setGeometry(0, 0, 825, 662);
    sPanel2->setFont(MorvikFont("Arial", 13));

    sLabel1 = label(sPanel2, "sLabel1", QStringLiteral("Вопрос"), 16, 16);
    sDBMemo1 = boundMemo(sPanel2, "sDBMemo1", QRect(16, 37, 793, 81), DataSource1, QStringLiteral("Вопрос"));
    // The letters of A and E are Cyrillic, those of B, C and D Latin.
    sLabel2 = label(sPanel2, "sLabel2", QStringLiteral("Вариант А"), 16, 128);
    sDBMemo2 = boundMemo(sPanel2, "sDBMemo2", QRect(16, 149, 385, 81), DataSource1, QStringLiteral("Ответ1"));
    sLabel3 = label(sPanel2, "sLabel3", QStringLiteral("Вариант B"), 16, 232);
    sDBMemo3 = boundMemo(sPanel2, "sDBMemo3", QRect(16, 253, 385, 81), DataSource1, QStringLiteral("Ответ2"));
    sLabel4 = label(sPanel2, "sLabel4", QStringLiteral("Вариант C"), 16, 336);
    sDBMemo4 = boundMemo(sPanel2, "sDBMemo4", QRect(16, 357, 385, 81), DataSource1, QStringLiteral("Ответ3"));
    sLabel5 = label(sPanel2, "sLabel5", QStringLiteral("Вариант D"), 16, 448);
    sDBMemo5 = boundMemo(sPanel2, "sDBMemo5", QRect(16, 469, 385, 81), DataSource1, QStringLiteral("Ответ4"));
    sLabel6 = label(sPanel2, "sLabel6", QStringLiteral("Вариант Е"), 16, 552);
    sDBMemo6 = boundMemo(sPanel2, "sDBMemo6", QRect(16, 573, 385, 81), DataSource1, QStringLiteral("Ответ5"));

    sLabel7 = label(sPanel2, "sLabel7", QStringLiteral("Номер верного ответа"), 464, 152);
    sDBEdit1 = new TsDBEdit(sPanel2, QStringLiteral("sDBEdit1"));
    sDBEdit1->setGeometry(496, 176, 121, 24);
    sDBEdit1->Bind(DataSource1, QStringLiteral("ОтветПр"));

    sGroupBox1 = new TsGroupBox(QStringLiteral("ПОИСК"), sPanel2);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    sGroupBox1->setGeometry(440, 249, 353, 272);
    sGroupBox1->setFont(MorvikFont("Arial", 16, true));
    sLabel8 = label(sGroupBox1, "sLabel8", QStringLiteral("Вопрос"), 16, 32);
    sMemo1 = new TsMemo(sGroupBox1);
    sMemo1->setObjectName(QStringLiteral("sMemo1"));
    sMemo1->setGeometry(16, 56, 329, 73);
    sMemo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    sMemo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    sButton1 = button(sGroupBox1, "sButton1", QStringLiteral("НАЙТИ"), QRect(216, 144, 129, 57));
    sButton2 = button(sGroupBox1, "sButton2", QStringLiteral("Все записи"), QRect(216, 216, 129, 41));

    sDBNavigator1 = new TsDBNavigator(sPanel2, QStringLiteral("sDBNavigator1"));
    sDBNavigator1->setGeometry(432, 541, 377, 33);
    sDBNavigator1->SetDataSource(DataSource1);

    sButton3 = button(sPanel2, "sButton3", QStringLiteral("ВЫХОД"), QRect(680, 616, 137, 33));
    sButton3->setFont(MorvikFont("Arial", 19, true));

    setClientSizeCentred(825, 662);
    setFixedSize(size());

    connect(sButton1, &QPushButton::clicked, this, guard(this, &TForm4::sButton1Click));
    connect(sButton2, &QPushButton::clicked, this, guard(this, &TForm4::sButton2Click));
    connect(sButton3, &QPushButton::clicked, this, guard(this, &TForm4::sButton3Click));

    ApplyRights();
}

bool TForm4::MayChange()
{
    return IsPrivileged();
}

// The privileged account edits with automatic edit and a navigator that follows the listing;
// for anyone else typing in a bound field starts no edit and the navigator stays disabled,
// so nothing can insert, delete or store a row.
void TForm4::ApplyRights()
{
    const bool may = MayChange();
    DataSource1->AutoEdit = may;
    sDBNavigator1->setEnabled(wholeTable_ && may);
}

// The rows whose question holds the text of the search memo, its lines joined by CR LF as the
// bound memos store them. An engine error stops the command with the query closed: the
// fields stay empty, the search memo keeps its text and the navigator its state.
void TForm4::sButton1Click()
{
    BusyCursor busy;
    ADOQuery1->Close();
    ADOQuery1->SQL.Clear();
    ADOQuery1->Parameters.Clear();
    ADOQuery1->SQL.Add(QStringLiteral("select * from БДТест"));
    ADOQuery1->SQL.Add(QStringLiteral("where Вопрос  Like :a "));
    QString text = sMemo1->toPlainText();
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    ADOQuery1->ParamByName(QStringLiteral("a"))->SetValue(QLatin1Char('%') + text + QLatin1Char('%'));
    ADOQuery1->Open();
    sMemo1->clear();
    wholeTable_ = false;
    ApplyRights();
}

void TForm4::sButton2Click()
{
    BusyCursor busy;
    ADOQuery1->Close();
    ADOQuery1->SQL.Clear();
    ADOQuery1->Parameters.Clear();
    ADOQuery1->SQL.Add(QStringLiteral("select * from БДТест"));
    ADOQuery1->Open();
    sMemo1->clear();
    wholeTable_ = true;
    ApplyRights();
}

void TForm4::sButton3Click()
{
    Close();
}
