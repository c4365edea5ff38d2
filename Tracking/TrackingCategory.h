#pragma once

#include <QString>
#include <optional>

enum class TrackingCategory {
    Preferences, // "[Preferences]"
    UserAction,  // "[User Action]"
};

QString trackingCategoryRawValue(TrackingCategory category);
std::optional<TrackingCategory> trackingCategoryFromRawValue(const QString &rawValue);
