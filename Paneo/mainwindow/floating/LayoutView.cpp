#include "floating/LayoutView.h"

#include "animation/Animation.h"
#include "config/AppSettingsStream.h"
#include "drawing/ViewHelpers.h"

#include <QEnterEvent>
#include <QPainter>
#include <QParallelAnimationGroup>

namespace paneo {

namespace {

constexpr qreal kIdleOpacity = 0.4;
constexpr qreal kHoverOpacity = 0.8;
constexpr qreal kHoverScale = 1.15;
constexpr qreal kHoverBorderWidth = 2;
constexpr double kHoverSeconds = 0.15;

} // namespace

LayoutView::LayoutView(AppSettingsStream *settings, QWidget *parent)
    : LayoutPreviewView({.horizontalStart = 2.5, .horizontalEnd = 3, .verticalStart = 3, .verticalEnd = 2.5}, parent)
    , m_settings(settings)
{
    m_frameLayer.cornerRadius = 7;
    m_frameLayer.borderWidth = 0;
    setMouseTracking(true);
}

void LayoutView::setHover(bool hovered)
{
    if (hovered == m_isHover)
        return;
    m_isHover = hovered;
    if (hover)
        hover(hovered);
    if (!currentLayout())
        return;
    if (selectionHandler) {
        if (hovered)
            selectionHandler(SelectionState::selection({currentLayout()->minIndexPath, currentLayout()->maxIndexPath}));
        else
            selectionHandler(SelectionState::none());
    }
    animateHover(hovered);
}

void LayoutView::animateHover(bool hovered)
{
    if (m_hoverAnimation)
        m_hoverAnimation->stop();

    const qreal opacity = hovered ? kHoverOpacity : kIdleOpacity;
    const qreal border = hovered ? kHoverBorderWidth : 0;
    const QColor color = hovered ? QColor(Qt::white) : QColor(Qt::transparent);
    if (m_settings->motionReduced()) {
        setBlockOpacity(opacity);
        setBorderWidth(border);
        setBorderColor(color);
        return;
    }

    auto *group = new QParallelAnimationGroup(this);
    group->addAnimation(ui::SpringAnimation::scale(this, hovered ? 1.0 : kHoverScale, hovered ? kHoverScale : 1.0));
    auto *fade = new QPropertyAnimation(this, "blockOpacity");
    fade->setStartValue(hovered ? kIdleOpacity : kHoverOpacity);
    fade->setEndValue(opacity);
    fade->setDuration(int(kHoverSeconds * 1000));
    fade->setEasingCurve(ui::easeOut());
    group->addAnimation(fade);
    group->addAnimation(ui::borderAnimation(this, hovered ? 0.0 : kHoverBorderWidth, border,
                                            hovered ? QColor(Qt::transparent) : QColor(Qt::white), color,
                                            kHoverSeconds));
    m_hoverAnimation = group;
    group->start(QAbstractAnimation::DeleteWhenStopped);
}

void LayoutView::setBlockScale(qreal scale)
{
    m_blockScale = scale;
    update();
}

void LayoutView::setBlockOpacity(qreal opacity)
{
    m_blockOpacity = opacity;
    update();
}

void LayoutView::setBorderWidth(qreal width)
{
    m_frameLayer.borderWidth = width;
    update();
}

void LayoutView::setBorderColor(const QColor &color)
{
    m_frameLayer.borderColor = color;
    update();
}

void LayoutView::enterEvent(QEnterEvent *event)
{
    LayoutPreviewView::enterEvent(event);
    setHover(true);
}

void LayoutView::leaveEvent(QEvent *event)
{
    LayoutPreviewView::leaveEvent(event);
    setHover(false);
}

void LayoutView::paintBlock(QPainter &painter) const
{
    // The block grows about its centre.
    const QPointF centre = m_layoutLayer.frame().center();
    painter.save();
    painter.setOpacity(m_blockOpacity);
    painter.translate(centre);
    painter.scale(m_blockScale, m_blockScale);
    painter.translate(-centre);
    m_layoutLayer.paint(painter);
    painter.restore();
}

} // namespace paneo
