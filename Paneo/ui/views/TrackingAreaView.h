#pragma once

#include <QWidget>
#include <functional>

namespace paneo::ui {

// Knows whether the pointer is over it and shows a hand cursor: open, or
// closed while mouseDown is set (a draggable area).
class TrackingAreaView : public QWidget
{
    Q_OBJECT

public:
    explicit TrackingAreaView(QWidget *parent = nullptr);

    // Called with true when the pointer enters, false when it leaves; once per change.
    std::function<void(bool)> hover;

    bool isHover() const { return m_isHover; }
    bool mouseDown() const { return m_mouseDown; }
    void setMouseDown(bool down);

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    // Sets the cursor over the view; HoverView sets none.
    virtual void resetCursorRects();

private:
    void setHover(bool isOver);

    bool m_mouseDown = false;
    bool m_isHover = false;
};

// A TrackingAreaView that leaves the cursor alone.
class HoverView : public TrackingAreaView
{
    Q_OBJECT

public:
    explicit HoverView(QWidget *parent = nullptr);

protected:
    void resetCursorRects() override;
};

} // namespace paneo::ui
