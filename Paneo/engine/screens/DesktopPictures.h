#pragma once

#include <QImage>
#include <QSizeF>
#include <QUrl>
#include <functional>
#include <optional>

class QColor;
class QObject;
class QPainter;
class QRectF;

namespace paneo {

struct ScreenInfo;

// Pictures of the displays for the previews: the desktop background of a
// screen, or a picture file the user chose. The work runs on a worker
// thread; the completion runs once on the main thread, in a later turn of
// the event loop, unless the context object is gone by then.
namespace DesktopPictures {

using Completion = std::function<void(const std::optional<QImage> &image)>;

// The root window's background pixmap (_XROOTPMAP_ID, else ESETROOT_PMAP_ID)
// cut to the screen, scaled to cover the size (unscaled without one).
// None when no background pixmap is set. Other windows are never copied.
void captureDesktopImage(const ScreenInfo &screen, const std::optional<QSizeF> &size, QObject *context,
                         Completion completion);

// The picture at the location scaled to cover the size; none without a
// location, for a file that is no picture, or without a positive size.
void fetchWallpaperImage(const ScreenInfo &screen, const std::optional<QUrl> &location,
                         const std::optional<QSizeF> &size, QObject *context, Completion completion);

// The image scaled to fit the box, keeping its proportions; a null image
// when the image or the box is empty.
QImage resized(const QImage &image, qreal width, qreal height);

// The smallest size of the image's proportions that covers the target,
// rounded down; none when either size is empty.
std::optional<QSize> coverSize(const QSizeF &image, const QSizeF &target);

// Fills the rounded rectangle in the painter's brush colour, then makes black current.
bool drawRoundedRect(QPainter &painter, const QRectF &rect, qreal radius);

// Draws the image's shape in the colour: the colour stays where the image is opaque.
bool draw(QPainter &painter, const QImage &image, const QRectF &rect, const QColor &fillColor);

} // namespace DesktopPictures

} // namespace paneo
