#include "help/VideoPlayerView.h"

#include "PreferencesLog.h"
#include "help/TutorialsManager.h"

#include <NetworkPolicy.h>
#include "controls/ProgressIndicator.h"

#include <QGridLayout>
#include <QLabel>
#include <QMediaPlayer>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVideoWidget>

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::loggableUrl;

constexpr Log::Area videoPlayerViewLog{lcPreferences, u"VideoPlayerView"};

namespace paneo {

VideoPlayerView::VideoPlayerView(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_loadingIndicator(new ui::ProgressIndicator)
    , m_message(new QLabel)
    , m_video(new QVideoWidget)
    , m_player(new QMediaPlayer(this))
{
    // The video page shows only once frames come: a native video surface
    // would hide a spinner laid over it.
    auto *loading = new QWidget;
    auto *centre = new QGridLayout(loading);
    centre->addWidget(m_loadingIndicator, 0, 0, Qt::AlignCenter);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_pages->addWidget(loading);
    m_pages->addWidget(m_message);
    m_pages->addWidget(m_video);
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_pages);

    m_video->setAspectRatioMode(Qt::KeepAspectRatioByExpanding);
    m_player->setVideoOutput(m_video);
    m_player->setLoops(QMediaPlayer::Infinite);
    m_loadingIndicator->hide();
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, &VideoPlayerView::mediaStatusChanged);
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString &message) {
        Log::error(videoPlayerViewLog,
                   u"The video %1 cannot be played: %2"_s.arg(loggableUrl(m_player->source()), message));
        m_loadingIndicator->stopAnimation();
        showMessage(tr("This video cannot be played.", "Help and tutorials video player"));
    });
}

VideoPlayerView::~VideoPlayerView()
{
    // The player stops before its video output goes.
    m_player->stop();
    m_player->setVideoOutput(nullptr);
}

void VideoPlayerView::play(const QUrl &url)
{
    stop();
    if (!TutorialsManager::isPlayableAddress(url)) {
        Log::error(lcPreferences, u"Cound not play tutorial with url "_s + loggableUrl(url));
        showMessage(tr("This video cannot be played.", "Help and tutorials video player"));
        return;
    }
    m_pages->setCurrentIndex(0);
    m_loadingIndicator->show();
    m_loadingIndicator->startAnimation();
    m_player->setSource(url);
    m_player->play();
}

void VideoPlayerView::stop()
{
    m_player->stop();
    m_player->setSource(QUrl());
    m_loadingIndicator->stopAnimation();
    m_loadingIndicator->hide();
}

void VideoPlayerView::showMessage(const QString &message)
{
    m_message->setText(message);
    m_pages->setCurrentWidget(m_message);
}

void VideoPlayerView::mediaStatusChanged()
{
    if (m_player->mediaStatus() != QMediaPlayer::BufferedMedia || !m_loadingIndicator->isAnimating())
        return;
    m_loadingIndicator->stopAnimation();
    m_loadingIndicator->hide();
    m_pages->setCurrentWidget(m_video);
}

} // namespace paneo
