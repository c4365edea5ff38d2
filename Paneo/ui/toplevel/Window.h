#pragma once

#include <QPointer>
#include <QWidget>

namespace paneo::ui {

class WindowLayer;

// The application's floating window: borderless, above other windows, on
// every desktop, out of the taskbar and pager, moved by dragging its
// background, drawn on the material of a WindowLayer with rounded corners.
class Window : public QWidget
{
    Q_OBJECT

public:
    enum class AnimationBehavior { none, alertPanel };

    explicit Window(QWidget *parent = nullptr);
    ~Window() override;

    WindowLayer *blurLayer() const { return m_blurLayer; }

    QWidget *contentView() const { return m_contentView; }
    // Fills the window with the view; the window takes ownership of it.
    void setContentView(QWidget *view);

    // Read each time: none while the user asked for fewer animations.
    AnimationBehavior animationBehavior() const;

    // Whether a compositing manager runs, so the window can be translucent.
    static bool isCompositing();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void setDesktopProperties();
    void updateShape();

    WindowLayer *m_blurLayer;
    QPointer<QWidget> m_contentView;
    bool m_translucent = false;
};

} // namespace paneo::ui
