#pragma once

#include "floating/LayoutPreviewView.h"
#include "gridpicker/SelectionState.h"

#include <QPointer>
#include <functional>

class QAbstractAnimation;

namespace paneo {

class AppSettingsStream;

// The preview of a saved layout in the gallery. While the pointer is over it
// the block grows, brightens and the preview gets a white border, and the
// owner hears which span of cells the layout would take.
class LayoutView : public LayoutPreviewView
{
    Q_OBJECT
    Q_PROPERTY(qreal scale READ blockScale WRITE setBlockScale)
    Q_PROPERTY(qreal blockOpacity READ blockOpacity WRITE setBlockOpacity)
    Q_PROPERTY(qreal borderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)

public:
    explicit LayoutView(AppSettingsStream *settings, QWidget *parent = nullptr);

    // Told every change of isHover().
    std::function<void(bool)> hover;
    // Told `selection` over the current layout's span while hovered, `none` after.
    std::function<void(const SelectionState &)> selectionHandler;

    bool isHover() const { return m_isHover; }
    // The owner may end a stale hover; only an actual change is reported.
    void setHover(bool hovered);

    qreal blockScale() const { return m_blockScale; }
    void setBlockScale(qreal scale);
    qreal blockOpacity() const { return m_blockOpacity; }
    void setBlockOpacity(qreal opacity);
    qreal borderWidth() const { return m_frameLayer.borderWidth; }
    void setBorderWidth(qreal width);
    QColor borderColor() const { return m_frameLayer.borderColor; }
    void setBorderColor(const QColor &color);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintBlock(QPainter &painter) const override;

private:
    void animateHover(bool hovered);

    AppSettingsStream *m_settings;
    bool m_isHover = false;
    qreal m_blockScale = 1;
    qreal m_blockOpacity = 0.4;
    QPointer<QAbstractAnimation> m_hoverAnimation;
};

} // namespace paneo
