// The media player: opening files into a display, its two buttons, and refusals.

#include "platform/widgets/Guard.h"
#include "tests/common/ScriptedDialogs.h"
#include "platform/widgets/MediaPlayer.h"
#include "tests/common/TempDir.h"
#include "tests/common/TestMain.h"

#include <QDataStream>
#include <QFile>
#include <QMediaPlayer>
#include <QToolButton>
#include <QVideoFrame>
#include <QVideoSink>
#include <QVideoWidget>

namespace {

// A short silent sound: a file the media system opens everywhere.
void writeWave(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const quint32 rate = 8000, samples = 8000;
    QDataStream out(&f);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << rate << rate << quint16(1) << quint16(8);
    out.writeRawData("data", 4);
    out << samples;
    for (quint32 i = 0; i < samples; ++i)
        out << quint8(128);
}

// A frame of one colour, as the media system sends it.
QVideoFrame solidFrame(const QSize &size, QColor colour)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRA8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < size.height(); ++y) {
        uchar *line = frame.bits(0) + y * frame.bytesPerLine(0);
        for (int x = 0; x < size.width(); ++x) {
            line[4 * x] = uchar(colour.blue());
            line[4 * x + 1] = uchar(colour.green());
            line[4 * x + 2] = uchar(colour.red());
            line[4 * x + 3] = 255;
        }
    }
    frame.unmap();
    return frame;
}

}  // namespace

class TestWidgetsMedia : public QObject {
    Q_OBJECT

private slots:
    void openFailsWithTheMediaSystemsText_data();
    void openFailsWithTheMediaSystemsText();
    void openShowsTheVideoInTheDisplay();
    void displayShowsTheFramesItReceives_data();
    void displayShowsTheFramesItReceives();
};

void TestWidgetsMedia::openFailsWithTheMediaSystemsText_data()
{
    QTest::addColumn<QString>("content");
    QTest::newRow("missing file") << QString();
    QTest::newRow("not a video") << QStringLiteral("this is no video at all");
}

void TestWidgetsMedia::openFailsWithTheMediaSystemsText()
{
    QFETCH(QString, content);
    TempCourseDir dir;
    if (!content.isNull()) {
        QFile f(dir.file(QStringLiteral("clip.avi")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content.toUtf8());
    }
    ScriptedDialogs dialogs;
    QWidget display;
    display.resize(320, 240);
    TMediaPlayer player(nullptr, QStringLiteral("MediaPlayer1"));
    player.SetDisplay(&display);
    player.FileName = dir.file(QStringLiteral("clip.avi"));
    QVERIFY(!guarded([&] { player.Open(); }));
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error).size(), 1);
    QVERIFY(!dialogs.last().isEmpty());
    QVERIFY(!player.IsOpen());
    QVERIFY(!player.playButton()->isEnabled());
    QVERIFY(player.videoWidget()->isHidden());

    // The refusal leaves the player ready for the next file.
    writeWave(dir.file(QStringLiteral("good.wav")));
    player.FileName = QStringLiteral("good.wav");
    QVERIFY(guarded([&] { player.Open(); }));
    QVERIFY(player.IsOpen());
    QVERIFY(player.playButton()->isEnabled());
    QCOMPARE(player.player()->videoOutput(), player.videoWidget());
    player.Play();
    QTRY_VERIFY(player.IsPlaying());
    QCOMPARE(dialogs.texts(Dialogs::Kind::Error).size(), 1);
}

void TestWidgetsMedia::openShowsTheVideoInTheDisplay()
{
    TempCourseDir dir;
    writeWave(dir.file(QStringLiteral("one.wav")));
    writeWave(dir.file(QStringLiteral("two.wav")));
    QWidget display;
    display.resize(320, 240);
    display.show();
    TMediaPlayer player(nullptr, QStringLiteral("MediaPlayer1"));
    player.SetDisplay(&display);
    QVERIFY(!player.player());  // the media system starts at the first Open
    player.FileName = QStringLiteral("one.wav");
    player.Open();
    QVERIFY(player.IsOpen());
    QVERIFY(player.playButton()->isEnabled() && player.stopButton()->isEnabled());
    QCOMPARE(player.videoWidget()->parentWidget(), &display);
    QVERIFY(player.videoWidget()->isVisible());
    QVERIFY(!player.IsPlaying());  // stands still until Play
    player.SetDisplayRect(QRect(0, 0, display.width(), display.height()));
    QCOMPARE(player.videoWidget()->geometry(), display.rect());

    // Opening the next file closes the first; it too waits for Play.
    player.FileName = QStringLiteral("two.wav");
    player.Open();
    QVERIFY(player.player()->source().toLocalFile().endsWith(QStringLiteral("two.wav")));
    QVERIFY(!player.IsPlaying());
    QTest::mouseClick(player.playButton(), Qt::LeftButton);
    QTRY_VERIFY(player.IsPlaying());
    QTest::mouseClick(player.stopButton(), Qt::LeftButton);
    QVERIFY(!player.IsPlaying());
}

void TestWidgetsMedia::displayShowsTheFramesItReceives_data()
{
    QTest::addColumn<QSize>("frameSize");
    QTest::addColumn<QRect>("displayRect");
    // The display is 320 by 240: the picture is stretched over the whole display rectangle,
    // whatever its own proportions; the display beside the rectangle shows itself.
    QTest::newRow("wide, whole display") << QSize(64, 24) << QRect(0, 0, 320, 240);
    QTest::newRow("tall, whole display") << QSize(24, 48) << QRect(0, 0, 320, 240);
    QTest::newRow("square, part of the display") << QSize(16, 16) << QRect(20, 10, 200, 100);
}

// The picture stays through the closing and showing again of the window around the display,
// follows each new frame and goes when the media system sends no picture; resizing the display
// leaves the rectangle where it was.
void TestWidgetsMedia::displayShowsTheFramesItReceives()
{
    QFETCH(QSize, frameSize);
    QFETCH(QRect, displayRect);
    QWidget window;
    auto *display = new QWidget(&window);
    display->setGeometry(10, 10, 320, 240);
    display->setAutoFillBackground(true);
    QPalette palette = display->palette();
    palette.setColor(QPalette::Window, Qt::white);
    display->setPalette(palette);
    window.resize(340, 260);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    TMediaPlayer player(nullptr, QStringLiteral("MediaPlayer1"));
    player.SetDisplay(display);
    player.SetDisplayRect(displayRect);
    TVideoSurface *surface = player.videoWidget();
    surface->show();  // as while a video is open

    // The rectangle's corners and centre, and a point of the display beside it if any.
    const QList<QPoint> inside{displayRect.topLeft(), displayRect.topRight(), displayRect.bottomLeft(),
                               displayRect.bottomRight(), displayRect.center()};
    const QPoint beside(319, 239);
    const bool whole = displayRect == display->rect();
    auto shows = [&](QRgb colour) {
        const QImage shown = display->grab().toImage();
        for (const QPoint &at : inside)
            if (shown.pixel(at) != colour)
                return false;
        return whole || shown.pixel(beside) == qRgb(255, 255, 255);
    };

    QVERIFY(shows(qRgb(0, 0, 0)));
    surface->videoSink()->setVideoFrame(solidFrame(frameSize, Qt::red));
    QTRY_VERIFY(shows(qRgb(255, 0, 0)));

    window.close();
    surface->videoSink()->setVideoFrame(solidFrame(frameSize, Qt::green));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(surface->isVisible());
    QTRY_VERIFY(shows(qRgb(0, 255, 0)));

    display->resize(400, 300);
    window.resize(420, 320);
    QCOMPARE(surface->geometry(), displayRect);
    QCOMPARE(player.DisplayRect(), displayRect);
    QTRY_VERIFY(shows(qRgb(0, 255, 0)));

    surface->videoSink()->setVideoFrame(QVideoFrame());
    QTRY_VERIFY(shows(qRgb(0, 0, 0)));
}

DORVAL_TEST_MAIN(TestWidgetsMedia)
#include "tst_widgets_media.moc"
