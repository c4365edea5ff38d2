#pragma once

#include "TrackingCategory.h"

#include <QVariantMap>

// An event for the analytics providers. A property may hold no value (an invalid QVariant).
class TrackingEvent
{
public:
    virtual ~TrackingEvent() = default;
    virtual TrackingCategory category() const = 0;
    virtual QString name() const = 0;
    virtual QVariantMap properties() const = 0;
};
