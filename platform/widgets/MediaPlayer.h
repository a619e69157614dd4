#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QVideoFrame>
#include <QWidget>

class QMediaPlayer;
class QAudioOutput;
class QToolButton;
class QVideoSink;

// The surface on which the player shows its video: a plain widget that paints the latest
// frame of its sink stretched over its whole area (black before the first frame). It is
// placed on the display rectangle, which keeps its place and size when the display is
// resized later. It has no window of its own, so
// hiding, closing or re-creating the window around it (a form closed and shown again) never
// takes the picture away, and one surface serves the player for its whole life.
class TVideoSurface : public QWidget {
    Q_OBJECT
public:
    explicit TVideoSurface(QWidget *parent = nullptr);

    // Where the media system sends its frames (the player finds it under this name). Made
    // when first asked for, by the player at its first video: a sink starts the media system,
    // which a window that shows no video never needs.
    Q_INVOKABLE QVideoSink *videoSink() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void takeFrame(const QVideoFrame &frame);
    mutable QVideoSink *sink_ = nullptr;
    QVideoFrame frame_;
    // The last frame as a picture, made when it is first painted.
    QImage picture_;
    bool pictureStale_ = false;
};

// The media player: a strip with only a Play and a Stop button, showing its video inside a
// display widget (a panel of the form). Open closes the video that is open and opens
// FileName; the new video stands still until Play. Stop halts it where it is. The media
// system starts at the first Open.
class TMediaPlayer : public QWidget {
    Q_OBJECT
public:
    explicit TMediaPlayer(QWidget *parent = nullptr, const QString &name = QString());
    ~TMediaPlayer() override;

    QString FileName;
    // Whether the next command asks for a completion notice (the Notify event).
    bool Notify = false;

    // The widget in which the video shows (nullptr: a window of the player's own).
    void SetDisplay(QWidget *display);
    QWidget *Display() const { return display_; }
    // Where the video shows inside the display.
    void SetDisplayRect(const QRect &r);
    QRect DisplayRect() const { return displayRect_; }

    // Opens FileName. A file the media system cannot open raises its message; no video is
    // open then, and the next Open starts afresh.
    void Open();
    void Close();
    void Play();
    void Stop();
    bool IsOpen() const { return open_; }
    bool IsPlaying() const;

    QToolButton *playButton() const { return play_; }
    QToolButton *stopButton() const { return stop_; }
    // The media system's player (nullptr before the first Open).
    QMediaPlayer *player() const { return player_; }
    // The video surface (nullptr before the first SetDisplay or Open).
    TVideoSurface *videoWidget() const;

signals:
    // Sent after a command run with Notify on has completed.
    void NotifyEvent();

private:
    void updateButtons();
    QMediaPlayer *ensurePlayer();
    void dropPlayer();
    QMediaPlayer *player_ = nullptr;
    QAudioOutput *audio_ = nullptr;
    QPointer<TVideoSurface> video_;
    QToolButton *play_;
    QToolButton *stop_;
    QWidget *display_ = nullptr;
    QRect displayRect_;
    bool open_ = false;
};
