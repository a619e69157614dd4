// morvik Form7 (TForm7): the learning materials browser.
#include "morvik/Unit7.h"

#include "morvik/Course.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"
#include "platform/core/Paths.h"
#include "platform/widgets/Shell.h"

#include <QTimer>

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
    setupUi(this);
    ApplyFontPixelSizes(this);

    ADOQuery2 = CourseQuery(this, "ADOQuery2", QStringLiteral("select * from Лекции"));
    ADOQuery3 = CourseQuery(this, "ADOQuery3", QStringLiteral("select * from Лабы"));
    ADOQuery4 = CourseQuery(this, "ADOQuery4", QStringLiteral("select * from Видео"));
    ADOQuery1 = CourseQuery(this, "ADOQuery1");
    DataSource1 = new TDataSource(this, QStringLiteral("DataSource1"), ADOQuery2);
    DataSource2 = new TDataSource(this, QStringLiteral("DataSource2"), ADOQuery3);
    DataSource3 = new TDataSource(this, QStringLiteral("DataSource3"), ADOQuery4);

    sDBLookupListBox1->Bind(DataSource1, sectionText(1).nameField, sectionText(1).addressField);
    sDBLookupListBox2->Bind(DataSource2, sectionText(2).nameField, sectionText(2).addressField);
    sDBLookupListBox3->Bind(DataSource3, sectionText(3).nameField, sectionText(3).addressField);
    // The edit group shows after the privileged account signs in.
    sGroupBox1->hide();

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

TForm7::~TForm7()
{
    Section = 0;
}

void TForm7::ShowSection(int downSection)
{
    downSection_ = downSection;
    Show();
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
    const int s = downSection_;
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
    q->NewSQL({sectionText(Section).select, sectionText(Section).searchWhere});
    q->ParamByName(QStringLiteral("a"))->SetValue(QLatin1Char('%') + text + QLatin1Char('%'));
    reread(Section);
}

void TForm7::sButton2Click()
{
    if (!hasSection())
        return;
    TADOQuery *q = listQuery(Section);
    q->NewSQL({sectionText(Section).select});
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
    ADOQuery1->NewSQL({sectionText(Section).insertInto, kInsertValues});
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
    ADOQuery1->NewSQL({sectionText(Section).deleteFrom, sectionText(Section).deleteWhere});
    ADOQuery1->ParamByName(QStringLiteral("a1"))->SetValue(key);
    ADOQuery1->ExecSQL();
    for (int s = 1; s <= 3; ++s)
        reread(s);
}

void TForm7::sButton5Click()
{
    ShellOpen(QStringLiteral("1.pps"));
}
