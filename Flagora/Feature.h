#pragma once

#include "FeatureState.h"

#include <QString>
#include <atomic>
#include <functional>
#include <optional>

// What the container holds: a named switch with a default and an overriding state.
class AnyFeature
{
public:
    virtual ~AnyFeature() = default;

    virtual QString key() const = 0;
    virtual QString title() const = 0;
    virtual QString featureDescription() const = 0;
    virtual bool isEnabled() const = 0;
    virtual bool defaultState() const = 0;
    virtual FeatureState state() const = 0;
    virtual void setState(FeatureState state) = 0;
    virtual bool requiresRestart() const = 0;
    virtual bool isLocal() const = 0;

    // Changes the state in place; observers hear of it once, when the change ends.
    void modifyState(const std::function<void(FeatureState &)> &change)
    {
        FeatureState value = state();
        change(value);
        setState(value);
    }
};

// A feature flag. Shared by reference (std::shared_ptr) and compared by identity.
class Feature : public AnyFeature
{
public:
    enum class StateColor {
        SystemGreen,  // enabled, as by default
        SystemOrange, // overridden against its default
        SystemGray,   // disabled, as by default
    };

    using ChangeHandler = std::function<void(Feature &)>;

    Feature(QString key, bool defaultState, std::optional<QString> title = std::nullopt,
            QString featureDescription = {}, bool requiresRestart = false, bool isLocal = false);

    QString key() const override { return m_key; }
    QString title() const override { return m_title; }
    QString featureDescription() const override { return m_featureDescription; }
    bool requiresRestart() const override { return m_requiresRestart; }
    bool isLocal() const override { return m_isLocal; }

    bool isEnabled() const override;
    bool defaultState() const override { return m_defaultState; }
    FeatureState state() const override { return m_state; }
    // Calls the change handler on every write, also when the value stays the same.
    void setState(FeatureState state) override;

    QString stateTitle() const;
    StateColor stateColor() const;

    ChangeHandler didChangeStateHandler() const { return m_didChangeStateHandler; }
    void setDidChangeStateHandler(ChangeHandler handler) { m_didChangeStateHandler = std::move(handler); }

    // Writes the default state without telling the change handler.
    void setDefaultState(bool defaultState) { m_defaultState = defaultState; }

private:
    const QString m_key;
    const QString m_title;
    const QString m_featureDescription;
    const bool m_requiresRestart;
    const bool m_isLocal;
    std::atomic<FeatureState> m_state = FeatureState::Default;
    ChangeHandler m_didChangeStateHandler;
    std::atomic<bool> m_defaultState;
};
