#include "floating/ToastLayoutView.h"

namespace paneo {

ToastLayoutView::ToastLayoutView(AppearanceMonitor *appearanceMonitor, QWidget *parent)
    : LayoutPreviewView({.horizontalStart = 3.5, .horizontalEnd = 4, .verticalStart = 4, .verticalEnd = 3.5}, parent)
    , m_appearanceMonitor(appearanceMonitor)
{
    m_frameLayer.cornerRadius = 9;
    m_frameLayer.borderWidth = 2;
    applyAppearance(m_appearanceMonitor->appearance());
    connect(m_appearanceMonitor, &AppearanceMonitor::appearanceChanged, this, &ToastLayoutView::applyAppearance);
}

void ToastLayoutView::resizeEvent(QResizeEvent *event)
{
    if (currentLayout())
        applyAppearance(m_appearanceMonitor->appearance());
    LayoutPreviewView::resizeEvent(event);
}

void ToastLayoutView::applyAppearance(AppearanceMonitor::Appearance appearance)
{
    const bool dark = appearance == AppearanceMonitor::Appearance::dark;
    const QColor ink = dark ? QColor(Qt::white) : QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
    m_layoutLayer.fillColor = ink;
    m_frameLayer.borderColor = ink;
    setLineColor(dark ? QColor::fromRgbF(1, 1, 1, 0.1f) : QColor::fromRgbF(0, 0, 0, 0.1f));
}

} // namespace paneo
