#include "window/FeedbackFormWindow.h"

#include "FeedbackLog.h"

#include "controls/ProgressIndicator.h"
#include <RuntimeDirectory.h>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString text(const char *source, const char *comment = "Feedback form", int n = -1)
{
    return QCoreApplication::translate("Feedback", source, comment, n);
}

constexpr auto systemProfileFileName = "system-profile.txt";

} // namespace

FeedbackFormWindow::FeedbackFormWindow(std::unique_ptr<FeedbackSender> sender, Settings settings,
                                       std::function<QString()> systemProfile, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_sender(std::move(sender))
    , m_systemProfile(std::move(systemProfile))
    , m_name(new QLineEdit(this))
    , m_email(new QLineEdit(this))
    , m_subject(new QComboBox(this))
    , m_details(new QPlainTextEdit(this))
    , m_attachments(new QListWidget(this))
    , m_addAttachment(new QPushButton(text("Add Files..."), this))
    , m_removeAttachment(new QPushButton(text("Remove"), this))
    , m_includeSystemProfile(new QCheckBox(text("Include the system profile and the logs of the last hour"), this))
    , m_progress(new ui::ProgressIndicator(this))
    , m_status(new QLabel(this))
    , m_cancel(new QPushButton(text("Cancel"), this))
    , m_send(new QPushButton(text("&Send"), this))
{
    setWindowTitle(text("Send Feedback", "Title of the feedback window"));
    setWindowIcon(settings.icon);
    setObjectName(u"FeedbackWindow"_s);

    m_name->setPlaceholderText(text("Your name"));
    m_email->setPlaceholderText(text("you@example.org"));
    m_subject->addItems(settings.subjects);
    m_details->setTabChangesFocus(true);
    m_details->setPlaceholderText(text("What happened, or what would you like Paneo to do?"));
    m_attachments->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_attachments->setMaximumHeight(90);
    m_includeSystemProfile->setChecked(true);
    m_includeSystemProfile->setToolTip(text("Distribution, kernel, desktop, window manager, Qt version, monitors "
                                            "and Paneo version, with Paneo's own log of the last hour."));
    m_progress->hide();
    m_send->setDefault(true);

    auto *form = new QFormLayout;
    form->addRow(text("Name:"), m_name);
    form->addRow(text("Email:"), m_email);
    form->addRow(text("Subject:"), m_subject);
    form->addRow(text("Message:"), m_details);
    auto *fileButtons = new QHBoxLayout;
    fileButtons->addWidget(m_addAttachment);
    fileButtons->addWidget(m_removeAttachment);
    fileButtons->addStretch();
    auto *files = new QVBoxLayout;
    files->addWidget(m_attachments);
    files->addLayout(fileButtons);
    form->addRow(text("Attachments:"), files);
    form->addRow(QString(), m_includeSystemProfile);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_progress);
    buttons->addWidget(m_status, 1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_send);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    resize(520, 480);

    connect(m_addAttachment, &QPushButton::clicked, this, &FeedbackFormWindow::chooseAttachments);
    connect(m_removeAttachment, &QPushButton::clicked, this, &FeedbackFormWindow::removeSelectedAttachments);
    connect(m_attachments, &QListWidget::itemSelectionChanged, this, &FeedbackFormWindow::updateControls);
    connect(m_cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(m_send, &QPushButton::clicked, this, &FeedbackFormWindow::sendFeedback);
    updateControls();
}

FeedbackFormWindow::~FeedbackFormWindow()
{
    // The send ends first; its completion finds no send of this window and
    // calls nothing of a window that is half destroyed.
    if (const QPointer<FeedbackSendJob> job = std::exchange(m_job, nullptr))
        job->cancel();
}

QString FeedbackFormWindow::privateDirectory()
{
    if (!m_directory) {
        const QString base = platform::privateRuntimeDirectory();
        if (base.isEmpty())
            return {};
        auto directory = std::make_unique<QTemporaryDir>(base + u"/feedback-XXXXXX"_s);
        if (!directory->isValid())
            return {};
        QFile::setPermissions(directory->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_directory = std::move(directory);
    }
    return m_directory->path();
}

bool FeedbackFormWindow::addAttachments(const QList<QUrl> &files)
{
    bool allAdded = true;
    for (const QUrl &file : files) {
        const int limit = m_sender->maxAttachmentsCount;
        const qint64 sizeLimit = qint64(m_sender->maxAttachmentFileSize) * 1024 * 1024;
        const QFileInfo info(file.toLocalFile());
        if ((limit > 0 && m_attachments->count() >= limit) || !info.isFile()
            || (sizeLimit > 0 && info.size() > sizeLimit) || attachments().contains(file)) {
            allAdded = false;
            continue;
        }
        auto *item = new QListWidgetItem(info.fileName(), m_attachments);
        item->setData(Qt::UserRole, file);
        item->setToolTip(info.filePath());
    }
    updateControls();
    return allAdded;
}

QList<QUrl> FeedbackFormWindow::attachments() const
{
    QList<QUrl> files;
    for (int row = 0; row < m_attachments->count(); ++row)
        files.append(m_attachments->item(row)->data(Qt::UserRole).toUrl());
    return files;
}

void FeedbackFormWindow::chooseAttachments()
{
    auto *dialog = new QFileDialog(this, text("Attach Files"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // filesSelected, not urlsSelected: Qt's own dialog, used where the desktop
    // offers none, emits only the former.
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList &paths) {
        QList<QUrl> files;
        for (const QString &path : paths)
            files.append(QUrl::fromLocalFile(path));
        if (!addAttachments(files)) {
            QMessageBox::information(this, windowTitle(),
                                     text("Some files were not added: you can attach up to %n files of at most "
                                          "%1 MB each.",
                                          "Feedback form", m_sender->maxAttachmentsCount)
                                         .arg(m_sender->maxAttachmentFileSize));
        }
    });
    dialog->open();
}

void FeedbackFormWindow::removeSelectedAttachments()
{
    qDeleteAll(m_attachments->selectedItems());
    updateControls();
}

void FeedbackFormWindow::updateControls()
{
    const bool sending = isSending();
    const int limit = m_sender->maxAttachmentsCount;
    m_addAttachment->setVisible(limit <= 0 || m_attachments->count() < limit);
    m_addAttachment->setEnabled(!sending);
    m_removeAttachment->setEnabled(!sending && !m_attachments->selectedItems().isEmpty());
    m_send->setEnabled(!sending);
    m_progress->setVisible(sending);
    if (sending) {
        m_progress->startAnimation();
        m_status->setText(text("Sending feedback..."));
    } else {
        m_progress->stopAnimation();
        m_status->clear();
    }
}

std::optional<QUrl> FeedbackFormWindow::writeSystemProfile(QString *error)
{
    const QString directory = privateDirectory();
    if (directory.isEmpty()) {
        *error = text("There is no private folder to write the system profile to.");
        return std::nullopt;
    }
    QByteArray content = (m_systemProfile ? m_systemProfile() : QString()).toUtf8();
    for (const QUrl &log : std::as_const(m_logFiles)) {
        QFile file(log.toLocalFile());
        if (file.open(QIODevice::ReadOnly))
            content += "\nLog (" + file.fileName().section(u'/', -1).toUtf8() + "):\n" + file.readAll() + '\n';
    }
    const QString path = directory + u'/' + QString::fromLatin1(systemProfileFileName);
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)
        || file.write(content) != content.size() || !file.flush()) {
        *error = file.errorString();
        return std::nullopt;
    }
    return QUrl::fromLocalFile(path);
}

void FeedbackFormWindow::sendFeedback()
{
    if (isSending())
        return;
    QVariantMap form{
        {QString::fromLatin1(FeedbackFormKey::name), m_name->text()},
        {QString::fromLatin1(FeedbackFormKey::email), m_email->text()},
        {QString::fromLatin1(FeedbackFormKey::subject), m_subject->currentText()},
        {QString::fromLatin1(FeedbackFormKey::details), m_details->toPlainText()},
        {QString::fromLatin1(FeedbackFormKey::attachments), QVariant::fromValue(attachments())},
    };
    std::optional<QUrl> profile;
    if (m_includeSystemProfile->isChecked()) {
        QString error;
        profile = writeSystemProfile(&error);
        if (!profile) {
            Log::error(lcFeedback, u"The system profile cannot be written: "_s + error);
            QMessageBox::warning(this, windowTitle(), text("The system profile cannot be written: %1").arg(error));
            return;
        }
        form.insert(QString::fromLatin1(FeedbackFormKey::systemProfile), *profile);
    }
    m_job = m_sender->send(form, [self = QPointer(this), profile](const std::optional<FeedbackError> &error) {
        if (self && self->isSending())
            self->sendFinished(error, profile);
        else if (profile)
            QFile::remove(profile->toLocalFile());
    });
    updateControls();
    Q_EMIT sendingChanged(true);
}

void FeedbackFormWindow::sendFinished(const std::optional<FeedbackError> &error, const std::optional<QUrl> &profile)
{
    m_job = nullptr;
    if (profile)
        QFile::remove(profile->toLocalFile());
    updateControls();
    Q_EMIT sendingChanged(false);
    if (error && error->isCancelled())
        return;
    if (error && m_showsErrorSheet) {
        auto *sheet = new QMessageBox(QMessageBox::Warning, windowTitle(), error->localizedDescription(),
                                      QMessageBox::Ok, this);
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    } else if (!error && m_showsSuccessAlert) {
        // Not the form's title: the alert outlives the window it confirms.
        auto *alert = new QMessageBox(QMessageBox::Information, text("Feedback Sent"),
                                      text("Thank you! Your feedback was sent."), QMessageBox::Ok);
        alert->setAttribute(Qt::WA_DeleteOnClose);
        alert->setObjectName(u"FeedbackSentAlert"_s);
        alert->show();
    }
    if (m_completion)
        m_completion(error);
}

void FeedbackFormWindow::closeEvent(QCloseEvent *event)
{
    if (m_job)
        m_job->cancel();
    Q_EMIT windowWillClose();
    QWidget::closeEvent(event);
}

} // namespace paneo
