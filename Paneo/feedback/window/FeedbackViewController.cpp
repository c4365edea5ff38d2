#include "window/FeedbackViewController.h"

#include "views/LoadingView.h"
#include "views/NibLoadable.h"
#include "controls/ProgressIndicator.h"

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPropertyAnimation>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int statusIntervalMs = 500;
constexpr int fadeOutMs = 250;

QStringList collectingLogsStatuses()
{
    return {
        QCoreApplication::translate("Feedback", "Collection data...", "Collecting logs"),
        QCoreApplication::translate("Feedback", "Analyzing log data...", "Collecting logs"),
        QCoreApplication::translate("Feedback", "Generatin logs...", "Collecting logs"),
        QCoreApplication::translate("Feedback", "Exporting logs into a file...", "Collecting logs"),
        QCoreApplication::translate("Feedback", "Preparing Feedback form...", "Collecting logs"),
    };
}

} // namespace

FeedbackViewController::FeedbackViewController(std::unique_ptr<FeedbackSender> sender, Settings settings,
                                               std::function<QString()> systemProfile, QWidget *parent)
    : FeedbackFormWindow(std::move(sender), std::move(settings), std::move(systemProfile), parent)
    , m_statuses(collectingLogsStatuses())
{
}

ui::LoadingView *FeedbackViewController::loadingView() const
{
    return m_loadingView;
}

void FeedbackViewController::showLoading()
{
    if (m_loadingShown)
        return;
    m_loadingShown = true;
    m_loadingView = ui::loadFromNib<ui::LoadingView>(this);
    m_loadingView->loadingIndicator()->startAnimation();
    m_loadingView->setGeometry(rect());
    m_loadingView->raise();
    m_loadingView->show();
    advanceStatus();
}

void FeedbackViewController::advanceStatus()
{
    if (m_loadingView)
        m_loadingView->statusLabel()->setText(m_statuses.value(m_currentIndex));
    ++m_currentIndex;
    if (m_currentIndex < m_statuses.size())
        QTimer::singleShot(statusIntervalMs, this, &FeedbackViewController::advanceStatus);
}

void FeedbackViewController::hideLoading()
{
    // Nothing shown, or already fading.
    if (!m_loadingView || m_loadingView->graphicsEffect())
        return;
    auto *effect = new QGraphicsOpacityEffect(m_loadingView);
    m_loadingView->setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", m_loadingView);
    fade->setDuration(fadeOutMs);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, [this, view = m_loadingView] {
        if (view)
            view->deleteLater();
        Q_EMIT loadingHidden();
    });
    fade->start();
}

void FeedbackViewController::resizeEvent(QResizeEvent *event)
{
    FeedbackFormWindow::resizeEvent(event);
    if (m_loadingView)
        m_loadingView->setGeometry(rect());
}

} // namespace paneo
