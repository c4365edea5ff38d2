#include "VideoPlugin.h"

#include <QMediaPlayer>
#include <QVideoWidget>

namespace paneo {

namespace {

class PlayerSurface : public QVideoWidget, public VideoSurface
{
public:
    PlayerSurface(QWidget *parent, Callbacks callbacks)
        : QVideoWidget(parent)
        , m_player(new QMediaPlayer(this))
    {
        setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
        m_player->setVideoOutput(this);
        m_player->setLoops(QMediaPlayer::Infinite);
        connect(m_player, &QMediaPlayer::mediaStatusChanged, this,
                [this, buffered = std::move(callbacks.buffered)](QMediaPlayer::MediaStatus status) {
                    if (status == QMediaPlayer::BufferedMedia)
                        buffered();
                });
        connect(m_player, &QMediaPlayer::errorOccurred, this,
                [failed = std::move(callbacks.failed)](QMediaPlayer::Error, const QString &reason) { failed(reason); });
    }

    ~PlayerSurface() override
    {
        // The player stops before its video output goes.
        m_player->stop();
        m_player->setVideoOutput(nullptr);
    }

    QWidget *widget() override { return this; }

    void play(const QUrl &url) override
    {
        m_player->setSource(url);
        m_player->play();
    }

    void stop() override
    {
        m_player->stop();
        m_player->setSource(QUrl());
    }

    QUrl source() const override { return m_player->source(); }

private:
    QMediaPlayer *m_player;
};

} // namespace

VideoSurface *VideoPlugin::createSurface(QWidget *parent, VideoSurface::Callbacks callbacks)
{
    return new PlayerSurface(parent, std::move(callbacks));
}

} // namespace paneo
