#include "config/AppSettingsKey.h"

#include <array>

namespace paneo {

namespace {

using namespace Qt::Literals::StringLiterals;

const std::array rawValues = {
    u"all"_s,
    u"gap"_s,
    u"columns"_s,
    u"rows"_s,
    u"launchAtLogin"_s,
    u"reduceAnimations"_s,
    u"showDock"_s,
    u"showWallpaper"_s,
    u"recordMode"_s,
    u"showCurrentScreen"_s,
    u"dimmInactiveScreens"_s,
    u"hideMenuBarIcon"_s,
    u"windowFollowsMouse"_s,
    u"iCloudPreferences"_s,
    u"showCloudAlertSuppressed"_s,
    u"showLayouts"_s,
    u"frontMostWindow"_s,
    u"firstLaunch"_s,
    u"showAppReviewAlertSuppressed"_s,
    u"displayConfiguration"_s,
    u"osd"_s,
    u"updateChannel"_s,
    u"restoreFrame"_s,
    u"contentMode"_s,
};

static_assert(rawValues.size() == size_t(AppSettingsKey::contentMode) + 1);

} // namespace

QString rawValue(AppSettingsKey key)
{
    return rawValues.at(size_t(key));
}

std::optional<AppSettingsKey> appSettingsKey(const QString &rawValue)
{
    for (size_t i = 0; i < rawValues.size(); ++i) {
        if (rawValues[i] == rawValue)
            return AppSettingsKey(i);
    }
    return std::nullopt;
}

} // namespace paneo
