#pragma once

#include "gridpicker/GridPickerContext.h"
#include "gridpicker/PreviewModeView.h"
#include "windows/KeyboardObserver.h"

#include <QPointer>
#include <functional>
#include <optional>

class QAbstractAnimation;

namespace paneo {

class BandView;

// Lets the user drag out a rectangle (the band) with the mouse, shows it
// while the drag lasts and cancels the drag on Escape. Subclasses turn the
// band into a selection through the three hooks.
class SelectionView : public PreviewModeView
{
    Q_OBJECT

public:
    explicit SelectionView(const GridPickerContext &context, QWidget *parent = nullptr);
    ~SelectionView() override;

    qreal selectionCornerRadius() const { return m_selectionCornerRadius; }
    void setSelectionCornerRadius(qreal radius);

    // Where the drag in progress began; none while no drag is in progress.
    const std::optional<QPointF> &mouseDownLocation() const { return m_mouseDownLocation; }
    // The band of the drag in progress, in this view's coordinates (of no
    // width or height along an axis the drag keeps to); none between drags.
    const std::optional<QRect> &band() const { return m_band; }
    // The view that draws the band, as large as this one and above its children.
    BandView *bandView() const { return m_bandView; }
    bool isObservingEscape() const { return m_keyboardObserver.isObserving(); }

    // The band made from a drag's two points: whole numbers (truncated),
    // non-negative size, whichever way the drag went.
    static QRect bandFrame(const QPointF &from, const QPointF &to);

protected:
    const GridPickerContext &context() const { return m_context; }

    // The band moved, the mouse went up, the drag was cancelled.
    virtual void updateSelection() = 0;
    virtual void finishSelection() = 0;
    // Hides the band; an override hides it too before its own work.
    virtual void cancelSelection();
    virtual void hideSelection();
    virtual void animateSelection(bool fadeOut, std::function<void()> completion);

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void armEscapeObserver();
    void escapePressed(const MonitorEvent &event);
    void setBandOpacity(qreal opacity);
    void clearBand();

    GridPickerContext m_context;
    qreal m_selectionCornerRadius = 0;
    KeyboardObserver m_keyboardObserver;
    BandView *m_bandView;
    std::optional<QRect> m_band;
    QPointer<QAbstractAnimation> m_bandAnimation;
    std::optional<QPointF> m_mouseDownLocation;
};

} // namespace paneo
