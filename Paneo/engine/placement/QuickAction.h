#pragma once

#include <QIcon>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace paneo {

// The one-click window commands of the main window, each with its texts, icon,
// shortcut name and the setting that hides it from the main window.
class QuickAction
{
public:
    enum Case {
        previousDisplay,
        nextDisplay,
        center,
        maximize,
        increase,
        decrease,
        predefinedSizes,
        focus,
    };

    constexpr QuickAction(Case value) : m_case(value) {}
    // None for a raw value outside 0...7.
    static std::optional<QuickAction> fromRawValue(int rawValue);
    constexpr int rawValue() const { return m_case; }
    constexpr Case value() const { return m_case; }

    QString title() const;
    QString subtitle() const;
    QString iconName() const;
    QIcon icon() const;
    // The name of its global shortcut; empty for predefinedSizes, which has none.
    QString key() const;
    // Where its hidden setting lives: the key, or "predefinedSizes" for the
    // action without one (the settings domain has no empty key).
    QString hiddenSettingKey() const;

    bool isHiddenFromMainScreen() const;
    void setHiddenFromMainScreen(bool hidden) const;

    // What the main window offers, in order; increase and decrease are not offered.
    static const QList<QuickAction> &mainScreenActions();

    friend constexpr bool operator==(QuickAction, QuickAction) = default;

private:
    Case m_case;
};

inline size_t qHash(QuickAction action, size_t seed = 0)
{
    return ::qHash(action.rawValue(), seed);
}

// Says that a hidden setting changed through a settings row. The shell hands
// its one instance to the settings rows and the main window.
class QuickActionChanges : public QObject
{
    Q_OBJECT

public:
    static QuickActionChanges *shared();

    using QObject::QObject;

Q_SIGNALS:
    void changed();
};

} // namespace paneo
