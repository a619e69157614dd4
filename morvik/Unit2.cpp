// morvik Form2 (TForm2): the test runner.
#include "morvik/Unit2.h"

#include "platform/widgets/BusyCursor.h"
#include "platform/widgets/Dialogs.h"
#include "morvik/Course.h"
#include "platform/widgets/Fonts.h"
#include "platform/widgets/Guard.h"
#include "platform/core/StringList.h"

#include <QHash>
#include <QMap>
#include <QRandomGenerator>

#include <array>

TForm2 *Form2 = nullptr;

namespace {

// The runner's state. Arrays are indexed from 1; element 0 is not used.
constexpr int kQuestionCount = 30;
constexpr int kAnswerCount = 5;
TsSpeedButton *QuestionButtons[kQuestionCount + 1] = {};
TsSpeedButton *AnswerButtons[kAnswerCount + 1] = {};
qint32 QuestionRows[kQuestionCount + 1] = {};   // 0-based entry of the hidden lists
quint8 ChosenAnswers[kQuestionCount + 1] = {};  // 1 ("A") to 5 ("E")
quint8 RightCount = 0;

const QColor clRed(255, 0, 0);
const QColor clBlack(0, 0, 0);
constexpr int kBevel = 1;  // the panels' bevel: aligned children sit inside it

QRandomGenerator randomGenerator;
std::optional<quint32> testSeed;

void reseed()
{
    if (testSeed) {
        randomGenerator.seed(*testSeed);
        *testSeed += 1;
    } else {
        randomGenerator.seed(QRandomGenerator::system()->generate());
    }
}

// Position (1 based) of the button of the array that is down, 0 when none is.
template <int N>
int downPosition(TsSpeedButton *const (&buttons)[N])
{
    for (int i = 1; i < N; ++i)
        if (buttons[i] && buttons[i]->Down())
            return i;
    return 0;
}

// Answer captions: red for the answer that is down, black for the others.
void recolourAnswers()
{
    for (int k = 1; k <= kAnswerCount; ++k)
        AnswerButtons[k]->SetFontColor(AnswerButtons[k]->Down() ? clRed : clBlack);
}

// "(r1,r2,...)": row ids the program drew itself, never typed text.
QString idList(const QList<qint64> &ids)
{
    QStringList parts;
    parts.reserve(ids.size());
    for (qint64 id : ids)
        parts << QString::number(id);
    return QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
}

constexpr int kColumns = 7;  // Вопрос, Ответ1 ... Ответ5, ОтветПр
using RowTexts = std::array<QString, kColumns>;
const QString kColumnList = QStringLiteral("Вопрос, Ответ1, Ответ2, Ответ3, Ответ4, Ответ5, ОтветПр");

// The rows drawn for the positions: each drawn row once, in the table's stored order, and for
// each position the entry of its row. With an empty table no row and every entry 0.
struct Draw {
    QList<RowTexts> rows;
    std::array<int, kQuestionCount> entries{};
};

// The seven columns of the current row of a query, behind `skip` columns of its own.
RowTexts rowTexts(TADOQuery *q, int skip)
{
    RowTexts texts;
    for (int c = 0; c < kColumns; ++c)
        texts[c] = q->Fields(skip + c).AsString();
    return texts;
}

// Reads the seven columns of the rows with these ids, in the table's stored order.
QMap<qint64, RowTexts> readRows(TADOQuery *q, const QString &id, const QList<qint64> &ids)
{
    q->NewSQL({QStringLiteral("select %1, %2 from БДТест where %1 in ").arg(id, kColumnList) + idList(ids) +
               QStringLiteral(" order by ") + id});
    q->Open();
    QMap<qint64, RowTexts> rows;
    for (q->First(); !q->Eof(); q->Next())
        rows.insert(q->Fields(0).Value().toLongLong(), rowTexts(q, 1));
    q->Close();
    return rows;
}

// A row id drawn uniformly from lo to hi.
qint64 drawId(qint64 lo, qint64 hi)
{
    const quint64 span = quint64(hi) - quint64(lo) + 1;  // 0: the whole 64-bit range
    const quint64 offset = span == 0 ? randomGenerator.generate64() : randomGenerator.bounded(span);
    return qint64(quint64(lo) + offset);
}

// The draw in a table with row ids (`id` names them), found by their row ids without reading
// the whole table. A row id is drawn between the lowest and the highest; one that no row holds
// is drawn again. Where the ids lie too far apart for that, the ids are listed and an index
// among them is drawn. Nothing when a row went while the ids were listed: draw again.
std::optional<Draw> drawById(TADOQuery *q, const QString &id)
{
    // Two subqueries: the engine finds each end of the row ids in the table's tree, while
    // one select of both would walk every row.
    q->NewSQL({QStringLiteral("select (select min(%1) from БДТест), (select max(%1) from БДТест)").arg(id)});
    q->Open();
    q->First();
    const bool empty = q->Fields(0).IsNull();
    const qint64 lo = q->Fields(0).Value().toLongLong();
    const qint64 hi = q->Fields(1).Value().toLongLong();
    q->Close();
    Draw draw;
    if (empty)
        return draw;

    QList<qint64> drawn;  // the row id of each position, in order
    QMap<qint64, RowTexts> rows;
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds && drawn.size() < kQuestionCount; ++round) {
        const int need = kQuestionCount - int(drawn.size());
        QList<qint64> candidates;
        for (int c = 0; c < need << (round + 1); ++c)
            candidates << drawId(lo, hi);
        const QMap<qint64, RowTexts> found = readRows(q, id, candidates);
        for (qint64 candidate : candidates) {
            if (drawn.size() == kQuestionCount)
                break;
            if (found.contains(candidate)) {
                drawn << candidate;
                rows.insert(candidate, found.value(candidate));
            }
        }
    }
    if (drawn.size() < kQuestionCount) {
        QList<qint64> ids;
        q->NewSQL({QStringLiteral("select %1 from БДТест order by %1").arg(id)});
        q->Open();
        for (q->First(); !q->Eof(); q->Next())
            ids << q->Fields(0).Value().toLongLong();
        q->Close();
        QList<qint64> more;
        while (drawn.size() + more.size() < kQuestionCount)
            more << ids.at(qsizetype(randomGenerator.bounded(quint64(ids.size()))));
        const QMap<qint64, RowTexts> found = readRows(q, id, more);
        for (qint64 candidate : more) {
            // A row deleted since the ids were listed is left out; the ids are read again.
            if (!found.contains(candidate))
                return std::nullopt;
            drawn << candidate;
            rows.insert(candidate, found.value(candidate));
        }
    }

    // Each drawn row once, in the table's stored order (QMap keeps its keys sorted).
    QHash<qint64, int> entry;
    for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
        entry.insert(it.key(), int(entry.size()));
        draw.rows << it.value();
    }
    for (int i = 0; i < kQuestionCount; ++i)
        draw.entries[size_t(i)] = entry.value(drawn.at(i));
    return draw;
}

// The draw in a table without row id: its keys are listed in the table's order and an index
// among them is drawn for each position, so that every row is equally likely; then the drawn
// rows are read by their keys. Nothing when the table changed between the two reads: draw
// again.
std::optional<Draw> drawByKey(TADOQuery *q, const TTableKey &key)
{
    const QStringList keyColumns = key.sqlColumns();
    const int width = int(keyColumns.size());
    q->NewSQL(
        {QStringLiteral("select %1 from БДТест order by %2").arg(keyColumns.join(QStringLiteral(", ")), key.order)});
    q->Open();
    QList<QVariantList> keys;
    for (q->First(); !q->Eof(); q->Next()) {
        QVariantList values;
        for (int c = 0; c < width; ++c)
            values << q->Fields(c).Value();
        keys << values;
    }
    q->Close();
    Draw draw;
    if (keys.isEmpty())
        return draw;

    std::array<int, kQuestionCount> drawn{};  // the index among the keys of each position
    QMap<int, int> entry;                     // index among the keys -> entry, in stored order
    for (int &index : drawn) {
        index = int(randomGenerator.bounded(quint64(keys.size())));
        entry.insert(index, 0);
    }

    // The keys reach the engine as parameter values: "(k1 = :k<n>_0 and k2 = :k<n>_1) or ...".
    QStringList rowTerms;
    for (auto it = entry.cbegin(); it != entry.cend(); ++it) {
        QStringList terms;
        for (int c = 0; c < width; ++c)
            terms << QStringLiteral("%1 = :k%2_%3").arg(keyColumns[c], QString::number(it.key()), QString::number(c));
        rowTerms << QLatin1Char('(') + terms.join(QStringLiteral(" and ")) + QLatin1Char(')');
    }
    q->NewSQL({QStringLiteral("select %1, %2 from БДТест where %3 order by %4")
                   .arg(keyColumns.join(QStringLiteral(", ")), kColumnList, rowTerms.join(QStringLiteral(" or ")),
                        key.order)});
    for (auto it = entry.cbegin(); it != entry.cend(); ++it) {
        for (int c = 0; c < width; ++c)
            q->ParamByName(QStringLiteral("k%1_%2").arg(it.key()).arg(c))->SetValue(keys.at(it.key()).at(c));
    }
    q->Open();
    // The rows come in the order of their keys: the n-th row read holds the n-th key drawn.
    const QList<int> wanted = entry.keys();
    bool same = true;
    for (q->First(); same && !q->Eof(); q->Next()) {
        const int n = int(draw.rows.size());
        QVariantList values;
        for (int c = 0; c < width; ++c)
            values << q->Fields(c).Value();
        same = n < wanted.size() && values == keys.at(wanted.at(n));
        if (same) {
            entry[wanted.at(n)] = n;
            draw.rows << rowTexts(q, width);
        }
    }
    q->Close();
    if (!same || draw.rows.size() != wanted.size())
        return std::nullopt;
    for (int i = 0; i < kQuestionCount; ++i)
        draw.entries[size_t(i)] = entry.value(drawn[size_t(i)]);
    return draw;
}
}  // namespace

void TForm2::SetSeedForTests(std::optional<quint32> seed)
{
    testSeed = seed;
}

qint32 TForm2::QuestionRow(int position)
{
    Q_ASSERT(position >= 1 && position <= kQuestionCount);
    return QuestionRows[position];
}

TForm2::TForm2() : TForm(nullptr, Qt::Dialog | Qt::WindowCloseButtonHint)
{
    setupUi(this);
    ApplyFontPixelSizes(this);

    // Opened while the form is built, the query checks that the question table and its seven
    // columns exist (a failure ends the start-up); it reads no row. The set-up rebuilds it.
    ADOQuery1 = CourseQuery(this, "ADOQuery1", QStringLiteral("select %1 from БДТест").arg(kColumnList));
    ADOQuery8 = CourseQuery(this, "ADOQuery8");

    setClientSizeCentred(1024, 682);
    setFixedSize(size());

    connect(SpeedButton1, &QToolButton::clicked, this, guard(this, &TForm2::SpeedButton1Click));
    connect(SpeedButton2, &QToolButton::clicked, this, guard(this, &TForm2::SpeedButton2Click));
    connect(sSpeedButton3, &QToolButton::clicked, this, guard(this, &TForm2::sSpeedButton3Click));

    // The creation handler: an error in it is shown and the start-up goes on.
    guarded([this] { FormCreate(); });
}

TForm2::~TForm2()
{
    for (auto &b : QuestionButtons)
        b = nullptr;
    for (auto &b : AnswerButtons)
        b = nullptr;
}

void TForm2::FormCreate()
{
    BusyCursor busy;
    for (int i = 1; i <= kQuestionCount; ++i)
        ChosenAnswers[i] = 1;
    Memo1->clear();
    reseed();
    Button1Click();

    for (auto &b : QuestionButtons) {
        delete b;
        b = nullptr;
    }
    for (auto &b : AnswerButtons) {
        delete b;
        b = nullptr;
    }

    QFont questionFont = Panel1->font();
    questionFont.setBold(true);
    for (int i = 1; i <= kQuestionCount; ++i) {
        auto *b = new TsSpeedButton(Panel1, QStringLiteral("QuestionButton%1").arg(i));
        b->setGeometry(30 * i - 25, 5, 30, 30);
        b->SetGroupIndex(1);
        b->setFont(questionFont);
        b->SetCaption(QString::number(i));
        connect(b, &QToolButton::clicked, this, guard(this, &TForm2::SpeedButton1Click));
        b->show();
        QuestionButtons[i] = b;
    }

    QFont answerFont = Panel4->font();
    answerFont.setPixelSize(27);  // 20 points
    answerFont.setBold(true);
    static const char *const letters[kAnswerCount + 1] = {"", "A", "B", "C", "D", "E"};
    for (int k = 1; k <= kAnswerCount; ++k) {
        auto *b = new TsSpeedButton(Panel4, QStringLiteral("AnswerButton%1").arg(k));
        b->setGeometry(80 * k - 70, 2, 70, Panel4->height() - 4);
        b->SetGroupIndex(1);
        b->setFont(answerFont);
        b->SetCaption(QString::fromLatin1(letters[k]));
        connect(b, &QToolButton::clicked, this, guard(this, &TForm2::SpeedButton2Click));
        b->show();
        AnswerButtons[k] = b;
    }

    Label1->setText(CurrentLoginCaption());
    Label1->resize(Label1->sizeHint().width(), Panel5->height() - 2 * kBevel);
}

// The draw: 30 rows of the question table, each drawn uniformly and independently of the
// others (with replacement), by row id or, in a table without one, among its keys. The drawn
// rows are read now, so that a change of the table during the attempt does not change it.
// With an empty table no row is read and every position refers to entry 0.
void TForm2::Button1Click()
{
    TDBListBox *const lists[kColumns] = {DBListBox1, DBListBox2, DBListBox3, DBListBox4,
                                         DBListBox5, DBListBox6, DBListBox7};
    for (TDBListBox *list : lists)
        list->Items.Clear();

    const TTableKey key = CourseTableKey(QStringLiteral("БДТест"));
    std::optional<Draw> draw;
    while (!draw) {
        // A table whose row id every name hides is drawn by its column "rowid", as it reads.
        draw = key.kind == TTableKey::PrimaryKey
                   ? drawByKey(ADOQuery1, key)
                   : drawById(ADOQuery1, key.kind == TTableKey::RowId ? key.columns.first() : QStringLiteral("rowid"));
    }

    QStringList columns[kColumns];
    for (const RowTexts &row : draw->rows) {
        for (int c = 0; c < kColumns; ++c)
            columns[c] << row[c];
    }
    for (int c = 0; c < kColumns; ++c)
        lists[c]->Items.setItems(columns[c]);
    for (int i = 1; i <= kQuestionCount; ++i)
        QuestionRows[i] = draw->entries[size_t(i - 1)];
}

void TForm2::SpeedButton1Click()
{
    const int q = downPosition(QuestionButtons);
    if (q == 0)
        return;
    AnswerButtons[ChosenAnswers[q]]->SetDown(true);
    recolourAnswers();
    const int r = QuestionRows[q];
    Memo1->setPlainText(DBListBox1->Items.Strings(r));
    for (TDBListBox *list : {DBListBox2, DBListBox3, DBListBox4, DBListBox5, DBListBox6})
        Memo1->appendPlainText(list->Items.Strings(r));
}

void TForm2::SpeedButton2Click()
{
    const int k = downPosition(AnswerButtons);
    const int q = downPosition(QuestionButtons);
    if (k != 0 && q != 0)
        ChosenAnswers[q] = quint8(k);
    recolourAnswers();
}

void TForm2::sSpeedButton3Click()
{
    RightCount = 0;
    for (int i = 1; i <= kQuestionCount; ++i)
        if (StrToInt(DBListBox7->Items.Strings(QuestionRows[i])) == ChosenAnswers[i])
            ++RightCount;

    ShowMessage(QStringLiteral("Вы верно ответили на %1 вопросов").arg(RightCount));

    ADOQuery8->NewSQL({QStringLiteral("Insert into Тесты(Пользователь,Верно)"), QStringLiteral("values(:a1,:a2)")});
    ADOQuery8->ParamByName(QStringLiteral("a1"))->SetValue(CurrentLogin());
    ADOQuery8->ParamByName(QStringLiteral("a2"))->SetValue(int(RightCount));
    ADOQuery8->ExecSQL();

    Close();
}
