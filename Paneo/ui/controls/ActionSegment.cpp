/*
 * Fills the buttons of a button group as quick action segments: icon, tooltip with the global
 * shortcut read by the action's key, fixed width and id.
 */
#include "controls/ActionSegment.h"

#include "drawing/Icon.h"

#include <KeyboardShortcuts.h>

#include <QAbstractButton>
#include <QButtonGroup>

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

QString actionSegmentToolTip(QuickAction action)
{
    const std::optional<KeyboardShortcuts::Shortcut> shortcut =
        KeyboardShortcuts::getShortcut(KeyboardShortcuts::Name(action.key()));
    // No shortcut is recorded for the action's key, so the tooltip is the title alone.
    if (!shortcut)
        return action.title();
    return action.title() + u" | "_s + shortcut->description();
}

void setActionSegment(QButtonGroup *segments, int index, QuickAction action)
{
    const QList<QAbstractButton *> buttons = segments->buttons();
    // An index outside the group ends the program through qFatal rather than returning.
    if (index < 0 || index >= buttons.size())
        qFatal("setActionSegment: no segment %d", index);
    QAbstractButton *segment = buttons[index];
    // Tinted with the ButtonText colour at the segment's icon size and device pixel ratio.
    segment->setIcon(QIcon(tintedPixmap(action.icon(), segment->iconSize(), segment->devicePixelRatioF(),
                                        segment->palette().color(QPalette::ButtonText))));
    segment->setToolTip(actionSegmentToolTip(action));
    segment->setFixedWidth(18);
    // The group then identifies this button by the action's raw value.
    segments->setId(segment, action.rawValue());
}

} // namespace paneo::ui
