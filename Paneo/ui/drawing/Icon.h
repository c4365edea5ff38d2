#pragma once

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <optional>

namespace paneo::ui {

// The application's icons. Each name is the base name of an SVG of the
// application's resources; the first forty are symbols drawn in one colour
// (layered ones have a secondary part), the last nine the quick-action
// pictures.
enum class Icon {
    moveToPreviousDisplay,  // rectangle.righthalf.inset.filled.arrow.right
    moveToNextDisplay,      // rectangle.lefthalf.inset.filled.arrow.left
    dockDown,
    dockUp,
    display,
    tv,
    tv4k,
    gearshape,
    switches,
    grid,
    appEmblem,
    star,
    starFill,
    slider,
    columns,
    rows,
    info,
    power,
    sidebarSquaresRight,
    record,
    lock,
    trash,
    cart,
    arrowTriangleCirclepath,
    command,
    ellipsisBubble,
    icloudUpload,
    icloudRefresh,
    icloudError,
    icloudLink,
    questionmark,
    wrenchAndScrewdriver,
    key,
    starBubble,
    pin,
    pinSlash,
    display2,
    warning,
    photo,
    keyboard,
    movePrevious,
    moveNext,
    center,
    maximize,
    increase,
    decrease,
    screenSizes,
    screenSizesArrow,
    focus,
};

inline constexpr int iconCount = 49;

QString iconName(Icon icon);
// Whether the icon is a one-colour symbol (as opposed to a picture).
bool isSymbol(Icon icon);
// The icon's SVG in the application's resources.
QString iconResourcePath(Icon icon);

// How a symbol is drawn: its height in points and the colours of its primary
// and secondary parts (none: black, for tinting).
struct SymbolConfiguration {
    qreal pointSize = 16;
    QList<QColor> palette;
};

// The text colour, then the same at half opacity.
const SymbolConfiguration &paletteConfiguration();
const SymbolConfiguration &largeSymbolConfiguration();
const SymbolConfiguration &mediumSymbolConfiguration();

// The symbol drawn at the configuration's size (for the screen's pixel
// ratio); with a tint, only the symbol's own pixels keep the tint colour.
// An icon missing from the resources is a programming error.
QPixmap symbolImage(const SymbolConfiguration &configuration, const std::optional<QColor> &tint, Icon icon);

// A one-colour picture (a quick action's, say) at the size in points for the
// pixel ratio, its own pixels in the colour: it reads on a light or a dark window.
QPixmap tintedPixmap(const QIcon &icon, QSize size, qreal devicePixelRatio, const QColor &color);

// A picture of the application's resources by name ("name.png" or
// "name.svg" under :/images or :/icons); null when there is none.
QImage bundleImage(const QString &name);

} // namespace paneo::ui
