// morvik Form4 (TForm4): the test editor.
#include "morvik/Unit4.h"

#include "platform/widgets/BusyCursor.h"
#include "morvik/Course.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"

TForm4 *Form4 = nullptr;

TForm4::TForm4() : TForm(nullptr, Qt::Window | Qt::FramelessWindowHint)
{
    setupUi(this);
    ApplyFontPixelSizes(this);

    ADOQuery1 = CourseQuery(this, "ADOQuery1", QStringLiteral("select * from БДТест"));
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery1);
    const std::pair<TsDBMemo *, const char *> memos[] = {{sDBMemo1, "Вопрос"}, {sDBMemo2, "Ответ1"},
                                                         {sDBMemo3, "Ответ2"}, {sDBMemo4, "Ответ3"},
                                                         {sDBMemo5, "Ответ4"}, {sDBMemo6, "Ответ5"}};
    for (const auto &[memo, field] : memos)
        memo->Bind(DataSource1, QString::fromUtf8(field));
    sDBEdit1->Bind(DataSource1, QStringLiteral("ОтветПр"));
    sDBNavigator1->SetDataSource(DataSource1);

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
    ADOQuery1->NewSQL({QStringLiteral("select * from БДТест"), QStringLiteral("where Вопрос  Like :a ")});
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
    ADOQuery1->NewSQL({QStringLiteral("select * from БДТест")});
    ADOQuery1->Open();
    sMemo1->clear();
    wholeTable_ = true;
    ApplyRights();
}

void TForm4::sButton3Click()
{
    Close();
}
