// When the updater checks next, whatever the settings file says: the interval
// is held to one hour ... 30 days, a last check in the future counts as one
// now, and waits longer than a QTimer holds are still scheduled.

#include <SettingsFile.h>
#include "updates/Updater.h"

#include <QSettings>
#include <QTimer>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

struct QuietDelegate : UpdaterDelegate {
    QSet<QString> allowedChannels() const override { return {}; }
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    void willShowUpdate(const UpdateItem &, bool) override {}
    void didAttendToUpdate() override {}
    void willFinishUpdateSession() override {}
};

struct QuietUserDriver : UpdateUserDriver {
    void showUpdateFound(const UpdateItem &, const QString &, std::function<void(bool)>) override {}
    void showUpdateNotFound() override {}
    void showUpdaterError(const QString &) override {}
};

constexpr qint64 hour = 3600;
constexpr qint64 day = 86400;

} // namespace

TEST(UpdateSchedule, TheStoredIntervalIsHeldToItsRangeAndAlwaysScheduled)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const struct {
        const char *stored;
        QDateTime lastCheck;
        qint64 expectedSeconds;
    } cases[] = {
        {"9223372036854775807", now, 30 * day},
        {"2592000", now, 30 * day}, // 30 days: more milliseconds than an int holds
        {"4294968", now, 30 * day}, // wraps to 704 ms in an int of milliseconds
        {"60", now, hour},
        {"0", now, day},
        {"-5", now, day},
        {"soon", now, day},
        {"7200", now.addYears(10), 2 * hour}, // a last check in the future counts as now
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
        QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
        settings.setValue(u"updateCheckInterval"_s, QString::fromLatin1(c.stored));
        settings.setValue(u"lastUpdateCheckDate"_s, c.lastCheck);
        settings.sync();
        QuietDelegate delegate;
        QuietUserDriver driver;
        Updater updater(QUrl(u"http://127.0.0.1:9/feed.json"_s), QVersionNumber(1), &delegate, &driver);

        EXPECT_EQ(updater.updateCheckInterval(), c.expectedSeconds);
        updater.startUpdater();
        const auto *timer = updater.findChild<QTimer *>(QString(), Qt::FindDirectChildrenOnly);
        ASSERT_NE(timer, nullptr);
        EXPECT_TRUE(timer->isActive()) << "checks go on";
        const qint64 expectedMs = std::min<qint64>(c.expectedSeconds * 1000, std::numeric_limits<int>::max());
        EXPECT_LE(timer->interval(), expectedMs);
        EXPECT_GE(timer->interval(), expectedMs - 60 * 1000) << "the wait is not cut short";
    }
}
