/*
 * Implements one cell of a display's grid picker. It rounds only the grid's outer corners, fades
 * its alpha between a normal and a highlighted value, and flashes once when a new grid appears.
 * Enter, leave and hide events drive setHighlighted, and the hover and singleSelection callbacks
 * pass the cell's index path to whoever installed them. Painting keeps two images, one for the
 * fill and one for the border, and redraws them only when the Look built from the layer's inputs
 * changes. When motion is reduced, both the fade and the flash are skipped.
 */
#include "gridpicker/GridCell.h"

#include "config/AppSettingsStream.h"
#include "gridpicker/NamedColor.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QVariantAnimation>

namespace paneo {

namespace {
// The platform's default for an animated change of a view's alpha.
constexpr int kHighlightFadeMs = 250;
// The flash rises for this long and falls for as long again, 300 ms in all.
constexpr int kFlashHalfMs = 150;
// The flash's peak alpha, a little above normalAlpha (0.2) and well below highlightedAlpha (0.5).
constexpr qreal kFlashAlpha = 0.25;
} // namespace

GridCell::GridCell(const IndexPath &indexPath, const DisplayConfiguration &displayConfiguration,
                   AppSettingsStream *settings, QWidget *parent)
    : ui::CornerRadiusView(parent, cellCornerRadius)
    , m_indexPath(indexPath)
    , m_displayConfiguration(displayConfiguration)
    , m_settings(settings)
{
    applyStyle();
}

GridCell::~GridCell() = default;

// The section is the column and the item is the row. In a 3×1 grid, cell (0,0) gets both minX
// corners, cell (2,0) both maxX corners and cell (1,0) none; a 1×1 grid rounds all four.
ui::CornerMask GridCell::cornerMask(const IndexPath &indexPath, qint64 columns, qint64 rows)
{
    using ui::CornerMask;
    const qint64 column = indexPath.section;
    const qint64 row = indexPath.item;
    if (column == 0 && row == 0) {
        if (columns == 1 && rows == 1)
            return CornerMask::allCorners();
        CornerMask mask = CornerMask::minXMinYCorner();
        if (rows == 1)
            mask = mask.united(CornerMask::minXMaxYCorner());
        if (columns == 1)
            mask = mask.united(CornerMask::maxXMinYCorner());
        return mask;
    }
    // Only reached when the cell is not at column 0, row 0, or when that branch returned nothing
    // earlier.
    if (column == columns - 1 && row == 0)
        return rows == 1 ? CornerMask{CornerMask::maxXMinYCorner(), CornerMask::maxXMaxYCorner()}
                         : CornerMask::maxXMinYCorner();
    if (column == columns - 1 && row == rows - 1)
        return columns == 1 ? CornerMask{CornerMask::maxXMaxYCorner(), CornerMask::minXMaxYCorner()}
                            : CornerMask::maxXMaxYCorner();
    if (column == 0 && row == rows - 1)
        return CornerMask::minXMaxYCorner();
    return {};
}

void GridCell::applyStyle()
{
    cornerRadius = cellCornerRadius;
    borderWidth = 1;
    cellLayer().cornerRadius = cellCornerRadius;
    cellLayer().borderWidth = 1;
    roundCorner = cornerMask(m_indexPath, m_displayConfiguration.columns, m_displayConfiguration.rows);
    cellLayer().maskedCorners = roundCorner;
    applyColors();
    m_alpha = normalAlpha;
}

void GridCell::applyColors()
{
    backgroundColor = namedColor(NamedColor::gridColor, this);
    borderColor = namedColor(NamedColor::gridBorderColor, this);
    cellLayer().backgroundColor = backgroundColor;
    cellLayer().borderColor = borderColor;
}

void GridCell::setHighlighted(bool highlighted)
{
    if (m_isHighlighted == highlighted)
        return;
    m_isHighlighted = highlighted;
    const qreal target = highlighted ? highlightedAlpha : normalAlpha;
    // Stops any earlier fade or flash so that only one animation feeds the alpha; the new fade
    // starts from m_alpha as it is now, so reversing a half-done fade goes on from where it
    // stopped.
    stopAnimations();
    if (m_settings->motionReduced()) {
        setAlpha(target);
        return;
    }
    auto *animation = new QVariantAnimation(this);
    animation->setStartValue(m_alpha);
    animation->setEndValue(target);
    animation->setDuration(kHighlightFadeMs);
    animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        setAlpha(value.toReal());
    });
    m_alphaAnimation = animation;
    // Deleted when it stops, which clears the QPointer m_alphaAnimation.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void GridCell::setAlpha(qreal alpha)
{
    // Skips the repaint when the value has not changed.
    if (qFuzzyCompare(m_alpha, alpha))
        return;
    m_alpha = alpha;
    update();
}

qreal GridCell::presentedAlpha() const
{
    // While a flash exists, its current value stands in for m_alpha.
    return m_flash ? m_flash->currentValue().toReal() : m_alpha;
}

void GridCell::onClick()
{
    if (singleSelection)
        singleSelection(m_indexPath);
}

void GridCell::flash()
{
    if (m_settings->motionReduced())
        return;
    auto *animation = new QVariantAnimation(this);
    animation->setDuration(2 * kFlashHalfMs);
    animation->setKeyValueAt(0, normalAlpha);
    animation->setKeyValueAt(0.5, kFlashAlpha);
    animation->setKeyValueAt(1, normalAlpha);
    animation->setEasingCurve(QEasingCurve::OutQuad);
    // Only repaints; paintEvent reads the flash's value through presentedAlpha.
    connect(animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_flash = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void GridCell::stopAnimations()
{
    if (m_alphaAnimation)
        m_alphaAnimation->stop();
    if (m_flash) {
        m_flash->stop();
        update();
    }
}

// A cell is drawn at every step of its fade and wherever the band passes:
// its fill and its border, each a clipped, smoothed path, are drawn once for
// its size and look and then copied at its alpha, one over the other as the
// layer lays them.
void GridCell::paintEvent(QPaintEvent *)
{
    if (width() <= 0 || height() <= 0)
        return;
    const Look wanted{size(), devicePixelRatioF(), cellLayer().backgroundColor, cellLayer().borderColor,
                      cellLayer().borderWidth, cellLayer().cornerRadius, cellLayer().maskedCorners};
    // Look defines only operator==, so inequality is written as its negation.
    if (!(wanted == m_lookOf)) {
        m_lookOf = wanted;
        // The fill drops the border and the border drops the background, so the two images can
        // each be drawn at the alpha, border over fill.
        ui::ShapeLayer fill = cellLayer();
        fill.borderWidth = 0;
        ui::ShapeLayer border = cellLayer();
        border.backgroundColor = QColor();
        m_fillLook = lookOf(fill, wanted);
        m_borderLook = lookOf(border, wanted);
    }
    QPainter painter(this);
    painter.setOpacity(presentedAlpha());
    painter.drawImage(QPointF(0, 0), m_fillLook);
    painter.drawImage(QPointF(0, 0), m_borderLook);
}

QImage GridCell::lookOf(const ui::ShapeLayer &layer, const Look &look)
{
    QImage image((QSizeF(look.size) * look.ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(look.ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    layer.paint(painter);
    return image;
}

void GridCell::enterEvent(QEnterEvent *event)
{
    ui::CornerRadiusView::enterEvent(event);
    // std::exchange clears the flag and returns its old value, so only one enter is swallowed.
    if (std::exchange(m_ignoreNextEnter, false))
        return;
    setHighlighted(true);
    if (hover)
        hover(m_indexPath);
}

void GridCell::leaveEvent(QEvent *event)
{
    ui::CornerRadiusView::leaveEvent(event);
    // After a leave, the next enter counts again.
    m_ignoreNextEnter = false;
    // A selected cell stays bright when the pointer leaves.
    if (m_isSelected)
        return;
    setHighlighted(false);
}

void GridCell::hideEvent(QHideEvent *event)
{
    ui::CornerRadiusView::hideEvent(event);
    // A window that hides sends its cells no leave: the pointer is gone all the same.
    m_ignoreNextEnter = false;
    // Sets the state and alpha at once, with no fade, because the cell is no longer shown.
    if (m_isSelected || !m_isHighlighted)
        return;
    m_isHighlighted = false;
    stopAnimations();
    setAlpha(normalAlpha);
}

void GridCell::changeEvent(QEvent *event)
{
    ui::CornerRadiusView::changeEvent(event);
    // A new look of the desktop: the colours follow it.
    if (event->type() == QEvent::PaletteChange) {
        applyColors();
        update();
    }
}

} // namespace paneo
