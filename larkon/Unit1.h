#pragma once

#include "platform/widgets/Form.h"
#include "ui_Unit1.h"

#include <QPointer>
#include <QtGlobal>

#include <functional>

class QAction;
class TActionManager;
class TADOConnection;
class TADOTable;
class TCustomizeDlg;
class TImageList;
class TTreeNode;

// The running total of the test in progress: 0 at start, set to 0 by the choice of a test,
// raised by each confirmed right answer, read by the hand-in.
extern qint32 TestTotal;

// The main window: menu bar and tool bar of the actions, the hidden edit bar, the left
// button column with its strip, the topic page (tree and browser), the video page, the test
// page's controls beneath both pages, and the status bar. Which page shows follows from the
// visibility of the two page panels alone: Panel6 shown is the topic page, else Panel5 shown
// is the video page, else the test page. The controls and their places are the window's design.
class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT
public:
    TForm1();

    // Client size at design.
    static constexpr int kClientWidth = 829;
    static constexpr int kClientHeight = 599;

    // Actions and their bars.
    TImageList *ImageList1;
    TActionManager *ActionManager1;
    QAction *Undo;
    QAction *Redo;
    QAction *Exit;
    QAction *Copy;
    QAction *Add;
    QAction *Del;
    QAction *Action1;
    QAction *Print;
    QAction *Help;
    QAction *About;
    QAction *CustomizeActionBars1;

    // The course database "Ado.mdb" and its two tables.
    TADOConnection *ADOConnection1;
    TADOTable *DBtest;
    TADOTable *ADOTable1;

    // Start-up: the topic tree, the start page, the test list and the database, in this
    // order; a failing step ends it there.
    void FormCreate();

    // Pages and the left column.
    void Panel3Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    // Commands.
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void ExitExecute();
    void PrintExecute();
    void HelpExecute();
    void AboutExecute();
    // Opens the customize dialog of the bars (not modal; raised when it shows already).
    void CustomizeActionBars1Execute();
    // The customize dialog, once it has been opened.
    TCustomizeDlg *CustomizeDialog() const;

    // Topic page (Unit1TopicPage.cpp): the tree's images, a topic's page, the browser's back,
    // forward and copy, the edit bar and the maintenance of the tree and the test list. Each
    // change of the tree is written to "it.dat", each change of the test list to "comit.bin";
    // a file that start-up could not read is not overwritten.
    void TreeView1GetImageIndex(TTreeNode *Node);
    void TreeView1GetSelectedIndex(TTreeNode *Node);
    void TreeView1DblClick();
    void WebBrowser1CommandStateChange(int Command, bool Enable);
    void UndoExecute();
    void RedoExecute();
    void CopyExecute();
    void AddExecute();
    void DelExecute();
    void Action1Execute();
    void BitBtn1Click();
    void BitBtn9Click();

    // Test page (Unit1QuizPage.cpp). Choosing a test opens the table of that name and shows
    // its first row (the test in progress chosen again stays on its row, shown again, and its
    // total starts again from 0); an answer click marks its button italic and sets its Tag; the confirm
    // counts the italic button's Tag and moves to the next row; the hand-in grades the total
    // by the first row of the grades table Oc.
    void ComboBox1Change();
    // Shows the current row of DBtest in the memo and sets the buttons for it.
    void Vopros();
    void BitBtn4Click();
    void BitBtn5Click();
    void BitBtn6Click();
    void BitBtn7Click();
    void BitBtn8Click();
    void BitBtn2Click();
    void BitBtn3Click();

    // The memo's text as the display step builds it, each line break a CR LF; the memo shows
    // every CR LF (and a line break inside a value) as a line break of its own.
    QString MemoText() const { return memoText_; }
    // An answer button's Tag: 1 if its caption equalled the right answer of the row shown
    // when it was last clicked, else 0.
    static int Tag(const QPushButton *button);

signals:
    // The About command: the about window is to show.
    void AboutWanted();

protected:
    // Closing the main window ends the application.
    void FormClose() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void createActions();
    void connectTestPage();
    void connectTopicPage();
    // Writes the tree to "it.dat" and the test list to "comit.bin".
    void writeTreeFile();
    void writeTestListFile();
    // Changes the items of ComboBox1 without running its change handler; the chosen entry
    // and the text of the list stay when the entry survives the change.
    void changeTestList(const std::function<void()> &change);
    // The answer buttons A to E in their order.
    QPushButton *answerButton(int index) const;
    void answerClick(QPushButton *clicked);
    // A user's edit of the list's text leaves no entry selected.
    void ComboBox1TextEdited();
    void setMemoText(const QString &text);
    void appendMemoText(const QString &text);
    // Places the aligned controls: bars at the top, status bar at the bottom, the left
    // column, its strip and the right margin at the sides, both pages in the rest; the test
    // page's memo keeps its right margin.
    void AlignControls();

    QString memoText_;
    QPointer<TCustomizeDlg> customizeDlg_;
    // Whether start-up read "it.dat" and "comit.bin" (or the program wrote them since).
    bool treeFileRead_ = false;
    bool testListRead_ = false;
};

extern TForm1 *Form1;
