/*
 * Makes part of a container a drop target for picture files. The container accepts drops, and its
 * drag events are filtered here, so the view answers for positions inside its geometry, which is
 * in the container's coordinates. A drag is accepted when its first valid address has an expected
 * extension. While it is inside, the view paints a dark rounded overlay with a photo symbol. A
 * drop inside calls onDrop with that address.
 */
#include "views/DropView.h"

#include "drawing/Icon.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>

namespace paneo::ui {

DropView::DropView(QWidget *container)
    : QWidget(container)
{
    // A null container aborts the program at construction.
    if (!container)
        qFatal("DropView needs a container");
    // Qt hands drags only to widgets that take mouse events; the container
    // takes them on the view's behalf.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    container->setAcceptDrops(true);
    container->installEventFilter(this);
}

std::optional<QUrl> DropView::droppedFile(const QMimeData *data)
{
    if (!data || !data->hasUrls())
        return std::nullopt;
    for (const QUrl &url : data->urls()) {
        if (url.isValid())
            return url.adjusted(QUrl::NormalizePathSegments);
    }
    return std::nullopt;
}

bool DropView::accepts(const QMimeData *mime) const
{
    const std::optional<QUrl> file = droppedFile(mime);
    // The suffix after the last dot of the path is compared exactly: photo.PNG fails, while
    // archive.tar.png passes as png.
    return file && expectedExt.contains(QFileInfo(file->path()).suffix());
}

bool DropView::eventFilter(QObject *watched, QEvent *event)
{
    // Only the container's events are answered; any other watched object's events pass on
    // untouched.
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::DragEnter: {
        // Taken whenever the data would do, so moves into the view follow;
        // the move right after it answers for the position.
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (!accepts(drag->mimeData())) {
            drag->ignore();
            return false;
        }
        drag->setDropAction(Qt::CopyAction);
        drag->accept();
        setHighlighted(isVisible() && geometry().contains(drag->position().toPoint()));
        return true;
    }
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        const bool inside = isVisible() && geometry().contains(drag->position().toPoint());
        if (inside && accepts(drag->mimeData())) {
            setHighlighted(true);
            drag->setDropAction(Qt::CopyAction);
            // Accepting with the view's rectangle lets Qt keep the answer for moves within it; a
            // move outside it returns here and is refused.
            drag->accept(geometry());
        } else {
            setHighlighted(false);
            drag->ignore();
        }
        // Only moves inside the view are consumed, leaving the rest to the container.
        return inside;
    }
    case QEvent::DragLeave:
        setHighlighted(false);
        return false;
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        setHighlighted(false);
        // A drop outside the view is left to the container's own handling.
        if (!geometry().contains(drop->position().toPoint()))
            return false;
        const std::optional<QUrl> file = droppedFile(drop->mimeData());
        if (!file) {
            drop->ignore();
            // A drop with no usable address is refused but still consumed.
            return true;
        }
        drop->setDropAction(Qt::CopyAction);
        drop->accept();
        if (onDrop)
            onDrop(*file);
        return true;
    }
    default:
        return false;
    }
}

void DropView::setHighlighted(bool highlighted)
{
    // Repaints only when the highlight actually flips.
    if (std::exchange(m_highlighted, highlighted) != highlighted)
        update();
}

void DropView::paintEvent(QPaintEvent *)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect(), 10, 10);
    painter.fillPath(path, QColor(0, 0, 0, 128));
    const QPixmap symbol = symbolImage(mediumSymbolConfiguration(), QColor(Qt::white), Icon::photo);
    const QSizeF size = symbol.deviceIndependentSize();
    // The symbol is centred: a 32-wide symbol in a 200-wide view starts at x = (200 - 32) / 2 =
    // 84.
    painter.drawPixmap(QRectF(QPointF(width() - size.width(), height() - size.height()) / 2, size), symbol,
                       QRectF(symbol.rect()));
}

} // namespace paneo::ui
