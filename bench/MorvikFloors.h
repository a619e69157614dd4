#pragma once

// The floors of morvik's windows: plain Qt windows of the same sizes as the program's, reading
// the same rows with the engine's own calls (RawRows) and showing them the same way: a grid,
// a list, memos, a row of buttons. Each floor window is built once and then only shown and
// hidden, as the program's windows are.

#include "bench/RawRows.h"
#include "bench/Windows.h"

#include <sqlite3.h>

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStringList>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWidget>

#include <array>
#include <vector>

namespace bench {

// The results window's floor: a grid filling a window of 364 x 446.
class ResultsFloor : public QWidget {
public:
    ResultsFloor() : model(rows, {QStringLiteral("Пользователь"), QStringLiteral("Верно")}), grid(this)
    {
        setWindowTitle(QStringLiteral("results floor"));
        resize(364, 446);
        grid.setGeometry(rect());
        grid.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        grid.setModel(&model);
    }
    // Reads every result, or a student's (`login` not empty), and shows them.
    void list(sqlite3 *db, const QString &login)
    {
        const QByteArray who = login.toUtf8();
        model.reread([&] {
            if (login.isEmpty()) {
                rows.read(db, "select * from Тесты");
            } else {
                rows.read(db, "select * from Тесты where Пользователь = ?", [&](sqlite3_stmt *st) {
                    sqlite3_bind_text(st, 1, who.constData(), int(who.size()), SQLITE_STATIC);
                });
            }
        });
        show();
    }
    RawRows rows;
    RawTableModel model;
    QTableView grid;
};

// The test editor's floor: six memos and an edit at the editor's places in a window of
// 825 x 662, showing the first question.
class EditorFloor : public QWidget {
public:
    EditorFloor()
    {
        setWindowTitle(QStringLiteral("editor floor"));
        resize(825, 662);
        const int tops[6] = {37, 149, 253, 357, 469, 573};
        for (int i = 0; i < 6; ++i) {
            memos[size_t(i)] = new QPlainTextEdit(this);
            memos[size_t(i)]->setGeometry(16, tops[i], i == 0 ? 793 : 385, 81);
        }
        edit = new QLineEdit(this);
        edit->setGeometry(496, 176, 121, 24);
    }
    // Reads every question and shows the first.
    void list(sqlite3 *db)
    {
        rows.read(db, "select * from БДТест");
        for (int i = 0; i < 6; ++i)
            memos[size_t(i)]->setPlainText(rows.rows() ? rows.text(0, i) : QString());
        edit->setText(rows.rows() ? rows.text(0, 6) : QString());
        show();
    }
    RawRows rows;
    std::array<QPlainTextEdit *, 6> memos{};
    QLineEdit *edit = nullptr;
};

constexpr int kDrawn = 30;

// The test runner's draw by the plainest means: the lowest and the highest row id of the
// question table, then 30 row ids drawn uniformly between them by a generator seeded with
// `seed` (drawn as the runner draws its first candidates, so that with the runner's seed the
// same rows come), each row read by its id; the texts of its seven columns made.
inline void DrawQuestions(sqlite3 *db, quint32 seed, std::array<QStringList, 7> &columns)
{
    for (QStringList &c : columns)
        c.clear();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "select (select min(rowid) from БДТест), (select max(rowid) from БДТест)", -1, &st,
                           nullptr) != SQLITE_OK ||
        sqlite3_step(st) != SQLITE_ROW)
        Fail("bounds", db);
    const bool empty = sqlite3_column_type(st, 0) == SQLITE_NULL;
    const qint64 lo = sqlite3_column_int64(st, 0), hi = sqlite3_column_int64(st, 1);
    sqlite3_finalize(st);
    if (empty)
        return;
    if (sqlite3_prepare_v2(db,
                           "select Вопрос, Ответ1, Ответ2, Ответ3, Ответ4, Ответ5, ОтветПр from БДТест where rowid = ?",
                           -1, &st, nullptr) != SQLITE_OK)
        Fail("prepare", db);
    QRandomGenerator random(seed);
    for (int i = 0; i < kDrawn; ++i) {
        sqlite3_bind_int64(st, 1, lo + qint64(random.bounded(quint64(hi - lo + 1))));
        if (sqlite3_step(st) == SQLITE_ROW)
            for (int c = 0; c < 7; ++c)
                columns[size_t(c)] << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, c)),
                                                        sqlite3_column_bytes(st, c));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// The hand-in by the plainest means: the result row inserted, the engine committing it.
inline void InsertResult(sqlite3 *db, const QString &login, int right)
{
    const QByteArray who = login.toUtf8();
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "insert into Тесты(Пользователь,Верно) values(?,?)", -1, &st, nullptr) != SQLITE_OK)
        Fail("prepare", db);
    sqlite3_bind_text(st, 1, who.constData(), int(who.size()), SQLITE_STATIC);
    sqlite3_bind_int(st, 2, right);
    if (sqlite3_step(st) != SQLITE_DONE)
        Fail("insert", db);
    sqlite3_finalize(st);
}

// The highest row id of the results in `file`, so that the rows a run hands in can be taken
// out again (RemoveResultsAfter): every run meets the same rows.
inline qint64 LastResult(const QByteArray &file)
{
    sqlite3 *db = OpenRaw(file, 0);
    qint64 last = 0;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db, "select max(rowid) from Тесты", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        last = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    sqlite3_close(db);
    return last;
}

inline void RemoveResultsAfter(const QByteArray &file, qint64 last)
{
    sqlite3 *db = OpenRaw(file, 0);
    const QByteArray sql = "delete from Тесты where rowid > " + QByteArray::number(last);
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
        Fail("cleaning up", db);
    sqlite3_close(db);
}

// The test runner's floor: a window of 1024 x 682 with a row of 30 question buttons and one of
// five answer buttons, made anew at each showing, the login, a hand-in button and a memo.
class RunnerFloor : public QWidget {
public:
    RunnerFloor() : label(this), handIn(this), memo(this)
    {
        setWindowTitle(QStringLiteral("runner floor"));
        resize(1024, 682);
        label.setGeometry(458, 44, 200, 50);
        handIn.setGeometry(858, 44, 100, 50);
        handIn.setText(QStringLiteral("Сдать анкету"));
        memo.setGeometry(0, 97, 1024, 585);
    }
    // Draws the questions and shows the window with new buttons.
    void start(sqlite3 *db, quint32 seed, const QString &login)
    {
        DrawQuestions(db, seed, columns);
        for (QToolButton *b : buttons)
            delete b;
        buttons.clear();
        for (int i = 1; i <= kDrawn; ++i) {
            auto *b = new QToolButton(this);
            b->setGeometry(30 * i - 25, 5, 30, 30);
            b->setCheckable(true);
            b->setText(QString::number(i));
            b->show();
            buttons.push_back(b);
        }
        for (int k = 1; k <= 5; ++k) {
            auto *b = new QToolButton(this);
            b->setGeometry(80 * k - 70, 43, 70, 50);
            b->setCheckable(true);
            b->setText(QString(QChar(u'A' + k - 1)));
            b->show();
            buttons.push_back(b);
        }
        label.setText(login);
        memo.clear();
        show();
    }
    std::array<QStringList, 7> columns;
    std::vector<QToolButton *> buttons;
    QLabel label;
    QToolButton handIn;
    QPlainTextEdit memo;
};

// The materials browser's floor: a maximised window with the list of lectures on the left and
// a web view (its own profile, keeping nothing on disk) of the blank page on the right.
class MaterialsFloor : public QWidget {
public:
    MaterialsFloor() : model(lectures, {}), list(this), pageArea(this), watch(&pageArea)
    {
        setWindowTitle(QStringLiteral("materials floor"));
        resize(776, 480);
        list.setModel(&model);
    }
    ~MaterialsFloor() override
    {
        delete view;  // the page goes before its profile
        delete profile;
    }
    // Reads the three lists, shows the lectures and sends the view to `page`.
    void start(sqlite3 *db, const QUrl &page)
    {
        model.reread([&] { lectures.read(db, "select * from Лекции"); });
        labs.read(db, "select * from Лабы");
        videos.read(db, "select * from Видео");
        if (!view) {
            profile = new QWebEngineProfile;
            view = new QWebEngineView(&pageArea);
            view->setPage(new QWebEnginePage(profile, view));
            QObject::connect(view, &QWebEngineView::loadFinished, view, [this](bool) { watch.loaded(); });
        }
        view->setUrl(page);
        place();
        showMaximized();
        view->show();
    }
    void resizeEvent(QResizeEvent *) override { place(); }
    void place()
    {
        list.setGeometry(0, 120, 345, height() - 120);
        pageArea.setGeometry(345, 41, width() - 345, height() - 41);
        if (view)
            view->setGeometry(pageArea.rect());
    }
    RawRows lectures, labs, videos;
    RawTableModel model;  // the list shows its first column
    QListView list;
    QWidget pageArea;
    PageWatch watch;  // of the first page
    QWebEngineProfile *profile = nullptr;
    QWebEngineView *view = nullptr;
};

}  // namespace bench
