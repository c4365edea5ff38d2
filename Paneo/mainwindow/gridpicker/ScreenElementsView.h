#pragma once

#include "config/AppSettingsKey.h"
#include "gridpicker/GridPickerContext.h"
#include "gridpicker/PreviewModeView.h"
#include "gridpicker/SelectionState.h"
#include "screens/DesktopProbes.h"

#include <QPointer>
#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;

namespace paneo {

class DockView;
class GridView;
class StageView;

// What a window placed on one display shares the display with, drawn over
// the display's picture: the panel (the Dock) on its side, the Stage Manager
// strip when there is one, and the grid of cells in the rest.
class ScreenElementsView : public PreviewModeView
{
    Q_OBJECT

public:
    // Room of the strip when its display cannot be found.
    static constexpr int defaultStripWidth = 24;
    static constexpr qreal stripHeightFactor = 0.7;

    // Without a display number the view stays empty until it is given one.
    ScreenElementsView(std::optional<quint32> displayID, const GridPickerContext &context, QWidget *parent = nullptr);
    ~ScreenElementsView() override;

    std::optional<quint32> displayID() const { return m_displayID; }
    // Takes effect with rebuildContent().
    void setDisplayID(std::optional<quint32> displayID) { m_displayID = displayID; }

    void setSelectedConfiguration(std::function<void(const SelectionState &)> callback);
    void setPreviewMode(bool on) override;

    // Builds the elements anew from the display's configuration, panel and usable area.
    void rebuildContent();

    DockLocation dockLocation() const;
    // Where the panel takes room on the screen: at the left or right edge,
    // at the bottom, or nowhere a Dock would sit (no panel, or one at the top).
    static DockLocation dockLocation(const ScreenInfo &screen);

    GridView *gridView() const { return m_gridView; }
    DockView *dockView();
    StageView *stageView();
    // Whether the Dock and the strip are arranged now.
    bool isDockShown() const;
    bool isStageStripPlaced() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void onSettingsChange(AppSettingsKey key);
    void emptyGridAndDockStack();
    void layoutStageStrip(const DisplayConfiguration &configuration, const ScreenInfo &screen);
    void sizeStageStrip();

    std::optional<quint32> m_displayID;
    GridPickerContext m_context;
    std::function<void(const SelectionState &)> m_selectedConfiguration;
    GridView *m_gridView;
    QPointer<DockView> m_dockView;
    QPointer<StageView> m_stageView;
    QWidget *m_dockContainer = nullptr;
    QWidget *m_contentStack;
    QHBoxLayout *m_contentLayout;
    QWidget *m_gridAndDockStack;
    QBoxLayout *m_gridAndDockLayout;
    // The strip's width as a share of this view's width; none: the fixed width.
    std::optional<qreal> m_stripWidthShare;
};

} // namespace paneo
