#pragma once

#include "window/FeedbackFormWindow.h"

#include <QPointer>
#include <QStringList>

namespace paneo {

namespace ui {
class LoadingView;
}

// The feedback window as the tray menu opens it: while the logs are being
// exported, a loading view covers the form and steps through a few status
// texts; it fades out when the export has ended.
class FeedbackViewController : public FeedbackFormWindow
{
    Q_OBJECT

public:
    FeedbackViewController(std::unique_ptr<FeedbackSender> sender, Settings settings,
                           std::function<QString()> systemProfile, QWidget *parent = nullptr);

    // Shown at most once per window.
    void showLoading();
    void hideLoading();

    ui::LoadingView *loadingView() const;
    int currentIndex() const { return m_currentIndex; }
    const QStringList &statuses() const { return m_statuses; }

Q_SIGNALS:
    void loadingHidden();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void advanceStatus();

    QPointer<ui::LoadingView> m_loadingView;
    bool m_loadingShown = false;
    int m_currentIndex = 0;
    const QStringList m_statuses;
};

} // namespace paneo
