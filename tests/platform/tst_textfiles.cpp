// The topic tree file and the test list file: Windows-1251 text, line ends, levels, and
// writes that replace the file whole or leave it alone.
#include "tests/common/ErrorOf.h"
#include "platform/core/Error.h"
#include "tests/common/TempDir.h"
#include "platform/core/CodePage.h"
#include "platform/core/StringListFile.h"
#include "platform/core/TopicTreeFile.h"
#include "platform/core/WholeFile.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <grp.h>
#include <memory>
#include <pwd.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Produces the Windows-1251 bytes that the file comparisons expect.
QByteArray cp1251(const QString &s)
{
    return EncodeWin1251(s, QStringLiteral("test"));
}

// "<missing>" stands for a file that cannot be opened. The folder case in failedWriteLeavesOldFile
// shows that a folder gives the same marker.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Replaces the file's content with exactly these bytes. A failed check returns only from this
// helper.
void putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

TopicNode node(const QString &caption, std::vector<TopicNode> children = {})
{
    return TopicNode{caption, std::move(children)};
}

// A tree as "depth:caption" lines, for readable comparisons.
QStringList shape(const TopicTree &tree, int depth = 0)
{
    QStringList out;
    for (const TopicNode &n : tree) {
        out << QStringLiteral("%1:%2").arg(depth).arg(n.caption);
        out += shape(n.children, depth + 1);
    }
    return out;
}

// The user that a write runs as in a process of its own: "nobody" when the tests run as the
// superuser (whom no permission stops), else the user who runs them.
struct Student {
    // As superuser the tests write as "nobody". If no such user exists, valid stays false and the
    // tests that need a student skip.
    Student()
    {
        if (!superuser) {
            uid = ::geteuid();
            gid = ::getegid();
            valid = true;
        } else if (const passwd *pw = ::getpwnam("nobody")) {
            uid = pw->pw_uid;
            gid = pw->pw_gid;
            valid = true;
        }
    }
    // Gives the file or folder to the student, with these permission bits.
    bool own(const QString &path, mode_t mode) const
    {
        const QByteArray name = QFile::encodeName(path);
        // Only the superuser hands the path over with chown. An ordinary user already owns what it
        // created, so only the mode is set.
        return (!superuser || ::chown(name.constData(), uid, gid) == 0) && ::chmod(name.constData(), mode) == 0;
    }

    // This initializer runs before the constructor body, so the body reads the real value.
    bool superuser = ::geteuid() == 0;
    bool valid = false;
    uid_t uid = 0;
    gid_t gid = 0;
};

// Starts this test program's saveInChild in a process of its own, as the student if one is
// given and with a limit on the size of the files it writes: it saves the text to the file
// `times` times once the file `go` exists (at once without one).
std::unique_ptr<QProcess> startSaveChild(const QString &path, const QString &text, int times, const QString &go,
                                         const Student *student = nullptr, int sizeLimit = 0)
{
    auto child = std::make_unique<QProcess>();
    // The child inherits this environment plus the four variables that saveInChild reads.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DORVAL_SAVE_CHILD_FILE"), path);
    env.insert(QStringLiteral("DORVAL_SAVE_CHILD_TEXT"), text);
    env.insert(QStringLiteral("DORVAL_SAVE_CHILD_TIMES"), QString::number(times));
    env.insert(QStringLiteral("DORVAL_SAVE_CHILD_GO"), go);
    child->setProcessEnvironment(env);
    // With merged channels, everything the child prints, including Qt Test's own output, is read
    // from standard output.
    child->setProcessChannelMode(QProcess::MergedChannels);
    // The user is switched only when the tests run as superuser. Otherwise the child already runs
    // as the student.
    const bool become = student && student->superuser;
    const uid_t uid = become ? student->uid : 0;
    const gid_t gid = become ? student->gid : 0;
    // The modifier runs in the new process before the program starts.
    child->setChildProcessModifier([become, uid, gid, sizeLimit] {
        // Groups and group id are changed before the user id, because once setuid drops root the
        // process can no longer change them. Exit status 126 tells the caller it could not become
        // the student.
        if (become && (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
        if (sizeLimit > 0) {
            // A write past the limit fails with "File too large" instead of ending the process.
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = rlim_t(sizeLimit);
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(126);
        }
    });
    // The child runs this same test program with only the slot saveInChild.
    child->start(QCoreApplication::applicationFilePath(), {QStringLiteral("saveInChild")});
    return child;
}

}  // namespace

class TestTextFiles : public QObject {
    Q_OBJECT

private slots:
    void codePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("latin") << "abc" << QByteArray("abc");
        QTest::newRow("russian") << "Тест ё" << QByteArray("\xD2\xE5\xF1\xF2\x20\xB8");
        QTest::newRow("kazakh i and the title's stand-ins") << "Іі ѕќѓ" << QByteArray("\xB2\xB3\x20\xBE\x9D\x83");
        // Byte 0x98 and the character with the same number map onto each other both ways.
        QTest::newRow("unassigned byte") << QString(QChar(0x98)) << QByteArray("\x98");
    }
    void codePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp1251(text), bytes);
        // Decoding must give back the exact text that encoding started from.
        QCOMPARE(DecodeWin1251(bytes), text);
    }

    void lines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty file") << QByteArray() << QStringList();
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << QStringList{"a", "b"};
        QTest::newRow("CR alone") << QByteArray("a\rb\r") << QStringList{"a", "b"};
        QTest::newRow("LF alone") << QByteArray("a\nb\n") << QStringList{"a", "b"};
        // LF followed by CR is two line ends, with an empty line between them. CR followed by LF
        // is one.
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("mixed ends") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        // A final line end adds no item, but the blank line before it is kept as "".
        QTest::newRow("empty last item") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
        // The length is given because the literal contains a NUL. Everything after the NUL is
        // ignored, including later line ends.
        QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList{"a", "b"};
        // A NUL at the very start leaves no lines at all.
        QTest::newRow("NUL first") << QByteArray("\0a\r\n", 4) << QStringList();
        // Leading and trailing blanks and tabs stay part of each line.
        QTest::newRow("blanks kept") << QByteArray("  x \r\n\tY\t") << QStringList{"  x ", "\tY\t"};
    }
    void lines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, lines);
        TempCourseDir dir;
        putFile(dir.file("comit.bin"), bytes);
        QCOMPARE(LoadStringList(dir.file("comit.bin")), lines);
    }

    void readTree_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("tree");
        QTest::newRow("empty") << QStringList() << QStringList();
        QTest::newRow("three levels") << QStringList{"A", "\tA1", "\t\tA1a", "\tA2", "B"}
                                      << QStringList{"0:A", "1:A1", "2:A1a", "1:A2", "0:B"};
        // The first line is always top level, however far it is indented.
        QTest::newRow("first line deep is top level")
            << QStringList{"\t\tA", "\tA1", "B"} << QStringList{"0:A", "1:A1", "0:B"};
        // A blank and a tab each count as one level, so " \t" is level 2.
        QTest::newRow("blanks count as levels")
            << QStringList{"A", " A1", " \tA1a", "  A1b", "B"} << QStringList{"0:A", "1:A1", "2:A1a", "2:A1b", "0:B"};
        // Going up several levels in one step is allowed; going down is limited to one level per
        // line.
        QTest::newRow("up several levels")
            << QStringList{"A", "\tB", "\t\tC", "\t\t\tD", "\tE"} << QStringList{"0:A", "1:B", "2:C", "3:D", "1:E"};
        // An empty line is a top-level topic with an empty caption.
        QTest::newRow("empty line is a top-level topic")
            << QStringList{"A", "", "B"} << QStringList{"0:A", "0:", "0:B"};
        // Only the leading indentation is taken as the level; trailing blanks and tabs stay in the
        // caption.
        QTest::newRow("caption not trimmed") << QStringList{"A b ", "\tc  d\t"} << QStringList{"0:A b ", "1:c  d\t"};
    }
    void readTree()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, tree);
        // The tree starts non-empty, so the check fails unless parsing replaces its content rather
        // than adding to it.
        TopicTree parsed{node("left over")};
        ParseTopicLines(lines, parsed);
        QCOMPARE(shape(parsed), tree);
    }

    void invalidLevel_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("kept");
        // After top-level "B", level 2 is two levels deeper and is refused. "A" and "B" are kept,
        // and "C", after the error, is not read.
        QTest::newRow("two tabs after a top-level topic")
            << QStringList{"A", "B", "\t\tdeep", "C"} << "Invalid level (2) for item \"deep\""
            << QStringList{"0:A", "0:B"};
        // " \t\t" is level 3 directly under a level-1 topic.
        QTest::newRow("blanks and tab count together")
            << QStringList{"A", "\tA1", " \t\tx y"} << "Invalid level (3) for item \"x y\""
            << QStringList{"0:A", "1:A1"};
        // The tab and the blank make level 2, and the message names the caption without them.
        QTest::newRow("caption starting with a blank, written unchanged")
            << QStringList{"A", "\t lead"} << "Invalid level (2) for item \"lead\"" << QStringList{"0:A"};
    }
    void invalidLevel()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QFETCH(QStringList, kept);
        TempCourseDir dir;
        // The lines are written with SaveStringList so that their indentation reaches the file
        // exactly as given.
        SaveStringList(dir.file("it.dat"), lines);
        TopicTree tree;
        // The load must throw with the message while still leaving the topics parsed before the
        // bad line in the tree.
        QCOMPARE(errorOf([&] { LoadTopicTree(dir.file("it.dat"), tree); }), message);
        QCOMPARE(shape(tree), kept);
    }

    void writeTreeAndReadBack()
    {
        TempCourseDir dir;
        // Depths 0, 1, 2, 1, 0.
        const TopicTree tree{node("Кіріспе", {node("Бірінші", {node("Ішкі")}), node("Екінші")}), node("Соңы")};
        // "ң" is not in the code page: refused, nothing written.
        QVERIFY(errorOf([&] { SaveTopicTree(dir.file("it.dat"), tree); }).contains(QStringLiteral("U+04A3")));
        QVERIFY(!QFile::exists(dir.file("it.dat")));

        const TopicTree ok{node("Кіріспе", {node("Бірінші", {node("Ішкі")}), node("Екінші")}), node("Сони")};
        SaveTopicTree(dir.file("it.dat"), ok);
        // Each level is written as one tab, and every line ends with CR LF, the last included.
        QCOMPARE(fileBytes(dir.file("it.dat")), cp1251("Кіріспе\r\n\tБірінші\r\n\t\tІшкі\r\n\tЕкінші\r\nСони\r\n"));
        TopicTree back;
        LoadTopicTree(dir.file("it.dat"), back);
        // Reading the file back gives a tree equal to the one saved.
        QVERIFY(back == ok);
    }

    // This covers the round trip from bare line ends and blank indentation to CR LF and tabs.
    void blanksAndBareEndsAreWrittenBackAsTabsAndCrLf()
    {
        TempCourseDir dir;
        // The levels read are A 0, B 1, C 2 and D 0. The last line has no line end.
        putFile(dir.file("it.dat"), QByteArray("A\n B\r  C\rD"));
        TopicTree tree;
        LoadTopicTree(dir.file("it.dat"), tree);
        SaveTopicTree(dir.file("it.dat"), tree);
        QCOMPARE(fileBytes(dir.file("it.dat")), QByteArray("A\r\n\tB\r\n\t\tC\r\nD\r\n"));
    }

    void writeList_data()
    {
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty list") << QStringList() << QByteArray();
        QTest::newRow("items with CR LF")
            << QStringList{"test1", "Тест 2"} << QByteArray("test1\r\n\xD2\xE5\xF1\xF2 2\r\n");
        // Empty items and items with blanks come back unchanged.
        QTest::newRow("empty and blank items kept") << QStringList{"", " a", "a "} << QByteArray("\r\n a\r\na \r\n");
    }
    void writeList()
    {
        QFETCH(QStringList, items);
        QFETCH(QByteArray, bytes);
        TempCourseDir dir;
        // The old content is longer than any new one, so leftover bytes would show if the file
        // were not replaced whole.
        putFile(dir.file("comit.bin"), "old content that is longer than the new one");
        SaveStringList(dir.file("comit.bin"), items);
        QCOMPARE(fileBytes(dir.file("comit.bin")), bytes);
        QCOMPARE(LoadStringList(dir.file("comit.bin")), items);
    }

    void emptyTreeGivesEmptyFile()
    {
        TempCourseDir dir;
        putFile(dir.file("it.dat"), "A\r\n");
        // An empty tree gives a zero-byte file; the old topic is gone.
        SaveTopicTree(dir.file("it.dat"), {});
        QCOMPARE(fileBytes(dir.file("it.dat")), QByteArray());
    }

    void unrepresentableCharacterLeavesFileIntact_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("code");
        QTest::newRow("kazakh ә") << "Әліппе"
                                  << "U+04D8";
        QTest::newRow("kazakh қ") << "оқулық"
                                  << "U+049B";
        // A character outside the BMP is reported as its single code point, not as its two UTF-16
        // units.
        QTest::newRow("outside the BMP") << "a\U0001F600"
                                         << "U+1F600";
        QTest::newRow("chinese") << "中"
                                 << "U+4E2D";
    }
    void unrepresentableCharacterLeavesFileIntact()
    {
        QFETCH(QString, item);
        QFETCH(QString, code);
        TempCourseDir dir;
        putFile(dir.file("comit.bin"), "test1\r\n");
        // "ok" encodes fine, so the refusal comes from the second item alone.
        const QString message = errorOf([&] { SaveStringList(dir.file("comit.bin"), {"ok", item}); });
        // Encoding failures report "Cannot write file". Failures of the system's own calls report
        // "Cannot create file", as in failedWriteLeavesOldFile.
        QVERIFY2(message.startsWith(QStringLiteral("Cannot write file \"%1\"").arg(dir.file("comit.bin"))),
                 qPrintable(message));
        QVERIFY2(message.contains(code), qPrintable(message));
        QCOMPARE(fileBytes(dir.file("comit.bin")), QByteArray("test1\r\n"));
        // No temporary file is left beside the old one.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"comit.bin"});
    }

    void missingOrUnreadableFile_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << "none.dat"
                                 << "No such file or directory";
        QTest::newRow("a folder") << "folder"
                                  << "Is a directory";
    }
    void missingOrUnreadableFile()
    {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        TempCourseDir dir;
        QDir(dir.path()).mkdir("folder");
        const QString path = dir.file(name);
        // The reason is the system's error text, placed after the quoted path.
        const QString expected = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
        TopicTree tree{node("kept?")};
        QCOMPARE(errorOf([&] { LoadTopicTree(path, tree); }), expected);
        // The tree is emptied even though the open fails.
        QVERIFY(tree.empty());
        QCOMPARE(errorOf([&] { LoadStringList(path); }), expected);
    }

    void firstCharacterOutsideCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("russian and latin") << "Тест ё, abc" << -1;
        // The byte 0x98 counts as part of the code page here too.
        QTest::newRow("kazakh i and the unassigned byte") << QStringLiteral("Іі") + QChar(0x98) << -1;
        // The result is the index of the first character that cannot be encoded, or -1 when there
        // is none.
        QTest::newRow("kazakh қ inside") << "Тақырып" << 2;
        QTest::newRow("kazakh Ө first") << "Өлшем" << 0;
        QTest::newRow("outside the BMP") << "ab\U0001F600" << 2;
    }
    void firstCharacterOutsideCodePage()
    {
        QFETCH(QString, text);
        QFETCH(int, position);
        QCOMPARE(FirstNonWin1251(text), qsizetype(position));
    }

    // A write that fails leaves the old file and no temporary file, and names the system's reason.
    void failedWriteLeavesOldFile_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder in place of the file") << "folder"
                                                     << "Is a directory";
        QTest::newRow("file size limit while writing") << "size limit"
                                                       << "File too large";
    }
    void failedWriteLeavesOldFile()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        TempCourseDir dir;
        const QString path = dir.file("comit.bin");
        // A folder reads as "<missing>" through fileBytes, and it must still be there afterwards.
        const QByteArray old = failure == QLatin1String("folder") ? QByteArray("<missing>") : QByteArray("test1\r\n");
        if (failure == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir("comit.bin"));
        else
            putFile(path, old);
        // Hidden entries are included, so a temporary file left behind would show.
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        // Far more than the limit lets through, so that the write itself fails.
        const QStringList items(5000, QStringLiteral("Тест"));
        QString message;
        if (failure == QLatin1String("size limit")) {
            rlimit saved{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
            // SIGXFSZ is ignored so that the write fails with "File too large" instead of ending
            // the test program.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 4096;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            message = errorOf([&] { SaveStringList(path, items); });
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        } else {
            message = errorOf([&] { SaveStringList(path, items); });
        }

        // Both failures come from the system, so both use "Cannot create file".
        QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
    }

    // A write touches no file but its own: the user's copies beside it, whatever their names,
    // stay after a write that succeeds and after one that fails, and no new file is left.
    void filesBesideStay()
    {
        TempCourseDir dir;
        putFile(dir.file("comit.bin"), "test1\r\n");
        // These names resemble backup or temporary names, and some differ only in case. Every one
        // must survive.
        const QStringList beside{"comit.bin.Backup", "comit.bin.backup", "comit.bin.SNcWMM",
                                 "comit.bin.aBcDeF", "it.dat.OldTop",    "toolbar.dat.MyCopy"};
        for (const QString &name : beside)
            putFile(dir.file(name), name.toUtf8());
        QStringList expected = beside + QStringList{"comit.bin"};
        expected.sort();

        // Even a refused save must leave the files beside it alone.
        QVERIFY(!errorOf([&] { SaveStringList(dir.file("comit.bin"), {"ә"}); }).isEmpty());
        SaveStringList(dir.file("comit.bin"), {"x"});
        SaveTopicTree(dir.file("it.dat"), {node("A")});
        // WriteWholeFile is held to the same rule as the list and tree writers.
        WriteWholeFile(dir.file("toolbar.dat"), "{}");
        SaveStringList(dir.file("comit.bin"), {"y"});

        QCOMPARE(fileBytes(dir.file("comit.bin")), QByteArray("y\r\n"));
        expected += QStringList{"it.dat", "toolbar.dat"};
        expected.sort();
        // Only "it.dat" and "toolbar.dat" may be new.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 expected);
        for (const QString &name : beside)
            QCOMPARE(fileBytes(dir.file(name)), name.toUtf8());
    }

    // Two programs saving the same file at the same time both succeed, and the file is whole:
    // the one or the other's.
    void twoProcessesSaveOneFile()
    {
        TempCourseDir dir;
        const QString path = dir.file("comit.bin");
        // Both children wait for this file, so their saves begin together.
        const QString go = dir.file("go");
        putFile(path, "test1\r\n");
        const QStringList letters{"A", "B"};
        std::vector<std::unique_ptr<QProcess>> children;
        for (const QString &letter : letters) {
            // Large enough that the writes overlap.
            const QString text = QStringList(2000, letter.repeated(60)).join(QLatin1Char('\n'));
            children.push_back(startSaveChild(path, text, 300, go));
        }
        // Creating the start file releases both children at once.
        putFile(go, "");
        QByteArrayList wholes;
        for (const QString &letter : letters)
            wholes << QByteArray(letter.repeated(60).toLatin1() + "\r\n").repeated(2000);
        for (auto &child : children) {
            QVERIFY(child->waitForFinished(120000));
            const QByteArray output = child->readAllStandardOutput();
            // The child prints this line only after all 300 saves have succeeded.
            QVERIFY2(output.contains("saved 300 times"), output.constData());
            QCOMPARE(child->exitCode(), 0);
        }
        // The file must be exactly one child's text.
        QVERIFY(wholes.contains(fileBytes(path)));
        // No temporary file is left behind by either child.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 (QStringList{"comit.bin", "go"}));
    }

    // What a user who is not the superuser may write. A course folder may belong to the teacher
    // and its files to the student: such a file is written in place. Run by a process of its own
    // as an ordinary user ("nobody" when the tests run as the superuser).
    void studentsFolderAndFile_data()
    {
        // A writable folder is given to the student. Otherwise it stays the teacher's, or loses
        // its write bit.
        QTest::addColumn<bool>("folderWritable");  // by the student
        QTest::addColumn<QString>("file");         // "writable", "read-only" or "none"
        QTest::addColumn<int>("sizeLimit");        // of the files the student's process writes; 0: none
        QTest::addColumn<QString>("reason");       // empty: saved
        QTest::addColumn<QByteArray>("after");     // the file afterwards
        const QByteArray old("test1\r\n");
        // These 12 bytes are what the child saves.
        const QByteArray saved("new1\r\nnew2\r\n");
        QTest::newRow("own folder, own file") << true << "writable" << 0 << "" << saved;
        QTest::newRow("own folder, read-only file") << true << "read-only" << 0 << "Permission denied" << old;
        QTest::newRow("own folder, no file") << true << "none" << 0 << "" << saved;
        // A limit of 10 bytes is below the 12 being written, so the write itself fails.
        QTest::newRow("own folder, write fails") << true << "writable" << 10 << "File too large" << old;
        // The student cannot create a file in the folder, so the owned file is rewritten in place.
        QTest::newRow("teacher's folder, own file: written in place") << false << "writable" << 0 << "" << saved;
        QTest::newRow("teacher's folder, read-only file") << false << "read-only" << 0 << "Permission denied" << old;
        // Without a file and without write access to the folder, nothing can be created.
        QTest::newRow("teacher's folder, no file")
            << false << "none" << 0 << "Permission denied" << QByteArray("<missing>");
        // In place the file keeps what was written before the failure.
        QTest::newRow("teacher's folder, write in place fails")
            << false << "writable" << 10 << "File too large" << saved.left(10);
    }
    void studentsFolderAndFile()
    {
        QFETCH(bool, folderWritable);
        QFETCH(QString, file);
        QFETCH(int, sizeLimit);
        QFETCH(QString, reason);
        QFETCH(QByteArray, after);
        TempCourseDir dir;
        const Student student;
        if (!student.valid)
            QSKIP("no ordinary user to run the write as");
        // The temporary folder is the teacher's: the student may enter it and not write in it.
        QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
        const QString course = dir.file("course");
        QVERIFY(QDir(dir.path()).mkdir("course"));
        const QString path = course + QStringLiteral("/comit.bin");
        if (file != QLatin1String("none")) {
            putFile(path, "test1\r\n");
            // The file is given to the student as either writable or read-only.
            QVERIFY(student.own(path, file == QLatin1String("writable") ? 0644 : 0444));
        }
        if (folderWritable)
            QVERIFY(student.own(course, 0755));
        else
            QVERIFY(::chmod(QFile::encodeName(course).constData(), student.superuser ? 0755 : 0555) == 0);
        QStringList entries = QDir(course).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // The expected entries are those present now, plus "comit.bin" when a file should exist
        // afterwards.
        if (after != "<missing>" && !entries.contains("comit.bin"))
            entries << "comit.bin";

        const std::unique_ptr<QProcess> child =
            startSaveChild(path, QStringLiteral("new1\nnew2"), 1, QString(), &student, sizeLimit);
        const bool finished = child->waitForFinished(60000);
        const QByteArray output = child->readAllStandardOutput();
        ::chmod(QFile::encodeName(course).constData(), 0755);
        // "nobody" may be unable to reach this program (a build below a private folder), or the
        // system may not let the superuser become another user.
        if (student.superuser && (child->error() == QProcess::FailedToStart || child->exitCode() == 126))
            QSKIP("this program cannot run as the user \"nobody\" here");
        QVERIFY(finished);

        // The child prints "saved 1 times" on success, and otherwise the error message.
        const QByteArray expected = reason.isEmpty()
                                        ? QByteArray("saved 1 times")
                                        : QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason).toUtf8();
        QVERIFY2(output.contains(expected), output.constData());
        QCOMPARE(fileBytes(path), after);
        QCOMPARE(QDir(course).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
    }

    // The saving side of twoProcessesSaveOneFile and studentsFolderAndFile, in a process of its
    // own: saves the text's lines to the file the given number of times, once the start file
    // exists, and prints "saved <n> times" or the error.
    void saveInChild()
    {
        const QString path = qEnvironmentVariable("DORVAL_SAVE_CHILD_FILE");
        // In an ordinary run, the variable is absent and the slot skips.
        if (path.isEmpty())
            QSKIP("run by the tests above in a process of their own");
        // The text is split at "\n". SaveStringList then ends each line with CR LF.
        const QStringList lines = qEnvironmentVariable("DORVAL_SAVE_CHILD_TEXT").split(QLatin1Char('\n'));
        const int times = qEnvironmentVariableIntValue("DORVAL_SAVE_CHILD_TIMES");
        const QString go = qEnvironmentVariable("DORVAL_SAVE_CHILD_GO");
        // The child polls every millisecond and waits at most 30 seconds for the start file. An
        // empty name means no wait.
        QDeadlineTimer deadline(30000);
        while (!go.isEmpty() && !QFile::exists(go) && !deadline.hasExpired())
            QThread::msleep(1);
        for (int i = 0; i < times; ++i) {
            const QString message = errorOf([&] { SaveStringList(path, lines); });
            if (!message.isEmpty()) {
                // The error goes to standard output, where the parent looks for it. QFAIL then
                // marks the run as failed.
                std::printf("%s\n", message.toUtf8().constData());
                QFAIL("the save failed");
            }
        }
        std::printf("saved %d times\n", times);
        // Standard output is a pipe here, so it is flushed before the test returns.
        std::fflush(stdout);
    }

    void replacedFileKeepsItsPermissions()
    {
        TempCourseDir dir;
        putFile(dir.file("it.dat"), "A\r\n");
        const QByteArray name = QFile::encodeName(dir.file("it.dat"));
        QVERIFY(::chmod(name.constData(), 0640) == 0);
        SaveTopicTree(dir.file("it.dat"), {node("B")});
        struct stat st {};
        QVERIFY(::stat(name.constData(), &st) == 0);
        // The mask keeps the permission bits along with setuid, setgid and sticky. The replacement
        // file must carry exactly 0640.
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(fileBytes(dir.file("it.dat")), QByteArray("B\r\n"));
    }

    // A link is written through only when it leads to an existing file inside the folder that
    // holds it, compared with every link resolved; otherwise nothing is written anywhere.
    void links_data()
    {
        QTest::addColumn<QString>("named");    // the path written, below the temporary folder
        QTest::addColumn<QString>("link");     // where "course/it.dat" leads
        QTest::addColumn<QString>("written");  // the file that receives the bytes; empty: refused
        // The "%1" in the reason is replaced by the course folder's canonical path.
        QTest::addColumn<QString>("reason");   // of the refusal, %1 the course folder resolved
        const QString out = QStringLiteral("The link leads out of the folder \"%1\"");
        QTest::newRow("to a file beside it") << "course/it.dat"
                                             << "topics.txt"
                                             << "course/topics.txt"
                                             << "";
        QTest::newRow("to a file in a subfolder") << "course/it.dat"
                                                  << "sub/topics.txt"
                                                  << "course/sub/topics.txt"
                                                  << "";
        // "inner" is itself a link inside the course to "topics.txt", so two hops are followed.
        QTest::newRow("through a link to a link inside") << "course/it.dat"
                                                         << "inner"
                                                         << "course/topics.txt"
                                                         << "";
        // "via" is a link to "course", so "via/it.dat" is the same link, and its relative target
        // resolves from the course folder.
        QTest::newRow("folder named through a link") << "via/it.dat"
                                                     << "../course/topics.txt"
                                                     << "course/topics.txt"
                                                     << "";
        QTest::newRow("out of the folder") << "course/it.dat"
                                           << "../outside/bashrc"
                                           << "" << out;
        // "outer" is a link inside the course that leads out of it.
        QTest::newRow("out through a link to a link") << "course/it.dat"
                                                      << "outer"
                                                      << "" << out;
        // "<root>" is replaced by the temporary folder, which makes the link absolute.
        QTest::newRow("absolute, out of the folder") << "course/it.dat"
                                                     << "<root>/outside/bashrc"
                                                     << "" << out;
        QTest::newRow("out, folder named through a link") << "via/it.dat"
                                                          << "../outside/bashrc"
                                                          << "" << out;
        // The target leaves the folder in its spelling, but once resolved it lands inside again
        // and is allowed.
        QTest::newRow("up and back in") << "course/it.dat"
                                        << "../course/topics.txt"
                                        << "course/topics.txt"
                                        << "";
        // "course2" begins with "course", so the check must compare whole folder names, not string
        // prefixes.
        QTest::newRow("to a folder beginning like the course") << "course/it.dat"
                                                               << "../course2/topics.txt"
                                                               << "" << out;
        // A link with no file behind it is refused, even when it points inside the folder.
        QTest::newRow("to no file inside") << "course/it.dat"
                                           << "missing.txt"
                                           << ""
                                           << "The link cannot be followed: No such file or directory";
        QTest::newRow("to no file outside") << "course/it.dat"
                                            << "../outside/missing"
                                            << ""
                                            << "The link cannot be followed: No such file or directory";
        // The link points to itself, so resolving it fails with the system's loop error.
        QTest::newRow("a loop") << "course/it.dat"
                                << "it.dat"
                                << ""
                                << "The link cannot be followed: Too many levels of symbolic links";
    }
    void links()
    {
        QFETCH(QString, named);
        QFETCH(QString, link);
        QFETCH(QString, written);
        QFETCH(QString, reason);
        TempCourseDir dir;
        const QDir root(dir.path());
        for (const char *folder : {"course/sub", "outside", "course2"})
            QVERIFY(root.mkpath(folder));
        for (const char *file : {"course/topics.txt", "course/sub/topics.txt", "outside/bashrc", "course2/topics.txt"})
            putFile(dir.file(file), "old\r\n");
        // "via" leads to the course folder.
        QVERIFY(QFile::link("course", dir.file("via")));
        QVERIFY(QFile::link("topics.txt", dir.file("course/inner")));
        QVERIFY(QFile::link("../outside/bashrc", dir.file("course/outer")));
        // This is the link that each row sets as "course/it.dat".
        QVERIFY(QFile::link(QString(link).replace("<root>", dir.path()), dir.file("course/it.dat")));
        // Lists every entry below the temporary folder with its link target, "folder" or its
        // content, sorted. Comparing two listings shows exactly what a save changed.
        const auto tree = [&] {
            QStringList files;
            QDirIterator it(dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                            QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString path = it.next();
                const QFileInfo info(path);
                files << path + QStringLiteral(": ") +
                             (info.isSymLink() ? QStringLiteral("link to ") + info.symLinkTarget()
                              : info.isDir()   ? QStringLiteral("folder")
                                               : QString::fromLatin1(fileBytes(path)));
            }
            files.sort();
            return files;
        };
        const QStringList before = tree();

        const QString path = dir.file(named);
        const QString message = errorOf([&] { SaveTopicTree(path, {node("new")}); });

        if (written.isEmpty()) {
            // The refusal names the course folder with every link resolved.
            const QString folder = QFileInfo(dir.file("course")).canonicalFilePath();
            QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". %2")
                                  .arg(path, QString(reason).replace(QStringLiteral("%1"), folder)));
            // After a refusal, nothing anywhere below the temporary folder has changed.
            QCOMPARE(tree(), before);
        } else {
            QCOMPARE(message, QString());
            QCOMPARE(fileBytes(dir.file(written)), QByteArray("new\r\n"));
            // The link stays a link.
            QVERIFY(QFileInfo(dir.file("course/it.dat")).isSymLink());
            // Only the line of the file written through the link may change.
            QStringList after = before;
            for (QString &line : after) {
                if (line.startsWith(dir.file(written) + QStringLiteral(": ")))
                    line = dir.file(written) + QStringLiteral(": new\r\n");
            }
            QCOMPARE(tree(), after);
        }
    }

    void missingFolder()
    {
        TempCourseDir dir;
        const QString missing = dir.file("no/such/folder/it.dat");
        const QString message = errorOf([&] { SaveTopicTree(missing, {node("A")}); });
        // Missing parent folders are not created; the save fails with the system's reason.
        QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(missing));
    }
};

QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
