/*
 * Shows one quick action as a row: tinted icon, title above a dimmed subtitle, and a switch.
 * setAction stores the action and sets the switch without triggering its handler. Toggling the
 * switch afterwards updates the stored action's hidden flag and emits changed() on the changes
 * object when there is one.
 */
#include "views/QuickActionsView.h"

#include "drawing/Icon.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace paneo {

namespace {

constexpr int iconSize = 24;

} // namespace

QuickActionsView::QuickActionsView(QuickActionChanges *changes, QWidget *parent)
    : QWidget(parent)
    , m_titleLabel(new QLabel(this))
    , m_subtitleLabel(new QLabel(this))
    , m_iconView(new QLabel(this))
    , m_switch(new QCheckBox(this))
    , m_changes(changes)
{
    m_iconView->setFixedSize(iconSize, iconSize);
    // Disabled so the subtitle draws in the palette's dimmer, disabled text colour.
    m_subtitleLabel->setEnabled(false);
    m_switch->setToolTip(tr("Shows action on the main view", "Quick action toggle"));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(m_titleLabel);
    texts->addWidget(m_subtitleLabel);
    auto *row = new QHBoxLayout(this);
    row->addWidget(m_iconView);
    // Stretch 1 gives the texts the spare width, pushing the switch to the right edge.
    row->addLayout(texts, 1);
    row->addWidget(m_switch);

    connect(m_switch, &QCheckBox::toggled, this, &QuickActionsView::onSwitch);
}

void QuickActionsView::setAction(QuickAction action)
{
    m_action = action;
    {
        // Blocking signals keeps this programmatic check from running onSwitch and reporting a
        // change the user did not make.
        const QSignalBlocker blocker(m_switch);
        m_switch->setChecked(!action.isHiddenFromMainScreen());
    }
    m_titleLabel->setText(action.title());
    m_subtitleLabel->setText(action.subtitle());
    // The one-colour picture in the text's colour, so it reads on a light or a dark window.
    m_iconView->setPixmap(
        ui::tintedPixmap(action.icon(), QSize(iconSize, iconSize), devicePixelRatioF(), palette().color(QPalette::WindowText)));
}

void QuickActionsView::onSwitch()
{
    // Before any action is set, toggling changes nothing and nobody is told.
    if (!m_action)
        return;
    m_action->setHiddenFromMainScreen(!m_switch->isChecked());
    if (m_changes)
        Q_EMIT m_changes->changed();
}

} // namespace paneo
