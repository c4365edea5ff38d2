#pragma once

#include "sender/FeedbackSender.h"

#include <QIcon>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace paneo {

namespace ui {
class ProgressIndicator;
}

// The feedback form: name, email, subject, message, up to a few files, and
// the system profile with the exported logs. Send hands the form to the
// sender; while it runs Send is disabled, and closing the window cancels it.
class FeedbackFormWindow : public QWidget
{
    Q_OBJECT

public:
    struct Settings {
        QIcon icon;
        QStringList subjects; // the subject choices, in order
    };
    using Completion = FeedbackSender::Completion;

    FeedbackFormWindow(std::unique_ptr<FeedbackSender> sender, Settings settings,
                       std::function<QString()> systemProfile, QWidget *parent = nullptr);
    ~FeedbackFormWindow() override;

    // After every send that was not cancelled, on the main thread.
    void setCompletion(Completion completion) { m_completion = std::move(completion); }
    void setShowsSuccessAlert(bool shows) { m_showsSuccessAlert = shows; }
    void setShowsErrorSheet(bool shows) { m_showsErrorSheet = shows; }
    // Included in the system profile.
    void setLogFiles(const QList<QUrl> &files) { m_logFiles = files; }
    const QList<QUrl> &logFiles() const { return m_logFiles; }
    // A folder only this user can enter, removed with the window; empty when none could be made.
    QString privateDirectory();

    // Adds files up to the sender's count and size limits; false when one was refused.
    bool addAttachments(const QList<QUrl> &files);
    QList<QUrl> attachments() const;
    bool isSending() const { return m_job != nullptr; }

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QComboBox *subjectField() const { return m_subject; }
    QPlainTextEdit *detailsField() const { return m_details; }
    QCheckBox *systemProfileOption() const { return m_includeSystemProfile; }
    QPushButton *sendButton() const { return m_send; }
    QPushButton *addAttachmentButton() const { return m_addAttachment; }

public Q_SLOTS:
    void sendFeedback();

Q_SIGNALS:
    void windowWillClose();
    void sendingChanged(bool sending);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void chooseAttachments();
    void removeSelectedAttachments();
    void updateControls();
    std::optional<QUrl> writeSystemProfile(QString *error);
    void sendFinished(const std::optional<FeedbackError> &error, const std::optional<QUrl> &profile);

    std::unique_ptr<FeedbackSender> m_sender;
    std::function<QString()> m_systemProfile;
    Completion m_completion;
    bool m_showsSuccessAlert = true;
    bool m_showsErrorSheet = true;
    QList<QUrl> m_logFiles;
    std::unique_ptr<QTemporaryDir> m_directory;
    QPointer<FeedbackSendJob> m_job;

    QLineEdit *m_name;
    QLineEdit *m_email;
    QComboBox *m_subject;
    QPlainTextEdit *m_details;
    QListWidget *m_attachments;
    QPushButton *m_addAttachment;
    QPushButton *m_removeAttachment;
    QCheckBox *m_includeSystemProfile;
    ui::ProgressIndicator *m_progress;
    QLabel *m_status;
    QPushButton *m_cancel;
    QPushButton *m_send;
};

} // namespace paneo
