// The page viewer on the web engine: local pages, history and its state report.

#include "platform/widgets/Guard.h"
#include "tests/common/ScriptedDialogs.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestMain.h"
#include "platform/widgets/WebBrowser.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace {

// Writes an HTML page whose title and body text are both `title`. The tests read the title back
// through the view to tell which page is showing.
void writePage(const QString &path, const QString &title)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<html><head><title>%1</title></head><body><p>%1</p></body></html>").arg(title).toUtf8());
}

// Writes the bytes as given, with no encoding step. This lets rows put exact file contents on disk
// for a page's script to read back.
void writeText(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// A page whose script reads `address` and puts what it got into the title.
void writeReadingPage(const QString &path, const QString &address)
{
    // The script's result lands in the title. A successful read gives "got:" followed by the
    // response text, and a refused or failed read gives "blocked". Until either happens, the title
    // stays "start". The address goes into a single-quoted script string without escaping, so it
    // must not contain a quote.
    writeText(path, QStringLiteral("<html><head><title>start</title><script>"
                                   "var r = new XMLHttpRequest();"
                                   "r.onload = function() { document.title = 'got:' + r.responseText; };"
                                   "r.onerror = function() { document.title = 'blocked'; };"
                                   "r.open('GET', '%1'); r.send();"
                                   "</script></head><body></body></html>")
                        .arg(address)
                        .toUtf8());
}

}  // namespace

// Each private slot runs as one test case. A slot ending in _data supplies the rows that QFETCH
// reads in the slot of the same name without that suffix.
class TestWidgetsBrowser : public QObject {
    Q_OBJECT

private slots:
    void navigateBackForwardAndStateReport();
    void theEngineStartsWhenTheViewerFirstShows();
    void pagesReadOnlyTheCourseAndTheirOwnFolder_data();
    void pagesReadOnlyTheCourseAndTheirOwnFolder();
    void pageNamesCourseFilesInOtherCase_data();
    void pageNamesCourseFilesInOtherCase();
};

void TestWidgetsBrowser::navigateBackForwardAndStateReport()
{
    // The relative mkpath below and the relative Navigate calls only reach files made through
    // dir.file() if the current folder is the course folder. The URL checks depend on that.
    TempCourseDir dir;
    QDir().mkpath(QStringLiteral("Info"));
    writePage(dir.file(QStringLiteral("Info/Тема 1.htm")), QStringLiteral("one"));
    writePage(dir.file(QStringLiteral("Clear.htm")), QStringLiteral("clear"));

    // Set up before the browser, so every error the browser raises ends up in dialogs for the
    // checks below.
    ScriptedDialogs dialogs;
    TWebBrowser browser(nullptr, QStringLiteral("WebBrowser1"));
    browser.resize(400, 300);
    browser.show();
    QList<QPair<int, bool>> reports;
    connect(&browser, &TWebBrowser::CommandStateChange, this, [&](int command, bool enable) {
        reports.append({command, enable});
    });
    QSignalSpy loads(&browser, &TWebBrowser::loadFinished);

    // Nothing to go back to yet: the caller gets the error.
    QVERIFY(!guarded([&] { browser.GoBack(); }));
    QCOMPARE(dialogs.last(), QStringLiteral("Unspecified error"));

    browser.Navigate(dir.file(QStringLiteral("Clear.htm")));
    QVERIFY(loads.wait(60000));
    // The first argument of loadFinished is the success flag.
    QCOMPARE(loads.last().first().toBool(), true);
    QCOMPARE(reports, (QList<QPair<int, bool>>{{1, false}, {2, false}}));

    // A relative path in other letter case finds the page all the same.
    browser.Navigate(QStringLiteral("info/ТЕМА 1.htm"));
    QVERIFY(loads.wait(60000));
    // LocationURL gives back the address exactly as it was passed. url() gives the file actually
    // found, with its on-disk spelling "Info/Тема 1.htm".
    QCOMPARE(browser.LocationURL(), QStringLiteral("info/ТЕМА 1.htm"));
    QCOMPARE(browser.url(), QUrl::fromLocalFile(dir.file(QStringLiteral("Info/Тема 1.htm"))));
    QCOMPARE(reports.last(), (QPair<int, bool>{2, true}));

    browser.GoBack();
    QVERIFY(loads.wait(60000));
    QCOMPARE(browser.url(), QUrl::fromLocalFile(dir.file(QStringLiteral("Clear.htm"))));
    // The reports emitted during this step are only checked for containing {1, true}. Their order
    // is left open, and only the final report is pinned down.
    QVERIFY(reports.contains({1, true}));
    QCOMPARE(reports.last().first, 2);
    QCOMPARE(reports.last().second, false);
    // This is the first page in history again, so a second GoBack fails and adds the second error.
    QVERIFY(!guarded([&] { browser.GoBack(); }));

    browser.GoForward();
    QVERIFY(loads.wait(60000));
    // After going forward to the newest entry, no forward step remains. The GoForward on the next
    // line therefore fails and adds the third error.
    QVERIFY(!browser.CanGoForward());
    QVERIFY(!guarded([&] { browser.GoForward(); }));
    browser.CopySelection();  // with nothing selected: nothing happens
    // Three errors come from the GoBack at the start, the second GoBack and the last GoForward.
    // CopySelection on an empty selection adds none, which keeps the count at 3.
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error).size(), 3);
}

void TestWidgetsBrowser::theEngineStartsWhenTheViewerFirstShows()
{
    TempCourseDir dir;
    writePage(dir.file(QStringLiteral("Clear.htm")), QStringLiteral("clear"));
    QWidget window;
    window.resize(400, 300);
    // The browser is a child of a window that is not shown yet. This lets the test observe it
    // before any engine view exists.
    auto *browser = new TWebBrowser(&window, QStringLiteral("WebBrowser1"));
    browser->resize(400, 300);
    // A relative name, resolved against the course folder like the one in the first test.
    browser->Navigate(QStringLiteral("Clear.htm"));
    // Navigating before the first show creates no view. The address and the resolved file are
    // still recorded and answered on the next two lines, and history stays empty.
    QVERIFY(!browser->HasView());
    QCOMPARE(browser->LocationURL(), QStringLiteral("Clear.htm"));
    QCOMPARE(browser->url(), QUrl::fromLocalFile(dir.file(QStringLiteral("Clear.htm"))));
    QVERIFY(!browser->CanGoBack());

    // The remembered page loads as soon as the viewer is on the screen.
    QSignalSpy loads(browser, &TWebBrowser::loadFinished);
    // Showing the parent is what creates the view. HasView is already true right after show(),
    // before any load has finished.
    window.show();
    QVERIFY(browser->HasView());
    QVERIFY(browser->view()->isVisible());
    QVERIFY(loads.wait(60000));
    QCOMPARE(loads.last().first().toBool(), true);
    // The title comes from the page's own <title>, so it confirms that the remembered page, not
    // some other one, was loaded.
    QCOMPARE(browser->view()->title(), QStringLiteral("clear"));
}

void TestWidgetsBrowser::pagesReadOnlyTheCourseAndTheirOwnFolder_data()
{
    // Where the program opens the page (in the course folder or in a folder of its own
    // elsewhere), what its script reads, and what it gets ("" for nothing).
    QTest::addColumn<QString>("page");
    // OUTSIDE and COURSE in a row's address are placeholders. The test body swaps them for file
    // URLs of those folders under the temporary root.
    QTest::addColumn<QString>("reads");
    // A null QString means the read must fail and the title must read "blocked". Any other value
    // is the exact file text expected after "got:".
    QTest::addColumn<QString>("gets");
    QTest::newRow("course file beside the page") << "course"
                                                 << "notes.txt"
                                                 << "course notes";
    QTest::newRow("course file in a subfolder") << "course"
                                                << "sub/deep.txt"
                                                << "deep";
    QTest::newRow("file elsewhere by its address") << "course"
                                                   << "OUTSIDE/secret.txt" << QString();
    QTest::newRow("file elsewhere by dot-dot") << "course"
                                               << "../outside/secret.txt" << QString();
    // "escape" is a symbolic link inside the course that points to the outside folder. The path
    // stays inside the course by name, yet the read is still expected to fail.
    QTest::newRow("link out of the course") << "course"
                                            << "escape/secret.txt" << QString();
    QTest::newRow("system file") << "course"
                                 << "file:///etc/hostname" << QString();
    QTest::newRow("beside a page opened elsewhere") << "other"
                                                    << "note.txt"
                                                    << "other note";
    QTest::newRow("course from a page elsewhere") << "other"
                                                  << "COURSE/notes.txt"
                                                  << "course notes";
    QTest::newRow("third folder from a page elsewhere") << "other"
                                                        << "OUTSIDE/secret.txt" << QString();
    // Names spelled in another letter case than the course's files.
    QTest::newRow("course file in other case") << "course"
                                               << "NOTES.TXT"
                                               << "course notes";
    QTest::newRow("course subfolder in other case") << "course"
                                                    << "Sub/DEEP.txt"
                                                    << "deep";
    QTest::newRow("course file in other case from a page elsewhere") << "other"
                                                                     << "COURSE/Notes.txt"
                                                                     << "course notes";
    QTest::newRow("link out of the course in other case") << "course"
                                                          << "ESCAPE/secret.txt" << QString();
    QTest::newRow("file elsewhere in other case") << "course"
                                                  << "../Outside/secret.txt" << QString();
    // Case-blind lookup is expected only for course files. A page opened outside the course gets
    // no such help for its own folder, so "NOTE.TXT" is refused there.
    QTest::newRow("beside a page elsewhere in other case") << "other"
                                                           << "NOTE.TXT" << QString();
}

// A page's script reads files through the engine; only the course folder and the folder of
// the page the program opened answer.
void TestWidgetsBrowser::pagesReadOnlyTheCourseAndTheirOwnFolder()
{
    QFETCH(QString, page);
    QFETCH(QString, reads);
    QFETCH(QString, gets);
    QTemporaryDir root;
    for (const char *folder : {"course/sub", "outside", "other"})
        QVERIFY(QDir(root.path()).mkpath(QLatin1String(folder)));
    const QString course = root.filePath(QStringLiteral("course"));
    writeText(course + QStringLiteral("/notes.txt"), "course notes");
    writeText(course + QStringLiteral("/sub/deep.txt"), "deep");
    writeText(root.filePath(QStringLiteral("outside/secret.txt")), "secret");
    writeText(root.filePath(QStringLiteral("other/note.txt")), "other note");
    // This creates the escape link used by two rows. The test fails here if the platform cannot
    // make the link.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside")), course + QStringLiteral("/escape")));
    const QString old = QDir::currentPath();
    // The rows expect the current folder to be the course folder, so it is switched here and
    // restored after the browser is gone.
    QDir::setCurrent(course);

    QString address = reads;
    // A placeholder left unreplaced stays a relative name. For example, "OUTSIDE/secret.txt"
    // becomes the outside folder's file URL followed by "/secret.txt".
    address.replace(QStringLiteral("OUTSIDE"),
                    QUrl::fromLocalFile(root.filePath(QStringLiteral("outside"))).toString());
    address.replace(QStringLiteral("COURSE"), QUrl::fromLocalFile(course).toString());
    const QString pagePath = page == QLatin1String("course") ? course + QStringLiteral("/page.htm")
                                                             : root.filePath(QStringLiteral("other/page.htm"));
    writeReadingPage(pagePath, address);

    {
        TWebBrowser browser(nullptr, QStringLiteral("WebBrowser1"));
        browser.resize(400, 300);
        browser.show();
        browser.Navigate(pagePath);
        // An empty title or the bare file name is taken as not loaded yet, alongside "start". Only
        // a title set by the script's onload or onerror ends the wait.
        QTRY_VERIFY_WITH_TIMEOUT(browser.view()->title() != QLatin1String("start") &&
                                     browser.view()->title() != QLatin1String("page.htm") &&
                                     !browser.view()->title().isEmpty(),
                                 60000);
        QCOMPARE(browser.view()->title(), gets.isNull() ? QStringLiteral("blocked") : QStringLiteral("got:") + gets);
    }
    QDir::setCurrent(old);
}

void TestWidgetsBrowser::pageNamesCourseFilesInOtherCase_data()
{
    // How the page names its picture, its style sheet and the page it links to; the course
    // holds "Info/green.png", "Info/style.css", "pictures/blue.png" and "Info/Алгоритмдер.htm".
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("styleSheet");
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("found");
    // A found picture reports its width, 4 for green.png or 2 for blue.png. A found style sheet
    // turns the text colour to rgb(1, 2, 3). Otherwise the width is 0 and the colour is the
    // default rgb(0, 0, 0).
    QTest::newRow("as the files are spelled") << "green.png"
                                              << "style.css"
                                              << "Алгоритмдер.htm" << true;
    QTest::newRow("picture in other case") << "GREEN.PNG"
                                           << "style.css"
                                           << "Алгоритмдер.htm" << true;
    QTest::newRow("style sheet in other case") << "green.png"
                                               << "STYLE.CSS"
                                               << "Алгоритмдер.htm" << true;
    QTest::newRow("link in other case") << "green.png"
                                        << "style.css"
                                        << "алгоритмдер.htm" << true;
    QTest::newRow("folders and names in other case") << "../PICTURES/Blue.PNG"
                                                     << "../INFO/Style.Css"
                                                     << "../info/АЛГОРИТМДЕР.HTM" << true;
    // None of these names exist in any letter case. The picture, the style sheet and the link must
    // all fail.
    QTest::newRow("names that match no file") << "red.png"
                                              << "other.css"
                                              << "Циклдер.htm" << false;
}

// A course page, opened by the program, loads a picture and a style sheet and follows a link
// to another course page, each named in any letter case.
void TestWidgetsBrowser::pageNamesCourseFilesInOtherCase()
{
    QFETCH(QString, picture);
    QFETCH(QString, styleSheet);
    QFETCH(QString, link);
    QFETCH(bool, found);
    TempCourseDir dir;
    // Both folders are relative, so they are created in the course folder that dir stands for.
    QVERIFY(QDir().mkpath(QStringLiteral("Info")) && QDir().mkpath(QStringLiteral("pictures")));
    QImage green(4, 3, QImage::Format_RGB32);
    green.fill(Qt::green);
    QVERIFY(green.save(dir.file(QStringLiteral("Info/green.png"))));
    // A 2×2 crop of the green image is used, so blue.png differs from green.png only by its width.
    // That width is how the title tells which file loaded.
    QVERIFY(green.copy(0, 0, 2, 2).save(dir.file(QStringLiteral("pictures/blue.png"))));
    writeText(dir.file(QStringLiteral("Info/style.css")), "body { color: rgb(1, 2, 3); }");
    writePage(dir.file(QStringLiteral("Info/Алгоритмдер.htm")), QStringLiteral("algo"));
    // The title reports the picture's width and the text colour once everything has loaded.
    writeText(dir.file(QStringLiteral("Info/page.htm")),
              QStringLiteral("<html><head><title>start</title><link rel=\"stylesheet\" href=\"%1\"></head>"
                             "<body><img id=\"picture\" src=\"%2\"><a id=\"link\" href=\"%3\">link</a><script>"
                             "window.onload = function() { document.title = 'shown:' + "
                             "document.getElementById('picture').naturalWidth + ':' + "
                             "getComputedStyle(document.body).color; };"
                             "</script></body></html>")
                  .arg(styleSheet, picture, link)
                  .toUtf8());

    TWebBrowser browser(nullptr, QStringLiteral("WebBrowser1"));
    browser.resize(400, 300);
    browser.show();
    QSignalSpy pageLoads(&browser, &TWebBrowser::loadFinished);
    // The page sits in Info, so names like "../PICTURES/Blue.PNG" in a row resolve from there.
    browser.Navigate(QStringLiteral("Info/page.htm"));
    QTRY_VERIFY_WITH_TIMEOUT(browser.view()->title().startsWith(QLatin1String("shown:")), 60000);
    // The page's own end of loading may come after its script has set the title: it must not
    // be taken for the end of the link's loading below.
    QTRY_VERIFY_WITH_TIMEOUT(!pageLoads.isEmpty(), 60000);
    // Only the row naming Blue loads the 2-pixel picture. Every other found row loads green.png,
    // which is 4 pixels wide.
    const QString width =
        picture.contains(QLatin1String("Blue"), Qt::CaseInsensitive) ? QStringLiteral("2") : QStringLiteral("4");
    QCOMPARE(browser.view()->title(),
             found ? QStringLiteral("shown:%1:rgb(1, 2, 3)").arg(width) : QStringLiteral("shown:0:rgb(0, 0, 0)"));

    // This spy is created only after the page's own load has been seen. Its first signal can
    // therefore only come from the link.
    QSignalSpy loads(&browser, &TWebBrowser::loadFinished);
    // The click goes through the page's script, so the link's address is resolved by the engine
    // and not by Navigate.
    browser.view()->page()->runJavaScript(QStringLiteral("document.getElementById('link').click();"));
    QVERIFY(loads.wait(60000));
    if (found) {
        // The title is polled because the new page's title can arrive after loadFinished.
        QTRY_COMPARE_WITH_TIMEOUT(browser.view()->title(), QStringLiteral("algo"), 10000);
        // The URL must have the file's on-disk spelling, whatever case the link used.
        QCOMPARE(browser.url(), QUrl::fromLocalFile(dir.file(QStringLiteral("Info/Алгоритмдер.htm"))));
    } else {
        // A link to a missing page finishes loading with a false success flag.
        QCOMPARE(loads.last().first().toBool(), false);
    }
}

DORVAL_TEST_MAIN(TestWidgetsBrowser)
#include "tst_widgets_browser.moc"
