#pragma once

#include <QList>
#include <QString>
#include <memory>

class TrackingEvent;
class TrackingProvider;

// The analytics fan-out: every event goes to each registered provider.
// Main thread only.
namespace Track {

// Starts each provider with the user identifier, then keeps it. A provider equal
// to one already registered (same identifier and secret) is started again but
// stays one entry.
void registerProviders(const QList<std::shared_ptr<TrackingProvider>> &providers, const QString &userIdentifier);
void trackEvent(const TrackingEvent &event);
void trackEvent(const QString &name);

} // namespace Track
