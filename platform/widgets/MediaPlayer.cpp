#include "platform/widgets/MediaPlayer.h"

#include "platform/core/Error.h"
#include "platform/core/Paths.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QPainter>
#include <QPaintEvent>
#include <QToolButton>
#include <QVideoSink>

namespace {

QIcon playerIcon(bool play)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x24, 0x3a, 0x58));
    if (play) {
        QPolygonF t;
        t << QPointF(9, 6) << QPointF(9, 26) << QPointF(25, 16);
        p.drawPolygon(t);
    } else {
        p.drawRect(QRectF(8, 8, 16, 16));
    }
    p.end();
    return QIcon(pm);
}

// How long Open waits for the media system to accept or refuse a file.
constexpr int kOpenTimeoutMs = 15000;

// The media system: FFmpeg, which plays the usual video formats by itself, unless the
// environment names another (QT_MEDIA_BACKEND). Debian's default GStreamer backend crashes
// when the GStreamer plug-ins are not installed. Must run before anything of the media
// system exists (a video surface included).
void chooseMediaBackend()
{
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

}  // namespace

TVideoSurface::TVideoSurface(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QVideoSink *TVideoSurface::videoSink() const
{
    if (!sink_) {
        auto *self = const_cast<TVideoSurface *>(this);
        sink_ = new QVideoSink(self);
        // The media system sends frames from its own thread: each one is taken here in turn.
        connect(sink_, &QVideoSink::videoFrameChanged, self, &TVideoSurface::takeFrame, Qt::QueuedConnection);
    }
    return sink_;
}

void TVideoSurface::takeFrame(const QVideoFrame &frame)
{
    frame_ = frame;
    pictureStale_ = true;
    update();
}

// A frame is turned into a picture only when it shows: a video playing out of sight costs
// no conversions.
void TVideoSurface::paintEvent(QPaintEvent *e)
{
    QPainter p(this);
    p.fillRect(e->rect(), Qt::black);
    if (pictureStale_) {
        picture_ = frame_.isValid() ? frame_.toImage() : QImage();
        pictureStale_ = false;
    }
    if (picture_.isNull())
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(rect(), picture_);
}

TMediaPlayer::TMediaPlayer(QWidget *parent, const QString &name)
    : QWidget(parent), play_(new QToolButton(this)), stop_(new QToolButton(this))
{
    chooseMediaBackend();
    setObjectName(name);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    for (QToolButton *b : {play_, stop_}) {
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setIconSize(QSize(16, 16));
        layout->addWidget(b);
    }
    play_->setIcon(playerIcon(true));
    play_->setToolTip(QStringLiteral("Play"));
    stop_->setIcon(playerIcon(false));
    stop_->setToolTip(QStringLiteral("Stop"));
    connect(play_, &QToolButton::clicked, this, &TMediaPlayer::Play);
    connect(stop_, &QToolButton::clicked, this, &TMediaPlayer::Stop);
    updateButtons();
}

TMediaPlayer::~TMediaPlayer()
{
    dropPlayer();
    // The video surface lives in the display, which may outlive the player.
    delete video_;
}

QMediaPlayer *TMediaPlayer::ensurePlayer()
{
    if (player_)
        return player_;
    player_ = new QMediaPlayer(this);
    audio_ = new QAudioOutput(this);
    // Without a sound device the sound track has nowhere to go; attaching the output then
    // crashes the FFmpeg backend when one video replaces another.
    if (!QMediaDevices::audioOutputs().isEmpty())
        player_->setAudioOutput(audio_);
    if (video_)
        player_->setVideoOutput(video_.data());
    connect(player_, &QMediaPlayer::playbackStateChanged, this, &TMediaPlayer::updateButtons);
    return player_;
}

// A player that has refused a file keeps its error and refuses every later one: the next
// Open gets a new one.
void TMediaPlayer::dropPlayer()
{
    if (!player_)
        return;
    player_->stop();
    delete player_;
    delete audio_;
    player_ = nullptr;
    audio_ = nullptr;
}

void TMediaPlayer::SetDisplay(QWidget *display)
{
    display_ = display;
    if (!video_) {
        video_ = new TVideoSurface(display);
        if (player_)
            player_->setVideoOutput(video_.data());
    } else if (video_->parentWidget() != display) {
        video_->setParent(display);
    }
    if (display && displayRect_.isNull())
        video_->setGeometry(display->rect());
    video_->setVisible(open_);
}

TVideoSurface *TMediaPlayer::videoWidget() const
{
    return video_.data();
}

void TMediaPlayer::SetDisplayRect(const QRect &r)
{
    displayRect_ = r;
    if (video_)
        video_->setGeometry(r);
}

void TMediaPlayer::Close()
{
    if (player_) {
        player_->stop();
        player_->setSource(QUrl());
    }
    open_ = false;
    if (video_)
        video_->hide();
    updateButtons();
}

void TMediaPlayer::Open()
{
    Close();
    if (!video_)
        SetDisplay(display_);
    ensurePlayer();
    const QString path = ResolvePath(FileName);
    player_->setSource(QUrl::fromLocalFile(QDir::current().absoluteFilePath(path)));

    // The media system reports asynchronously; wait for its verdict without taking user input.
    const QDeadlineTimer deadline(kOpenTimeoutMs);
    while (!deadline.hasExpired() && player_->error() == QMediaPlayer::NoError) {
        const QMediaPlayer::MediaStatus s = player_->mediaStatus();
        if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::InvalidMedia)
            break;
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    const bool failed =
        player_->error() != QMediaPlayer::NoError || player_->mediaStatus() == QMediaPlayer::InvalidMedia ||
        player_->mediaStatus() == QMediaPlayer::NoMedia || player_->mediaStatus() == QMediaPlayer::LoadingMedia;
    if (failed) {
        QString reason = player_->errorString();
        if (reason.isEmpty())
            reason = QFileInfo::exists(path) ? QStringLiteral("The media could not be opened")
                                             : QStringLiteral("The specified file was not found");
        dropPlayer();
        throw PlatformError(reason);
    }
    open_ = true;
    if (display_ && video_)
        video_->show();
    updateButtons();
    if (Notify)
        emit NotifyEvent();
}

void TMediaPlayer::Play()
{
    if (!open_ || !player_)
        return;
    player_->play();
}

void TMediaPlayer::Stop()
{
    if (!open_ || !player_)
        return;
    player_->pause();
}

bool TMediaPlayer::IsPlaying() const
{
    return player_ && player_->playbackState() == QMediaPlayer::PlayingState;
}

void TMediaPlayer::updateButtons()
{
    play_->setEnabled(open_);
    stop_->setEnabled(open_);
}
