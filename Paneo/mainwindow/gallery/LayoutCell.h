#pragma once

#include "gridpicker/SelectionState.h"
#include "layouts/Layout.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QAbstractAnimation;
class QLabel;
class QToolButton;

namespace paneo {

class AppSettingsStream;
class AppearanceMonitor;
class LayoutView;

// The desktop picture every cell of the gallery shows: the last one sent,
// and each new one as it comes.
class CurrentImage : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<QImage> &value() const { return m_value; }
    void send(const std::optional<QImage> &image);

Q_SIGNALS:
    void changed(const std::optional<QImage> &image);

private:
    std::optional<QImage> m_value;
};

// One saved layout in the gallery: its preview over the desktop picture, a
// pin mark for a pinned layout, its shortcuts, and a menu button that slides
// in while the pointer is over the layout. It reports a click (or Return), a
// menu request (its button, a right click or the menu key) and the hover of
// its preview.
class LayoutCell : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qreal wallpaperOpacity READ wallpaperOpacity WRITE setWallpaperOpacity)

public:
    LayoutCell(AppSettingsStream &settings, AppearanceMonitor *appearanceMonitor, QWidget *parent = nullptr);
    ~LayoutCell() override;

    std::function<void(const Layout &)> onClick;
    // The cell and where its menu should open, in global coordinates.
    std::function<void(LayoutCell *, const QPoint &)> onMenu;
    // Also the layout view's: `selection` over the layout while hovered, `none` after.
    std::function<void(const SelectionState &)> selectionHandler;

    // Fills the shortcut label from the layout's two shortcuts.
    void configure(const Layout &layout);
    // Shows the image's pictures from now on, starting with its current one.
    void subscribeToImage(CurrentImage *image);
    void setPinned(bool pinned);

    LayoutView *layoutView() const { return m_layoutView; }
    QLabel *shortcutLabel() const { return m_shortcutLabel; }
    QLabel *pinImageView() const { return m_pinImageView; }
    QToolButton *menuButton() const { return m_menuButton; }
    const QImage &wallpaper() const { return m_wallpaper; }
    qreal wallpaperOpacity() const { return m_wallpaperOpacity; }
    void setWallpaperOpacity(qreal opacity);

    // The rich text of the shortcut label: the global shortcut's text in
    // white, then the in-app one's in orange, each escaped; empty without either.
    static QString shortcutText(const std::optional<QString> &global, const std::optional<QString> &local);
    static QString shortcutText(const Layout &layout);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QRectF cardRect() const;
    void click();
    void showMenuButton(bool shown);
    void putMenuButtonAway();
    void applyAppearance(bool dark);
    void applyShowWallpaper();
    bool motionReduced() const;

    AppSettingsStream &m_settings;
    LayoutView *m_layoutView;
    QLabel *m_pinImageView;
    QLabel *m_shortcutLabel;
    QToolButton *m_menuButton;
    QImage m_wallpaper;
    qreal m_wallpaperOpacity = 1;
    QPointer<CurrentImage> m_image;
    QMetaObject::Connection m_imageConnection;
    QPointer<QAbstractAnimation> m_menuButtonAnimation;
    QPointer<QAbstractAnimation> m_wallpaperAnimation;
};

} // namespace paneo
