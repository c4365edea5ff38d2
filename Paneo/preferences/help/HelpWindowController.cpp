#include "help/HelpWindowController.h"

#include "help/TutorialsManager.h"
#include "help/VideoPlayerView.h"

#include "PreferencesLog.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

HelpViewController::HelpViewController(QWidget *parent)
    : QWidget(parent)
    , m_playerView(new VideoPlayerView(this))
{
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_playerView);
}

HelpViewController::~HelpViewController()
{
    Log::debug(lcPreferences, u"HelpViewController deinit"_s);
}

void HelpViewController::play(const QUrl &url)
{
    m_playerView->play(url);
}

void HelpViewController::stop()
{
    m_playerView->stop();
}

HelpWindowController::HelpWindowController(TutorialsManager *tutorialsManager, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_tutorialsManager(tutorialsManager)
    , m_content(new HelpViewController(this))
{
    setWindowTitle(tr("Help", "Help window title. The desktop adds \" — Paneo\""));
    auto *fill = new QVBoxLayout(this);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(m_content);
    resize(640, 400);
}

void HelpWindowController::show(HelpTopic topic)
{
    const std::optional<VideoTutorial> tutorial = m_tutorialsManager->tutorial(topic);
    if (!tutorial)
        return;
    const QUrl url(tutorial->url, QUrl::StrictMode);
    if (!url.isValid())
        return;

    QWidget::show();
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    raise();
    activateWindow();
    // One player: a second topic replaces the first video instead of playing over it.
    m_content->play(url);
}

void HelpWindowController::closeEvent(QCloseEvent *event)
{
    m_content->stop();
    QWidget::closeEvent(event);
}

} // namespace paneo
