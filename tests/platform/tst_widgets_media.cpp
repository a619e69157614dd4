// The media player: opening files into a display, its two buttons, and refusals.

#include "Guard.h"
#include "MediaPlayer.h"
#include "TempDir.h"
#include "TestMain.h"

#include <QDataStream>
#include <QFile>
#include <QMediaPlayer>
#include <QToolButton>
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

}  // namespace

class TestWidgetsMedia : public QObject {
    Q_OBJECT

private slots:
    void openFailsWithTheMediaSystemsText_data();
    void openFailsWithTheMediaSystemsText();
    void openShowsTheVideoInTheDisplay();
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

DORVAL_TEST_MAIN(TestWidgetsMedia)
#include "tst_widgets_media.moc"
