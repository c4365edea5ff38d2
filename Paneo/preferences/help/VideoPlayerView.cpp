#include "help/VideoPlayerView.h"

#include "PreferencesLog.h"
#include "help/TutorialsManager.h"
#include "help/VideoBackend.h"

#include <NetworkPolicy.h>
#include <PluginLoader.h>
#include "controls/ProgressIndicator.h"

#include <QGridLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::loggableUrl;

constexpr Log::Area videoPlayerViewLog{lcPreferences, u"VideoPlayerView"};

namespace paneo {

namespace {

// The plugin, loaded once for the run; null when it cannot be.
VideoBackend *videoBackend()
{
    static VideoBackend *const loaded = [] {
        QString error;
        auto *backend = qobject_cast<VideoBackend *>(platform::pluginInstance(u"paneo-video"_s, &error));
        if (!backend)
            Log::error(videoPlayerViewLog, u"The video player cannot be loaded: "_s + error);
        return backend;
    }();
    return loaded;
}

} // namespace

VideoPlayerView::VideoPlayerView(QWidget *parent)
    : QWidget(parent)
    , m_pages(new QStackedWidget(this))
    , m_loadingIndicator(new ui::ProgressIndicator)
    , m_message(new QLabel)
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
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_pages);
    m_loadingIndicator->hide();
}

VideoPlayerView::~VideoPlayerView()
{
    // The player goes while this view can still hear from it.
    if (m_surface)
        delete m_surface->widget();
}

VideoSurface *VideoPlayerView::surface()
{
    if (m_surface)
        return m_surface;
    VideoBackend *backend = videoBackend();
    if (!backend)
        return nullptr;
    m_surface = backend->createSurface(m_pages, {[this] { buffered(); },
                                                 [this](const QString &reason) { failed(reason); }});
    m_pages->addWidget(m_surface->widget());
    return m_surface;
}

void VideoPlayerView::play(const QUrl &url)
{
    stop();
    if (!TutorialsManager::isPlayableAddress(url)) {
        Log::error(lcPreferences, u"Cound not play tutorial with url "_s + loggableUrl(url));
        showMessage(tr("This video cannot be played.", "Help and tutorials video player"));
        return;
    }
    VideoSurface *player = surface();
    if (!player) {
        showMessage(tr("This video cannot be played.", "Help and tutorials video player"));
        return;
    }
    m_pages->setCurrentIndex(0);
    m_loadingIndicator->show();
    m_loadingIndicator->startAnimation();
    player->play(url);
}

void VideoPlayerView::stop()
{
    if (m_surface)
        m_surface->stop();
    m_loadingIndicator->stopAnimation();
    m_loadingIndicator->hide();
}

void VideoPlayerView::showMessage(const QString &message)
{
    m_message->setText(message);
    m_pages->setCurrentWidget(m_message);
}

QUrl VideoPlayerView::source() const
{
    return m_surface ? m_surface->source() : QUrl();
}

void VideoPlayerView::buffered()
{
    if (!m_loadingIndicator->isAnimating())
        return;
    m_loadingIndicator->stopAnimation();
    m_loadingIndicator->hide();
    m_pages->setCurrentWidget(m_surface->widget());
}

void VideoPlayerView::failed(const QString &reason)
{
    Log::error(videoPlayerViewLog, u"The video %1 cannot be played: %2"_s.arg(loggableUrl(source()), reason));
    m_loadingIndicator->stopAnimation();
    showMessage(tr("This video cannot be played.", "Help and tutorials video player"));
}

} // namespace paneo
