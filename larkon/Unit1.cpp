// larkon Form1 (TForm1): the main window, with the bars and the topic, video and test pages.
// Here: building the window, its layout, start-up, the pages and the commands; the topic page
// is in Unit1TopicPage.cpp, the test page in Unit1QuizPage.cpp.
#include "larkon/Unit1.h"

#include "larkon/ActionManager.h"
#include "platform/widgets/Controls.h"
#include "larkon/CustomizeDlg.h"
#include "platform/db/Db.h"
#include "platform/widgets/Dialogs.h"
#include "platform/widgets/Guard.h"
#include "larkon/ImageList.h"
#include "larkon/StatusBar.h"
#include "larkon/LarkonShared.h"
#include "platform/widgets/Fonts.h"
#include "platform/core/Paths.h"
#include "platform/widgets/Shell.h"
#include "platform/core/StringListFile.h"
#include "larkon/TopicTreeView.h"
#include "platform/widgets/WebBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

TForm1 *Form1 = nullptr;

namespace {

// The fixed heights and widths AlignControls uses for the two bars, the edit bar (Panel1), the
// status bar, the left column (Panel2), its strip (Panel3) and the right margin (Panel4).
constexpr int kBarHeight = 26;
constexpr int kEditBarHeight = 39;
constexpr int kStatusBarHeight = 21;
constexpr int kColumnWidth = 63;
constexpr int kStripWidth = 10;
constexpr int kMarginWidth = 10;
// The memo keeps this distance to the window's right edge when the window is resized.
constexpr int kMemoRightGap = TForm1::kClientWidth - 80 - 734;

}  // namespace

TForm1::TForm1() : TForm(nullptr, Qt::Window)
{
    // setupUi must run before any design control is touched below.
    setupUi(this);
    ApplyFontPixelSizes(this);
    // A design file places no window on the screen.
    move(202, 103);
    // Set here because they are no properties: the strip's caption, the list's completer (it
    // completes nothing: typing changes only the text, never the chosen entry), the tool bar's
    // packing (thirteen items with their captions, without gaps, fit the window's starting
    // width) and the status bar's panels.
    Panel3->SetCaption(QStringLiteral(">"));
    ComboBox1->setCompleter(nullptr);
    ActionToolBar1->layout()->setSpacing(0);
    ActionToolBar1->layout()->setContentsMargins(0, 0, 0, 0);
    // Panel widths of 270 and 50, laid from the left.
    StatusBar1->AddPanel(270, QStringLiteral("© 2009–2010 «Дорваль» курсының авторлары"));
    StatusBar1->AddPanel(50, QStringLiteral(" ver 1.0"));

    // The images of the actions and of the tree's topics: thirteen pictures of 16 × 16 pixels.
    ImageList1 = new TImageList(this, QStringLiteral("ImageList1"));
    // The file names are zero-padded to two digits: i = 7 gives ":/larkon/07.png", so picture i
    // sits at index i, from 00 to 12.
    for (int i = 0; i < 13; ++i)
        ImageList1->Add(QPixmap(QStringLiteral(":/larkon/%1.png").arg(i, 2, 10, QLatin1Char('0'))));
    // Without this the tree draws no icons, because NodeImage returns nothing while Images is
    // null.
    TreeView1->Images = ImageList1;

    // The manager needs ImageList1, so it comes after the list is filled; the action pointers must
    // exist before SetBars, LoadFromFile and the connects below use them.
    createActions();
    ActionManager1->SetBars(ActionMainMenuBar1, ActionToolBar1);
    // The saved layout replaces the built-in one before any handler of the window runs.
    ActionManager1->LoadFromFile();

    // Both tables share the one connection, which FormCreate opens last.
    ADOConnection1 = new TADOConnection(this, QStringLiteral("ADOConnection1"));
    DBtest = new TADOTable(this, QStringLiteral("DBtest"));
    DBtest->Connection = ADOConnection1;
    ADOTable1 = new TADOTable(this, QStringLiteral("ADOTable1"));
    ADOTable1->Connection = ADOConnection1;

    // Both page panels get the same rectangle, and raising Panel6 second puts it on top, so when
    // both are shown the topic page is the one seen.
    Panel5->raise();
    Panel6->raise();
    // The first layout is done here, before any resize event arrives.
    AlignControls();

    connect(Exit, &QAction::triggered, this, guard(this, &TForm1::ExitExecute));
    connect(Print, &QAction::triggered, this, guard(this, &TForm1::PrintExecute));
    connect(Help, &QAction::triggered, this, guard(this, &TForm1::HelpExecute));
    connect(About, &QAction::triggered, this, guard(this, &TForm1::AboutExecute));
    connect(CustomizeActionBars1, &QAction::triggered, this, guard(this, &TForm1::CustomizeActionBars1Execute));
    connect(SpeedButton1, &QToolButton::clicked, this, guard(this, &TForm1::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(this, &TForm1::SpeedButton2Click));
    connect(SpeedButton3, &QToolButton::clicked, this, guard(this, &TForm1::SpeedButton3Click));
    connect(SpeedButton4, &QToolButton::clicked, this, guard(this, &TForm1::SpeedButton4Click));
    connect(SpeedButton5, &QToolButton::clicked, this, guard(this, &TForm1::SpeedButton5Click));
    connect(SpeedButton6, &QToolButton::clicked, this, guard(this, &TForm1::SpeedButton6Click));
    // Panel3 is watched for clicks; the others are watched so that showing or hiding them lays the
    // window out again.
    Panel3->installEventFilter(this);
    Panel1->installEventFilter(this);
    Panel2->installEventFilter(this);
    ActionMainMenuBar1->installEventFilter(this);
    ActionToolBar1->installEventFilter(this);
    // Handlers are wired before start-up, so FormCreate fills the test list under a signal blocker
    // and triggers no test choice.
    connectTestPage();
    connectTopicPage();

    // Start-up runs last, once every control and connection exists.
    guarded([this] { FormCreate(); });
}

void TForm1::createActions()
{
    ActionManager1 = new TActionManager(this, ImageList1, QStringLiteral("ActionManager1"));
    TActionManager *m = ActionManager1;
    const QString menu = QStringLiteral("Мәзір");
    const QString edit = QStringLiteral("Өзгеру");
    const QString help = QStringLiteral("Медет");
    // Each number after a caption lies in 0–12, the range of ImageList1's thirteen pictures.
    Undo = m->AddAction(QStringLiteral("Undo"), menu, QStringLiteral("Артқа"), 7);
    Redo = m->AddAction(QStringLiteral("Redo"), menu, QStringLiteral("Алға"), 4);
    Exit = m->AddAction(QStringLiteral("Exit"), menu, QStringLiteral("Шығу"), 0);
    Copy = m->AddAction(QStringLiteral("Copy"), edit, QStringLiteral("Көшіру"), 1);
    Add = m->AddAction(QStringLiteral("Add"), edit, QStringLiteral("Қосу"), 3);
    Del = m->AddAction(QStringLiteral("Del"), edit, QStringLiteral("Өшіру"), 5);
    Action1 = m->AddAction(QStringLiteral("Action1"), edit, QStringLiteral("Бақылау"), 12);
    Print = m->AddAction(QStringLiteral("Print"), edit, QStringLiteral("Баспаға шығару"), 2);
    Help = m->AddAction(QStringLiteral("Help"), help, QStringLiteral("Анықтама"), 6);
    About = m->AddAction(QStringLiteral("About"), help, QStringLiteral("Программа туралы"), 8);
    CustomizeActionBars1 = m->AddAction(QStringLiteral("CustomizeActionBars1"), QStringLiteral("Tools"),
                                        QStringLiteral("&Customize"), 9, QStringLiteral("Саймандарды баптау"));

    // The built-in layout refers to actions by the names given above; CurrentLayout starts as a
    // copy of it, and LoadFromFile in the constructor may replace it.
    m->DesignLayout.menus = {
        {QStringLiteral("Меню"), {"Undo", "Redo", "-", "Exit"}, {}},
        {QStringLiteral("Өзгеру"), {"Copy", "Add", "Del", "Action1", "Print"}, {}},
        {QStringLiteral("&Tools"), {"CustomizeActionBars1"}, {}},
        {QStringLiteral("Көмек"), {"Help", "-", "About"}, {}},
    };
    m->DesignLayout.toolBar = {"Undo",  "Redo", "-",    "Copy",  "Add", "Del", "Action1",
                               "Print", "-",    "Help", "About", "-",   "Exit"};
    m->CurrentLayout = m->DesignLayout;
    m->CustomizeAction = CustomizeActionBars1;
}

void TForm1::AlignControls()
{
    const int w = width();
    const int h = height();
    int top = 0;
    if (!ActionMainMenuBar1->isHidden()) {
        ActionMainMenuBar1->setGeometry(0, top, w, kBarHeight);
        top += kBarHeight;
    }
    if (!ActionToolBar1->isHidden()) {
        ActionToolBar1->setGeometry(0, top, w, kBarHeight);
        top += kBarHeight;
    }
    if (!Panel1->isHidden()) {
        Panel1->setGeometry(0, top, w, kEditBarHeight);
        top += kEditBarHeight;
    }
    // Clamping keeps the status bar from rising over the top bars in a very short window: with h =
    // 599, both bars shown and the edit bar hidden, top = 52, bottom = 578 and the band is 526
    // high.
    const int bottom = qMax(top, h - kStatusBarHeight);
    StatusBar1->setGeometry(0, bottom, w, kStatusBarHeight);

    const int bandHeight = bottom - top;
    int left = 0;
    if (!Panel2->isHidden()) {
        Panel2->setGeometry(left, top, kColumnWidth, bandHeight);
        left += kColumnWidth;
    }
    Panel3->setGeometry(left, top, kStripWidth, bandHeight);
    left += kStripWidth;
    // With w = 829 and the left column shown, left = 73 and right = 819, so each page is 746 wide;
    // the clamp stops the margin from overlapping the strip.
    const int right = qMax(left, w - kMarginWidth);
    Panel4->setGeometry(right, top, kMarginWidth, bandHeight);
    const QRect page(left, top, right - left, bandHeight);
    Panel5->setGeometry(page);
    // Both pages take the same rectangle; visibility and stacking order decide which one shows.
    Panel6->setGeometry(page);

    // The memo keeps its left edge and height; at the starting width of 829 it is 734 wide, and
    // qMax stops the width from going negative.
    Memo1->setGeometry(80, 96, qMax(0, w - 80 - kMemoRightGap), 193);
}

void TForm1::resizeEvent(QResizeEvent *e)
{
    // The base handler runs first; the layout then follows the new size.
    TForm::resizeEvent(e);
    AlignControls();
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    // ShowToParent and HideToParent arrive whenever one of these widgets changes visibility, so
    // Panel3Click and the bars' customisation reflow the window without calling AlignControls
    // themselves.
    if ((watched == Panel1 || watched == Panel2 || watched == ActionMainMenuBar1 || watched == ActionToolBar1) &&
        (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) {
        AlignControls();
    } else if (watched == Panel3 && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        // A release outside the strip does not count, so pressing and dragging away cancels the
        // click, as on a button.
        if (me->button() == Qt::LeftButton && Panel3->rect().contains(me->position().toPoint()))
            guarded([this] { Panel3Click(); });
    }
    // Events are never swallowed here; the base filter still decides.
    return TForm::eventFilter(watched, e);
}

// ---- start-up ----------------------------------------------------------------------------

void TForm1::FormCreate()
{
    // If the load throws, the flag stays false and the remaining start-up steps do not run.
    LoadTreeViewFromFile(TreeView1, ResolvePath(CurrentPath(QStringLiteral("it.dat"))));
    treeFileRead_ = true;

    WebBrowser1->Navigate(ResolvePath(CurrentPath(QStringLiteral("info/КІРІСПЕ.html"))));

    // The flag is set only after the list file has loaded, as for the tree above.
    const QStringList tests = LoadStringList(ResolvePath(CurrentPath(QStringLiteral("comit.bin"))));
    testListRead_ = true;
    {
        // Filling the list is no change of the user's choice.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(tests);
        // No entry is chosen at start, so no test is open until the user picks one.
        ComboBox1->setCurrentIndex(-1);
    }

    // Every connection property is set before Open, so a failure to open comes after the tree, the
    // start page and the test list are in place.
    ADOConnection1->LoginPrompt = false;
    ADOConnection1->Mode = TConnectMode::cmShareDenyNone;
    ADOConnection1->Provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    // The folder's path and the key reach the engine exactly as they are, whatever they hold.
    ADOConnection1->ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                       ConnectionStringValue(ResolvePath(CurrentPath(QStringLiteral("Ado.mdb")))) +
                                       QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") +
                                       ConnectionStringValue(LarkonDbPassword());
    // The program only reads the course database.
    ADOConnection1->ReadOnly = true;
    ADOConnection1->Open();
}

void TForm1::FormClose()
{
    EndApplication();
}

// ---- pages and the left column -------------------------------------------------------------

void TForm1::Panel3Click()
{
    // Showing or hiding the column triggers eventFilter, and so AlignControls, which widens or
    // narrows the pages by the column's 63 pixels.
    if (Panel2->isHidden()) {
        Panel2->show();
        Panel3->SetCaption(QStringLiteral("<"));
    } else {
        Panel2->hide();
        Panel3->SetCaption(QStringLiteral(">"));
    }
}

void TForm1::SpeedButton1Click()
{
    // Panel5's visibility is left as it is, because Panel6 is raised above it and covers it.
    Panel6->show();
    Label1->setText(QString());
}

void TForm1::SpeedButton3Click()
{
    // The grade label is hidden and cleared, and hiding Panel6 uncovers the video panel.
    Label1->hide();
    Panel6->hide();
    Panel5->show();
    Label1->setText(QString());
}

void TForm1::SpeedButton2Click()
{
    Panel5->hide();
    Panel6->hide();
    // Both pages are hidden so that the test page beneath shows, and the grade label becomes
    // visible again.
    Label1->show();
}

// ---- commands ------------------------------------------------------------------------------

void TForm1::SpeedButton4Click()
{
    WebBrowser2->Navigate(ResolvePath(CurrentPath(QStringLiteral("video/Untitled3.html"))));
}

void TForm1::SpeedButton5Click()
{
    WebBrowser2->Navigate(ResolvePath(CurrentPath(QStringLiteral("video/Untitled9.html"))));
}

void TForm1::SpeedButton6Click()
{
    // Only ResolvePath is used here, without CurrentPath, unlike the page paths above.
    ShellOpen(ResolvePath(QStringLiteral("Презентация.pps")));
}

void TForm1::HelpExecute()
{
    ShellStart(ResolvePath(QStringLiteral("HELPS.EXE")));
}

void TForm1::PrintExecute()
{
    Dialogs::instance().print();
}

void TForm1::AboutExecute()
{
    // Only the signal is emitted; whatever receives it shows the about window.
    emit AboutWanted();
}

void TForm1::ExitExecute()
{
    // At once: no window is closed and the bar layout is not saved.
    ADOConnection1->Close();
    // The connection is closed explicitly because Halt skips the window's normal closing.
    Halt(0);
}

void TForm1::CustomizeActionBars1Execute()
{
    // customizeDlg_ is a QPointer, so it reads null again once the dialog is destroyed and a fresh
    // dialog is built; otherwise the same one is reused.
    if (!customizeDlg_)
        customizeDlg_ = new TCustomizeDlg(ActionManager1, this);
    // Refresh runs on every open, even when the dialog is already showing, so it reflects the
    // current layout.
    customizeDlg_->Refresh();
    customizeDlg_->show();
    customizeDlg_->raise();
    customizeDlg_->activateWindow();
}

TCustomizeDlg *TForm1::CustomizeDialog() const
{
    // Null until the customize command has run once, and again after the dialog is destroyed.
    return customizeDlg_;
}
