#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVersionNumber>
#include <optional>

namespace paneo {

// One release of the update feed.
struct UpdateItem {
    QVersionNumber version;
    QString displayVersion;
    QString channel; // empty: the default channel
    QUrl downloadUrl;
    QByteArray sha256; // lower-case hex of the package
    QUrl pageUrl;      // where the user downloads it by hand
};

// The feed is a JSON object {"releases": [{"version", "channel"?, "url"?,
// "sha256"?, "page"?}, ...]}. A release without a channel belongs to the
// default channel, which is always allowed.
namespace UpdateFeed {

struct Result {
    bool valid = false;
    std::optional<UpdateItem> update; // the newest allowed release newer than the current version
};

Result bestUpdate(const QByteArray &json, const QVersionNumber &currentVersion, const QSet<QString> &allowedChannels);

} // namespace UpdateFeed

} // namespace paneo
