#pragma once

#include <QPointer>
#include <QWidget>

namespace paneo {
class AppearanceMonitor;
class AppSettingsStream;
}

namespace paneo::ui {

class WindowLayer;

// The application's floating window: borderless, above other windows, on
// every desktop, out of the taskbar and pager, moved by dragging its
// background, drawn on the material of a WindowLayer with rounded corners.
// It fades in unless the settings reduce motion, and its material follows
// the appearance (light without one).
class Window : public QWidget
{
    Q_OBJECT

public:
    enum class AnimationBehavior { none, alertPanel };

    Window(const AppSettingsStream &settings, AppearanceMonitor *appearance, QWidget *parent = nullptr);
    ~Window() override;

    WindowLayer *blurLayer() const { return m_blurLayer; }

    QWidget *contentView() const { return m_contentView; }
    // Fills the window with the view; the window takes ownership of it.
    void setContentView(QWidget *view);

    // Read each time: none while motion is reduced (AppSettingsStream::motionReduced).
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

    const AppSettingsStream &m_settings;
    WindowLayer *m_blurLayer;
    QPointer<QWidget> m_contentView;
    bool m_translucent = false;
};

} // namespace paneo::ui
