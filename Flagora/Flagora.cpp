#include "Flagora.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QMutex>

Q_LOGGING_CATEGORY(lcFlagora, "paneo.flagora", QtInfoMsg)

struct Flagora::Private {
    mutable QMutex mutex;
    QMap<QString, std::shared_ptr<AnyFeature>> features;
    std::shared_ptr<FeatureStoreProvider> store;

    std::shared_ptr<Feature> lookup(const QString &key) const
    {
        QMutexLocker locker(&mutex);
        return std::dynamic_pointer_cast<Feature>(features.value(key));
    }
};

Flagora::Flagora(const QList<std::shared_ptr<AnyFeature>> &features,
                 std::shared_ptr<FeatureStoreProvider> featureStoreProvider)
    : d(std::make_shared<Private>())
{
    d->store = std::move(featureStoreProvider);
    for (const auto &feature : features) {
        try {
            add(feature);
        } catch (const FeatureContainerError &error) {
            qCWarning(lcFlagora).noquote() << "Skipping a feature:" << error.description();
        }
    }
}

Flagora::~Flagora() = default;

QList<std::shared_ptr<AnyFeature>> Flagora::allFeatures() const
{
    QMutexLocker locker(&d->mutex);
    return d->features.values(); // QMap keeps its keys sorted
}

QMap<QString, std::shared_ptr<AnyFeature>> Flagora::features() const
{
    QMutexLocker locker(&d->mutex);
    return d->features;
}

bool Flagora::add(const std::shared_ptr<AnyFeature> &feature)
{
    QMutexLocker locker(&d->mutex);
    const QString key = feature->key();
    if (key.isEmpty())
        throw FeatureContainerError::featureKeyIsEmpty();
    if (d->features.contains(key))
        throw FeatureContainerError::featureAlreadyExists(key);

    const auto concrete = std::dynamic_pointer_cast<Feature>(feature);
    if (const std::optional<FeatureAttributes> record = d->store->load(key)) {
        feature->setState(record->state);
        if (concrete)
            concrete->setDefaultState(record->defaultValue);
    }
    d->features.insert(key, feature);

    if (concrete) {
        const std::weak_ptr<Private> container = d;
        concrete->setDidChangeStateHandler([container](Feature &changed) {
            if (const auto alive = container.lock())
                alive->store->save({changed.state(), changed.defaultState()}, changed.key());
        });
    }
    return true;
}

bool Flagora::add(const QList<std::shared_ptr<AnyFeature>> &features)
{
    for (const auto &feature : features)
        add(feature);
    return true;
}

void Flagora::remove(const std::shared_ptr<Feature> &feature)
{
    QMutexLocker locker(&d->mutex);
    d->features.remove(feature->key());
}

std::shared_ptr<Feature> Flagora::feature(const QString &key) const
{
    if (auto found = d->lookup(key))
        return found;
    throw FeatureContainerError::noFeatureFound(key);
}

bool Flagora::isEnabled(const QString &key) const
{
    const auto found = d->lookup(key);
    return found && found->isEnabled();
}

void Flagora::update(const Fetch &fetch, std::function<void()> completion)
{
    // The result may arrive on any thread; the flags change on the main thread
    // only, where their readers are.
    fetch([d = d, completion = std::move(completion)](const RemoteFeatureFlagProvider::Values &values) {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [d, completion, values] {
            for (auto it = values.cbegin(); it != values.cend(); ++it) {
                const auto feature = d->lookup(it.key());
                if (!feature)
                    continue;
                feature->setDefaultState(it.value());
                d->store->save({FeatureState::Default, it.value()}, it.key());
            }
            if (completion)
                completion();
        });
    });
}
