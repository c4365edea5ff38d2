#pragma once

#include "desktop/AppearanceMonitor.h"

#include <QWidget>

class QLabel;
class QPropertyAnimation;

namespace paneo {

class AppSettingsStream;
class ToastLayoutView;

// The toast's 170 x 170 overlay: a layout preview (150 x 120) with an image
// centred over it, and a title and a subtitle below. It never takes the focus
// or a click.
class ToastWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int side = 170;

    // `settings` says whether motion is reduced: then the fades end at once.
    ToastWindow(const AppSettingsStream &settings, AppearanceMonitor *appearanceMonitor, QWidget *parent = nullptr);

    ToastLayoutView *layoutView() const { return m_layoutView; }
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subtitleLabel() const { return m_subtitleLabel; }
    QLabel *imageView() const { return m_imageView; }
    // Shows the image centred where the layout preview is.
    void setImage(const QPixmap &image);
    // The same for a one-colour symbol, drawn in the colour of the texts.
    void setSymbol(const QPixmap &symbol);
    // The title in the largest size up to its own that fits the window's
    // width, shortened with an ellipsis when even the smallest does not.
    void setTitle(const QString &title);

    // Fades the window's opacity to the value; a fade already running stops
    // where it is. `done` runs only when this fade reaches its end (at once
    // while motion is reduced).
    void fadeTo(qreal opacity, int milliseconds, std::function<void()> done = {});

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyAppearance(AppearanceMonitor::Appearance appearance);

    const AppSettingsStream &m_settings;
    ToastLayoutView *m_layoutView;
    QLabel *m_titleLabel;
    QLabel *m_subtitleLabel;
    QLabel *m_imageView;
    QColor m_background;
    QPropertyAnimation *m_fade;
    qreal m_titlePointSize;
    // Whether a compositor blends the window, as found when it was last shown.
    bool m_translucent = true;
};

} // namespace paneo
