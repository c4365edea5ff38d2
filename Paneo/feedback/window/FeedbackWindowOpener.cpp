#include "window/FeedbackWindowOpener.h"

#include "FeedbackLog.h"
#include "sender/TrelloSender.h"
#include "services/ServiceSecrets.h"
#include "window/FeedbackViewController.h"

#include <SettingsFile.h>
#include "drawing/ViewHelpers.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

FeedbackWindowOpener::FeedbackWindowOpener(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_dependencies(std::move(dependencies))
{
}

FeedbackWindowOpener::~FeedbackWindowOpener()
{
    if (m_feedbackController)
        m_feedbackController->close();
}

FeedbackViewController *FeedbackWindowOpener::feedbackController() const
{
    return m_feedbackController;
}

void FeedbackWindowOpener::onFeedback()
{
    m_dependencies.configuration(this, [this](const FeedbackConfiguration &configuration) { open(configuration); });
}

void FeedbackWindowOpener::open(const FeedbackConfiguration &configuration)
{
    if (!configuration.isComplete()) {
        showNotConfiguredAlert();
        return;
    }
    // The old window resumes drag-to-restore as it closes, so pause it only after.
    if (m_feedbackController)
        m_feedbackController->close();
    m_dependencies.windowSnapping(false);

    auto sender = std::make_unique<TrelloSender>(
        TrelloSender::Board{configuration.api, configuration.key, configuration.token, QString::fromLatin1(boardName),
                            QString::fromLatin1(listName), configuration.username},
        issueTypes(), m_dependencies.http);
    FeedbackFormWindow::Settings settings{QApplication::windowIcon(), localizedIssueTypeNames(issueTypes())};
    auto *controller = new FeedbackViewController(std::move(sender), settings, m_dependencies.systemProfile);
    controller->setAttribute(Qt::WA_DeleteOnClose);
    m_feedbackController = controller;
    connect(controller, &FeedbackFormWindow::windowWillClose, this,
            [this, controller] { windowWillClose(controller); });
    controller->setShowsSuccessAlert(true);
    controller->setShowsErrorSheet(false);
    controller->show();
    controller->setCompletion([self = QPointer(this)](const std::optional<FeedbackError> &error) {
        if (self)
            self->handleFeedbackSent(error);
    });
    if (QWidget *focused = controller->focusWidget())
        focused->clearFocus();
    controller->showLoading();

    m_dependencies.exportLogs(controller->privateDirectory(), controller,
                              [self = QPointer(this), window = QPointer(controller)](const Log::ExportResult &result) {
                                  if (self)
                                      self->handleLogExport(window, result);
                              });
    controller->raise();
    controller->activateWindow();
}

void FeedbackWindowOpener::handleLogExport(FeedbackViewController *controller, const Log::ExportResult &result)
{
    if (const auto *error = std::get_if<Log::ExportError>(&result))
        Log::error(lcFeedback, error->message);
    // An export started for an earlier window changes nothing in this one.
    if (!controller || controller != m_feedbackController)
        return;
    controller->hideLoading();
    const QList<QWidget *> views = ui::subviewsRecursive({controller});
    for (QWidget *view : views) {
        if (qobject_cast<QLineEdit *>(view) && view->focusPolicy() != Qt::NoFocus && view->isEnabled()) {
            view->setFocus();
            break;
        }
    }
    if (const auto *data = std::get_if<Log::LogData>(&result))
        controller->setLogFiles({data->url});
}

void FeedbackWindowOpener::handleFeedbackSent(const std::optional<FeedbackError> &error)
{
    if (error) {
        showFeedbackErrorAlert(*error);
        return;
    }
    if (m_feedbackController)
        m_feedbackController->close();
}

void FeedbackWindowOpener::showFeedbackErrorAlert(const FeedbackError &error)
{
    //: Shown in the feedback form alert
    auto *alert = new QMessageBox(QMessageBox::Warning, u"Paneo"_s,
                                  QCoreApplication::translate("Feedback", "An error occurred while sending feedback.",
                                                              "Shown in the feedback form alert"),
                                  QMessageBox::Ok, m_feedbackController);
    alert->setInformativeText(error.localizedDescription());
    alert->setObjectName(u"FeedbackErrorAlert"_s);
    alert->setWindowModality(Qt::ApplicationModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->show();
}

void FeedbackWindowOpener::showNotConfiguredAlert()
{
    // For whoever builds or deploys this copy: where each piece goes (key and token only in the keyring).
    const QString service = QString::fromLatin1(ServiceSecrets::keychainService);
    Log::info(lcFeedback, u"Feedback is off: it needs services/trelloMember in %1 and the board's key and token in "
                          u"the keyring: secret-tool store --label=\"Paneo feedback key\" server %2 user "
                          u"services/trelloKey type plaintext; secret-tool store --label=\"Paneo feedback token\" "
                          u"server %2 user services/trelloToken type plaintext"_s.arg(platform::settingsFilePath(), service));
    auto *alert = new QMessageBox(
        QMessageBox::Information, u"Paneo"_s,
        QCoreApplication::translate("Feedback", "Sending feedback is not set up in this build of Paneo.",
                                    "Feedback alert"),
        QMessageBox::Ok);
    const QString website = m_dependencies.website.toDisplayString();
    alert->setInformativeText(
        website.isEmpty()
            ? QCoreApplication::translate("Feedback",
                                          "Please report problems and wishes where you got Paneo from, such as "
                                          "your distribution's bug tracker.",
                                          "Feedback alert")
            : QCoreApplication::translate("Feedback", "Please write to us through our web site: %1",
                                          "Feedback alert. %1 is the address of the web site")
                  .arg(website));
    alert->setTextInteractionFlags(Qt::TextBrowserInteraction);
    alert->setObjectName(u"FeedbackNotConfiguredAlert"_s);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->show();
    Q_EMIT notConfigured();
}

void FeedbackWindowOpener::windowWillClose(FeedbackViewController *controller)
{
    if (controller != m_feedbackController)
        return;
    m_dependencies.windowSnapping(true);
    m_feedbackController = nullptr;
}

} // namespace paneo
