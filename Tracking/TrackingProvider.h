#pragma once

#include <QString>

class TrackingEvent;

// One analytics service. Providers with the same identifier and secret are the same provider.
class TrackingProvider
{
public:
    virtual ~TrackingProvider() = default;
    virtual QString identifier() const = 0;
    virtual QString secret() const = 0;
    virtual void start(const QString &userIdentifier) = 0;
    virtual void track(const TrackingEvent &event) = 0;
    virtual void track(const QString &eventName) = 0;
};
