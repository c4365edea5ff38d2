#include "FeatureState.h"

#include <QDebug>

using namespace Qt::Literals::StringLiterals;

std::optional<FeatureState> featureStateFromInt(qint64 value)
{
    switch (value) {
    case 0:
        return FeatureState::Default;
    case 1:
        return FeatureState::On;
    case 2:
        return FeatureState::Off;
    }
    return std::nullopt;
}

QString featureStateDebugText(FeatureState state)
{
    switch (state) {
    case FeatureState::Default:
        return u"Default"_s;
    case FeatureState::On:
        return u"On"_s;
    case FeatureState::Off:
        return u"Off"_s;
    }
    Q_UNREACHABLE();
    return {};
}

QDebug operator<<(QDebug debug, FeatureState state)
{
    QDebugStateSaver saver(debug);
    debug.noquote() << featureStateDebugText(state);
    return debug;
}
