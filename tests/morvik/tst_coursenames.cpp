// Every file that the program opens by its own name, and the material addresses that its
// database holds, found in a course copied from Windows where they are spelled in another
// letter case: each is opened under the name it has in the folder, and no second file appears
// beside it.

#include "tests/common/FormChild.h"
#include "tests/common/LetterCase.h"
#include "tests/common/MorvikFixture.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TestMain.h"

#include "morvik/Unit1.h"
#include "morvik/Unit7.h"
#include "platform/widgets/Controls.h"
#include "platform/widgets/DbControls.h"
#include "platform/widgets/MediaPlayer.h"
#include "platform/widgets/Shell.h"
#include "platform/widgets/WebBrowser.h"

#include <QMediaPlayer>

namespace {

// One lecture and one video whose stored addresses are spelled as the rows of the data make them;
// the test renames the files on disk afterwards, so the database keeps the old spelling.
const QString kMaterials = QStringLiteral(
    "INSERT INTO Лекции VALUES ('Лекция 1', 'lectures/lecture1.htm');"
    "INSERT INTO Видео VALUES ('Клип 1', 'intro.mpg');");

// What the program does with the file.
enum class Use { Database, BlankPage, Presentation, Lecture, Video };

// Shows the materials browser in a section, as the main menu's section button does.
void openSection(const char *button)
{
    // The button's click() is used rather than a mouse event; waiting for Form7 to be exposed
    // gives its lists real geometry for the double-click that follows.
    child<TsSpeedButton>(Form1, button)->click();
    QVERIFY(QTest::qWaitForWindowExposed(Form7));
}

void doubleClickEntry(const char *listName, const QString &name)
{
    auto *list = child<TsDBLookupListBox>(Form7, listName);
    // Exactly one entry must carry the name, or the double-click target would be ambiguous.
    const QList<QListWidgetItem *> items = list->findItems(name, Qt::MatchExactly);
    QCOMPARE(items.size(), 1);
    // Mouse events for a list go to its viewport, at the centre of the item's rectangle there.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
}

}  // namespace

Q_DECLARE_METATYPE(Use)

class TestCourseNames : public QObject {
    Q_OBJECT

private slots:
    // Runs after every data row, so the recorder lambda, which captures a list local to the test,
    // is never called after that list is gone.
    void cleanup() { SetShellRecorder(nullptr); }

    void everyFileFoundInOtherCase_data()
    {
        QTest::addColumn<Use>("use");
        QTest::addColumn<QString>("made");    // the file as the course is first made
        QTest::addColumn<QString>("onDisk");  // the same file as the Windows copy spells it
        QTest::newRow("db.mdb") << Use::Database << "db.mdb"
                                << "DB.MDB";
        QTest::newRow("Clear.htm") << Use::BlankPage << "Clear.htm"
                                   << "CLEAR.HTM";
        QTest::newRow("1.pps") << Use::Presentation << "1.pps"
                               << "1.PPS";
        QTest::newRow("a lecture's address") << Use::Lecture << "lectures/lecture1.htm"
                                             << "Lectures/LECTURE1.HTM";
        QTest::newRow("a video's address") << Use::Video << "intro.mpg"
                                           << "Intro.MPG";
    }
    void everyFileFoundInOtherCase()
    {
        QFETCH(Use, use);
        QFETCH(QString, made);
        QFETCH(QString, onDisk);
        ScriptedDialogs dialogs;
        MorvikCourse course(kMaterials);
        QVERIFY(QDir(course.dir.path()).mkpath(QStringLiteral("lectures")));
        // Every page is given content and the real video is copied in, so each use below has a
        // file it can open.
        for (const QString name : {"Clear.htm", "1.pps", "lectures/lecture1.htm"}) {
            QFile f(course.path(name));
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("<html><body>page</body></html>") > 0);
        }
        QVERIFY(QFile::copy(QStringLiteral(DORVAL_SOURCE_DIR "/courses/morvik/video/intro.mpg"),
                            course.path(QStringLiteral("intro.mpg"))));
        // A failing check inside the helper returns from the helper only; the test stops here
        // itself when that happens.
        RenameInOtherCase(course.dir.path(), made, onDisk);
        if (QTest::currentTestFailed())
            return;

        // The forms are built after the rename, so even the database opened at start-up meets the
        // new spelling.
        course.createForms();
        QStringList calls;
        // Shell calls are recorded as "verb target" instead of being carried out.
        SetShellRecorder([&](const QString &verb, const QString &target) { calls << verb + " " + target; });
        // The expected address is built from the on-disk spelling, so a match shows the program
        // found the file under the name the folder has.
        const QUrl page = QUrl::fromLocalFile(course.path(onDisk));
        auto *browser = child<TWebBrowser>(Form7, "WebBrowser1");
        auto *player = child<TMediaPlayer>(Form7, "MediaPlayer1");
        switch (use) {
            case Use::Database:
                QVERIFY(Form1->ADOConnection1->Connected());
                // The one lecture row in the list shows that the connection reads the renamed
                // database.
                QCOMPARE(child<TsDBLookupListBox>(Form7, "sDBLookupListBox1")->count(), 1);
                break;
            case Use::BlankPage:
                openSection("sSpeedButton1");
                QCOMPARE(browser->url(), page);
                break;
            case Use::Presentation:
                openSection("sSpeedButton1");
                QTest::mouseClick(child<TsButton>(Form7, "sButton5"), Qt::LeftButton);
                // Exactly one shell call, opening the presentation by its on-disk name.
                QCOMPARE(calls, QStringList{"open " + onDisk});
                break;
            case Use::Lecture:
                openSection("sSpeedButton1");
                doubleClickEntry("sDBLookupListBox1", QStringLiteral("Лекция 1"));
                QCOMPARE(browser->url(), page);
                break;
            case Use::Video:
                openSection("sSpeedButton3");
                doubleClickEntry("sDBLookupListBox3", QStringLiteral("Клип 1"));
                QVERIFY(player->IsOpen());
                QCOMPARE(player->player()->source(), page);
                break;
        }
        // Each case must pass without any box.
        QCOMPARE(dialogs.shown.size(), 0);
        // Only one entry may carry the file's name, spelled as on disk; a second file beside it
        // under the made spelling fails this.
        QCOMPARE(EntriesNamed(course.path(onDisk)), QStringList{QFileInfo(onDisk).fileName()});
    }
};

DORVAL_TEST_MAIN(TestCourseNames)
#include "tst_coursenames.moc"
