#pragma once

#include "sender/FeedbackConfiguration.h"
#include "sender/FeedbackError.h"

#include "log/Log.h"

#include <QObject>
#include <QUrl>
#include <QPointer>

#include <functional>
#include <optional>

namespace NetworkingKit {
class HTTPClient;
}

namespace paneo {

class FeedbackViewController;

// Opens the feedback window from the tray menu: a new sender and window each
// time, the logs exported for it meanwhile, drag-to-restore paused while it
// is open, an alert when a send fails and the window closed when one succeeds.
class FeedbackWindowOpener : public QObject
{
    Q_OBJECT

public:
    using LogExport = std::function<void(const QString &directory, const QObject *context, Log::ExportCompletion)>;

    struct Dependencies {
        NetworkingKit::HTTPClient *http;
        // Read at every opening, so a changed setting counts: calls back once
        // with the configuration unless the context is gone.
        std::function<void(QObject *context, std::function<void(const FeedbackConfiguration &)> done)> configuration;
        // Pauses (false) and resumes (true) drag-to-restore.
        std::function<void(bool allowListening)> windowSnapping;
        LogExport exportLogs;
        std::function<QString()> systemProfile;
        // The maker's web site, named as the place to write to while feedback is not set up.
        QUrl website = {};
    };

    static constexpr auto boardName = "Paneo";
    static constexpr auto listName = "Paneo Feeback";

    explicit FeedbackWindowOpener(Dependencies dependencies, QObject *parent = nullptr);
    ~FeedbackWindowOpener() override;

    // Closes an open feedback window and opens a new one; without a complete
    // configuration only explains that feedback is not set up.
    void onFeedback();

    FeedbackViewController *feedbackController() const;

Q_SIGNALS:
    // The explanation shown when feedback is not set up.
    void notConfigured();

private:
    void open(const FeedbackConfiguration &configuration);
    void handleFeedbackSent(const std::optional<FeedbackError> &error);
    void handleLogExport(FeedbackViewController *controller, const Log::ExportResult &result);
    void showFeedbackErrorAlert(const FeedbackError &error);
    void showNotConfiguredAlert();
    void windowWillClose(FeedbackViewController *controller);

    Dependencies m_dependencies;
    QPointer<FeedbackViewController> m_feedbackController;
};

} // namespace paneo
