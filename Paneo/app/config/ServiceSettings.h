#pragma once

#include <QString>
#include <QUrl>

namespace paneo {

// Addresses and credentials of the web services. They live in the settings
// domain: the deployment defaults shipped with the application
// (:/paneo/services.conf), each overridable in the user's settings file under
// the same key; a credential the user supplies comes from the keychain
// instead (ServiceSecrets). No address or secret is written in code; an empty
// one turns its feature off.
namespace ServiceSettings {

inline constexpr auto remoteConfigUrl = "services/remoteConfigUrl";
inline constexpr auto analyticsUrl = "services/analyticsUrl";
inline constexpr auto analyticsSecret = "services/analyticsSecret";
inline constexpr auto usageReportHost = "services/usageReportHost";
inline constexpr auto updateFeedUrl = "services/updateFeedUrl";
inline constexpr auto reviewPageUrl = "services/reviewPageUrl";
inline constexpr auto websiteUrl = "services/websiteUrl";
inline constexpr auto layoutStorageUrl = "services/layoutStorageUrl";
inline constexpr auto shortLinkServiceUrl = "services/shortLinkServiceUrl";
inline constexpr auto shortLinkKey = "services/shortLinkKey";
inline constexpr auto shortLinkDomainPrefix = "services/shortLinkDomainPrefix";
inline constexpr auto trelloApiUrl = "services/trelloApiUrl";
inline constexpr auto trelloKey = "services/trelloKey";
inline constexpr auto trelloToken = "services/trelloToken";
inline constexpr auto trelloMember = "services/trelloMember";

QString value(const char *key);

// The value shipped with the application, whatever the user's settings say.
QString deploymentValue(const QString &key);

// The address under key when it is set and permitted (https, or http to
// loopback); otherwise an empty URL and one log line saying which feature is
// off: info when none is configured, an error when the one set is refused.
QUrl endpoint(const char *key, const QString &feature);

} // namespace ServiceSettings

} // namespace paneo
