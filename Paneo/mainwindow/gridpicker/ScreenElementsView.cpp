#include "gridpicker/ScreenElementsView.h"

#include "config/AppSettingsStream.h"
#include "views/DockView.h"
#include "MainWindowLog.h"
#include "drawing/ViewHelpers.h"
#include "gridpicker/GridView.h"
#include "gridpicker/StageView.h"

#include <QBoxLayout>
#include <QEvent>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString caseName(DockLocation location)
{
    switch (location) {
    case DockLocation::right:
        return u"right"_s;
    case DockLocation::left:
        return u"left"_s;
    case DockLocation::bottom:
        return u"bottom"_s;
    case DockLocation::hidden:
        return u"hidden"_s;
    }
    return u"hidden"_s;
}

} // namespace

ScreenElementsView::ScreenElementsView(std::optional<quint32> displayID, const GridPickerContext &context,
                                       QWidget *parent)
    : PreviewModeView(parent)
    , m_displayID(displayID)
    , m_context(context)
    , m_gridView(new GridView(context))
    , m_contentStack(new QWidget)
    , m_contentLayout(new QHBoxLayout(m_contentStack))
    , m_gridAndDockStack(new QWidget)
    , m_gridAndDockLayout(new QBoxLayout(QBoxLayout::LeftToRight, m_gridAndDockStack))
{
    m_gridView->setSelectionCornerRadius(3);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(2);
    m_gridAndDockLayout->setContentsMargins(0, 0, 0, 0);
    m_gridAndDockLayout->setSpacing(2);

    connect(m_context.settings, &AppSettingsStream::objectDidChange, this,
            [this](AppSettingsKey key) { onSettingsChange(key); });
    ui::pin(m_contentStack, this, QMargins(2, 2, 2, 2));
    m_contentLayout->addWidget(m_gridAndDockStack, 1);
    rebuildContent();
}

ScreenElementsView::~ScreenElementsView() = default;

void ScreenElementsView::setSelectedConfiguration(std::function<void(const SelectionState &)> callback)
{
    m_selectedConfiguration = callback;
    m_gridView->selectedConfiguration = std::move(callback);
}

void ScreenElementsView::setPreviewMode(bool on)
{
    PreviewModeView::setPreviewMode(on);
    m_gridView->setPreviewMode(on);
}

DockView *ScreenElementsView::dockView()
{
    if (!m_dockView) {
        m_dockView = new DockView(this);
        m_dockView->setOrientantion(Qt::Vertical);
        m_dockView->hide();
    }
    return m_dockView;
}

StageView *ScreenElementsView::stageView()
{
    if (!m_stageView) {
        m_stageView = new StageView(this);
        m_stageView->hide();
    }
    return m_stageView;
}

bool ScreenElementsView::isDockShown() const
{
    return m_dockContainer && m_gridAndDockLayout->indexOf(m_dockContainer) >= 0;
}

bool ScreenElementsView::isStageStripPlaced() const
{
    return m_stageView && m_contentLayout->indexOf(m_stageView) >= 0;
}

DockLocation ScreenElementsView::dockLocation(const ScreenInfo &screen)
{
    const QRect &frame = screen.frame;
    const QRect &visible = screen.visibleFrame;
    if (visible.width() != frame.width())
        return visible.left() != frame.left() ? DockLocation::left : DockLocation::right;
    return visible.bottom() == frame.bottom() ? DockLocation::hidden : DockLocation::bottom;
}

DockLocation ScreenElementsView::dockLocation() const
{
    const auto screen = m_displayID ? m_context.screen(*m_displayID) : std::nullopt;
    return screen ? dockLocation(*screen) : DockLocation::hidden;
}

void ScreenElementsView::onSettingsChange(AppSettingsKey key)
{
    if (key == AppSettingsKey::showDock || key == AppSettingsKey::displayConfiguration || key == AppSettingsKey::all)
        rebuildContent();
}

void ScreenElementsView::emptyGridAndDockStack()
{
    while (QLayoutItem *item = m_gridAndDockLayout->takeAt(0))
        delete item;
    // The grid and the Dock are kept for the next arrangement; the holder goes.
    m_gridView->setParent(this);
    m_gridView->hide();
    if (m_dockView) {
        m_dockView->setParent(this);
        m_dockView->hide();
    }
    delete m_dockContainer;
    m_dockContainer = nullptr;
}

void ScreenElementsView::rebuildContent()
{
    const auto screen = m_displayID ? m_context.screen(*m_displayID) : std::nullopt;
    if (!screen || screen->displayUUID.isEmpty())
        return;
    // A display without a stored (or readable) configuration shows the default grid.
    const DisplayConfiguration configuration = m_context.configuration(screen->displayUUID);

    emptyGridAndDockStack();
    if (isStageStripPlaced()) {
        m_contentLayout->removeWidget(m_stageView);
        m_stageView->hide();
    }

    const bool dockVisible = screen->isVisibleFrameReduced();
    if (dockVisible)
        dockView()->reloadIcons();

    const DockLocation location = dockLocation(*screen);
    Log::info(lcMainWindow, u"Dock location: "_s + caseName(location));

    QWidget *holder = nullptr;
    if (dockVisible && m_context.settings->showDock() && location != DockLocation::hidden) {
        const bool bottom = location == DockLocation::bottom;
        holder = new QWidget;
        holder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        if (bottom)
            holder->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        auto *holderLayout = new QBoxLayout(QBoxLayout::TopToBottom, holder);
        holderLayout->setContentsMargins(0, 0, 0, 0);
        DockView *dock = dockView();
        dock->setOrientantion(bottom ? Qt::Horizontal : Qt::Vertical);
        holderLayout->addWidget(dock, 0, bottom ? Qt::AlignHCenter : Qt::AlignVCenter);
        dock->show();
        m_gridAndDockLayout->setDirection(bottom ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    }
    m_dockContainer = holder;

    if (holder && location == DockLocation::left)
        m_gridAndDockLayout->addWidget(holder);
    m_gridAndDockLayout->addWidget(m_gridView, 1);
    if (holder && location != DockLocation::left)
        m_gridAndDockLayout->addWidget(holder);
    m_gridView->show();

    layoutStageStrip(configuration, *screen);
    m_gridView->configure(configuration);
}

void ScreenElementsView::layoutStageStrip(const DisplayConfiguration &configuration, const ScreenInfo &screen)
{
    const DesktopProbes &probes = m_context.desktopProbes();
    if (!probes.isStageManagerEnabled())
        return;
    StageView *strip = stageView();
    strip->setPosition(probes.isDockOnLeft(screen) ? StageStripPosition::right : StageStripPosition::left);
    strip->updatePosition();
    if (strip->position() == StageStripPosition::right)
        m_contentLayout->addWidget(strip, 0, Qt::AlignVCenter);
    else
        m_contentLayout->insertWidget(0, strip, 0, Qt::AlignVCenter);

    const int usableWidth = screen.visibleFrame.width();
    if (usableWidth > 0)
        m_stripWidthShare = qreal(configuration.stageManagerPadding) / usableWidth;
    else
        m_stripWidthShare.reset();
    sizeStageStrip();
    strip->setVisible(configuration.stageManagerOffset);
}

void ScreenElementsView::sizeStageStrip()
{
    if (!isStageStripPlaced())
        return;
    const int height = qRound(std::max(this->height() - 4, 0) * stripHeightFactor);
    const int width = m_stripWidthShare ? qRound(this->width() * *m_stripWidthShare) : defaultStripWidth;
    m_stageView->setStripSize(QSize(std::max(width, 0), std::max(height, 0)));
}

void ScreenElementsView::resizeEvent(QResizeEvent *event)
{
    PreviewModeView::resizeEvent(event);
    sizeStageStrip();
}

void ScreenElementsView::changeEvent(QEvent *event)
{
    PreviewModeView::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        rebuildContent();
}

} // namespace paneo
