#include "morvik/Unit7.h"

#include "morvik/Course.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "platform/core/Paths.h"
#include "platform/widgets/Shell.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QTimer>
#include <QVBoxLayout>

TForm7 *Form7 = nullptr;
quint8 Section = 0;

namespace {

// What differs from one section to the next: the table's texts and the window caption.
struct SectionText {
    QString caption;
    QString select;       // show all, and the first search line
    QString searchWhere;  // the second search line
    QString insertInto;   // the first insert line
    QString deleteFrom;   // the first delete line
    QString deleteWhere;  // the second delete line
    QString nameField;
    QString addressField;
};

// The SQL lines stand as the commands send them, blanks included.
const SectionText &sectionText(int section)
{
    // clang-format off
    static const SectionText texts[3] = {
        {QStringLiteral("Лекции"),
         QStringLiteral("select * from Лекции"),
         QStringLiteral("where НазваниеЛекции  Like :a "),
         QStringLiteral("Insert into Лекции(НазваниеЛекции,АдресЛекции)"),
         QStringLiteral("delete from Лекции "),
         QStringLiteral("where АдресЛекции=:a1"),
         QStringLiteral("НазваниеЛекции"),
         QStringLiteral("АдресЛекции")},
        {QStringLiteral("Лабораторные работы"),
         QStringLiteral("select * from Лабы"),
         QStringLiteral("where НазваниеЛабы Like :a "),
         QStringLiteral("Insert into Лабы(НазваниеЛабы,АдресЛабы)"),
         QStringLiteral("delete from Лабы "),
         QStringLiteral("where АдресЛабы=:a1"),
         QStringLiteral("НазваниеЛабы"),
         QStringLiteral("АдресЛабы")},
        {QStringLiteral("Видео"),
         QStringLiteral("select * from Видео"),
         QStringLiteral("where НазваниеВидео Like :a "),
         QStringLiteral("Insert into Видео(НазваниеВидео,АдресВидео)"),
         QStringLiteral("delete from Видео "),
         QStringLiteral("where АдресВидео=:a1"),
         QStringLiteral("НазваниеВидео"),
         QStringLiteral("АдресВидео")},
    };
    // clang-format on
    return texts[section - 1];
}

const QString kInsertValues = QStringLiteral("values(:a1,:a2)");
const QString kVideoFilter = QStringLiteral("Видео (*.avi,*.wmv,*.mpg,*.ppt)|*.avi;*.wmv;*.mpg;*.ppt");
const QString kAllFilesFilter = QStringLiteral("Все файлы |*.*");

bool hasSection()
{
    return Section >= 1 && Section <= 3;
}

template <class Layout>
Layout *bareLayout(QWidget *on)
{
    auto *l = new Layout(on);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    return l;
}

TPanel *plainPanel(QWidget *parent, const char *name)
{
    return new TPanel(parent, QString::fromLatin1(name));
}

TsButton *button(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new TsButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    return b;
}

TsDBLookupListBox *lookupList(QWidget *parent, const char *name, TDataSource *source, int section)
{
    auto *l = new TsDBLookupListBox(parent, QString::fromLatin1(name));
    l->setFont(MorvikFont("Arial", 16, true));
    l->setStyleSheet(QStringLiteral("TsDBLookupListBox { background: #ffffff; color: #000000; }"));
    l->Bind(source, sectionText(section).nameField, sectionText(section).addressField);
    return l;
}

// Whether a row of the open data set holds `key` in `field`.
bool listed(TDataSet *d, const QString &field, const QVariant &key)
{
    const int column = d->FieldByName(field).Index();
    for (int r = 0, n = d->RecordCount(); r < n; ++r)
        if (d->cell(r, column) == key)
            return true;
    return false;
}

}  // namespace

TForm7::TForm7() : TForm(nullptr)
{
    setObjectName(QStringLiteral("Form7"));
    setFont(MorvikFont("Arial", 11));

    ADOQuery2 = CourseQuery(this, "ADOQuery2", QStringLiteral("select * from Лекции"));
    ADOQuery3 = CourseQuery(this, "ADOQuery3", QStringLiteral("select * from Лабы"));
    ADOQuery4 = CourseQuery(this, "ADOQuery4", QStringLiteral("select * from Видео"));
    ADOQuery1 = CourseQuery(this, "ADOQuery1");
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery2);
    DataSource2 = new TDataSource(this, QStringLiteral("DataSource2"), ADOQuery3);
    DataSource3 = new TDataSource(this, QStringLiteral("DataSource3"), ADOQuery4);

    // Left column: the command groups above the lists.
    Panel2 = plainPanel(this, "Panel2");
    Panel2->setFixedWidth(345);

    sPanel1 = new TsPanel(Panel2, QStringLiteral("sPanel1"));
    sPanel1->setFixedHeight(120);
    sPanel1->setFont(MorvikFont("Arial", 16, true));
    sGroupBox1 = new TsGroupBox(QStringLiteral("Редактировать"), sPanel1);
    sGroupBox1->setObjectName(QStringLiteral("sGroupBox1"));
    sGroupBox1->setFixedWidth(185);
    sButton3 = button(sGroupBox1, "sButton3", QStringLiteral("Добавить"), QRect(8, 24, 163, 33));
    sButton4 = button(sGroupBox1, "sButton4", QStringLiteral("Удалить"), QRect(8, 72, 161, 33));
    sGroupBox1->hide();
    sGroupBox2 = new TsGroupBox(QStringLiteral("Найти"), sPanel1);
    sGroupBox2->setObjectName(QStringLiteral("sGroupBox2"));
    sGroupBox2->setFixedWidth(151);
    sButton1 = button(sGroupBox2, "sButton1", QStringLiteral("Поиск"), QRect(16, 24, 121, 33));
    sButton2 = button(sGroupBox2, "sButton2", QStringLiteral("Все записи"), QRect(16, 72, 121, 33));
    auto *groups = bareLayout<QHBoxLayout>(sPanel1);
    groups->addWidget(sGroupBox1);
    groups->addWidget(sGroupBox2);
    groups->addStretch();

    sPanel2 = new TsPanel(Panel2, QStringLiteral("sPanel2"));
    sDBLookupListBox1 = lookupList(sPanel2, "sDBLookupListBox1", DataSource1, 1);
    sDBLookupListBox2 = lookupList(sPanel2, "sDBLookupListBox2", DataSource2, 2);
    sDBLookupListBox3 = lookupList(sPanel2, "sDBLookupListBox3", DataSource3, 3);
    auto *lists = bareLayout<QGridLayout>(sPanel2);
    for (TsDBLookupListBox *l : {sDBLookupListBox1, sDBLookupListBox2, sDBLookupListBox3})
        lists->addWidget(l, 0, 0);

    auto *column = bareLayout<QVBoxLayout>(Panel2);
    column->addWidget(sPanel1);
    column->addWidget(sPanel2, 1);

    // Right side: the tool strip above the page viewer and the video surface.
    Panel3 = plainPanel(this, "Panel3");
    sPanel3 = new TsPanel(Panel3, QStringLiteral("sPanel3"));
    sPanel3->setFixedHeight(41);
    MediaPlayer1 = new TMediaPlayer(sPanel3, QStringLiteral("MediaPlayer1"));
    MediaPlayer1->setGeometry(8, 5, 57, 30);
    sButton5 = button(sPanel3, "sButton5", QStringLiteral("Презентация"), QRect(72, 8, 161, 33));
    sButton5->setFont(MorvikFont("Arial", 16, true));

    Panel1 = plainPanel(Panel3, "Panel1");
    WebBrowser1 = new TWebBrowser(Panel1, QStringLiteral("WebBrowser1"));
    Panel4 = plainPanel(Panel1, "Panel4");
    auto *viewer = bareLayout<QGridLayout>(Panel1);
    viewer->addWidget(WebBrowser1, 0, 0);
    viewer->addWidget(Panel4, 0, 0);
    Panel4->raise();

    auto *right = bareLayout<QVBoxLayout>(Panel3);
    right->addWidget(sPanel3);
    right->addWidget(Panel1, 1);

    auto *form = bareLayout<QHBoxLayout>(this);
    form->addWidget(Panel2);
    form->addWidget(Panel3, 1);

    resize(776, 480);
    setWindowState(Qt::WindowMaximized);

    connect(sDBLookupListBox1, &TDBLookupListBox::DblClick, this, guard(this, &TForm7::sDBLookupListBox1DblClick));
    connect(sDBLookupListBox2, &TDBLookupListBox::DblClick, this, guard(this, &TForm7::sDBLookupListBox2DblClick));
    connect(sDBLookupListBox3, &TDBLookupListBox::DblClick, this, guard(this, &TForm7::sDBLookupListBox3DblClick));
    connect(sButton1, &QPushButton::clicked, this, guard(this, &TForm7::sButton1Click));
    connect(sButton2, &QPushButton::clicked, this, guard(this, &TForm7::sButton2Click));
    connect(sButton3, &QPushButton::clicked, this, guard(this, &TForm7::sButton3Click));
    connect(sButton4, &QPushButton::clicked, this, guard(this, &TForm7::sButton4Click));
    connect(sButton5, &QPushButton::clicked, this, guard(this, &TForm7::sButton5Click));

    // The sign-in shows the edit group to the privileged account only.
    connect(&TSession::instance(), &TSession::SignedInAs, this,
            [this](const QString &login) { sGroupBox1->setVisible(IsPrivilegedLogin(login)); });

    // The creation handler: an error in it is shown and the start-up goes on.
    guarded([this] { FormCreate(); });
}

// The window is built at start-up, long before it first shows: it comes to the front itself
// rather than relying on the window manager to put a newly shown window there. It shows
// maximised every time. The page viewer's engine, built into the window as it maps, makes
// the window manager drop the state asked for before mapping, so it is asked for again once
// the window is on the screen.
void TForm7::FormShow()
{
    raise();
    setWindowState(windowState() | Qt::WindowMaximized);
    FormCreate();
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || isMinimized())
            return;
        setWindowState(windowState() & ~Qt::WindowMaximized);
        setWindowState(windowState() | Qt::WindowMaximized);
    });
}

void TForm7::FormCreate()
{
    SelectSection();
    MediaPlayer1->SetDisplay(Panel4);
}

void TForm7::SelectSection()
{
    Panel4->hide();
    const int s = DownSection ? DownSection() : 0;
    if (s >= 1 && s <= 3) {
        for (int k = 1; k <= 3; ++k)
            list(k)->setVisible(k == s);
        setWindowTitle(sectionText(s).caption);
        if (s == 3)
            Panel4->show();
        Section = quint8(s);
    }
    WebBrowser1->Navigate(CurrentPath(QStringLiteral("Clear.htm")));
    for (int s = 1; s <= 3; ++s)
        reread(s);
    MediaPlayer1->hide();
}

TADOQuery *TForm7::listQuery(int section) const
{
    TADOQuery *const queries[3] = {ADOQuery2, ADOQuery3, ADOQuery4};
    return queries[section - 1];
}

TsDBLookupListBox *TForm7::list(int section) const
{
    TsDBLookupListBox *const lists[3] = {sDBLookupListBox1, sDBLookupListBox2, sDBLookupListBox3};
    return lists[section - 1];
}

// A list whose chosen entry has left it (deleted, or not matched by the search in force)
// forgets that entry, so that no command acts on an entry the user cannot see.
void TForm7::reread(int section)
{
    TADOQuery *q = listQuery(section);
    q->Close();
    q->Open();
    TsDBLookupListBox *l = list(section);
    const QVariant key = l->KeyValue();
    if (key.isValid() && !listed(q, sectionText(section).addressField, key))
        l->SetKeyValue(QVariant());
}

void TForm7::sDBLookupListBox1DblClick()
{
    WebBrowser1->Navigate(VarToStrStrict(sDBLookupListBox1->KeyValue()));
}

void TForm7::sDBLookupListBox2DblClick()
{
    WebBrowser1->Navigate(VarToStrStrict(sDBLookupListBox2->KeyValue()));
}

// The video stands still in the video surface until the user presses Play.
void TForm7::sDBLookupListBox3DblClick()
{
    MediaPlayer1->show();
    MediaPlayer1->Notify = false;
    MediaPlayer1->FileName = VarToStrStrict(sDBLookupListBox3->KeyValue());
    MediaPlayer1->Open();
    MediaPlayer1->SetDisplayRect(QRect(0, 0, Panel4->width(), Panel4->height()));
}

// The search stays in the section's query, through every later re-read, until show all.
void TForm7::sButton1Click()
{
    if (!hasSection())
        return;
    TADOQuery *q = listQuery(Section);
    const QString text =
        Dialogs::instance().input(QStringLiteral("Найти"), QStringLiteral("Введите имя, искомого файла"), QString());
    q->Close();
    q->SQL.Clear();
    q->Parameters.Clear();
    q->SQL.Add(sectionText(Section).select);
    q->SQL.Add(sectionText(Section).searchWhere);
    q->ParamByName(QStringLiteral("a"))->SetValue(QLatin1Char('%') + text + QLatin1Char('%'));
    reread(Section);
}

void TForm7::sButton2Click()
{
    if (!hasSection())
        return;
    TADOQuery *q = listQuery(Section);
    q->Close();
    q->SQL.Clear();
    q->Parameters.Clear();
    q->SQL.Add(sectionText(Section).select);
    reread(Section);
}

void TForm7::sButton3Click()
{
    if (!IsPrivileged() || !hasSection())
        return;
    if (Section == 3) {
        OpenDialog1.Filter = kVideoFilter;
        OpenDialog1.FilterIndex = 1;
    } else {
        OpenDialog1.Filter = kAllFilesFilter;
    }
    const QString address = Dialogs::instance().openFile(OpenDialog1.Filter, OpenDialog1.FilterIndex);
    if (address.isEmpty()) {
        ShowMessage(QStringLiteral("Не указано расположение файла!\nФайл не добавлен"));
        return;
    }
    const QString name = Dialogs::instance().input(QStringLiteral("Добавить"),
                                                   QStringLiteral("Введите имя, добавляемого файла"), QString());
    if (name.isEmpty()) {
        ShowMessage(QStringLiteral("Не указано имя файла!\nФайл не добавлен"));
        return;
    }
    ADOQuery1->Close();
    ADOQuery1->Parameters.Clear();
    ADOQuery1->SQL.Clear();
    ADOQuery1->SQL.Add(sectionText(Section).insertInto);
    ADOQuery1->SQL.Add(kInsertValues);
    ADOQuery1->ParamByName(QStringLiteral("a1"))->SetValue(name);
    ADOQuery1->ParamByName(QStringLiteral("a2"))->SetValue(address);
    ADOQuery1->ExecSQL();
    reread(Section);
}

// Removes every entry of the section with the chosen address, without a question.
void TForm7::sButton4Click()
{
    if (!IsPrivileged() || !hasSection())
        return;
    const QVariant key = list(Section)->KeyValue();
    if (!key.isValid() || key.isNull() || key.toString().isEmpty())
        return;
    ADOQuery1->Close();
    ADOQuery1->Parameters.Clear();
    ADOQuery1->SQL.Clear();
    ADOQuery1->SQL.Add(sectionText(Section).deleteFrom);
    ADOQuery1->SQL.Add(sectionText(Section).deleteWhere);
    ADOQuery1->ParamByName(QStringLiteral("a1"))->SetValue(key);
    ADOQuery1->ExecSQL();
    for (int s = 1; s <= 3; ++s)
        reread(s);
}

void TForm7::sButton5Click()
{
    ShellOpen(QStringLiteral("1.pps"));
}
