#include "gridpicker/NamedColor.h"

#include <QPalette>
#include <QWidget>

namespace paneo {

QColor namedColor(NamedColor name, bool dark)
{
    switch (name) {
    case NamedColor::gridColor:
        return dark ? QColor(0xe6, 0xe6, 0xeb) : QColor(0xff, 0xff, 0xff);
    case NamedColor::gridBorderColor:
        return dark ? QColor(0xff, 0xff, 0xff) : QColor(0x1c, 0x1c, 0x1e);
    case NamedColor::windowViewColor:
        return dark ? QColor(0x3a, 0x3a, 0x3c) : QColor(0xf5, 0xf5, 0xf7);
    case NamedColor::windowViewBorderColor:
        return dark ? QColor(0x63, 0x63, 0x66) : QColor(0xc7, 0xc7, 0xcc);
    }
    Q_UNREACHABLE();
    return {};
}

QColor namedColor(NamedColor name, const QWidget *widget)
{
    return namedColor(name, widget->palette().color(QPalette::Window).lightness() < 128);
}

} // namespace paneo
