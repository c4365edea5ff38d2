#include "screens/DisplayConfiguration.h"

#include "EngineLog.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int maximumInt = std::numeric_limits<int>::max();

// A whole number within [minimum, maximum]; otherwise none and the reason.
std::optional<int> integer(const QJsonValue &value, const QString &key, int minimum, int maximum, QString *error)
{
    const double number = value.toDouble();
    if (!value.isDouble() || number != std::trunc(number)) {
        *error = value.isUndefined() ? u"The key \"%1\" is missing."_s.arg(key)
                                     : u"The value of \"%1\" is not a whole number."_s.arg(key);
        return std::nullopt;
    }
    if (number < minimum || number > maximum) {
        *error = u"The value of \"%1\" is outside %2...%3."_s.arg(key).arg(minimum).arg(maximum);
        return std::nullopt;
    }
    return int(number);
}

std::optional<DisplayConfiguration> decode(const QByteArray &data, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (!document.isObject()) {
        *error = parseError.error != QJsonParseError::NoError ? parseError.errorString()
                                                              : u"The data is not a JSON object."_s;
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    DisplayConfiguration configuration;
    constexpr int minimumCells = DisplayConfiguration::minimumCells;
    constexpr int maximumCells = DisplayConfiguration::maximumCells;
    const auto columns = integer(object.value(u"columns"_s), u"columns"_s, minimumCells, maximumCells, error);
    const auto rows = columns ? integer(object.value(u"rows"_s), u"rows"_s, minimumCells, maximumCells, error)
                              : std::nullopt;
    const auto gap = rows ? integer(object.value(u"gap"_s), u"gap"_s, 0, DisplayConfiguration::maximumGap, error)
                          : std::nullopt;
    if (!gap)
        return std::nullopt;
    configuration.columns = *columns;
    configuration.rows = *rows;
    configuration.gap = *gap;

    if (const QJsonValue offset = object.value(u"stageManagerOffset"_s); !offset.isUndefined()) {
        if (!offset.isBool()) {
            *error = u"The value of \"stageManagerOffset\" is not true or false."_s;
            return std::nullopt;
        }
        configuration.stageManagerOffset = offset.toBool();
    }
    if (const QJsonValue padding = object.value(u"stageManagerPadding"_s); !padding.isUndefined()) {
        const auto value = integer(padding, u"stageManagerPadding"_s, 0, maximumInt, error);
        if (!value)
            return std::nullopt;
        configuration.stageManagerPadding = *value;
    }
    if (const QJsonValue bookmark = object.value(u"bookmarkData"_s); !bookmark.isUndefined()) {
        const auto bytes = QByteArray::fromBase64Encoding(bookmark.toString().toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bookmark.isString() || !bytes) {
            *error = u"The value of \"bookmarkData\" is not Base64 text."_s;
            return std::nullopt;
        }
        configuration.bookmarkData = *bytes;
    }
    return configuration;
}

} // namespace

std::optional<QByteArray> DisplayConfiguration::encoded() const
{
    QJsonObject object{
        {u"columns"_s, columns},
        {u"rows"_s, rows},
        {u"gap"_s, gap},
        {u"stageManagerOffset"_s, stageManagerOffset},
        {u"stageManagerPadding"_s, stageManagerPadding},
    };
    if (bookmarkData)
        object.insert(u"bookmarkData"_s, QString::fromLatin1(bookmarkData->toBase64()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<DisplayConfiguration> DisplayConfiguration::fromData(const QByteArray &data)
{
    QString error;
    auto configuration = decode(data, &error);
    if (!configuration)
        Log::warning(lcScreens, u"Cannot read a stored display configuration: "_s + error);
    return configuration;
}

} // namespace paneo
