#pragma once

#include "screens/Display.h"
#include "screens/DisplayConfiguration.h"
#include "screens/DisplayManager.h"
#include "settings/HelpButton.h"
#include "settings/SettingsDependencies.h"
#include "settings/SettingsPane.h"

#include "controls/PanGestureView.h"

#include <QPointer>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QVariantAnimation;

namespace paneo {

class DisplayHighlightWindow;
class ScreenView;
class Tooltip;

namespace ui {
class ColumnsAndRowsView;
class DropView;
} // namespace ui

// The Displays pane: the grid of one connected display at a time (columns,
// rows, the gap between windows, a picture of its own) with a preview of the
// display. Every value is read from and written to the display manager.
class DisplayPreferencesViewController : public SettingsPane
{
    Q_OBJECT

public:
    static constexpr int maximumGap = DisplayConfiguration::maximumGap;
    static constexpr int animationMs = 150;

    // What the pane shows while a handle is dragged: the gap in the label and
    // the width of the space between the handles, which stretches like a
    // rubber band past the largest gap.
    struct GapDrag {
        int shownGap;
        qreal space;
        friend bool operator==(const GapDrag &, const GapDrag &) = default;
    };
    static GapDrag gapWhileDragging(qreal value);
    // The gap stored when a drag ends.
    static int gapWhenFinished(qreal value);

    explicit DisplayPreferencesViewController(const SettingsDependencies &dependencies, QWidget *parent = nullptr);
    ~DisplayPreferencesViewController() override;

    int selectedSegment() const;
    QList<QAbstractButton *> segments() const;
    ui::PanGestureView *leftWindowPanView() const { return m_leftWindowPanView; }
    ui::PanGestureView *rightWindowPanView() const { return m_rightWindowPanView; }
    // The width of the space between the handles: the gap shown.
    int spaceWidth() const;
    QVariantAnimation *gapAnimation() const { return m_gapAnimation; }
    QLabel *distanceLabel() const { return m_distanceLabel; }
    ui::ColumnsAndRowsView *columnsAndRowsView() const { return m_columnsAndRowsView; }
    ScreenView *screenView() const { return m_screenView; }
    QGroupBox *previewBox() const { return m_previewBox; }
    ui::DropView *dropView() const { return m_dropView; }
    QPushButton *resetButton() const { return m_resetButton; }
    QPushButton *openImageButton() const { return m_openImageButton; }
    QGroupBox *stageManagerBox() const { return m_stageManagerBox; }
    QCheckBox *stageManagerCheckbox() const { return m_stageManagerCheckbox; }
    QSlider *stageManagerPadding() const { return m_stageManagerPadding; }
    QLabel *paddingLabel() const { return m_paddingLabel; }
    DisplayHighlightWindow *highlightWindow() const { return m_highlightWindow.get(); }
    Tooltip *dragTooltip() const;
    Tooltip *imageTooltip() const;

    void paneDidAppear() override;

    void onSegmentChange(int index);
    void onDropImage(const QUrl &file);

Q_SIGNALS:
    // The preview shows the selected display with its picture.
    void previewLoaded();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void onPan(ui::PanGestureView::State state);
    void onColumnsAndRows(std::optional<int> columns, std::optional<int> rows);
    void showConfiguration(const std::optional<DisplayConfiguration> &configuration, const Display &display);
    void showDisplays(const DisplayManager::State &state);
    void buildSegments(const QList<DisplayOverview> &overviews);
    void applyGap(int gap, bool animated);
    void animateSpace(qreal to);
    void setSpace(qreal width);
    void setDistanceText(int gap);
    void refreshPreview(const Display &display);
    void selectDisplay(int index);
    // The index of the selected display while it is still the one the pane
    // shows; none once the display list changed under it.
    std::optional<int> writableIndex() const;
    void update(const DisplayManager::Update &changes);
    void onOpenImage();
    void onResetImage();
    void onStageManagerCheckbox();
    void onPaddingChange();
    void highlight(int index);
    void showTip(Tooltip *tip, QWidget *view, Qt::Edge edge);

    SettingsDependencies m_dependencies;
    DisplayManager &m_displayManager;
    HelpWindowHolder m_help;
    QString m_selectedUuid;

    QButtonGroup *m_segmentedControl;
    QWidget *m_segmentsRow;
    ui::PanGestureView *m_leftWindowPanView;
    ui::PanGestureView *m_rightWindowPanView;
    QWidget *m_spaceView;
    QVariantAnimation *m_gapAnimation;
    QLabel *m_distanceLabel;
    ui::ColumnsAndRowsView *m_columnsAndRowsView;
    QGroupBox *m_previewBox;
    QWidget *m_previewArea;
    ScreenView *m_screenView;
    ui::DropView *m_dropView;
    QPushButton *m_resetButton;
    QPushButton *m_openImageButton;
    QGroupBox *m_stageManagerBox;
    QCheckBox *m_stageManagerCheckbox;
    QSlider *m_stageManagerPadding;
    QLabel *m_paddingLabel;
    std::unique_ptr<DisplayHighlightWindow> m_highlightWindow;
    QPointer<Tooltip> m_dragTooltip;
    QPointer<Tooltip> m_imageTooltip;
    int m_previewGeneration = 0;
};

} // namespace paneo
