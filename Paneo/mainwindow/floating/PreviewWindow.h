#pragma once

#include "desktop/AppearanceMonitor.h"
#include "drawing/MaterialLayer.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QPropertyAnimation;

namespace paneo {

namespace x11 {
class XConnection;
}

namespace ui {
class InsetTextfield;
}

// The translucent outline of the frame a grid selection will give the target
// window, with the target application's icon and name. It sits directly
// below the widget window, never takes the focus or a click (so a drag on
// the grid goes on underneath) and follows the selection with short
// animations. Without a compositor nothing can be translucent: the window,
// opaque, then spans the frame's screen and is shaped to a frame around the
// area and the name plate in its middle, so what lies below stays in sight as
// it would through the glass, and a glide changes only the shape.
class PreviewWindow : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QRect shownFrame READ shownFrame WRITE setShownFrame)

public:
    static constexpr int animationMs = 150;
    // At this width or less, in logical pixels, the name is left out.
    static constexpr qreal labelHidingWidth = 160;

    // Without a connection (no X server) the window is not restacked.
    explicit PreviewWindow(x11::XConnection *connection, QWidget *parent = nullptr);

    // Shows the preview directly below the widget window (when given) and fades it in.
    void showBehind(QWidget *widget);
    // Fades out (or not) and hides; then runs the completion.
    void hide(bool animated, std::function<void()> completion = {});
    // The frame in root pixels; the same frame again, or one that is not a
    // valid frame, changes nothing.
    void updateFrame(const QRectF &rootFrame, bool animated);
    // The frame last asked for, in root pixels.
    QRectF targetFrame() const { return m_frame; }
    // The frame on screen now, on its way to the target, in logical pixels.
    QRect shownFrame() const { return m_shownFrame; }
    void setShownFrame(const QRect &frame);

    void applyAppearance(AppearanceMonitor::Appearance appearance);

    std::optional<QString> appName() const { return m_appName; }
    void setAppName(const std::optional<QString> &name);
    QImage icon() const { return m_icon; }
    // The name takes the icon's dominant colours once they are computed.
    void setIcon(const QImage &icon);

    ui::InsetTextfield *label() const { return m_label; }
    // The width of the frame drawn without a compositor.
    static constexpr int outlineWidth = 4;
    const ui::MaterialLayer &blurLayer() const { return m_blurLayer; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateLabelText();
    void setLabelColors(const QColor &background, const QColor &text);
    // The icon and the name with a margin: the plate drawn under them.
    QRect namePlate() const;
    // Without a compositor: the frame's colour and the plate's, both opaque.
    QColor outlineColor() const;
    QColor plateColor() const;
    void updateShape();
    void placeFrame();

    x11::XConnection *m_connection;
    std::optional<QString> m_appName;
    QImage m_icon;
    // The icon and the name, over the frame.
    QWidget *m_content;
    QLabel *m_iconView;
    ui::InsetTextfield *m_label;
    ui::MaterialLayer m_blurLayer;
    QRectF m_frame;
    QRect m_shownFrame;
    bool m_translucent = false;
    // While the frame is placed: its moves leave the shape to the end.
    bool m_placing = false;
    // The name's whole width in the label's font.
    struct NameWidth {
        QString name;
        QFont font;
        int width = 0;
    } m_nameWidth;
    bool m_dark = false;
    QColor m_labelBackground;
    QColor m_labelText;
    QPropertyAnimation *m_fade;
    QPropertyAnimation *m_move;
};

} // namespace paneo
