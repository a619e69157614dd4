// The test page of the main window: choosing a test, showing its rows one at a time,
// answering, confirming and handing in for a grade.
#include "larkon/Unit1.h"

#include "platform/widgets/BusyCursor.h"
#include "platform/db/Db.h"
#include "platform/widgets/Guard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// The running total of the test in progress (see TForm1::RunningTotal).
qint32 TestTotal = 0;

constexpr int kAnswers = 5;
const char *const kTagProperty = "Tag";

// Font style: italic marks the answer chosen for the current question.
void setItalic(QPushButton *button, bool italic)
{
    QFont f = button->font();
    f.setItalic(italic);
    button->setFont(f);
}

// The style is italic and nothing else.
bool italicOnly(const QPushButton *button)
{
    const QFont f = button->font();
    return f.italic() && !f.bold() && !f.underline() && !f.strikeOut();
}

void setTag(QPushButton *button, int tag)
{
    button->setProperty(kTagProperty, tag);
}

bool isNullValue(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

// The total compared with a grade threshold: a Null threshold is never greater than the
// total; a text is taken as a number, as a variant compared with a number is.
bool totalBelow(qint32 total, const QVariant &threshold)
{
    if (isNullValue(threshold))
        return false;
    switch (threshold.typeId()) {
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            bool ok = false;
            const double value = VarToStr(threshold).trimmed().toDouble(&ok);
            if (!ok)
                throw PlatformError(QStringLiteral("Could not convert variant of type (String) into type (Double)"));
            return total < value;
        }
        case QMetaType::Double:
        case QMetaType::Float:
            return total < threshold.toDouble();
        default:
            return total < threshold.toLongLong();
    }
}

// Tells the user's pick of an entry from a combo box's drop-down list (a click on it, or Return
// or Enter in the list) from the other activations of the box: the pick keeps the index chosen
// before it until the box reports the activation it leads to. Return in the box's text field
// activates the entry shown without any pick.
class PickWatcher : public QObject {
public:
    static constexpr int kNoPick = -2;

    explicit PickWatcher(QComboBox *box) : QObject(box), box_(box)
    {
        box->view()->installEventFilter(this);
        box->view()->viewport()->installEventFilter(this);
        box->lineEdit()->installEventFilter(this);
    }

    // The index chosen before the pick that led to this activation, or kNoPick; the pick is
    // over with its activation.
    int TakePickedFrom()
    {
        const int from = pickedFrom_;
        pickedFrom_ = kNoPick;
        return from;
    }

    bool eventFilter(QObject *watched, QEvent *e) override
    {
        const bool key = e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress;
        if (watched == box_->lineEdit()) {
            if (e->type() == QEvent::KeyPress)
                pickedFrom_ = kNoPick;
        } else if ((watched == box_->view()->viewport() && e->type() == QEvent::MouseButtonRelease) ||
                   (watched == box_->view() && key &&
                    (static_cast<QKeyEvent *>(e)->key() == Qt::Key_Return ||
                     static_cast<QKeyEvent *>(e)->key() == Qt::Key_Enter))) {
            if (pickedFrom_ == kNoPick)
                pickedFrom_ = box_->currentIndex();
        }
        return false;
    }

private:
    QComboBox *box_;
    int pickedFrom_ = kNoPick;
};

}  // namespace

TForm1::~TForm1()
{
    TestTotal = 0;
}

int TForm1::Tag(const QPushButton *button)
{
    return button->property(kTagProperty).toInt();
}

qint32 TForm1::RunningTotal()
{
    return TestTotal;
}

QPushButton *TForm1::answerButton(int index) const
{
    QPushButton *const buttons[kAnswers] = {BitBtn4, BitBtn5, BitBtn6, BitBtn7, BitBtn8};
    return buttons[index];
}

void TForm1::connectTestPage()
{
    for (int i = 0; i < kAnswers; ++i)
        setTag(answerButton(i), 0);

    // The list reports a change when the user picks an entry from the drop-down list or steps
    // with the arrow keys (the entry changes, and with it the text), and when the user edits
    // the text: each runs the choice once.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, guard(this, &TForm1::ComboBox1Change));
    // Picking the entry that is chosen already changes no index, so Qt reports no change; the
    // pick is a choice all the same.
    auto *watcher = new PickWatcher(ComboBox1);
    connect(ComboBox1, &QComboBox::activated, this, [this, watcher](int index) {
        const int pickedFrom = watcher->TakePickedFrom();
        if (index >= 0 && index == pickedFrom)
            guarded([this] { ComboBox1Change(); });
    });
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this, [this] {
        guarded([this] {
            ComboBox1TextEdited();
            ComboBox1Change();
        });
    });

    connect(BitBtn4, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn4Click));
    connect(BitBtn5, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn5Click));
    connect(BitBtn6, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn6Click));
    connect(BitBtn7, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn7Click));
    connect(BitBtn8, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn8Click));
    connect(BitBtn2, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn2Click));
    connect(BitBtn3, &QPushButton::clicked, this, guard(this, &TForm1::BitBtn3Click));
}

void TForm1::ComboBox1TextEdited()
{
    if (ComboBox1->currentIndex() < 0)
        return;
    // Leaving the entry would also empty the text field; the typed text stays.
    QLineEdit *edit = ComboBox1->lineEdit();
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker blockBox(ComboBox1);
    const QSignalBlocker blockEdit(edit);
    ComboBox1->setCurrentIndex(-1);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

void TForm1::setMemoText(const QString &text)
{
    memoText_ = text;
    Memo1->setPlainText(memoText_);
}

void TForm1::appendMemoText(const QString &text)
{
    setMemoText(memoText_ + text);
}

// ---- choosing a test -----------------------------------------------------------------------

void TForm1::ComboBox1Change()
{
    const int index = ComboBox1->currentIndex();
    const QString name = index >= 0 ? ComboBox1->itemText(index) : QString();
    // Opening a large test table takes a moment.
    const BusyCursor busy;
    DBtest->SetTableName(name);
    DBtest->Open();
    BitBtn2->setEnabled(true);
    Label1->setText(QStringLiteral(" "));
    setMemoText(QStringLiteral(" "));
    TestTotal = 0;
    Vopros();
}

void TForm1::Vopros()
{
    for (int i = 0; i < kAnswers; ++i)
        answerButton(i)->setEnabled(true);
    setMemoText(QStringLiteral(" "));
    BitBtn2->setText(QStringLiteral("Дальше >>"));
    if (DBtest->Eof()) {
        BitBtn2->setText(QStringLiteral("Конец"));
        for (int i = 0; i < kAnswers; ++i)
            answerButton(i)->setEnabled(false);
    }
    // One value at a time: a value that cannot be shown stops the display there, and the
    // memo keeps what came before it.
    static const char *const columns[] = {"Vopros", "Otv1", "Otv2", "Otv3", "Otv4", "Otv5"};
    for (int i = 0; i < 6; ++i) {
        if (i > 0)
            appendMemoText(QStringLiteral("\r\n"));
        appendMemoText(VarToStrStrict(DBtest->FieldValues(QString::fromLatin1(columns[i]))));
    }
    BitBtn2->setEnabled(false);
}

// ---- answering -----------------------------------------------------------------------------

void TForm1::answerClick(QPushButton *clicked)
{
    for (int i = 0; i < kAnswers; ++i)
        setItalic(answerButton(i), answerButton(i) == clicked);
    BitBtn2->setEnabled(true);
    const QVariant prav = DBtest->FieldValues(QStringLiteral("prav"));
    setTag(clicked, !isNullValue(prav) && VarToStr(prav) == clicked->text() ? 1 : 0);
}

void TForm1::BitBtn4Click()
{
    answerClick(BitBtn4);
}
void TForm1::BitBtn5Click()
{
    answerClick(BitBtn5);
}
void TForm1::BitBtn6Click()
{
    answerClick(BitBtn6);
}
void TForm1::BitBtn7Click()
{
    answerClick(BitBtn7);
}
void TForm1::BitBtn8Click()
{
    answerClick(BitBtn8);
}

void TForm1::BitBtn2Click()
{
    for (int i = 0; i < kAnswers; ++i) {
        if (italicOnly(answerButton(i)))
            TestTotal += Tag(answerButton(i));
    }
    for (int i = 0; i < kAnswers; ++i)
        setItalic(answerButton(i), false);
    DBtest->Next();
    Vopros();
}

// ---- handing in ----------------------------------------------------------------------------

void TForm1::BitBtn3Click()
{
    Label1->show();
    ADOTable1->SetTableName(QStringLiteral("Oc"));
    ADOTable1->Open();
    ADOTable1->First();

    // Each threshold is read only when the comparison reaches it.
    QString grade;
    if (totalBelow(TestTotal, ADOTable1->FieldValues(QStringLiteral("udo"))))
        grade = QStringLiteral("2");
    else if (totalBelow(TestTotal, ADOTable1->FieldValues(QStringLiteral("hor"))))
        grade = QStringLiteral("3");
    else if (totalBelow(TestTotal, ADOTable1->FieldValues(QStringLiteral("otl"))))
        grade = QStringLiteral("4");
    else
        grade = QStringLiteral("5");
    Label1->setText(grade);

    if (ComboBox1->currentIndex() >= 0) {
        // Leaving the entry empties the text field; it is no choice of a test. Text typed
        // without choosing an entry stays.
        const QSignalBlocker block(ComboBox1);
        ComboBox1->setCurrentIndex(-1);
    }
    DBtest->Close();
    DBtest->SetTableName(QStringLiteral(" "));
    setMemoText(QString());

    // The test is over: its answers and its confirm take no more clicks, and no answer
    // stays marked for the next test.
    for (int i = 0; i < kAnswers; ++i) {
        QPushButton *b = answerButton(i);
        b->setEnabled(false);
        setItalic(b, false);
        setTag(b, 0);
    }
    BitBtn2->setEnabled(false);
}
