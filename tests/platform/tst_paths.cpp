// Course paths: the current directory joined with "/", and names matched without regard to
// letter case when the spelled path does not exist.
#include "platform/core/Paths.h"
#include "tests/common/TempDir.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestPaths : public QObject {
    Q_OBJECT

private:
    // Creates the file, or empties it if it already exists. A failing QVERIFY here returns only
    // from this helper, so the calling test records the failure but carries on.
    static void touch(const QString &path)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }

private slots:
    void currentPathJoinsWithSlash()
    {
        TempCourseDir dir;
        // CurrentDir is the process's current directory exactly as Qt reports it.
        QCOMPARE(CurrentDir(), QDir::currentPath());
        // This holds inside the temporary folder. At the root the directory is "/" itself, which
        // the next test covers.
        QVERIFY(!CurrentDir().endsWith(QLatin1Char('/')));
        // CurrentPath always inserts one "/" between the directory and the name. For example,
        // "/home/u" and "it.dat" give "/home/u/it.dat".
        QCOMPARE(CurrentPath(QStringLiteral("it.dat")), QDir::currentPath() + QStringLiteral("/it.dat"));
    }

    // At the root the plain join gives "/" + "/" + "tmp". The test accepts that doubled slash
    // because POSIX reads it as one, so the path still reaches the folder.
    void rootGivesTwoSlashesThatStillReachTheFile()
    {
        const QString old = QDir::currentPath();
        QDir::setCurrent(QStringLiteral("/"));
        const QString path = CurrentPath(QStringLiteral("tmp"));
        // The old directory is restored before any check, so a failing QCOMPARE, which returns at
        // once, cannot leave the process at the root.
        QDir::setCurrent(old);
        QCOMPARE(path, QStringLiteral("//tmp"));
        QVERIFY(QFileInfo(path).isDir());
    }

    void resolve_data()
    {
        QTest::addColumn<QString>("spelled");
        QTest::addColumn<QString>("expected");  // relative to the course folder
        QTest::newRow("exact name") << "Info/Topic.htm"
                                    << "Info/Topic.htm";
        QTest::newRow("folder in other case") << "info/Topic.htm"
                                              << "Info/Topic.htm";
        QTest::newRow("every part in other case") << "INFO/topic.HTM"
                                                  << "Info/Topic.htm";
        // Here only Cyrillic letters differ in case, so the matching must fold letters beyond
        // ASCII.
        QTest::newRow("cyrillic and kazakh letters") << "info/кіріспе.html"
                                                     << "Info/КІРІСПЕ.html";
        // Here the names differ only in letters that the text-file tests refuse to encode in
        // Windows-1251, so the folding cannot go through that code page.
        QTest::newRow("kazakh letters outside cp1251") << "info/ӘЛІППЕ.htm"
                                                       << "Info/әліппе.htm";
        // When any part of the path has no match, the whole spelling is returned unchanged. That
        // includes "info", even though "Info" exists.
        QTest::newRow("missing file keeps spelling") << "info/none.htm"
                                                     << "info/none.htm";
        QTest::newRow("missing folder keeps spelling") << "nowhere/Topic.htm"
                                                       << "nowhere/Topic.htm";
        // A bare name with no folder part is matched in the current directory.
        QTest::newRow("single name") << "FON.JPG"
                                     << "fon.jpg";
    }
    // Every row runs against the same layout: the folder "Info" holding three pages, plus
    // "fon.jpg" beside it.
    void resolve()
    {
        QFETCH(QString, spelled);
        QFETCH(QString, expected);
        TempCourseDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Info")));
        touch(dir.file(QStringLiteral("Info/Topic.htm")));
        touch(dir.file(QStringLiteral("Info/КІРІСПЕ.html")));
        touch(dir.file(QStringLiteral("Info/әліппе.htm")));
        touch(dir.file(QStringLiteral("fon.jpg")));

        // Absolute, as the program builds them, and relative, as the shell is given them.
        QCOMPARE(ResolvePath(CurrentPath(spelled)), CurrentPath(expected));
        // A relative spelling must come back relative, without the current directory put in front
        // of it.
        QCOMPARE(ResolvePath(spelled), expected);
    }

    // This needs a case-sensitive file system, because "info" and "Info" must coexist as two
    // folders.
    void exactMatchWinsOverFoldedOne()
    {
        TempCourseDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("info")));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Info")));
        touch(dir.file(QStringLiteral("Info/page.htm")));
        // "info" exists as spelled but lacks the page: the page is then looked for in the
        // folder of another case.
        QCOMPARE(ResolvePath(CurrentPath(QStringLiteral("info/page.htm"))),
                 CurrentPath(QStringLiteral("Info/page.htm")));
        // Once the page exists under the exact spelling, that spelling is returned and the
        // other-case folder is no longer looked at.
        touch(dir.file(QStringLiteral("info/page.htm")));
        QCOMPARE(ResolvePath(CurrentPath(QStringLiteral("info/page.htm"))),
                 CurrentPath(QStringLiteral("info/page.htm")));
    }
};

// This builds main() around a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
