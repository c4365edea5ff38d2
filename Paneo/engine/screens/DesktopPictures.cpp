#include "screens/DesktopPictures.h"

#include "EngineLog.h"
#include "screens/ScreenInfo.h"

#include <x11/XConnection.h>
#include <x11/XProperty.h>
#include <x11/XReply.h>

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>
#include <QtConcurrent>
#include <cmath>
#include <cstring>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo::DesktopPictures {

namespace {

enum class Level { none, warning, error };

// A worker's answer; its message is logged on the main thread.
struct Result {
    std::optional<QImage> image;
    Level level = Level::none;
    QString message;
};

void deliver(QObject *context, std::function<Result()> work, Completion completion)
{
    auto *watcher = new QFutureWatcher<Result>(context ? context : QCoreApplication::instance());
    QObject::connect(watcher, &QFutureWatcher<Result>::finished, watcher, [watcher, completion] {
        const Result result = watcher->result();
        watcher->deleteLater();
        if (result.level == Level::error)
            Log::error(lcScreens, result.message);
        else if (result.level == Level::warning)
            Log::warning(lcScreens, result.message);
        completion(result.image);
    });
    watcher->setFuture(QtConcurrent::run(std::move(work)));
}

std::optional<QImage> scaledToCover(const QImage &image, const std::optional<QSizeF> &size)
{
    if (!size)
        return image;
    const auto cover = coverSize(image.size(), *size);
    if (!cover)
        return std::nullopt;
    QImage scaled = resized(image, cover->width(), cover->height());
    if (scaled.isNull())
        return std::nullopt;
    return scaled;
}

// Atoms are the same on every connection to a server, so the worker's own
// connection can use the ones the main connection interned.
struct BackgroundAtoms {
    xcb_atom_t xrootpmapId = XCB_ATOM_NONE;
    xcb_atom_t esetrootPmapId = XCB_ATOM_NONE;
};

xcb_pixmap_t rootPixmap(xcb_connection_t *c, xcb_window_t root, const BackgroundAtoms &atoms)
{
    for (const xcb_atom_t property : {atoms.xrootpmapId, atoms.esetrootPmapId}) {
        if (property == XCB_ATOM_NONE)
            continue;
        const x11::PropertyReply reply(c, x11::requestProperty(c, root, property, XCB_ATOM_PIXMAP, 1));
        if (const auto pixmap = reply.cardinal(); pixmap && *pixmap != XCB_PIXMAP_NONE)
            return *pixmap;
    }
    return XCB_PIXMAP_NONE;
}

int bitsPerPixel(xcb_connection_t *c, uint8_t depth)
{
    const xcb_setup_t *setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    }
    return 0;
}

// Reads a rectangle of a 24- or 32-bit pixmap as an RGB32 image.
QImage pixmapImage(xcb_connection_t *c, xcb_pixmap_t pixmap, const QRect &rect, uint8_t depth)
{
    const x11::XReply<xcb_get_image_reply_t> reply{xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, int16_t(rect.x()), int16_t(rect.y()),
                      uint16_t(rect.width()), uint16_t(rect.height()), ~0u),
        nullptr)};
    if (!reply || (depth != 24 && depth != 32) || bitsPerPixel(c, depth) != 32
        || xcb_get_setup(c)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return {};
    const qsizetype stride = qsizetype(rect.width()) * 4;
    if (xcb_get_image_data_length(reply.get()) < stride * rect.height())
        return {};
    QImage image(rect.size(), QImage::Format_RGB32);
    const uint8_t *data = xcb_get_image_data(reply.get());
    for (int y = 0; y < rect.height(); ++y)
        std::memcpy(image.scanLine(y), data + y * stride, size_t(stride));
    return image;
}

Result captureRootBackground(const QByteArray &displayName, const BackgroundAtoms &atoms, const QRect &frame,
                             const QString &screenName)
{
    xcb_connection_t *c = xcb_connect(displayName.constData(), nullptr);
    const auto disconnect = qScopeGuard([c] { xcb_disconnect(c); });
    if (xcb_connection_has_error(c))
        return {std::nullopt, Level::error, u"Could not connect to the X display for the desktop image"_s};
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_pixmap_t pixmap = rootPixmap(c, root, atoms);
    if (pixmap == XCB_PIXMAP_NONE)
        return {std::nullopt, Level::error, u"Could not fetch root pixmap with desktop image"_s};

    const x11::XReply<xcb_get_geometry_reply_t> geometry{
        xcb_get_geometry_reply(c, xcb_get_geometry(c, pixmap), nullptr)};
    QImage image;
    if (geometry && geometry->width > 0 && geometry->height > 0) {
        const QRect bounds(0, 0, geometry->width, geometry->height);
        if (bounds.contains(frame)) {
            image = pixmapImage(c, pixmap, frame, geometry->depth);
        } else if (const QImage tile = pixmapImage(c, pixmap, bounds, geometry->depth); !tile.isNull()) {
            // A background smaller than the root repeats from the root's origin.
            image = QImage(frame.size(), QImage::Format_RGB32);
            QPainter painter(&image);
            painter.setBrushOrigin(-frame.topLeft());
            painter.fillRect(image.rect(), QBrush(tile));
        }
    }
    if (image.isNull())
        return {std::nullopt, Level::warning, u"Could not make image for screen "_s + screenName};
    return {image, Level::none, {}};
}

} // namespace

void captureDesktopImage(const ScreenInfo &screen, const std::optional<QSizeF> &size, QObject *context,
                         Completion completion)
{
    const x11::XConnection *connection = x11::XConnection::instance();
    const QByteArray displayName = connection->displayName();
    const BackgroundAtoms atoms{connection->atoms().xrootpmapId, connection->atoms().esetrootPmapId};
    const QRect frame = screen.frame;
    const QString name = screen.localizedName;
    deliver(
        context,
        [displayName, atoms, frame, name, size] {
            Result result = captureRootBackground(displayName, atoms, frame, name);
            if (result.image)
                result.image = scaledToCover(*result.image, size);
            return result;
        },
        std::move(completion));
}

void fetchWallpaperImage(const ScreenInfo &, const std::optional<QUrl> &location, const std::optional<QSizeF> &size,
                         QObject *context, Completion completion)
{
    if (!size || size->width() <= 0 || size->height() <= 0) {
        QMetaObject::invokeMethod(
            context ? context : QCoreApplication::instance(),
            [completion] {
                Log::warning(lcScreens, u"Specified size is less than 0"_s);
                completion(std::nullopt);
            },
            Qt::QueuedConnection);
        return;
    }
    deliver(
        context,
        [location, size]() -> Result {
            if (!location || !location->isLocalFile())
                return {};
            QImageReader reader(location->toLocalFile());
            const QImage image = reader.read();
            if (image.isNull())
                return {};
            return {scaledToCover(image, size), Level::none, {}};
        },
        std::move(completion));
}

std::optional<QSize> coverSize(const QSizeF &image, const QSizeF &target)
{
    if (image.width() <= 0 || image.height() <= 0 || target.width() <= 0 || target.height() <= 0)
        return std::nullopt;
    const qreal scale = std::max(target.width() / image.width(), target.height() / image.height());
    // Absorbs the rounding error of the division before rounding down.
    constexpr qreal epsilon = 1e-9;
    const QSize cover(int(std::floor(image.width() * scale + epsilon)), int(std::floor(image.height() * scale + epsilon)));
    if (cover.isEmpty())
        return std::nullopt;
    return cover;
}

QImage resized(const QImage &image, qreal width, qreal height)
{
    if (image.isNull() || width <= 0 || height <= 0)
        return {};
    const qreal ratio = std::min(width / image.width(), height / image.height());
    const QSize size(qRound(image.width() * ratio), qRound(image.height() * ratio));
    if (size.isEmpty())
        return {};
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool drawRoundedRect(QPainter &painter, const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    painter.fillPath(path, painter.brush());
    painter.setBrush(Qt::black);
    painter.setPen(Qt::black);
    return true;
}

bool draw(QPainter &painter, const QImage &image, const QRectF &rect, const QColor &fillColor)
{
    // Colour first, then keep it only where the image is opaque; done on a
    // layer of its own so the destination-in step leaves the rest alone.
    QImage layer(rect.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(fillColor);
    QPainter layerPainter(&layer);
    layerPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    layerPainter.drawImage(layer.rect(), image);
    layerPainter.end();
    painter.drawImage(rect, layer);
    return true;
}

} // namespace paneo::DesktopPictures
