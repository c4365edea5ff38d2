/*
 * Counts window resizes in the settings file while a remote flag is on and, once enough have built
 * up, asks the user for a review. didResizeWindow raises the stored counter and calls
 * requestReviewIfNeeded, which marks a prompt pending and arms a delayed showPrompt. The
 * prompter's answer may suppress later prompts or open the review page; then it resets the counter
 * and clears the pending mark. MessageBoxReviewPrompter supplies a non-blocking message box and
 * the desktop browser.
 */
#include "services/ReviewController.h"

#include "AppLog.h"
#include "config/AppSettingsStream.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <SettingsFile.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

void MessageBoxReviewPrompter::ask(const QString &title, const QString &text, std::function<void(bool, bool)> answer)
{
    auto *box = new QMessageBox(QMessageBox::Information, title, title);
    box->setInformativeText(text);
    QPushButton *sure = box->addButton(QObject::tr("Sure!", "Review alert"), QMessageBox::AcceptRole);
    box->addButton(QObject::tr("Cancel", "Review alert"), QMessageBox::RejectRole);
    box->setDefaultButton(sure);
    box->setCheckBox(new QCheckBox(QObject::tr("Do not show this message again", "Review alert")));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(box, &QMessageBox::finished, box, [box, sure, answer] {
        // Only the Sure button counts as accepting. Cancel, Escape or closing the box give false,
        // and the check box state is passed either way.
        answer(box->clickedButton() == static_cast<QAbstractButton *>(sure), box->checkBox()->isChecked());
    });
    // Opened with open(), so ask returns at once. The box deletes itself on close, and answer runs
    // from its finished signal.
    box->open();
    box->raise();
    box->activateWindow();
}

void MessageBoxReviewPrompter::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

ReviewController::ReviewController(AppSettingsStream *settings, std::function<bool()> isRequestReviewOn,
                                   QUrl reviewPage, ReviewPrompter *prompter, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_isRequestReviewOn(std::move(isRequestReviewOn))
    , m_reviewPage(std::move(reviewPage))
    , m_prompter(prompter)
{
}

int ReviewController::resizeCount() const
{
    bool ok = false;
    // Read fresh from the settings file on every call, and a missing or non-numeric value counts
    // as 0.
    const int count = QSettings(platform::settingsFilePath(), QSettings::IniFormat)
                          .value(QString::fromLatin1(counterKey))
                          .toInt(&ok);
    return ok ? count : 0;
}

void ReviewController::setResizeCount(int count)
{
    QSettings(platform::settingsFilePath(), QSettings::IniFormat).setValue(QString::fromLatin1(counterKey), count);
}

void ReviewController::didResizeWindow()
{
    if (!m_isRequestReviewOn())
        return;
    setResizeCount(resizeCount() + 1);
    requestReviewIfNeeded();
}

void ReviewController::requestReviewIfNeeded()
{
    // With resizesBeforePrompt at 50, the 50th counted resize is the first to arm a prompt. While
    // one is pending, further resizes still raise the count but arm nothing.
    if (resizeCount() < resizesBeforePrompt || m_settings->showAppReviewAlertSuppressed() || m_promptPending)
        return;
    m_promptPending = true;
    QTimer::singleShot(promptDelayMs, this, &ReviewController::showPrompt);
}

void ReviewController::showPrompt()
{
    const QString title = tr("Enjoying the app?", "Review alert");
    const QString text = tr("We hope you like using our app. If you do, can you please take a minute to leave a "
                            "review on the Product Hunt? Your thoughts help us make the app better for everyone.",
                            "Review alert");
    m_prompter->ask(title, text, [this](bool openPage, bool suppress) {
        if (suppress)
            m_settings->setShowAppReviewAlertSuppressed(true);
        if (openPage)
            openReviewPage();
        // The counter restarts after every answer, so a declined prompt returns only after another
        // 50 counted resizes.
        setResizeCount(0);
        m_promptPending = false;
    });
}

void ReviewController::openReviewPage()
{
    if (!m_reviewPage.isValid() || m_reviewPage.isEmpty()) {
        Log::error(lcApp, u"ReviewController: Can't make a review URL!"_s);
        return;
    }
    m_prompter->openUrl(m_reviewPage);
    setResizeCount(0);
}

} // namespace paneo
