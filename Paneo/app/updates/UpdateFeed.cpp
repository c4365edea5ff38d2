/*
 * Parses the update feed JSON and picks the newest allowed release above the current version.
 * Download and page links are kept only when they pass the endpoint check.
 */
#include "updates/UpdateFeed.h"

#include <NetworkPolicy.h>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;
using NetworkingKit::isPermittedEndpoint;

namespace paneo::UpdateFeed {

namespace {

std::optional<UpdateItem> parseRelease(const QJsonObject &object)
{
    UpdateItem item;
    item.displayVersion = object.value(u"version"_s).toString();
    item.version = QVersionNumber::fromString(item.displayVersion);
    // A release whose version text does not parse is dropped entirely.
    if (item.version.isNull())
        return std::nullopt;
    item.channel = object.value(u"channel"_s).toString();
    const QUrl download(object.value(u"url"_s).toString());
    const QByteArray sha256 = object.value(u"sha256"_s).toString().toLower().toLatin1();
    static const QRegularExpression hex(u"^[0-9a-f]{64}$"_s);
    // A package is only taken with a checksum to verify it against.
    if (isPermittedEndpoint(download) && hex.match(QString::fromLatin1(sha256)).hasMatch()) {
        // Without both a permitted address and a 64-digit hex checksum, downloadUrl stays empty,
        // and the updater offers only the page.
        item.downloadUrl = download;
        item.sha256 = sha256;
    }
    const QUrl page(object.value(u"page"_s).toString());
    if (isPermittedEndpoint(page))
        item.pageUrl = page;
    return item;
}

} // namespace

Result bestUpdate(const QByteArray &json, const QVersionNumber &currentVersion, const QSet<QString> &allowedChannels)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    const QJsonValue releases = document.object().value(u"releases"_s);
    // Unparsable JSON or a missing releases array gives valid false. An empty array is valid, with
    // no update.
    if (!releases.isArray())
        return {};
    Result result{true, std::nullopt};
    for (const QJsonValue &value : releases.toArray()) {
        const auto item = parseRelease(value.toObject());
        if (!item || item->version <= currentVersion)
            continue;
        if (!item->channel.isEmpty() && !allowedChannels.contains(item->channel))
            continue;
        // Example: current 1.2 with no extra channels allowed, and releases 1.3, 1.5 on beta and
        // 1.1. 1.1 is not newer and beta is not allowed, so 1.3 is chosen.
        if (!result.update || item->version > result.update->version)
            result.update = item;
    }
    return result;
}

} // namespace paneo::UpdateFeed
