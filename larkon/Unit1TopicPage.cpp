// The topic page of the main window: the tree's images, a topic's page in the browser, the
// browser's back, forward and copy, the edit bar, and the maintenance of the topic tree and
// the test list with their files.
#include "larkon/Unit1.h"

#include "platform/widgets/Controls.h"
#include "platform/widgets/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/widgets/Guard.h"
#include "larkon/NameRules.h"
#include "platform/core/Paths.h"
#include "platform/core/StringListFile.h"
#include "larkon/TopicTreeView.h"
#include "platform/widgets/WebBrowser.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

constexpr int kTopicImage = 10;

// A file that start-up could not read holds what the program does not know: writing over it
// would lose the course's data. A file that does not exist loses nothing.
void refuseUnreadFile(bool read, const QString &path)
{
    if (!read && QFileInfo::exists(path))
        throw PlatformError(
            QStringLiteral("Файл \"%1\" не был прочитан при запуске программы и не перезаписан, чтобы не потерять его "
                           "содержимое")
                .arg(path));
}

}  // namespace

void TForm1::connectTopicPage()
{
    TreeView1->OnGetImageIndex = [this](TTreeNode *node) { TreeView1GetImageIndex(node); };
    TreeView1->OnGetSelectedIndex = [this](TTreeNode *node) { TreeView1GetSelectedIndex(node); };
    connect(TreeView1, &TTreeView::DblClick, this, guard(this, &TForm1::TreeView1DblClick));
    // After the editor has closed, so that an error box takes no commit of its own.
    connect(TreeView1, &TTreeView::Edited, this, guard(this, &TForm1::TreeView1Edited), Qt::QueuedConnection);
    // The browser's reports arrive through the message loop, as its loading does: the window
    // is created with both commands enabled.
    connect(
        WebBrowser1, &TWebBrowser::CommandStateChange, this,
        [this](int command, bool enable) { guarded([&] { WebBrowser1CommandStateChange(command, enable); }); },
        Qt::QueuedConnection);
    connect(Undo, &QAction::triggered, this, guard(this, &TForm1::UndoExecute));
    connect(Redo, &QAction::triggered, this, guard(this, &TForm1::RedoExecute));
    connect(Copy, &QAction::triggered, this, guard(this, &TForm1::CopyExecute));
    connect(Add, &QAction::triggered, this, guard(this, &TForm1::AddExecute));
    connect(Del, &QAction::triggered, this, guard(this, &TForm1::DelExecute));
    connect(Action1, &QAction::triggered, this, guard(this, &TForm1::Action1Execute));
    connect(BitBtn1, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn1Click));
    connect(BitBtn9, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn9Click));
}

// ---- the tree and the browser --------------------------------------------------------------

void TForm1::TreeView1GetImageIndex(TTreeNode *Node)
{
    Node->ImageIndex = kTopicImage;
}

void TForm1::TreeView1GetSelectedIndex(TTreeNode *Node)
{
    Node->SelectedIndex = Node->ImageIndex;
}

void TForm1::TreeView1DblClick()
{
    // With no topic selected there is no page to open.
    const QTreeWidgetItem *node = TreeView1->Selected();
    if (!node)
        return;
    WebBrowser1->Navigate(ResolvePath(CurrentPath(QStringLiteral("Info/") + node->text(0) + QStringLiteral(".htm"))));
}

void TForm1::TreeView1Edited()
{
    writeTreeFile();
}

void TForm1::WebBrowser1CommandStateChange(int Command, bool Enable)
{
    switch (Command) {
        case TWebBrowser::CSC_NAVIGATEFORWARD:
            Redo->setEnabled(Enable);
            break;
        case TWebBrowser::CSC_NAVIGATEBACK:
            Undo->setEnabled(Enable);
            break;
        default:
            break;
    }
}

void TForm1::UndoExecute()
{
    WebBrowser1->GoBack();
}

void TForm1::RedoExecute()
{
    WebBrowser1->GoForward();
}

void TForm1::CopyExecute()
{
    try {
        WebBrowser1->CopySelection();
    } catch (...) {
        // Nothing to copy is no error for the user.
    }
}

// ---- the edit bar --------------------------------------------------------------------------

void TForm1::AddExecute()
{
    if (!Panel1->isHidden()) {
        Panel1->hide();
        return;
    }
    Panel1->show();
    BitBtn9->hide();
    BitBtn1->show();
    CheckBox1->show();
}

void TForm1::Action1Execute()
{
    if (!Panel1->isHidden()) {
        Panel1->hide();
        return;
    }
    Panel1->show();
    BitBtn1->hide();
    CheckBox1->hide();
    BitBtn9->show();
}

// ---- maintenance ---------------------------------------------------------------------------

void TForm1::BitBtn1Click()
{
    // A name that the file cannot hold is refused before anything changes.
    const QString text = Edit1->text();
    const QString problem = CheckBox1->isChecked() ? TestNameProblem(text) : TopicCaptionProblem(text);
    if (!problem.isEmpty()) {
        ShowMessage(problem);
        return;
    }
    if (CheckBox1->isChecked()) {
        changeTestList([&] { ComboBox1->addItem(text); });
    } else {
        TreeView1->AddTopic(text);
        writeTreeFile();
        Edit1->clear();
    }
    writeTestListFile();
    Edit1->clear();
}

void TForm1::BitBtn9Click()
{
    const QString name = Edit1->text();
    changeTestList([&] {
        for (int i = ComboBox1->count() - 1; i >= 0; --i) {
            if (ComboBox1->itemText(i) == name)
                ComboBox1->removeItem(i);
        }
    });
    writeTestListFile();
}

void TForm1::DelExecute()
{
    QTreeWidgetItem *node = TreeView1->Selected();
    if (TreeView1->hasFocus() && node)
        delete node;
    else
        ShowMessage(QStringLiteral("Выделите раздел или главу!"));
    writeTreeFile();
}

void TForm1::writeTreeFile()
{
    const QString path = ResolvePath(CurrentPath(QStringLiteral("it.dat")));
    refuseUnreadFile(treeFileRead_, path);
    SaveTreeViewToFile(TreeView1, path);
    treeFileRead_ = true;
}

void TForm1::writeTestListFile()
{
    const QString path = ResolvePath(CurrentPath(QStringLiteral("comit.bin")));
    refuseUnreadFile(testListRead_, path);
    QStringList items;
    for (int i = 0; i < ComboBox1->count(); ++i)
        items << ComboBox1->itemText(i);
    SaveStringList(path, items);
    testListRead_ = true;
}

void TForm1::changeTestList(const std::function<void()> &change)
{
    // A change of the list is no choice of a test.
    const QSignalBlocker block(ComboBox1);
    const int index = ComboBox1->currentIndex();
    const QPersistentModelIndex chosen(index >= 0 ? ComboBox1->model()->index(index, 0) : QModelIndex());
    const QString text = ComboBox1->currentText();
    change();
    const int row = chosen.isValid() ? chosen.row() : -1;
    if (ComboBox1->currentIndex() != row)
        ComboBox1->setCurrentIndex(row);
    if (ComboBox1->currentText() != text)
        ComboBox1->setEditText(text);
}
