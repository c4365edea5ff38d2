/*
 * Maps each Icon to an SVG in the resources and draws it into a pixmap. symbolImage reads the SVG
 * and sizes it from its view box and the configuration's point size. It renders the primary layer
 * and any secondary layer separately, colours each from the configuration's palette, stacks them
 * and can tint the whole. tint keeps every pixel's alpha and replaces its colour, so the
 * transparent background stays transparent.
 */
#include "drawing/Icon.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>
#include <QSvgRenderer>
#include <array>

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

namespace {

// Indexed by the Icon value, so the entries must keep the enum's order and count. at() throws for
// a value outside the array.
constexpr std::array<const char16_t *, iconCount> kNames = {
    u"rectangle.righthalf.inset.filled.arrow.right",
    u"rectangle.lefthalf.inset.filled.arrow.left",
    u"dock.arrow.down.rectangle",
    u"dock.arrow.up.rectangle",
    u"display",
    u"tv",
    u"4k.tv",
    u"gearshape",
    u"switch.2",
    u"square.grid.3x2.fill",
    u"rectangle.3.group",
    u"star",
    u"star.fill",
    u"square.fill.and.line.vertical.and.square.fill",
    u"rectangle.split.3x1",
    u"rectangle.split.1x2",
    u"info.circle",
    u"power",
    u"sidebar.squares.right",
    u"record.circle.fill",
    u"lock.fill",
    u"trash",
    u"cart",
    u"arrow.triangle.2.circlepath",
    u"command",
    u"ellipsis.bubble",
    u"icloud.and.arrow.up",
    u"arrow.clockwise.icloud",
    u"xmark.icloud",
    u"link.icloud",
    u"questionmark.circle",
    u"wrench.and.screwdriver",
    u"key",
    u"star.bubble",
    u"pin",
    u"pin.slash",
    u"display.2",
    u"exclamationmark.triangle",
    u"photo",
    u"keyboard",
    u"move_previous_ico",
    u"move_next_ico",
    u"center_ico",
    u"maximize_ico",
    u"increase_ico",
    u"decrease_ico",
    u"screen_sizes_ico",
    u"screen_sizes_arrow_ico",
    u"focus_ico",
};

// Icons from this index on are pictures rather than symbols.
constexpr int kFirstPicture = 40;

// The symbol's SVG with only one of its parts shown: layered symbols keep
// their secondary part in <g id="secondary">, everything else is primary.
QByteArray layer(const QByteArray &svg, bool secondary)
{
    // Without a secondary group, the primary layer is the whole SVG and the secondary layer is
    // empty, which symbolImage takes as no second pass.
    const QByteArray group = "<g id=\"secondary\"";
    if (!svg.contains(group))
        return secondary ? QByteArray() : svg;
    QByteArray result = svg;
    if (secondary) {
        result.replace("<g id=\"primary\"", "<g id=\"primary\" display=\"none\"");
    } else {
        result.replace(group, QByteArray(group + " display=\"none\""));
    }
    return result;
}

QImage render(const QByteArray &svg, QSize pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    // The image starts transparent so that only the pixels the SVG paints carry alpha for tint to
    // colour.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svg);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// Paints the colour over the image's own pixels only.
void tint(QImage &image, const QColor &color)
{
    QPainter painter(&image);
    // SourceIn takes the colour from the fill and the alpha from the image, so a half-transparent
    // pixel stays half-transparent in the new colour.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
}

SymbolConfiguration makePaletteConfiguration()
{
    const QColor text = QApplication::palette().color(QPalette::Text);
    QColor half = text;
    half.setAlphaF(text.alphaF() * 0.5f);
    return {16, {text, half}};
}

} // namespace

QString iconName(Icon icon)
{
    return QString::fromUtf16(kNames.at(std::size_t(icon)));
}

bool isSymbol(Icon icon)
{
    return int(icon) < kFirstPicture;
}

QString iconResourcePath(Icon icon)
{
    return u":/icons/"_s % iconName(icon) % u".svg"_s;
}

const SymbolConfiguration &paletteConfiguration()
{
    // The colours are read once, from the application palette at the first call.
    static const SymbolConfiguration configuration = makePaletteConfiguration();
    return configuration;
}

const SymbolConfiguration &largeSymbolConfiguration()
{
    static const SymbolConfiguration configuration{44, {}};
    return configuration;
}

const SymbolConfiguration &mediumSymbolConfiguration()
{
    static const SymbolConfiguration configuration{32, {}};
    return configuration;
}

QPixmap symbolImage(const SymbolConfiguration &configuration, const std::optional<QColor> &tintColor, Icon icon)
{
    QFile file(iconResourcePath(icon));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("symbolImage: no icon named %s", qUtf8Printable(iconName(icon)));
    const QByteArray svg = file.readAll();
    const QSizeF viewBox = QSvgRenderer(svg).viewBoxF().size();
    if (viewBox.isEmpty())
        qFatal("symbolImage: icon %s cannot be drawn", qUtf8Printable(iconName(icon)));

    // Without an application object, the pixel ratio is taken as 1.
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The height is the point size and the width follows the view box. A point size of 16 and a 20
    // x 10 view box give 32 x 16 points, which at ratio 2 is a 64 x 32 pixel image.
    const QSizeF points(configuration.pointSize * viewBox.width() / viewBox.height(), configuration.pointSize);
    const QSize pixels = (points * ratio).toSize();

    QImage image = render(layer(svg, false), pixels);
    if (!configuration.palette.isEmpty())
        tint(image, configuration.palette.first());
    if (const QByteArray secondary = layer(svg, true); !secondary.isEmpty()) {
        QImage second = render(secondary, pixels);
        // The secondary colour falls back to the primary colour, then to black when the palette is
        // empty.
        tint(second, configuration.palette.value(1, configuration.palette.value(0, Qt::black)));
        QPainter(&image).drawImage(0, 0, second);
    }
    if (tintColor)
        tint(image, *tintColor);

    // The ratio makes the pixmap lay out at its size in points.
    image.setDevicePixelRatio(ratio);
    return QPixmap::fromImage(image);
}

QPixmap tintedPixmap(const QIcon &icon, QSize size, qreal devicePixelRatio, const QColor &color)
{
    QImage image = icon.pixmap(size, devicePixelRatio).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    tint(image, color);
    return QPixmap::fromImage(image);
}

QImage bundleImage(const QString &name)
{
    // Tries :/images before :/icons, and PNG before SVG within each; the first file that exists
    // wins.
    for (const QString &folder : {u":/images/"_s, u":/icons/"_s}) {
        for (const QString &suffix : {u".png"_s, u".svg"_s}) {
            if (const QString path = folder % name % suffix; QFile::exists(path))
                return QImage(path);
        }
    }
    return {};
}

} // namespace paneo::ui
