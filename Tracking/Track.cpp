#include "Track.h"

#include "TrackingCategory.h"
#include "TrackingProvider.h"

#include <algorithm>
#include <vector>

using namespace Qt::Literals::StringLiterals;

QString trackingCategoryRawValue(TrackingCategory category)
{
    switch (category) {
    case TrackingCategory::Preferences:
        return u"[Preferences]"_s;
    case TrackingCategory::UserAction:
        return u"[User Action]"_s;
    }
    Q_UNREACHABLE();
    return {};
}

std::optional<TrackingCategory> trackingCategoryFromRawValue(const QString &rawValue)
{
    for (const TrackingCategory category : {TrackingCategory::Preferences, TrackingCategory::UserAction}) {
        if (trackingCategoryRawValue(category) == rawValue)
            return category;
    }
    return std::nullopt;
}

namespace Track {

namespace {

std::vector<std::shared_ptr<TrackingProvider>> &registry()
{
    static std::vector<std::shared_ptr<TrackingProvider>> providers;
    return providers;
}

bool sameProvider(const TrackingProvider &a, const TrackingProvider &b)
{
    return a.identifier() == b.identifier() && a.secret() == b.secret();
}

template<typename Call>
void forEachProvider(Call call)
{
    const auto providers = registry(); // a provider may register others while tracking
    for (const auto &provider : providers)
        call(*provider);
}

} // namespace

void registerProviders(const QList<std::shared_ptr<TrackingProvider>> &providers, const QString &userIdentifier)
{
    for (const auto &provider : providers) {
        provider->start(userIdentifier);
        auto &registered = registry();
        const bool known = std::any_of(registered.cbegin(), registered.cend(),
                                       [&](const auto &other) { return sameProvider(*other, *provider); });
        if (!known)
            registered.push_back(provider);
    }
}

void trackEvent(const TrackingEvent &event)
{
    forEachProvider([&event](TrackingProvider &provider) { provider.track(event); });
}

void trackEvent(const QString &name)
{
    forEachProvider([&name](TrackingProvider &provider) { provider.track(name); });
}

} // namespace Track
