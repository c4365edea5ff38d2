/*
 * Looks up a service setting in two layers: a key present in the user's INI settings file wins,
 * and otherwise the value shipped in the application's resource file is used, trimmed either way.
 * endpoint builds on that lookup, parsing the text as a strict URL and passing on only an address
 * the networking policy permits, so callers get a usable address or an empty one.
 */
#include "config/ServiceSettings.h"

#include "AppLog.h"

#include <NetworkPolicy.h>
#include <QSettings>
#include <SettingsFile.h>

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::isPermittedEndpoint;
using NetworkingKit::loggableUrl;

namespace paneo::ServiceSettings {

QString value(const char *key)
{
    const QString name = QString::fromLatin1(key);
    // A key stored empty in the user's file still counts as present, so it hides the shipped value
    // and turns the feature off.
    const QSettings user(platform::settingsFilePath(), QSettings::IniFormat);
    if (user.contains(name))
        return user.value(name).toString().trimmed();
    return deploymentValue(name);
}

QString deploymentValue(const QString &key)
{
    return QSettings(u":/paneo/services.conf"_s, QSettings::IniFormat).value(key).toString().trimmed();
}

QUrl endpoint(const char *key, const QString &feature)
{
    const QString text = value(key);
    if (text.isEmpty()) {
        // An ordinary install configures no service: that is no error.
        Log::info(lcApp, feature + u" is off: no "_s + QString::fromLatin1(key) + u" is configured"_s);
        return {};
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!isPermittedEndpoint(url)) {
        Log::error(lcApp, feature + u" is off: "_s + QString::fromLatin1(key) + u" must be an https address, not "_s
                          + loggableUrl(url));
        return {};
    }
    return url;
}

} // namespace paneo::ServiceSettings
