#include "Feature.h"

using namespace Qt::Literals::StringLiterals;

Feature::Feature(QString key, bool defaultState, std::optional<QString> title, QString featureDescription,
                 bool requiresRestart, bool isLocal)
    : m_key(std::move(key))
    , m_title(title.value_or(m_key))
    , m_featureDescription(std::move(featureDescription))
    , m_requiresRestart(requiresRestart)
    , m_isLocal(isLocal)
    , m_defaultState(defaultState)
{
}

bool Feature::isEnabled() const
{
    switch (m_state.load()) {
    case FeatureState::On:
        return true;
    case FeatureState::Off:
        return false;
    case FeatureState::Default:
        break;
    }
    return m_defaultState;
}

void Feature::setState(FeatureState state)
{
    m_state = state;
    if (m_didChangeStateHandler)
        m_didChangeStateHandler(*this);
}

QString Feature::stateTitle() const
{
    return isEnabled() ? u"On"_s : u"Off"_s;
}

Feature::StateColor Feature::stateColor() const
{
    if (isEnabled() != defaultState())
        return StateColor::SystemOrange;
    return isEnabled() ? StateColor::SystemGreen : StateColor::SystemGray;
}
