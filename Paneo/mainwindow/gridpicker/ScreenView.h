#pragma once

#include "config/AppSettingsKey.h"
#include "gridpicker/GridPickerContext.h"
#include "gridpicker/PreviewModeView.h"
#include "gridpicker/SelectionState.h"

#include <QPointer>
#include <functional>
#include <optional>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

namespace paneo {

class ScreenElementsView;

namespace ui {
class ClickThroughImageView;
}

// The picture of one display: its desktop background or the picture the
// user chose for it, with the display's elements (grid, Dock, strip) above.
class ScreenView : public PreviewModeView
{
    Q_OBJECT
    Q_PROPERTY(qreal alpha READ alpha WRITE setAlpha)
    Q_PROPERTY(qreal layerOpacity READ layerOpacity WRITE setLayerOpacity)

public:
    static constexpr qreal cornerRadius = 11;
    static constexpr qreal borderWidth = 0.5;
    static constexpr qreal dimmedOpacity = 0.5;

    // A live picture in the main window; its picture is loaded by whoever places it.
    ScreenView(quint32 displayID, const GridPickerContext &context, QWidget *parent = nullptr);
    // The preview of the displays settings: the first screen, in preview mode, its picture loading.
    explicit ScreenView(const GridPickerContext &context, QWidget *parent = nullptr);
    ~ScreenView() override;

    quint32 displayID() const { return m_displayID; }
    // The elements view keeps its own number until it is given this one too.
    void setDisplayID(quint32 displayID) { m_displayID = displayID; }

    // Receives the grid's states; the grid calls it directly.
    void setSelectedConfiguration(std::function<void(const SelectionState &)> callback);
    // Called with the display's name when the pointer enters, with none when it leaves.
    std::function<void(const std::optional<QString> &)> screenNameHandler;

    void setPreviewMode(bool on) override;

    // Loads the picture. With shouldUpdateImage false a chosen picture is
    // kept; the desktop background is always read again. The completion runs
    // once on the main thread, also when nothing could be loaded.
    void updateUI(bool shouldUpdateImage, std::function<void()> completion = {});

    ScreenElementsView *screenElementsView();
    ui::ClickThroughImageView *desktopImageView() const { return m_desktopImageView; }
    // The shown picture's opacity.
    qreal wallpaperOpacity() const;

    // The whole view's opacity is alpha (its fading in and out) times the
    // layer opacity (its dimming while inactive).
    qreal alpha() const { return m_alpha; }
    void setAlpha(qreal alpha);
    qreal layerOpacity() const { return m_layerOpacity; }
    void setLayerOpacity(qreal opacity);
    // Ends every animation of the view at its end state.
    void removeAllAnimations();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setup();
    void onSettingsChange(AppSettingsKey key);
    void updateWallpaperVisibility(bool animated);
    void animateLayerOpacity(qreal to);
    void applyOpacity();

    quint32 m_displayID;
    GridPickerContext m_context;
    ui::ClickThroughImageView *m_desktopImageView;
    QPointer<ScreenElementsView> m_screenElementsView;
    std::function<void(const SelectionState &)> m_selectedConfiguration;
    QGraphicsOpacityEffect *m_opacityEffect = nullptr;
    qreal m_alpha = 1;
    qreal m_layerOpacity = 1;
    QPointer<QPropertyAnimation> m_layerAnimation;
    QPointer<QPropertyAnimation> m_wallpaperAnimation;
};

} // namespace paneo
