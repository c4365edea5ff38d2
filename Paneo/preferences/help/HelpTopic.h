#pragma once

#include <QString>

namespace paneo {

// The features a help button can explain with a video.
enum class HelpTopic {
    assigningShortcuts,
    basicActions,
    createCustomLayouts,
    distanceBetweenWindows,
    layoutExport,
    importLayouts,
    windowUnderTheMouse,
};

// The topic's text: the identifier of its tutorial and the object name of
// the help buttons that open it.
QString tutorialIdentifier(HelpTopic topic);

} // namespace paneo
