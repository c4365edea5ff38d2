#include "FeatureStore.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <SettingsFile.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

QByteArray FeatureAttributes::toJson() const
{
    const QJsonObject object{
        {u"state"_s, static_cast<int>(state)},
        {u"defaultValue"_s, defaultValue},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<FeatureAttributes> FeatureAttributes::fromJson(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue state = object.value(u"state"_s);
    const QJsonValue defaultValue = object.value(u"defaultValue"_s);
    if (!state.isDouble() || !defaultValue.isBool())
        return std::nullopt;
    // Range-checked before the conversion: a double beyond qint64 (1e300)
    // has no integer value, and converting it is undefined.
    constexpr double exactIntegers = 9007199254740992.0; // 2^53
    const double number = state.toDouble();
    if (!std::isfinite(number) || std::abs(number) > exactIntegers || number != std::trunc(number))
        return std::nullopt;
    const std::optional<FeatureState> featureState = featureStateFromInt(static_cast<qint64>(number));
    if (!featureState)
        return std::nullopt;
    return FeatureAttributes{*featureState, defaultValue.toBool()};
}

namespace {

std::unique_ptr<QSettings> openSettings(const QString &path)
{
    if (path.isEmpty())
        return std::make_unique<QSettings>(paneo::platform::settingsFilePath(), QSettings::IniFormat);
    return std::make_unique<QSettings>(path, QSettings::IniFormat);
}

} // namespace

UserDefaultsFeatureStore::UserDefaultsFeatureStore(QString settingsPath)
    : m_settingsPath(std::move(settingsPath))
{
}

std::optional<FeatureAttributes> UserDefaultsFeatureStore::load(const QString &key)
{
    const QVariant value = openSettings(m_settingsPath)->value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return FeatureAttributes::fromJson(value.toByteArray());
}

void UserDefaultsFeatureStore::save(const FeatureAttributes &attributes, const QString &key)
{
    openSettings(m_settingsPath)->setValue(key, attributes.toJson());
}

std::optional<FeatureAttributes> InMemoryFeatureStore::load(const QString &key)
{
    QMutexLocker locker(&m_mutex);
    const auto it = m_featureAttributes.constFind(key);
    if (it == m_featureAttributes.cend())
        return std::nullopt;
    return *it;
}

void InMemoryFeatureStore::save(const FeatureAttributes &attributes, const QString &key)
{
    QMutexLocker locker(&m_mutex);
    m_featureAttributes.insert(key, attributes);
}

QHash<QString, FeatureAttributes> InMemoryFeatureStore::featureAttributes() const
{
    QMutexLocker locker(&m_mutex);
    return m_featureAttributes;
}

namespace FeatureStore {

std::shared_ptr<UserDefaultsFeatureStore> userDefaults()
{
    static const auto store = std::make_shared<UserDefaultsFeatureStore>();
    return store;
}

std::shared_ptr<InMemoryFeatureStore> inMemory()
{
    static const auto store = std::make_shared<InMemoryFeatureStore>();
    return store;
}

} // namespace FeatureStore
