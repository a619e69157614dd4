// The topic tree file and the test list file: Windows-1251 text, line ends, levels, and
// writes that replace the file whole or leave it alone.
#include "tests/common/ErrorOf.h"
#include "platform/core/Error.h"
#include "tests/common/TempDir.h"
#include "platform/core/TextFiles.h"

#include <QFile>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray cp1251(const QString &s)
{
    return EncodeWin1251(s, QStringLiteral("test"));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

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
        QTest::newRow("unassigned byte") << QString(QChar(0x98)) << QByteArray("\x98");
    }
    void codePage()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(cp1251(text), bytes);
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
        QTest::newRow("LF CR is two ends") << QByteArray("a\n\rb") << QStringList{"a", "", "b"};
        QTest::newRow("mixed ends") << QByteArray("a\rb\nc\r\nd") << QStringList{"a", "b", "c", "d"};
        QTest::newRow("last line without end") << QByteArray("a\r\nb") << QStringList{"a", "b"};
        QTest::newRow("empty last item") << QByteArray("a\r\n\r\n") << QStringList{"a", ""};
        QTest::newRow("only a line end") << QByteArray("\r\n") << QStringList{""};
        QTest::newRow("NUL ends the text") << QByteArray("a\r\nb\0c\r\nd", 10) << QStringList{"a", "b"};
        QTest::newRow("NUL first") << QByteArray("\0a\r\n", 4) << QStringList();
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
        QTest::newRow("first line deep is top level")
            << QStringList{"\t\tA", "\tA1", "B"} << QStringList{"0:A", "1:A1", "0:B"};
        QTest::newRow("blanks count as levels")
            << QStringList{"A", " A1", " \tA1a", "  A1b", "B"} << QStringList{"0:A", "1:A1", "2:A1a", "2:A1b", "0:B"};
        QTest::newRow("up several levels")
            << QStringList{"A", "\tB", "\t\tC", "\t\t\tD", "\tE"} << QStringList{"0:A", "1:B", "2:C", "3:D", "1:E"};
        QTest::newRow("empty line is a top-level topic")
            << QStringList{"A", "", "B"} << QStringList{"0:A", "0:", "0:B"};
        QTest::newRow("caption not trimmed") << QStringList{"A b ", "\tc  d\t"} << QStringList{"0:A b ", "1:c  d\t"};
    }
    void readTree()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, tree);
        TopicTree parsed{node("left over")};
        ParseTopicLines(lines, parsed);
        QCOMPARE(shape(parsed), tree);
    }

    void invalidLevel_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("two tabs after a top-level topic")
            << QStringList{"A", "B", "\t\tdeep", "C"} << "Invalid level (2) for item \"deep\""
            << QStringList{"0:A", "0:B"};
        QTest::newRow("blanks and tab count together")
            << QStringList{"A", "\tA1", " \t\tx y"} << "Invalid level (3) for item \"x y\""
            << QStringList{"0:A", "1:A1"};
        QTest::newRow("caption starting with a blank, written unchanged")
            << QStringList{"A", "\t lead"} << "Invalid level (2) for item \"lead\"" << QStringList{"0:A"};
    }
    void invalidLevel()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QFETCH(QStringList, kept);
        TempCourseDir dir;
        SaveStringList(dir.file("it.dat"), lines);
        TopicTree tree;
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
        QCOMPARE(fileBytes(dir.file("it.dat")), cp1251("Кіріспе\r\n\tБірінші\r\n\t\tІшкі\r\n\tЕкінші\r\nСони\r\n"));
        TopicTree back;
        LoadTopicTree(dir.file("it.dat"), back);
        QVERIFY(back == ok);
    }

    void blanksAndBareEndsAreWrittenBackAsTabsAndCrLf()
    {
        TempCourseDir dir;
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
        QTest::newRow("empty and blank items kept") << QStringList{"", " a", "a "} << QByteArray("\r\n a\r\na \r\n");
    }
    void writeList()
    {
        QFETCH(QStringList, items);
        QFETCH(QByteArray, bytes);
        TempCourseDir dir;
        putFile(dir.file("comit.bin"), "old content that is longer than the new one");
        SaveStringList(dir.file("comit.bin"), items);
        QCOMPARE(fileBytes(dir.file("comit.bin")), bytes);
        QCOMPARE(LoadStringList(dir.file("comit.bin")), items);
    }

    void emptyTreeGivesEmptyFile()
    {
        TempCourseDir dir;
        putFile(dir.file("it.dat"), "A\r\n");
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
        const QString message = errorOf([&] { SaveStringList(dir.file("comit.bin"), {"ok", item}); });
        QVERIFY2(message.startsWith(QStringLiteral("Cannot write file \"%1\"").arg(dir.file("comit.bin"))),
                 qPrintable(message));
        QVERIFY2(message.contains(code), qPrintable(message));
        QCOMPARE(fileBytes(dir.file("comit.bin")), QByteArray("test1\r\n"));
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
        const QString expected = QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
        TopicTree tree{node("kept?")};
        QCOMPARE(errorOf([&] { LoadTopicTree(path, tree); }), expected);
        QVERIFY(tree.empty());
        QCOMPARE(errorOf([&] { LoadStringList(path); }), expected);
    }

    void readOnlyFileIsNotReplaced()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser may write any file");
        TempCourseDir dir;
        putFile(dir.file("comit.bin"), "test1\r\n");
        QVERIFY(::chmod(QFile::encodeName(dir.file("comit.bin")).constData(), 0444) == 0);
        QCOMPARE(errorOf([&] { SaveStringList(dir.file("comit.bin"), {"x"}); }),
                 QStringLiteral("Cannot create file \"%1\". Permission denied").arg(dir.file("comit.bin")));
        QCOMPARE(fileBytes(dir.file("comit.bin")), QByteArray("test1\r\n"));
    }

    void firstCharacterOutsideCodePage_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("position");
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("russian and latin") << "Тест ё, abc" << -1;
        QTest::newRow("kazakh i and the unassigned byte") << QStringLiteral("Іі") + QChar(0x98) << -1;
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
        QTest::newRow("read-only folder") << "read-only folder"
                                          << "Permission denied";
    }
    void failedWriteLeavesOldFile()
    {
        QFETCH(QString, failure);
        QFETCH(QString, reason);
        if (failure == QLatin1String("read-only folder") && ::geteuid() == 0)
            QSKIP("the superuser may write in any folder");
        TempCourseDir dir;
        const QString path = dir.file("comit.bin");
        const QByteArray old = failure == QLatin1String("folder") ? QByteArray("<missing>") : QByteArray("test1\r\n");
        if (failure == QLatin1String("folder"))
            QVERIFY(QDir(dir.path()).mkdir("comit.bin"));
        else
            putFile(path, old);
        const QStringList entries = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        // Far more than the limit lets through, so that the write itself fails.
        const QStringList items(5000, QStringLiteral("Тест"));
        QString message;
        if (failure == QLatin1String("size limit")) {
            rlimit saved{};
            QVERIFY(::getrlimit(RLIMIT_FSIZE, &saved) == 0);
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit small = saved;
            small.rlim_cur = 4096;
            QVERIFY(::setrlimit(RLIMIT_FSIZE, &small) == 0);
            message = errorOf([&] { SaveStringList(path, items); });
            ::setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
        } else if (failure == QLatin1String("read-only folder")) {
            const QByteArray folder = QFile::encodeName(dir.path());
            QVERIFY(::chmod(folder.constData(), 0555) == 0);
            message = errorOf([&] { SaveStringList(path, items); });
            ::chmod(folder.constData(), 0755);
        } else {
            message = errorOf([&] { SaveStringList(path, items); });
        }

        QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". %2").arg(path, reason));
        QCOMPARE(fileBytes(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), entries);
    }

    // A temporary file that a killed program left beside the file goes with the next write of
    // that file; names of the user's stay.
    void leftOverTemporaryFileIsRemoved()
    {
        TempCourseDir dir;
        putFile(dir.file("comit.bin"), "test1\r\n");
        const QStringList kept{"comit.bin.backup", "comit.bin.BACKUP", "comit.bin.SNcWM1", "it.dat.SNcWMM",
                               "xcomit.bin.SNcWMM"};
        for (const QString &name : kept + QStringList{"comit.bin.SNcWMM", "comit.bin.aBcDeF"})
            putFile(dir.file(name), "partial");

        // A failed write removes nothing.
        QVERIFY(!errorOf([&] { SaveStringList(dir.file("comit.bin"), {"ә"}); }).isEmpty());
        QVERIFY(QFile::exists(dir.file("comit.bin.SNcWMM")));

        SaveStringList(dir.file("comit.bin"), {"x"});
        QCOMPARE(fileBytes(dir.file("comit.bin")), QByteArray("x\r\n"));
        QStringList expected = kept + QStringList{"comit.bin"};
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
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
        QCOMPARE(int(st.st_mode & 07777), 0640);
        QCOMPARE(fileBytes(dir.file("it.dat")), QByteArray("B\r\n"));
    }

    void missingFolder()
    {
        TempCourseDir dir;
        const QString missing = dir.file("no/such/folder/it.dat");
        const QString message = errorOf([&] { SaveTopicTree(missing, {node("A")}); });
        QCOMPARE(message, QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(missing));
    }
};

QTEST_GUILESS_MAIN(TestTextFiles)
#include "tst_textfiles.moc"
