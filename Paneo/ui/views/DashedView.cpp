/*
 * Keeps a hidden-at-start dashed, round-capped, rounded outline layer fitted to the view. Its path
 * is recomputed on every resize and painted on each paint. describeRect formats rectangles for the
 * log line each update writes.
 */
#include "views/DashedView.h"

#include "UiLog.h"

#include <QPainter>
#include <charconv>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

namespace {

constexpr qreal kOutlineRadius = 10;
// Below this inner size the outline keeps its last shape.
constexpr qreal kLeastOutline = 10;

// Gives the shortest round-trip decimal from std::to_chars, with .0 added to finite whole numbers.
// So 100 reads 100.0 while 2.5 stays 2.5.
QString describeNumber(double value)
{
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    QString text = QString::fromLatin1(buffer, int(result.ptr - buffer));
    // Exponent forms such as 1e+20 get no suffix, and neither do infinities or NaN.
    if (std::isfinite(value) && !text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

} // namespace

QString describeRect(const QRectF &rect)
{
    return u"("_s % describeNumber(rect.x()) % u", "_s % describeNumber(rect.y()) % u", "_s
        % describeNumber(rect.width()) % u", "_s % describeNumber(rect.height()) % u")"_s;
}

DashedView::DashedView(QWidget *parent)
    : QWidget(parent)
{
    m_shapeLayer.hidden = true;
    m_shapeLayer.lineWidth = 2;
    m_shapeLayer.strokeColor = QColor::fromRgbF(1, 1, 1, 0.7f);
    m_shapeLayer.fillColor = QColor();
    m_shapeLayer.lineDashPattern = {5, 10};
    m_shapeLayer.lineCap = Qt::RoundCap;
    m_shapeLayer.anchorPoint = QPointF(0, 0);
}

void DashedView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateLayers(u"layout()"_s);
}

void DashedView::updateLayers(const QString &reason)
{
    Log::info(lcUi, u"updateLayers bounds: "_s % describeRect(rect()) % u' ' % reason);
    const qreal lineWidth = m_shapeLayer.lineWidth;
    // The line width is taken off because the stroke spreads half its width outside the path. A
    // 100 by 50 view with width 2 gets a 98 by 48 path.
    const qreal w = width() - lineWidth;
    const qreal h = height() - lineWidth;
    // At 10 or less in either direction the previous path stays. A 12 by 40 view (inner 10 by 38)
    // keeps its last outline.
    if (w <= kLeastOutline || h <= kLeastOutline)
        return;
    m_shapeLayer.path = roundedRectPath(QRectF(0, 0, w, h), kOutlineRadius);
    m_shapeLayer.bounds = QRectF(0, 0, w, h);
    // Shifting by half the line width puts the stroke's outer edge on the view's edge.
    m_shapeLayer.position = QPointF(lineWidth / 2, lineWidth / 2);
    update();
}

void DashedView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    m_shapeLayer.paint(painter);
}

} // namespace paneo::ui
