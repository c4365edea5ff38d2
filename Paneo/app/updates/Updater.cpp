/*
 * Runs update checks against a JSON feed. A single-shot timer walks toward a deadline derived from
 * the last check date and the interval stored in the settings file, and then a bounded GET fetches
 * the feed. handleFeed records the check, reschedules, and picks the best release through
 * UpdateFeed. A found update may be downloaded and verified against its SHA-256, then it is
 * presented through the delegate and the user driver. m_sessionInProgress allows one session at a
 * time, and each outcome path of a session ends in finishSession, which clears it and tells the
 * delegate.
 */
#include "updates/Updater.h"

#include "AppLog.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QNetworkAccessManager>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <SettingsFile.h>

#include <algorithm>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::BoundedRequest;

constexpr Log::Area updaterLog{lcApp, u"Updater"};

namespace paneo {

namespace {

constexpr auto IntervalKey = "updateCheckInterval";
constexpr auto AutomaticChecksKey = "automaticallyCheckForUpdates";
constexpr auto AutomaticDownloadsKey = "automaticallyDownloadUpdates";
constexpr auto LastCheckKey = "lastUpdateCheckDate";
constexpr qint64 DefaultInterval = 86400;
// A QTimer holds an int of milliseconds (24.8 days): longer waits go in steps.
constexpr std::chrono::milliseconds MaximumTimerStep{std::numeric_limits<int>::max()};

QSettings settings()
{
    return QSettings(platform::settingsFilePath(), QSettings::IniFormat);
}

// A plain file name for the package; never a path.
QString packageFileName(const QUrl &url)
{
    const QString name = QFileInfo(url.path()).fileName();
    // A URL path ending in a slash or naming a dot-file gets the fixed name update.package.
    return name.isEmpty() || name.startsWith(u'.') ? u"update.package"_s : name;
}

} // namespace

Updater::Updater(QUrl feed, QVersionNumber currentVersion, UpdaterDelegate *delegate, UpdateUserDriver *userDriver,
                 QObject *parent)
    : QObject(parent)
    , m_feed(std::move(feed))
    , m_currentVersion(std::move(currentVersion))
    , m_delegate(delegate)
    , m_userDriver(userDriver)
    , m_network(new QNetworkAccessManager(this))
    , m_timer(new QTimer(this))
{
    m_timer->setSingleShot(true);
    // Each firing checks the deadline. Once it has passed, a background check runs; before then,
    // as after a wait longer than one timer step, the timer restarts for the rest.
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_nextCheck.hasExpired())
            checkForUpdatesInBackground();
        else
            waitForNextCheck();
    });
}

Updater::~Updater() = default;

void Updater::startUpdater()
{
    // With no feed nothing is scheduled; setAutomaticallyChecksForUpdates and check test for an
    // empty feed the same way.
    if (m_feed.isEmpty())
        return;
    scheduleNextCheck();
}

// The stored number comes from a file anyone may edit: no number, or none
// above zero, means the default; others are held to the range.
qint64 Updater::updateCheckInterval() const
{
    bool ok = false;
    const qint64 seconds = settings().value(QString::fromLatin1(IntervalKey)).toLongLong(&ok);
    if (!ok || seconds <= 0)
        return DefaultInterval;
    return std::clamp(seconds, minimumUpdateCheckInterval, maximumUpdateCheckInterval);
}

void Updater::setUpdateCheckInterval(qint64 seconds)
{
    settings().setValue(QString::fromLatin1(IntervalKey),
                        std::clamp(seconds, minimumUpdateCheckInterval, maximumUpdateCheckInterval));
    // Only a running schedule is redone. When automatic checks are off, the timer is stopped and
    // stays stopped.
    if (m_timer->isActive())
        scheduleNextCheck();
}

bool Updater::automaticallyChecksForUpdates() const
{
    return settings().value(QString::fromLatin1(AutomaticChecksKey), true).toBool();
}

void Updater::setAutomaticallyChecksForUpdates(bool on)
{
    settings().setValue(QString::fromLatin1(AutomaticChecksKey), on);
    // Turning checks off stops the timer in scheduleNextCheck, and turning them on computes the
    // next deadline.
    if (!m_feed.isEmpty())
        scheduleNextCheck();
}

bool Updater::automaticallyDownloadsUpdates() const
{
    return settings().value(QString::fromLatin1(AutomaticDownloadsKey), false).toBool();
}

void Updater::setAutomaticallyDownloadsUpdates(bool on)
{
    settings().setValue(QString::fromLatin1(AutomaticDownloadsKey), on);
}

QDateTime Updater::lastUpdateCheckDate() const
{
    return settings().value(QString::fromLatin1(LastCheckKey)).toDateTime();
}

void Updater::scheduleNextCheck()
{
    if (!automaticallyChecksForUpdates()) {
        m_timer->stop();
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QDateTime last = lastUpdateCheckDate();
    // A check in the future (a clock set back, an edited file) counts as one now.
    if (last.isValid() && last > now)
        last = now;
    const qint64 interval = updateCheckInterval();
    // No recorded check counts as one a full interval ago, so the first check is due at once.
    const qint64 elapsed = last.isValid() ? last.secsTo(now) : interval;
    // Example: an interval of 86400 with a check 3600 s ago gives due 82800. A check two days ago
    // gives a negative value, clamped to 0.
    const qint64 due = std::clamp<qint64>(interval - elapsed, 0, interval);
    m_nextCheck = QDeadlineTimer(std::chrono::seconds(due));
    waitForNextCheck();
}

void Updater::waitForNextCheck()
{
    // Clamped below at 0 and above at one timer step, so a wait of 30 days takes two firings.
    const auto remaining = std::chrono::milliseconds(std::max<qint64>(m_nextCheck.remainingTime(), 0));
    m_timer->start(std::min(remaining, MaximumTimerStep));
}

void Updater::checkForUpdates()
{
    check(true);
}

void Updater::checkForUpdatesInBackground()
{
    check(false);
}

void Updater::check(bool userInitiated)
{
    // A check started by the timer or the user while a session runs is dropped, not queued.
    if (m_sessionInProgress) {
        Log::info(updaterLog, u"An update check is still running; this one is skipped"_s);
        return;
    }
    if (m_feed.isEmpty()) {
        if (userInitiated)
            m_userDriver->showUpdaterError(QObject::tr("No update feed is configured.", "Update process"));
        return;
    }
    // Set before the request goes out; every outcome below clears it through finishSession.
    m_sessionInProgress = true;
    auto *sent = BoundedRequest::send(m_network, QNetworkRequest(m_feed), "GET", std::nullopt, m_feedLimits, this);
    connect(sent, &BoundedRequest::finished, this, [this, sent, userInitiated] {
        // A failed request still reaches handleFeed with ok false, so the failure is recorded as a
        // check and reported to a user who asked.
        if (!sent->isSuccess())
            Log::info(updaterLog, sent->failureLine());
        handleFeed(sent->body(), sent->isSuccess(), userInitiated);
    });
}

void Updater::handleFeed(const QByteArray &body, bool ok, bool userInitiated)
{
    // The date is stored for failed checks too, so a broken feed is retried after a full interval,
    // not at once.
    settings().setValue(QString::fromLatin1(LastCheckKey), QDateTime::currentDateTimeUtc());
    // Rescheduled before parsing and from the new date, so the next automatic check waits a whole
    // interval whatever this one finds.
    scheduleNextCheck();
    const UpdateFeed::Result result =
        ok ? UpdateFeed::bestUpdate(body, m_currentVersion, m_delegate->allowedChannels()) : UpdateFeed::Result{};
    if (!result.valid) {
        // A transfer failure was already logged in check; only a body that arrived but does not
        // parse is logged here.
        if (ok)
            Log::warning(updaterLog, u"The update feed cannot be read"_s);
        if (userInitiated)
            m_userDriver->showUpdaterError(QObject::tr("The update information cannot be read. Please try again later.",
                                                       "Update process"));
        finishSession();
        return;
    }
    if (!result.update) {
        if (userInitiated)
            m_userDriver->showUpdateNotFound();
        finishSession();
        return;
    }
    // Only a release with a download URL is downloaded, and UpdateFeed sets that URL only with a
    // valid checksum. Others are presented with their page.
    if (automaticallyDownloadsUpdates() && !result.update->downloadUrl.isEmpty()) {
        download(*result.update, userInitiated);
        return;
    }
    present(*result.update, QString(), userInitiated);
}

void Updater::download(const UpdateItem &update, bool userInitiated)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + u"/updates"_s;
    QDir().mkpath(folder);
    // Streamed into the file as it arrives; only a package that matches the
    // feed's checksum is committed, any other goes with its QSaveFile.
    auto file = std::make_shared<QSaveFile>(folder + u'/' + packageFileName(update.downloadUrl));
    // A package that cannot be stored is still offered with no local path, so the user gets the
    // download page.
    if (!file->open(QIODevice::WriteOnly)) {
        Log::warning(updaterLog, u"The package cannot be stored in "_s + folder + u": "_s + file->errorString());
        present(update, QString(), userInitiated);
        return;
    }
    auto hash = std::make_shared<QCryptographicHash>(QCryptographicHash::Sha256);
    const auto sink = [file, hash](QByteArrayView piece) {
        hash->addData(piece);
        // Each chunk goes into the hash before the file. The sink reports false when the file took
        // fewer bytes than the chunk holds.
        return file->write(piece.data(), piece.size()) == piece.size();
    };
    auto *sent = BoundedRequest::send(m_network, QNetworkRequest(update.downloadUrl), "GET", std::nullopt,
                                      m_packageLimits, this, sink);
    connect(sent, &BoundedRequest::finished, this, [this, sent, file, hash, update, userInitiated] {
        QString path;
        if (!sent->isSuccess()) {
            Log::info(updaterLog, sent->failureLine());
        } else if (hash->result().toHex() != update.sha256) {
            Log::error(updaterLog, u"The downloaded package does not match the feed's checksum; discarded"_s);
        } else if (file->commit()) {
            // Kept without any execute permission: the user installs it.
            QFile::setPermissions(file->fileName(), QFile::ReadOwner | QFile::WriteOwner);
            path = file->fileName();
            Q_EMIT packageDownloaded(path);
        } else {
            Log::warning(updaterLog, u"The package cannot be stored: "_s + file->errorString());
        }
        // Every outcome is presented. path is set only for a committed, verified package;
        // otherwise the dialog offers the page.
        present(update, path, userInitiated);
    });
}

void Updater::present(const UpdateItem &update, const QString &package, bool userInitiated)
{
    m_delegate->willShowUpdate(update, userInitiated);
    // With a delegate that answers true here, as AppUpdateDelegate does, a background check never
    // opens the dialog.
    if (!userInitiated && m_delegate->supportsGentleScheduledUpdateReminders()) {
        // A scheduled check only reminds; the dialog comes when the user asks.
        finishSession();
        return;
    }
    m_userDriver->showUpdateFound(update, package, [this, update, package](bool wanted) {
        m_delegate->didAttendToUpdate();
        if (wanted) {
            // Accepting opens the package's folder when one was saved, otherwise the release page.
            // An empty page URL opens nothing.
            const QUrl target = !package.isEmpty() ? QUrl::fromLocalFile(QFileInfo(package).absolutePath())
                                                   : update.pageUrl;
            if (!target.isEmpty())
                QDesktopServices::openUrl(target);
        }
        finishSession();
    });
}

void Updater::finishSession()
{
    // Cleared before the delegate is told, so a check started from its callback is accepted.
    m_sessionInProgress = false;
    m_delegate->willFinishUpdateSession();
}

void DialogUpdateUserDriver::showUpdateFound(const UpdateItem &update, const QString &downloadedPackage,
                                             std::function<void(bool)> reply)
{
    auto *box = new QMessageBox(QMessageBox::Information, QObject::tr("A new update is available", "Update process"),
                                QObject::tr("Version %1 is now available", "Update process").arg(update.displayVersion));
    if (!downloadedPackage.isEmpty())
        box->setInformativeText(QObject::tr("The verified package is in %1.", "Update process").arg(downloadedPackage));
    QPushButton *get = box->addButton(downloadedPackage.isEmpty() ? QObject::tr("Open Download Page", "Update process")
                                                                  : QObject::tr("Show Package", "Update process"),
                                      QMessageBox::AcceptRole);
    box->addButton(QObject::tr("Later", "Update process"), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Only the accept button counts. Later, Escape or closing the box reply false, which still
    // ends the session.
    QObject::connect(box, &QMessageBox::finished, box,
                     [box, get, reply] { reply(box->clickedButton() == static_cast<QAbstractButton *>(get)); });
    // open() returns at once, and the session stays in progress until reply runs when the box
    // closes.
    box->open();
}

void DialogUpdateUserDriver::showUpdateNotFound()
{
    auto *box = new QMessageBox(QMessageBox::Information, QObject::tr("You're up to date!", "Update process"),
                                QObject::tr("You have the newest version.", "Update process"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void DialogUpdateUserDriver::showUpdaterError(const QString &message)
{
    auto *box = new QMessageBox(QMessageBox::Warning, QObject::tr("Update Error", "Update process"), message);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace paneo
