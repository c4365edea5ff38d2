#pragma once

#include "placement/QuickAction.h"

#include <QWidget>
#include <optional>

class QCheckBox;
class QLabel;

namespace paneo {

// One quick action in the settings window: icon, title, subtitle and a switch
// that shows or hides the action on the main window and tells the changes
// (none: nobody is told).
class QuickActionsView : public QWidget
{
    Q_OBJECT

public:
    explicit QuickActionsView(QuickActionChanges *changes, QWidget *parent = nullptr);

    std::optional<QuickAction> action() const { return m_action; }
    virtual void setAction(QuickAction action);

    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subtitleLabel() const { return m_subtitleLabel; }
    QLabel *iconView() const { return m_iconView; }
    QCheckBox *hiddenFromMainScreenSwitch() const { return m_switch; }

protected:
    void onSwitch();

private:
    QLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QLabel *m_iconView;
    QCheckBox *m_switch;
    QuickActionChanges *const m_changes;
    std::optional<QuickAction> m_action;
};

} // namespace paneo
