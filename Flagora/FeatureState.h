#pragma once

#include <QString>
#include <optional>

class QDebug;

// The overriding state of a feature. The integer values are also its JSON form.
enum class FeatureState : int {
    Default = 0,
    On = 1,
    Off = 2,
};

// Only 0, 1 and 2 are feature states.
std::optional<FeatureState> featureStateFromInt(qint64 value);
QString featureStateDebugText(FeatureState state);
QDebug operator<<(QDebug debug, FeatureState state);
