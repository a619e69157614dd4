#include "Unit1.h"

#include "ActionManager.h"
#include "Controls.h"
#include "CustomizeDlg.h"
#include "Db.h"
#include "Dialogs.h"
#include "Guard.h"
#include "LarkonControls.h"
#include "LarkonShared.h"
#include "Paths.h"
#include "Shell.h"
#include "TextFiles.h"
#include "TopicTreeView.h"
#include "WebBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include <QVBoxLayout>

TForm1 *Form1 = nullptr;
qint32 TestTotal = 0;

namespace {

constexpr int kBarHeight = 26;
constexpr int kEditBarHeight = 39;
constexpr int kStatusBarHeight = 21;
constexpr int kColumnWidth = 63;
constexpr int kStripWidth = 10;
constexpr int kMarginWidth = 10;
// The memo keeps this distance to the window's right edge when the window is resized.
constexpr int kMemoRightGap = TForm1::kClientWidth - 80 - 734;

// A panel without bevel.
TPanel *panel(QWidget *parent, const char *name)
{
    auto *p = new TPanel(parent, QString::fromLatin1(name));
    p->setFrameStyle(QFrame::NoFrame);
    p->setCursor(Qt::ArrowCursor);
    // Panels are opaque: what lies beneath them does not show through.
    p->setAutoFillBackground(true);
    return p;
}

QPushButton *bitBtn(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setGeometry(geometry);
    b->setCursor(Qt::ArrowCursor);
    return b;
}

// A flat speed button with its picture above its caption; none stays pressed.
TSpeedButton *columnButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry,
                           const QString &glyph, int glyphSize)
{
    auto *b = new TSpeedButton(parent, QString::fromLatin1(name));
    b->SetCaption(caption);
    b->setGeometry(geometry);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setIcon(QIcon(glyph));
    b->setIconSize(QSize(glyphSize, glyphSize));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

}  // namespace

TForm1::TForm1() : TForm(nullptr, Qt::Window)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Электронды окулыгы"));
    QFont font = LarkonFont("Times New Roman", 12);
    setFont(font);
    setCursor(Qt::PointingHandCursor);
    resize(kClientWidth, kClientHeight);
    move(202, 103);

    ImageList1 = new TImageList(this, 16, 16, QStringLiteral("ImageList1"));
    for (int i = 0; i < 13; ++i)
        ImageList1->Add(QPixmap(QStringLiteral(":/larkon/%1.png").arg(i, 2, 10, QLatin1Char('0'))));

    // The test page lies beneath everything else, so it is made first.
    createTestPage();
    createVideoPage();
    createTopicPage();
    createActions();
    createBars();
    createEditBar();
    createLeftColumn();

    Panel4 = panel(this, "Panel4");
    StatusBar1 = new TStatusBar(this, QStringLiteral("StatusBar1"));
    StatusBar1->setCursor(Qt::ArrowCursor);
    StatusBar1->AddPanel(270, QStringLiteral("© 2009–2010 «Дорваль» курсының авторлары"));
    StatusBar1->AddPanel(50, QStringLiteral(" ver 1.0"));

    ADOConnection1 = new TADOConnection(this, QStringLiteral("ADOConnection1"));
    DBtest = new TADOTable(this, QStringLiteral("DBtest"));
    DBtest->Connection = ADOConnection1;
    ADOTable1 = new TADOTable(this, QStringLiteral("ADOTable1"));
    ADOTable1->Connection = ADOConnection1;

    Panel5->raise();
    Panel6->raise();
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
    Panel3->installEventFilter(this);
    Panel1->installEventFilter(this);
    Panel2->installEventFilter(this);
    ActionMainMenuBar1->installEventFilter(this);
    ActionToolBar1->installEventFilter(this);
    connectTestPage();
    connectTopicPage();

    guarded([this] { FormCreate(); });
}

void TForm1::createActions()
{
    ActionManager1 = new TActionManager(this, ImageList1, QStringLiteral("ActionManager1"));
    TActionManager *m = ActionManager1;
    const QString menu = QStringLiteral("Мәзір");
    const QString edit = QStringLiteral("Өзгеру");
    const QString help = QStringLiteral("Медет");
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

void TForm1::createBars()
{
    ActionMainMenuBar1 = new QMenuBar(this);
    ActionMainMenuBar1->setObjectName(QStringLiteral("ActionMainMenuBar1"));
    ActionMainMenuBar1->setNativeMenuBar(false);
    ActionMainMenuBar1->setFont(LarkonFont("Segoe UI", 12));
    ActionMainMenuBar1->setCursor(Qt::ArrowCursor);

    ActionToolBar1 = new QToolBar(this);
    ActionToolBar1->setObjectName(QStringLiteral("ActionToolBar1"));
    ActionToolBar1->setMovable(false);
    ActionToolBar1->setFloatable(false);
    ActionToolBar1->setIconSize(QSize(16, 16));
    ActionToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    ActionToolBar1->setCursor(Qt::PointingHandCursor);
    ActionToolBar1->setFont(LarkonFont("MS Sans Serif", 11));
    // Thirteen items with their captions: packed without gaps so that they fit the window's
    // design width.
    ActionToolBar1->layout()->setSpacing(0);
    ActionToolBar1->layout()->setContentsMargins(0, 0, 0, 0);

    ActionManager1->SetBars(ActionMainMenuBar1, ActionToolBar1);
    // The saved layout replaces the design before any handler of the window runs.
    ActionManager1->LoadFromFile();
}

void TForm1::createEditBar()
{
    Panel1 = panel(this, "Panel1");
    Panel1->setCursor(Qt::PointingHandCursor);
    Panel1->hide();
    BitBtn1 = bitBtn(Panel1, "BitBtn1", QStringLiteral("Қосу"), QRect(6, 8, 60, 25));
    BitBtn1->setIcon(ImageList1->Icon(3));
    Edit1 = new QLineEdit(Panel1);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(72, 10, 190, 23);
    CheckBox1 = new QCheckBox(QStringLiteral("сынамақ"), Panel1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    CheckBox1->setGeometry(269, 14, 76, 17);
    CheckBox1->setCursor(Qt::ArrowCursor);
    BitBtn9 = bitBtn(Panel1, "BitBtn9", QString(), QRect(34, 8, 32, 25));
    BitBtn9->setIcon(ImageList1->Icon(12));
    BitBtn9->hide();
    setTabOrder(BitBtn1, Edit1);
    setTabOrder(Edit1, CheckBox1);
    setTabOrder(CheckBox1, BitBtn9);
}

void TForm1::createLeftColumn()
{
    Panel2 = panel(this, "Panel2");
    Panel2->hide();
    SpeedButton1 = columnButton(Panel2, "SpeedButton1", QStringLiteral("Оқулық"), QRect(8, 16, 52, 40),
                                QStringLiteral(":/larkon/book.png"), 20);
    SpeedButton2 = columnButton(Panel2, "SpeedButton2", QStringLiteral("Бақылау"), QRect(8, 64, 52, 40),
                                QStringLiteral(":/larkon/test.png"), 20);
    SpeedButton3 = columnButton(Panel2, "SpeedButton3", QStringLiteral("Бейне"), QRect(8, 112, 52, 40),
                                QStringLiteral(":/larkon/video.png"), 20);
    SpeedButton6 = columnButton(Panel2, "SpeedButton6", QStringLiteral("Қосымша"), QRect(8, 168, 57, 65),
                                QStringLiteral(":/larkon/appendix.png"), 32);

    Panel3 = panel(this, "Panel3");
    Panel3->SetCaption(QStringLiteral(">"));
    Panel3->setFont(LarkonFont("MS Sans Serif", 11, true));
}

void TForm1::createTestPage()
{
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(80, 96, 734, 193);
    Memo1->setReadOnly(true);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setCursor(Qt::ArrowCursor);

    const QFont answerFont = LarkonFont("MS Sans Serif", 11);
    const char *names[] = {"BitBtn4", "BitBtn5", "BitBtn6", "BitBtn7", "BitBtn8"};
    const char *letters[] = {"A", "B", "C", "D", "E"};
    QPushButton **buttons[] = {&BitBtn4, &BitBtn5, &BitBtn6, &BitBtn7, &BitBtn8};
    for (int i = 0; i < 5; ++i) {
        QPushButton *b = bitBtn(this, names[i], QString::fromLatin1(letters[i]), QRect(88 + 48 * i, 306, 32, 32));
        b->setFont(answerFont);
        b->setEnabled(false);
        *buttons[i] = b;
    }

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    // The list completes nothing: typing changes only the text, never the chosen entry.
    ComboBox1->setCompleter(nullptr);
    ComboBox1->addItem(QStringLiteral("test1"));
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setGeometry(376, 304, 145, ComboBox1->sizeHint().height());
    ComboBox1->setCursor(Qt::ArrowCursor);

    Label1 = new QLabel(QStringLiteral("Бағасы"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setTextFormat(Qt::PlainText);
    Label1->move(560, 304);
    Label1->adjustSize();
    Label1->setCursor(Qt::ArrowCursor);
    Label1->hide();

    BitBtn2 = bitBtn(this, "BitBtn2", QStringLiteral("Старт"), QRect(96, 360, 75, 33));
    BitBtn2->setEnabled(false);
    BitBtn3 = bitBtn(this, "BitBtn3", QStringLiteral("Тапсыру"), QRect(96, 408, 75, 33));

    setTabOrder(Memo1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);
    setTabOrder(BitBtn3, ComboBox1);
    setTabOrder(ComboBox1, BitBtn4);
    setTabOrder(BitBtn4, BitBtn5);
    setTabOrder(BitBtn5, BitBtn6);
    setTabOrder(BitBtn6, BitBtn7);
    setTabOrder(BitBtn7, BitBtn8);
}

void TForm1::createVideoPage()
{
    Panel5 = panel(this, "Panel5");
    WebBrowser2 = new TWebBrowser(Panel5, QStringLiteral("WebBrowser2"));
    Panel8 = panel(Panel5, "Panel8");
    Panel8->setFixedHeight(41);
    SpeedButton4 = new TSpeedButton(Panel8, QStringLiteral("SpeedButton4"));
    SpeedButton4->SetCaption(QStringLiteral("1"));
    SpeedButton4->setGeometry(40, 8, 23, 22);
    SpeedButton4->setAutoRaise(true);
    SpeedButton5 = new TSpeedButton(Panel8, QStringLiteral("SpeedButton5"));
    SpeedButton5->SetCaption(QStringLiteral("2"));
    SpeedButton5->setGeometry(72, 8, 23, 22);
    SpeedButton5->setAutoRaise(true);

    auto *layout = new QVBoxLayout(Panel5);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(WebBrowser2, 1);
    layout->addWidget(Panel8);
}

void TForm1::createTopicPage()
{
    Panel6 = panel(this, "Panel6");
    TreeView1 = new TTreeView(Panel6, QStringLiteral("TreeView1"));
    TreeView1->Images = ImageList1;
    TreeView1->setFixedWidth(195);
    TreeView1->setFrameStyle(QFrame::NoFrame);
    TreeView1->setIndentation(19);
    TreeView1->setRootIsDecorated(true);
    TreeView1->setIconSize(QSize(16, 16));
    TreeView1->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TreeView1->setCursor(Qt::ArrowCursor);
    Panel7 = panel(Panel6, "Panel7");
    Panel7->setFixedWidth(10);
    WebBrowser1 = new TWebBrowser(Panel6, QStringLiteral("WebBrowser1"));

    auto *layout = new QHBoxLayout(Panel6);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(TreeView1);
    layout->addWidget(Panel7);
    layout->addWidget(WebBrowser1, 1);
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
    const int right = qMax(left, w - kMarginWidth);
    Panel4->setGeometry(right, top, kMarginWidth, bandHeight);
    const QRect page(left, top, right - left, bandHeight);
    Panel5->setGeometry(page);
    Panel6->setGeometry(page);

    Memo1->setGeometry(80, 96, qMax(0, w - 80 - kMemoRightGap), 193);
}

void TForm1::resizeEvent(QResizeEvent *e)
{
    TForm::resizeEvent(e);
    AlignControls();
}

bool TForm1::eventFilter(QObject *watched, QEvent *e)
{
    if ((watched == Panel1 || watched == Panel2 || watched == ActionMainMenuBar1 || watched == ActionToolBar1) &&
        (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent)) {
        AlignControls();
    } else if (watched == Panel3 && e->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(e);
        if (me->button() == Qt::LeftButton && Panel3->rect().contains(me->position().toPoint()))
            guarded([this] { Panel3Click(); });
    }
    return TForm::eventFilter(watched, e);
}

// ---- start-up ----------------------------------------------------------------------------

void TForm1::FormCreate()
{
    LoadTreeViewFromFile(TreeView1, ResolvePath(CurrentPath(QStringLiteral("it.dat"))));
    treeFileRead_ = true;

    WebBrowser1->Navigate(ResolvePath(CurrentPath(QStringLiteral("info/КІРІСПЕ.html"))));

    const QStringList tests = LoadStringList(ResolvePath(CurrentPath(QStringLiteral("comit.bin"))));
    testListRead_ = true;
    {
        // Filling the list is no change of the user's choice.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(tests);
        ComboBox1->setCurrentIndex(-1);
    }

    ADOConnection1->LoginPrompt = false;
    ADOConnection1->Mode = TConnectMode::cmShareDenyNone;
    ADOConnection1->Provider = QStringLiteral("Microsoft.Jet.OLEDB.4.0");
    ADOConnection1->ConnectionString = QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") +
                                       ResolvePath(CurrentPath(QStringLiteral("Ado.mdb"))) +
                                       QStringLiteral(";Persist Security Info=False;Jet OLEDB:Database Password=") +
                                       LarkonDbPassword();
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
    Panel6->show();
    Label1->setText(QString());
}

void TForm1::SpeedButton3Click()
{
    Label1->hide();
    Panel6->hide();
    Panel5->show();
    Label1->setText(QString());
}

void TForm1::SpeedButton2Click()
{
    Panel5->hide();
    Panel6->hide();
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
    emit AboutWanted();
}

void TForm1::ExitExecute()
{
    // At once: no window is closed and the bar layout is not saved.
    ADOConnection1->Close();
    Halt(0);
}

void TForm1::CustomizeActionBars1Execute()
{
    if (!customizeDlg_)
        customizeDlg_ = new TCustomizeDlg(ActionManager1, this);
    customizeDlg_->Refresh();
    customizeDlg_->show();
    customizeDlg_->raise();
    customizeDlg_->activateWindow();
}

TCustomizeDlg *TForm1::CustomizeDialog() const
{
    return customizeDlg_;
}
