#pragma once

#include "gridpicker/GridPickerContext.h"
#include "gridpicker/SelectionState.h"
#include "layouts/Layout.h"
#include "screens/Display.h"
#include "sharing/CloudStorage.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QAbstractButton;
class QFrame;
class QLabel;
class QMenu;
class QNetworkAccessManager;
class QToolButton;

namespace paneo {

namespace ui {
class ScrollView;
}

class AppearanceMonitor;
class CurrentImage;
class LayoutCell;
class LayoutStore;
class MessageBoxLayoutImportPrompter;
class Tooltip;

// The gallery of saved layouts, the main window's second content: every
// layout of the store as a cell in four columns (pinned first; cells are made
// for the rows in view only), a menu per
// layout (pin, shortcuts, apply to a display, delete) and a bar that records
// new layouts, imports, exports, shares and clears them and opens help.
class UsersLayoutViewController : public QWidget
{
    Q_OBJECT

public:
    static constexpr int columnCount = 4;
    static constexpr int rowHeight = 70;

    struct Dependencies {
        LayoutStore &layoutStore;
        // Settings, screens, desktop pictures and screen changes.
        GridPickerContext context;
        // The displays when the gallery is made, to name the screens of "Apply to:".
        QList<Display> displays;
        AppearanceMonitor *appearanceMonitor = nullptr;
        // Opens the video about custom layouts.
        std::function<void()> showHelp;
        // Incomplete: sharing is off and its button hidden.
        CloudStorage::Configuration sharing;
        // Pauses (false) and resumes (true) drag-to-restore around the file panels.
        std::function<void(bool)> allowWindowSnapping;
    };

    explicit UsersLayoutViewController(Dependencies dependencies, QWidget *parent = nullptr);
    ~UsersLayoutViewController() override;

    // Installed by the main window: move the target to a layout on the screen
    // (none: the screen under the mouse), and preview a layout or hide the preview.
    std::function<void(const Layout &, const std::optional<ScreenInfo> &)> selectedLayout;
    std::function<void(const SelectionState &, const Layout &, const std::optional<ScreenInfo> &)> selectionHandler;

    // The cells of the rows in view and the row on either side, in the store's order.
    QList<LayoutCell *> cells() const;
    // Opens the menu of the cell's layout at the point (global coordinates).
    void showContextMenu(LayoutCell *cell, const QPoint &globalPosition);
    QMenu *contextMenu() const { return m_mainMenu; }
    // The layout the menu acts on, while it exists in the store.
    std::optional<Layout> clickedLayout() const;

    QAbstractButton *recordModeButton() const;
    QAbstractButton *importButton() const;
    QAbstractButton *exportButton() const;
    QAbstractButton *cloudButton() const;
    QAbstractButton *clearButton() const;
    QAbstractButton *helpButton() const;
    QLabel *noDataLabel() const { return m_noDataLabel; }
    CurrentImage *currentWallpaperImage() const { return m_currentWallpaperImage; }
    // The shortcut editor's popover while it is open.
    QWidget *shortcutPopover() const { return m_shortcutPopover; }

    void onRecordMode();
    void onImportLayout();
    void onExportLayout();
    void onUpload();
    void onClearAll();
    void didSelectPin();
    void didSelectShortcut();
    void didSelectDelete();
    void onScreen(const ScreenInfo &screen);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addBarButton(const QString &objectName, const QString &text);
    void didUpdateLayouts(const QList<Layout> &layouts, bool shouldResetHandler);
    void placeCells();
    QRect cellGeometry(qsizetype index) const;
    LayoutCell *makeCell();
    void configureCell(LayoutCell *cell, const Layout &layout);
    void rebuildApplyToMenu();
    void menuWillOpen();
    void menuHighlighted(QAction *action);
    void updateRecordButton();
    void updateCloudButton();
    void updateWallpaper();
    void endCellHovers();
    void showCloudAlert(const QString &message, const QString &info);
    std::optional<Layout> storedLayout(const QString &id) const;
    void allowWindowSnapping(bool allow) const;

    LayoutStore &m_layoutStore;
    GridPickerContext m_context;
    AppSettingsStream &m_settings;
    const QList<Display> m_displays;
    AppearanceMonitor *m_appearanceMonitor;
    std::function<void()> m_showHelp;
    const std::function<void(bool)> m_allowWindowSnapping;

    QMenu *m_mainMenu;
    QAction *m_pinAction;
    QAction *m_shortcutAction;
    QAction *m_applyToAction;
    QAction *m_applyToSeparator;
    QAction *m_deleteAction;
    QMenu *m_applyToMenu;
    // The id of the layout the menu was opened for; actions look it up when they run.
    QString m_clickedLayoutId;

    QWidget *m_toolBarView;
    QFrame *m_horizontalLine;
    ui::ScrollView *m_scrollView;
    QWidget *m_gridView;
    // Holds the cells, as high as all rows of cells would be.
    QWidget *m_cellArea;
    // The published layouts, in the store's order.
    QList<Layout> m_layouts;
    QLabel *m_noDataLabel;
    QList<LayoutCell *> m_cells;
    CurrentImage *m_currentWallpaperImage;

    std::unique_ptr<MessageBoxLayoutImportPrompter> m_exportPrompter;
    QNetworkAccessManager *m_network = nullptr;
    CloudStorage *m_cloudStorage = nullptr;
    std::unique_ptr<Tooltip> m_recordTip;
    std::unique_ptr<Tooltip> m_clearLayoutsTooltip;
    QPointer<QWidget> m_shortcutPopover;
    // Bumped by every picture request, so that only the last one lands.
    quint64 m_wallpaperRequest = 0;
};

} // namespace paneo
