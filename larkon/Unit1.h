// larkon Form1 (TForm1): the main window, with the bars and the topic, video and test pages.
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

// The main window: menu bar and tool bar of the actions, the hidden edit bar, the left
// button column with its strip, the topic page (tree and browser), the video page, the test
// page's controls beneath both pages, and the status bar. Which page shows follows from the
// visibility of the two page panels alone: Panel6 shown is the topic page, else Panel5 shown
// is the video page, else the test page. The controls come from the design file Unit1.ui;
// AlignControls places the aligned ones.
class TForm1 : public TForm, private Ui::TForm1 {
    Q_OBJECT
public:
    TForm1();
    // The test in progress goes with the window: its running total is 0 again
    // (Unit1QuizPage.cpp).
    ~TForm1() override;

    // The client size the window starts with.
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

    // The customize dialog, once it has been opened.
    TCustomizeDlg *CustomizeDialog() const;

    // The memo's text as the display step builds it, each line break a CR LF; the memo shows
    // every CR LF (and a line break inside a value) as a line break of its own.
    QString MemoText() const { return memoText_; }
    // An answer button's Tag: 1 if its caption equalled the right answer of the row shown
    // when it was last clicked, else 0.
    static int Tag(const QPushButton *button);
    // The running total of the test in progress (TestTotal): 0 at start, set to 0 by the choice
    // of a test, raised by each confirmed right answer, read by the hand-in.
    static qint32 RunningTotal();

signals:
    // The About command: the about window is to show.
    void AboutWanted();

protected:
    // Closing the main window ends the application.
    void FormClose() override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // Start-up: the topic tree, the start page, the test list and the database, in this
    // order; a failing step ends it there.
    void FormCreate();

    // Pages and the left column.
    void Panel3Click();        // the strip ">" / "<": shows or hides the left button column
    void SpeedButton1Click();  // "Оқулық": the topic page
    void SpeedButton2Click();  // "Бақылау": the test page
    void SpeedButton3Click();  // "Бейне": the video page
    // Commands.
    void SpeedButton4Click();  // "1" on the video page: video/Untitled3.html in its browser
    void SpeedButton5Click();  // "2" on the video page: video/Untitled9.html in its browser
    void SpeedButton6Click();  // "Қосымша": opens the presentation
    void ExitExecute();        // "Шығу": ends the program at once, the bar layout not saved
    void PrintExecute();       // "Баспаға шығару": the print dialog
    void HelpExecute();        // "Анықтама": starts the help program
    void AboutExecute();       // "Программа туралы": asks for the about window
    // Opens the customize dialog of the bars (not modal; raised when it shows already).
    void CustomizeActionBars1Execute();

    // Topic page (Unit1TopicPage.cpp): the tree's images, a topic's page, the browser's back,
    // forward and copy, the edit bar and the maintenance of the tree and the test list. Each
    // change of the tree is written to "it.dat", each change of the test list to "comit.bin";
    // a file that start-up could not read is not overwritten.
    void TreeView1GetImageIndex(TTreeNode *Node);     // every topic's image
    void TreeView1GetSelectedIndex(TTreeNode *Node);  // a selected topic keeps its image
    void TreeView1DblClick();                         // opens the selected topic's page
    void TreeView1Edited();                           // a caption edited in place: "it.dat"
    // The browser's history: enables "Артқа" (Undo) and "Алға" (Redo) as back and forward can go.
    void WebBrowser1CommandStateChange(int Command, bool Enable);
    void UndoExecute();     // "Артқа": the browser goes back
    void RedoExecute();     // "Алға": the browser goes forward
    void CopyExecute();     // "Көшіру": copies the browser's selection
    void AddExecute();      // "Қосу": shows the edit bar for adding a topic or a test, or hides it
    void DelExecute();      // "Өшіру": deletes the selected topic
    void Action1Execute();  // "Бақылау": shows the edit bar for deleting a test, or hides it
    void BitBtn1Click();    // edit bar "Қосу": adds the typed topic, or with "сынамақ" the typed test
    void BitBtn9Click();    // edit bar, the delete button: deletes the tests of the typed name

    // Test page (Unit1QuizPage.cpp). Choosing a test opens the table of that name and shows
    // its first row (the test in progress chosen again stays on its row, shown again, and its
    // total starts again from 0); an answer click marks its button italic and sets its Tag; the confirm
    // counts the italic button's Tag and moves to the next row; the hand-in grades the total
    // by the first row of the grades table Oc.
    void ComboBox1Change();  // the choice of a test, from the list or typed
    // Shows the current row of DBtest in the memo and sets the buttons for it.
    void Vopros();
    void BitBtn4Click();  // answer "A"
    void BitBtn5Click();  // answer "B"
    void BitBtn6Click();  // answer "C"
    void BitBtn7Click();  // answer "D"
    void BitBtn8Click();  // answer "E"
    void BitBtn2Click();  // the confirm ("Старт", "Дальше >>", "Конец"): counts the answer, next row
    void BitBtn3Click();  // "Тапсыру": hands in; the grade shows in Label1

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
