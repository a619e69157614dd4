// The page viewer on the web engine: local pages, history and its state report.

#include "Guard.h"
#include "TempDir.h"
#include "TestMain.h"
#include "WebBrowser.h"

#include <QDir>
#include <QFile>

namespace {

void writePage(const QString &path, const QString &title)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("<html><head><title>%1</title></head><body><p>%1</p></body></html>")
                .arg(title)
                .toUtf8());
}

}  // namespace

class TestWidgetsBrowser : public QObject {
    Q_OBJECT

private slots:
    void navigateBackForwardAndStateReport();
};

void TestWidgetsBrowser::navigateBackForwardAndStateReport()
{
    TempCourseDir dir;
    QDir().mkpath(QStringLiteral("Info"));
    writePage(dir.file(QStringLiteral("Info/Тема 1.htm")), QStringLiteral("one"));
    writePage(dir.file(QStringLiteral("Clear.htm")), QStringLiteral("clear"));

    ScriptedDialogs dialogs;
    TWebBrowser browser(nullptr, QStringLiteral("WebBrowser1"));
    browser.resize(400, 300);
    browser.show();
    QList<QPair<int, bool>> reports;
    connect(&browser, &TWebBrowser::CommandStateChange, this,
            [&](int command, bool enable) { reports.append({command, enable}); });
    QSignalSpy loads(&browser, &TWebBrowser::loadFinished);

    // Nothing to go back to yet: the caller gets the error.
    QVERIFY(!guarded([&] { browser.GoBack(); }));
    QCOMPARE(dialogs.last(), QStringLiteral("Unspecified error"));

    browser.Navigate(dir.file(QStringLiteral("Clear.htm")));
    QVERIFY(loads.wait(60000));
    QCOMPARE(loads.last().first().toBool(), true);
    QCOMPARE(reports, (QList<QPair<int, bool>>{{1, false}, {2, false}}));

    // A relative path in other letter case finds the page all the same.
    browser.Navigate(QStringLiteral("info/ТЕМА 1.htm"));
    QVERIFY(loads.wait(60000));
    QCOMPARE(browser.LocationURL(), QStringLiteral("info/ТЕМА 1.htm"));
    QCOMPARE(browser.url(), QUrl::fromLocalFile(dir.file(QStringLiteral("Info/Тема 1.htm"))));
    QCOMPARE(reports.last(), (QPair<int, bool>{2, true}));

    browser.GoBack();
    QVERIFY(loads.wait(60000));
    QCOMPARE(browser.url(), QUrl::fromLocalFile(dir.file(QStringLiteral("Clear.htm"))));
    QVERIFY(reports.contains({1, true}));
    QCOMPARE(reports.last().first, 2);
    QCOMPARE(reports.last().second, false);
    QVERIFY(!guarded([&] { browser.GoBack(); }));

    browser.GoForward();
    QVERIFY(loads.wait(60000));
    QVERIFY(!browser.CanGoForward());
    QVERIFY(!guarded([&] { browser.GoForward(); }));
    browser.CopySelection();  // with nothing selected: nothing happens
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error).size(), 3);
}

DORVAL_TEST_MAIN(TestWidgetsBrowser)
#include "tst_widgets_browser.moc"
