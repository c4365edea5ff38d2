#pragma once

#include "placement/QuickAction.h"

#include <QString>

class QButtonGroup;

namespace paneo::ui {

// The quick action's title, then " | " and its global shortcut when one is set.
QString actionSegmentToolTip(QuickAction action);

// Makes the button at the index of the group (in the order they were added)
// a segment for the quick action: its icon in the segment's text colour, the
// tooltip above, 18 points wide, and the action's raw value as its id in the
// group. Called again, it paints the icon in the segment's current colours.
void setActionSegment(QButtonGroup *segments, int index, QuickAction action);

} // namespace paneo::ui
