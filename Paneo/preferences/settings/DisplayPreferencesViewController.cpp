#include "settings/DisplayPreferencesViewController.h"

#include "config/AppSettingsStream.h"
#include "Bookmark.h"
#include "PreferencesLog.h"
#include "gridpicker/ScreenElementsView.h"
#include "gridpicker/ScreenView.h"
#include "settings/DisplayHighlightWindow.h"

#include "controls/ColumnsAndRowsView.h"
#include "views/ClickThroughView.h"
#include "views/DropView.h"
#include "toplevel/Panels.h"
#include <Tooltip.h>
#include "drawing/ViewHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area displayPreferencesLog{lcPreferences, u"DisplayPreferences"};

namespace paneo {

namespace {

constexpr int previewWidth = 360;
constexpr QSize handleSize(64, 44);

QString text(const char *source, const char *comment = "Preferences window")
{
    return QCoreApplication::translate("Preferences", source, comment);
}

ui::PanGestureView *makeHandle(ui::PanGestureView::Direction::Side side, QWidget *parent)
{
    auto *handle = new ui::PanGestureView(parent);
    handle->direction.side = side;
    handle->direction.configuration = side == ui::PanGestureView::Direction::left
        ? ui::PanGestureView::Configuration{-DisplayPreferencesViewController::maximumGap, 0}
        : ui::PanGestureView::Configuration{0, DisplayPreferencesViewController::maximumGap};
    handle->setFixedSize(handleSize);
    handle->setCursor(Qt::SizeHorCursor);
    handle->setAttribute(Qt::WA_StyledBackground);
    handle->setStyleSheet(u"background: palette(highlight); border-radius: 6px;"_s);
    return handle;
}

// The preview loads its first picture once it has its size (refreshPreview).
quint32 firstScreenID(const GridPickerContext &context)
{
    const QList<ScreenInfo> screens = context.screens();
    return screens.isEmpty() ? 0 : screens.first().displayID;
}

} // namespace

DisplayPreferencesViewController::GapDrag DisplayPreferencesViewController::gapWhileDragging(qreal value)
{
    const qreal magnitude = std::abs(value);
    if (magnitude <= maximumGap)
        return {int(std::lround(magnitude)), magnitude};
    return {maximumGap, maximumGap + std::sqrt(magnitude - maximumGap)};
}

int DisplayPreferencesViewController::gapWhenFinished(qreal value)
{
    return int(std::lround(std::min<qreal>(maximumGap, std::abs(value))));
}

DisplayPreferencesViewController::DisplayPreferencesViewController(const SettingsDependencies &dependencies,
                                                                   QWidget *parent)
    : SettingsPane(u"Display"_s, text("Displays", "Shown in the displays prefs window"), ui::Icon::display2, parent)
    , m_dependencies(dependencies)
    , m_displayManager(*dependencies.displayManager)
    , m_help(dependencies.tutorials)
    , m_segmentedControl(new QButtonGroup(this))
    , m_segmentsRow(new QWidget(this))
    , m_leftWindowPanView(makeHandle(ui::PanGestureView::Direction::left, this))
    , m_rightWindowPanView(makeHandle(ui::PanGestureView::Direction::right, this))
    , m_spaceView(new QWidget(this))
    , m_gapAnimation(new QVariantAnimation(this))
    , m_distanceLabel(new QLabel(this))
    , m_columnsAndRowsView(new ui::ColumnsAndRowsView(this))
    , m_previewBox(new QGroupBox(this))
    , m_previewArea(new QWidget(m_previewBox))
    , m_screenView(new ScreenView(firstScreenID(dependencies.gridPicker), dependencies.gridPicker, m_previewArea))
    , m_dropView(new ui::DropView(m_previewArea))
    , m_resetButton(new QPushButton(text("Remove Picture"), this))
    , m_openImageButton(new QPushButton(text("Choose Picture…"), this))
    , m_stageManagerBox(new QGroupBox(text("Stage Manager"), this))
    , m_stageManagerCheckbox(new QCheckBox(text("Leave room for the Stage Manager strip"), m_stageManagerBox))
    , m_stageManagerPadding(new QSlider(Qt::Horizontal, m_stageManagerBox))
    , m_paddingLabel(new QLabel(m_stageManagerBox))
    , m_highlightWindow(std::make_unique<DisplayHighlightWindow>())
{
    m_segmentedControl->setExclusive(true);
    auto *segmentsLayout = new QHBoxLayout(m_segmentsRow);
    segmentsLayout->setContentsMargins(0, 0, 0, 0);
    segmentsLayout->setSpacing(0);

    // The gap: two window-shaped handles with the space between them.
    m_spaceView->setFixedSize(0, handleSize.height());
    m_gapAnimation->setDuration(animationMs);
    m_gapAnimation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_gapAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setSpace(value.toReal()); });
    auto *handles = new QHBoxLayout;
    handles->setSpacing(0);
    handles->addStretch();
    handles->addWidget(m_leftWindowPanView);
    handles->addWidget(m_spaceView);
    handles->addWidget(m_rightWindowPanView);
    handles->addStretch();
    m_distanceLabel->setAlignment(Qt::AlignCenter);
    QAbstractButton *gapHelp = makeHelpButton(HelpTopic::distanceBetweenWindows, dependencies.tutorials, this);
    auto *distanceRow = new QHBoxLayout;
    distanceRow->addStretch();
    distanceRow->addWidget(m_distanceLabel);
    distanceRow->addWidget(gapHelp);
    distanceRow->addStretch();

    // The preview with its picture.
    m_previewArea->setFixedSize(previewWidth, previewWidth * 10 / 16);
    m_screenView->setPreviewMode(true);
    ui::pin(m_screenView, m_previewArea);
    ui::pin(m_dropView, m_previewArea);
    m_previewArea->setToolTip(text("Drop a JPEG or PNG picture here to show it instead of the desktop background."));
    auto *previewLayout = new QVBoxLayout(m_previewBox);
    previewLayout->addWidget(m_previewArea, 0, Qt::AlignHCenter);
    auto *pictureButtons = new QHBoxLayout;
    pictureButtons->addStretch();
    pictureButtons->addWidget(m_openImageButton);
    pictureButtons->addWidget(m_resetButton);
    pictureButtons->addStretch();
    previewLayout->addLayout(pictureButtons);
    m_resetButton->hide();

    // Room for a strip that only macOS draws: kept in the configuration, never offered here.
    auto *stageLayout = new QVBoxLayout(m_stageManagerBox);
    stageLayout->addWidget(m_stageManagerCheckbox);
    auto *paddingRow = new QHBoxLayout;
    paddingRow->addWidget(m_stageManagerPadding, 1);
    paddingRow->addWidget(m_paddingLabel);
    stageLayout->addLayout(paddingRow);
    m_stageManagerPadding->setRange(100, 300);
    m_stageManagerPadding->setSingleStep(10);
    m_stageManagerBox->setVisible(dependencies.gridPicker.desktopProbes().isStageManagerEnabled());

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_segmentsRow, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addLayout(handles);
    layout->addLayout(distanceRow);
    layout->addSpacing(8);
    layout->addWidget(m_columnsAndRowsView, 0, Qt::AlignHCenter);
    layout->addWidget(m_previewBox);
    layout->addWidget(m_stageManagerBox);
    layout->addStretch();

    setDistanceText(0);
    if (auto *delegate = dependencies.settings) {
        m_dragTooltip = new Tooltip(
            u"__Tooltip__preferencesDragToChageDistance"_s,
            text("You can drag this view and the other one left and right to change the distance between windows "
                 "when you layout them. Try it out and set it to 16, for example."),
            nullptr, delegate, QMargins(16, 16, 16, 16), true, true, 260, {}, {}, this);
        m_imageTooltip = new Tooltip(
            u"__Tooltip__preferencesCustomImage"_s,
            text("Drag and drop any image to this area to see the image instead of a system wallpaper"), nullptr,
            delegate, QMargins(16, 16, 16, 16), true, true, 260, {}, {}, this);
    }

    QPointer<DisplayPreferencesViewController> self(this);
    for (ui::PanGestureView *handle : {m_leftWindowPanView, m_rightWindowPanView}) {
        handle->panHandler = [self](ui::PanGestureView::State state, QPointF) {
            if (self)
                self->onPan(state);
        };
    }
    m_columnsAndRowsView->handler = [self](std::optional<int> columns, std::optional<int> rows) {
        if (self)
            self->onColumnsAndRows(columns, rows);
    };
    connect(&m_displayManager, &DisplayManager::configuration, this,
            &DisplayPreferencesViewController::showConfiguration);
    connect(&m_displayManager, &DisplayManager::displaysStateChanged, this,
            &DisplayPreferencesViewController::showDisplays);
    if (const DisplayManager::State &state = m_displayManager.displaysState())
        buildSegments(*state);
    selectDisplay(selectedSegment());
    m_dropView->onDrop = [self](const QUrl &file) {
        if (self)
            self->onDropImage(file);
    };

    connect(m_segmentedControl, &QButtonGroup::idClicked, this, &DisplayPreferencesViewController::onSegmentChange);
    connect(m_openImageButton, &QPushButton::clicked, this, &DisplayPreferencesViewController::onOpenImage);
    connect(m_resetButton, &QPushButton::clicked, this, &DisplayPreferencesViewController::onResetImage);
    connect(m_stageManagerCheckbox, &QCheckBox::clicked, this, &DisplayPreferencesViewController::onStageManagerCheckbox);
    connect(m_stageManagerPadding, &QSlider::valueChanged, this, &DisplayPreferencesViewController::onPaddingChange);
    connect(gapHelp, &QAbstractButton::clicked, this, [this, gapHelp] { m_help.onHelp(gapHelp); });
}

DisplayPreferencesViewController::~DisplayPreferencesViewController() = default;

int DisplayPreferencesViewController::selectedSegment() const
{
    return std::max(0, m_segmentedControl->checkedId());
}

QList<QAbstractButton *> DisplayPreferencesViewController::segments() const
{
    return m_segmentedControl->buttons();
}

Tooltip *DisplayPreferencesViewController::dragTooltip() const
{
    return m_dragTooltip;
}

Tooltip *DisplayPreferencesViewController::imageTooltip() const
{
    return m_imageTooltip;
}

int DisplayPreferencesViewController::spaceWidth() const
{
    return m_spaceView->width();
}

void DisplayPreferencesViewController::onPan(ui::PanGestureView::State state)
{
    if (state.kind == ui::PanGestureView::State::pan) {
        const GapDrag shown = gapWhileDragging(state.value);
        m_gapAnimation->stop();
        setSpace(shown.space);
        setDistanceText(shown.shownGap);
        return;
    }
    const int gap = gapWhenFinished(state.value);
    DisplayManager::Update changes;
    changes.gap = gap;
    update(changes);
    setDistanceText(gap);
    m_leftWindowPanView->lastPoint = QPointF(-gap / 2.0, 0);
    m_rightWindowPanView->lastPoint = QPointF(gap / 2.0, 0);
    // The release always springs back, whatever the motion setting.
    animateSpace(gap);
}

void DisplayPreferencesViewController::onColumnsAndRows(std::optional<int> columns, std::optional<int> rows)
{
    DisplayManager::Update changes;
    changes.columns = columns;
    changes.rows = rows;
    update(changes);
    m_columnsAndRowsView->setValues(columns, rows);
}

std::optional<int> DisplayPreferencesViewController::writableIndex() const
{
    const int index = selectedSegment();
    const QList<Display> &displays = m_displayManager.displays();
    if (index >= displays.size() || displays[index].uuid != m_selectedUuid)
        return std::nullopt;
    return index;
}

void DisplayPreferencesViewController::update(const DisplayManager::Update &changes)
{
    if (const auto index = writableIndex())
        m_displayManager.updateConfiguration(changes, *index);
    else
        Log::warning(displayPreferencesLog, u"The display changed; the edit is not stored"_s);
}

void DisplayPreferencesViewController::showConfiguration(const std::optional<DisplayConfiguration> &configuration,
                                                         const Display &display)
{
    // Another window may select a display of its own; the pane shows its segment's.
    const QList<Display> &displays = m_displayManager.displays();
    const int index = selectedSegment();
    if (index >= displays.size() || displays[index].uuid != display.uuid)
        return;
    m_selectedUuid = display.uuid;
    if (configuration) {
        Log::debug(lcPreferences, u"Updating DisplayConfiguration..."_s);
        applyGap(configuration->gap, true);
        m_columnsAndRowsView->setValues(configuration->columns, configuration->rows);
        refreshPreview(display);
        const auto bookmark = configuration->bookmarkData ? Bookmark::fromData(*configuration->bookmarkData, false)
                                                          : std::nullopt;
        m_resetButton->setVisible(bookmark && bookmark->resolve().has_value());
        m_stageManagerCheckbox->setChecked(configuration->stageManagerOffset);
        m_stageManagerPadding->setEnabled(configuration->stageManagerOffset);
        {
            const QSignalBlocker blocker(m_stageManagerPadding);
            m_stageManagerPadding->setValue(configuration->stageManagerPadding);
        }
        m_paddingLabel->setText(text("%1 points", "Stage Manager offset").arg(configuration->stageManagerPadding));
    }
}

void DisplayPreferencesViewController::paneDidAppear()
{
    SettingsPane::paneDidAppear();
    // A tip points at a view on the screen: after its delay, while the pane is
    // still shown (else at its next appearance). Each shows once per user. The
    // picture's tip stands beside the preview, clear of the handles' tip.
    QTimer::singleShot(500, this, [this] { showTip(m_dragTooltip, m_rightWindowPanView, Qt::BottomEdge); });
    QTimer::singleShot(1000, this, [this] { showTip(m_imageTooltip, m_previewArea, Qt::RightEdge); });
}

void DisplayPreferencesViewController::hideEvent(QHideEvent *event)
{
    SettingsPane::hideEvent(event);
    // A tip points at this pane: it goes with it (another pane, the window closed).
    for (Tooltip *tip : {dragTooltip(), imageTooltip()}) {
        if (tip)
            tip->close();
    }
}

void DisplayPreferencesViewController::showTip(Tooltip *tip, QWidget *view, Qt::Edge edge)
{
    if (tip && isVisible())
        tip->showTooltip(view, edge, 0);
}

void DisplayPreferencesViewController::showDisplays(const DisplayManager::State &state)
{
    if (!state)
        return;
    buildSegments(*state);
    // The old index may name another display now: start again from the first.
    selectDisplay(0);
}

void DisplayPreferencesViewController::buildSegments(const QList<DisplayOverview> &overviews)
{
    const QList<QAbstractButton *> old = m_segmentedControl->buttons();
    for (QAbstractButton *button : old) {
        m_segmentedControl->removeButton(button);
        delete button;
    }
    for (int i = 0; i < overviews.size(); ++i) {
        const DisplayOverview &overview = overviews[i];
        auto *segment = new QToolButton(m_segmentsRow);
        segment->setCheckable(true);
        segment->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        segment->setIcon(overview.icon());
        segment->setText(overview.name);
        segment->setToolTip(overview.localizedName);
        m_segmentedControl->addButton(segment, i);
        m_segmentsRow->layout()->addWidget(segment);
    }
    if (QAbstractButton *first = m_segmentedControl->button(0))
        first->setChecked(true);
}

void DisplayPreferencesViewController::selectDisplay(int index)
{
    if (index < 0 || index >= m_displayManager.displays().size())
        return;
    m_displayManager.selectDisplay(index);
}

void DisplayPreferencesViewController::applyGap(int gap, bool animated)
{
    setDistanceText(gap);
    if (animated && !m_dependencies.motionReduced()) {
        animateSpace(gap);
    } else {
        m_gapAnimation->stop();
        setSpace(gap);
    }
    m_leftWindowPanView->lastPoint = QPointF(-gap / 2.0, 0);
    m_rightWindowPanView->lastPoint = QPointF(gap / 2.0, 0);
}

void DisplayPreferencesViewController::animateSpace(qreal to)
{
    m_gapAnimation->stop();
    m_gapAnimation->setStartValue(qreal(m_spaceView->width()));
    m_gapAnimation->setEndValue(to);
    m_gapAnimation->start();
}

void DisplayPreferencesViewController::setSpace(qreal width)
{
    m_spaceView->setFixedWidth(int(std::lround(width)));
}

void DisplayPreferencesViewController::setDistanceText(int gap)
{
    m_distanceLabel->setText(text("Distance between windows: %1px").arg(gap));
}

void DisplayPreferencesViewController::refreshPreview(const Display &display)
{
    QString screenName;
    for (const ScreenInfo &screen : m_dependencies.gridPicker.screens()) {
        if (screen.displayUUID == display.uuid) {
            screenName = screen.localizedName;
            break;
        }
    }
    m_previewBox->setTitle(screenName.isEmpty() ? text("Preview:", "Display preferences")
                                                : text("Preview:", "Display preferences") + u' ' + screenName);
    const qreal ratio = display.rect.height() > 0 ? display.rect.width() / display.rect.height() : 16.0 / 10.0;
    const int generation = ++m_previewGeneration;
    const bool reduced = m_dependencies.motionReduced();
    QPointer<DisplayPreferencesViewController> self(this);
    const auto fadeIn = [self, generation, reduced] {
        if (!self || generation != self->m_previewGeneration)
            return;
        if (reduced) {
            self->m_screenView->setAlpha(1);
        } else {
            auto *animation = new QPropertyAnimation(self->m_screenView, "alpha", self->m_screenView);
            animation->setDuration(animationMs);
            animation->setEasingCurve(QEasingCurve::OutCubic);
            animation->setEndValue(1.0);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
        Q_EMIT self->previewLoaded();
    };
    const auto load = [self, display, ratio, generation, fadeIn] {
        if (!self || generation != self->m_previewGeneration)
            return;
        self->m_previewArea->setFixedSize(previewWidth, int(std::lround(previewWidth / ratio)));
        // The picture is read at the view's size: give it that size now, also while the pane is hidden.
        self->m_previewArea->layout()->activate();
        if (self->m_screenView->displayID() != display.id)
            self->m_screenView->desktopImageView()->clear();
        self->m_screenView->setDisplayID(display.id);
        self->m_screenView->screenElementsView()->setDisplayID(display.id);
        // The new size reaches the views on the next turn, before the picture is read.
        QTimer::singleShot(0, self, [self, generation, fadeIn] {
            if (!self || generation != self->m_previewGeneration)
                return;
            self->m_screenView->screenElementsView()->rebuildContent();
            self->m_screenView->updateUI(true, fadeIn);
        });
    };
    if (reduced) {
        load();
        return;
    }
    auto *fadeOut = new QPropertyAnimation(m_screenView, "alpha", m_screenView);
    fadeOut->setDuration(animationMs);
    fadeOut->setEasingCurve(QEasingCurve::OutCubic);
    fadeOut->setEndValue(0.0);
    connect(fadeOut, &QPropertyAnimation::finished, this, load);
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
}

void DisplayPreferencesViewController::onSegmentChange(int index)
{
    if (index < 0 || index >= m_displayManager.displays().size())
        return;
    highlight(index);
    m_displayManager.selectDisplay(index);
}

void DisplayPreferencesViewController::highlight(int index)
{
    const QList<ScreenInfo> screens = m_dependencies.gridPicker.screens();
    if (screens.size() < 2)
        return;
    const Display &display = m_displayManager.displays()[index];
    for (const ScreenInfo &screen : screens) {
        if (screen.displayUUID == display.uuid) {
            m_highlightWindow->highlight(screen.frame, m_dependencies.motionReduced());
            return;
        }
    }
}

void DisplayPreferencesViewController::onDropImage(const QUrl &file)
{
    DisplayManager::Update changes;
    changes.imageURL = file;
    update(changes);
    selectDisplay(selectedSegment());
}

void DisplayPreferencesViewController::onOpenImage()
{
    std::optional<QUrl> file;
    if (m_dependencies.chooseImage) {
        file = m_dependencies.chooseImage(this);
    } else {
        QFileDialog panel(this);
        file = ui::selectImage(panel);
    }
    if (file)
        onDropImage(*file);
}

void DisplayPreferencesViewController::onResetImage()
{
    if (const auto index = writableIndex())
        m_displayManager.setImage(std::nullopt, *index);
    m_resetButton->hide();
    selectDisplay(selectedSegment());
}

void DisplayPreferencesViewController::onStageManagerCheckbox()
{
    DisplayManager::Update changes;
    changes.stageManagerOffset = m_stageManagerCheckbox->isChecked();
    update(changes);
    m_stageManagerPadding->setEnabled(m_stageManagerCheckbox->isChecked());
}

void DisplayPreferencesViewController::onPaddingChange()
{
    DisplayManager::Update changes;
    changes.stageManagerPadding = m_stageManagerPadding->value();
    update(changes);
    m_paddingLabel->setText(text("%1 points", "Stage Manager offset").arg(m_stageManagerPadding->value()));
}

} // namespace paneo
