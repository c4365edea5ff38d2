#pragma once

#include "desktop/AppearanceMonitor.h"

#include <QPalette>

namespace paneo::ui {

// The application palette for the desktop's appearance: the palette Qt gives
// when it already is light or dark as asked, else a palette of our own, so
// every window draws its backgrounds and its text from one source.
QPalette paletteFor(AppearanceMonitor::Appearance appearance, const QPalette &given);
QPalette darkPalette();
QPalette lightPalette();

// Sets the application palette for the monitor's appearance now and on each change.
void followAppearance(AppearanceMonitor *monitor);

} // namespace paneo::ui
