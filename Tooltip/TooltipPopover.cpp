#include "TooltipPopover.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QVBoxLayout>

namespace paneo {

namespace {

constexpr int kArrowLength = 9;
constexpr int kArrowHalfWidth = 9;
constexpr qreal kCornerRadius = 8;

Qt::Edge opposite(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge:
        return Qt::BottomEdge;
    case Qt::BottomEdge:
        return Qt::TopEdge;
    case Qt::LeftEdge:
        return Qt::RightEdge;
    case Qt::RightEdge:
        return Qt::LeftEdge;
    }
    return edge;
}

bool isVertical(Qt::Edge edge)
{
    return edge == Qt::TopEdge || edge == Qt::BottomEdge;
}

// The balloon's top-left corner when it sits on that edge of the anchor.
QPoint placement(const QRect &anchor, QSize size, Qt::Edge edge)
{
    const QPoint centre = anchor.center();
    switch (edge) {
    case Qt::TopEdge:
        return {centre.x() - size.width() / 2, anchor.top() - size.height()};
    case Qt::BottomEdge:
        return {centre.x() - size.width() / 2, anchor.bottom() + 1};
    case Qt::LeftEdge:
        return {anchor.left() - size.width(), centre.y() - size.height() / 2};
    case Qt::RightEdge:
        return {anchor.right() + 1, centre.y() - size.height() / 2};
    }
    return {};
}

} // namespace

TooltipPopover::TooltipPopover(QWidget *content, bool isTransient)
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_content(content)
    , m_isTransient(isTransient)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(content);
}

void TooltipPopover::showRelativeTo(const QRect &anchor, Qt::Edge preferredEdge, const QRect &keepWithin)
{
    // The arrow takes room on the side that faces the anchor.
    auto sizeOn = [this](Qt::Edge edge) {
        QMargins margins;
        switch (edge) {
        case Qt::TopEdge:
            margins.setBottom(kArrowLength);
            break;
        case Qt::BottomEdge:
            margins.setTop(kArrowLength);
            break;
        case Qt::LeftEdge:
            margins.setRight(kArrowLength);
            break;
        case Qt::RightEdge:
            margins.setLeft(kArrowLength);
            break;
        }
        layout()->setContentsMargins(margins);
        layout()->activate();
        return sizeHint();
    };

    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect();
    auto fits = [&](Qt::Edge edge) {
        return available.isEmpty() || available.contains(QRect(placement(anchor, sizeOn(edge), edge), sizeOn(edge)));
    };

    m_edge = preferredEdge;
    if (!fits(preferredEdge) && fits(opposite(preferredEdge)))
        m_edge = opposite(preferredEdge);

    const QSize size = sizeOn(m_edge);
    QPoint topLeft = placement(anchor, size, m_edge);
    if (isVertical(m_edge) && !keepWithin.isEmpty() && size.width() <= keepWithin.width())
        topLeft.setX(std::clamp(topLeft.x(), keepWithin.left(), keepWithin.right() + 1 - size.width()));
    else if (!isVertical(m_edge) && !keepWithin.isEmpty() && size.height() <= keepWithin.height())
        topLeft.setY(std::clamp(topLeft.y(), keepWithin.top(), keepWithin.bottom() + 1 - size.height()));
    if (!available.isEmpty()) {
        if (isVertical(m_edge))
            topLeft.setX(std::clamp(topLeft.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
        else
            topLeft.setY(std::clamp(topLeft.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    }

    const int length = isVertical(m_edge) ? size.width() : size.height();
    const int wanted = isVertical(m_edge) ? anchor.center().x() - topLeft.x() : anchor.center().y() - topLeft.y();
    const int margin = int(kCornerRadius) + kArrowHalfWidth;
    m_arrowCenter = std::clamp(wanted, std::min(margin, length / 2), std::max(length - margin, length / 2));

    resize(size);
    move(topLeft);
    setMask(QRegion(balloonPath().toFillPolygon().toPolygon()));
    show();
    raise();
    update();
}

QPainterPath TooltipPopover::balloonPath() const
{
    QRectF body = rect();
    QPolygonF arrow;
    const qreal c = m_arrowCenter;
    switch (m_edge) {
    case Qt::TopEdge:
        body.setBottom(body.bottom() - kArrowLength);
        arrow << QPointF(c - kArrowHalfWidth, body.bottom()) << QPointF(c, height()) << QPointF(c + kArrowHalfWidth, body.bottom());
        break;
    case Qt::BottomEdge:
        body.setTop(kArrowLength);
        arrow << QPointF(c - kArrowHalfWidth, body.top()) << QPointF(c, 0) << QPointF(c + kArrowHalfWidth, body.top());
        break;
    case Qt::LeftEdge:
        body.setRight(body.right() - kArrowLength);
        arrow << QPointF(body.right(), c - kArrowHalfWidth) << QPointF(width(), c) << QPointF(body.right(), c + kArrowHalfWidth);
        break;
    case Qt::RightEdge:
        body.setLeft(kArrowLength);
        arrow << QPointF(body.left(), c - kArrowHalfWidth) << QPointF(0, c) << QPointF(body.left(), c + kArrowHalfWidth);
        break;
    }
    QPainterPath path;
    path.addRoundedRect(body, kCornerRadius, kCornerRadius);
    QPainterPath tip;
    tip.addPolygon(arrow);
    tip.closeSubpath();
    return path.united(tip);
}

void TooltipPopover::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = balloonPath();
    painter.fillPath(path, palette().window());
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(path);
}

void TooltipPopover::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    setMask(QRegion(balloonPath().toFillPolygon().toPolygon()));
}

void TooltipPopover::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_isTransient)
        qApp->installEventFilter(this);
}

void TooltipPopover::hideEvent(QHideEvent *event)
{
    qApp->removeEventFilter(this);
    QWidget::hideEvent(event);
}

bool TooltipPopover::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() != this)
        hide();
    return false;
}

} // namespace paneo
