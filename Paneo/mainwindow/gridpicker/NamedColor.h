#pragma once

#include <QColor>

class QWidget;

namespace paneo {

// The main window's own colours, each with a light and a dark look.
enum class NamedColor { gridColor, gridBorderColor, windowViewColor, windowViewBorderColor };

QColor namedColor(NamedColor name, bool dark);
// The look that suits the widget's palette: dark on a dark window colour.
QColor namedColor(NamedColor name, const QWidget *widget);

} // namespace paneo
