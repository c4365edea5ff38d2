#include "gridpicker/StageView.h"

#include <QPainter>
#include <QtMath>
#include <cmath>

namespace paneo {

namespace {
constexpr int kVerticalInset = 4;
constexpr qreal kBoxSpacing = 2;
} // namespace

StageView::StageView(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Ignored);
}

void StageView::setStripSize(const QSize &size)
{
    if (size == m_stripSize)
        return;
    m_stripSize = size;
    updateGeometry();
}

void StageView::updatePosition()
{
    if (m_position == StageStripPosition::left) {
        m_leading = 2;
        m_trailing = 0;
    } else {
        m_leading = 0;
        m_trailing = -2;
    }
    applyPerspective();
    update();
}

QRect StageView::contentRect() const
{
    return rect().adjusted(m_leading, kVerticalInset, m_trailing, -kVerticalInset);
}

QList<QRectF> StageView::boxes() const
{
    QList<QRectF> result;
    const QRectF content = contentRect();
    const qreal height = (content.height() - (boxCount - 1) * kBoxSpacing) / boxCount;
    if (content.width() <= 0 || height <= 0)
        return result;
    for (int i = 0; i < boxCount; ++i)
        result.append(QRectF(content.left(), content.top() + i * (height + kBoxSpacing), content.width(), height));
    return result;
}

void StageView::applyPerspective()
{
    // Turned about the vertical axis through the content's centre.
    const QPointF centre = QRectF(contentRect()).center();
    const qreal angle = m_position == StageStripPosition::left ? rotationDegrees : -rotationDegrees;
    const qreal radians = qDegreesToRadians(angle);
    // A turn about the y axis seen from the eye's distance (Qt 6.4's
    // rotate() fixes that distance far away). A positive angle takes the
    // right edge away from the eye, so a strip at the left faces the middle.
    const QTransform turn(std::cos(radians), 0, std::sin(radians) / perspectiveDistance, 0, 1, 0, 0, 0, 1);
    m_perspective = QTransform::fromTranslate(-centre.x(), -centre.y()) * turn
        * QTransform::fromTranslate(centre.x(), centre.y());
}

void StageView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyPerspective();
}

void StageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(m_perspective);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::white);
    for (const QRectF &box : boxes())
        painter.drawRect(box);
}

} // namespace paneo
