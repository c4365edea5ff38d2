#pragma once

#include <screens/ScreenInfo.h>

#include <QList>
#include <QPoint>
#include <QRect>
#include <functional>
#include <optional>

class QWidget;

namespace paneo {

class AccessibilityElement;
class AppSettingsStream;

// Decides where the widget window goes each time it is shown: centred under
// the mouse and kept inside the usable area of the mouse's screen, or, when
// the window does not follow the mouse, centred on the target window.
class WindgetPresenter
{
public:
    using ScreenList = std::function<QList<ScreenInfo>()>;

    explicit WindgetPresenter(AppSettingsStream *settings, ScreenList screens = {});

    // Moves the widget window for the target; the mouse in root coordinates.
    void placePanel(QWidget *panel, const AccessibilityElement *target, QPoint mouseLocation) const;

    // A shown widget takes a new size (its content switched or its displays
    // changed): its top-left corner stays where it was, moved only as far as
    // needed to keep it inside the usable area when it follows the mouse. One
    // geometry change, so the window never shows the size at the old place.
    void resizePanel(QWidget *panel, QSize size) const;

    // The widget's top-left corner in root pixels. A target frame that could
    // not be read places the widget at the mouse.
    static QPoint origin(QSize widgetSize, const std::optional<QRect> &targetFrame, QPoint mouseLocation,
                         const QList<ScreenInfo> &screens, bool followsMouse);

private:
    AppSettingsStream *m_settings;
    ScreenList m_screens;
};

} // namespace paneo
