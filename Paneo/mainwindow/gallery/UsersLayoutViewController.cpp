#include "gallery/UsersLayoutViewController.h"

#include "MainWindowLog.h"
#include "floating/LayoutView.h"
#include "gallery/LayoutCell.h"
#include "gallery/LayoutShortcutView.h"
#include "gallery/PoofAnimation.h"

#include "config/AppSettingsStream.h"
#include "views/ClearLayouts.h"
#include "drawing/Icon.h"
#include <LocalKeyboardShortcuts.h>
#include "toplevel/MessageBoxLayoutImportPrompter.h"
#include "toplevel/Panels.h"
#include <Recorder.h>
#include "views/ScrollView.h"
#include <Tooltip.h>
#include <TooltipIdentifiers.h>
#include "views/TrackingAreaView.h"
#include <layouts/LayoutStore.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int kCellSpacing = 4;
constexpr int kContentInset = 2;
constexpr int kTipInset = 16;
constexpr double kRecordTipDelay = 0.5;
constexpr qreal kRecordTipWidth = 260;

QString localized(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("MainWindow", text, comment);
}

QString menuText(const char *text)
{
    return QCoreApplication::translate("MainWindow", text, "User layouts context menu");
}

QIcon symbol(ui::Icon icon, const std::optional<QColor> &tint = std::nullopt)
{
    return QIcon(ui::symbolImage(ui::paletteConfiguration(), tint, icon));
}

// A popover that takes the keyboard, for the shortcut editor's recorders: it
// closes on a click outside or Escape, like a menu.
QFrame *makeShortcutPopover(QWidget *content, QWidget *parent)
{
    auto *popover = new QFrame(parent, Qt::Popup);
    popover->setObjectName(u"layoutShortcutPopover"_s);
    popover->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(popover);
    layout->setContentsMargins(kTipInset, kTipInset, kTipInset, kTipInset);
    layout->addWidget(content);
    return popover;
}

// Beside the anchor's right edge, else its left edge, vertically centred and kept on its screen.
QPoint popoverPosition(const QRect &anchor, const QSize &size)
{
    QPoint position(anchor.right() + 1, anchor.center().y() - size.height() / 2);
    QScreen *screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        return position;
    const QRect available = screen->availableGeometry();
    if (position.x() + size.width() > available.right() + 1)
        position.setX(anchor.left() - size.width());
    position.setX(std::clamp(position.x(), available.left(), std::max(available.left(), available.right() + 1 - size.width())));
    position.setY(std::clamp(position.y(), available.top(), std::max(available.top(), available.bottom() + 1 - size.height())));
    return position;
}

} // namespace

UsersLayoutViewController::UsersLayoutViewController(Dependencies dependencies, QWidget *parent)
    : QWidget(parent)
    , m_layoutStore(dependencies.layoutStore)
    , m_context(std::move(dependencies.context))
    , m_settings(*m_context.settings)
    , m_displays(std::move(dependencies.displays))
    , m_appearanceMonitor(dependencies.appearanceMonitor)
    , m_showHelp(std::move(dependencies.showHelp))
    , m_allowWindowSnapping(std::move(dependencies.allowWindowSnapping))
    , m_mainMenu(new QMenu(this))
    , m_applyToMenu(new QMenu(this))
    , m_toolBarView(new ui::HoverView)
    , m_horizontalLine(new QFrame)
    , m_scrollView(new ui::ScrollView)
    , m_gridView(new QWidget)
    , m_cellArea(new QWidget)
    , m_noDataLabel(new QLabel)
    , m_currentWallpaperImage(new CurrentImage(this))
    , m_exportPrompter(std::make_unique<MessageBoxLayoutImportPrompter>(this))
{
    setObjectName(u"usersLayoutViewController"_s);

    auto *bar = new QHBoxLayout(m_toolBarView);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->setSpacing(2);
    //: Users layout: the button that starts saving grid selections as layouts
    addBarButton(u"recordModeButton"_s, localized("Record", "Users layout"));
    //: Layouts gallery, button
    addBarButton(u"importButton"_s, localized("Import…"))->setIcon(QIcon::fromTheme(u"document-open"_s));
    //: Layouts gallery, button
    addBarButton(u"exportButton"_s, localized("Export…"))->setIcon(QIcon::fromTheme(u"document-save-as"_s));
    //: Layouts gallery, button that shares the layouts through a link
    addBarButton(u"cloudButton"_s, localized("Share"))->setIcon(symbol(ui::Icon::icloudUpload));
    //: Layouts gallery, button that removes every layout
    addBarButton(u"clearButton"_s, localized("Clear"))->setIcon(symbol(ui::Icon::trash));
    bar->addStretch();
    QToolButton *help = addBarButton(u"helpButton"_s, {});
    help->setIcon(symbol(ui::Icon::questionmark));
    // Without a video the button would lead nowhere.
    help->setVisible(bool(m_showHelp));
    //: Layouts gallery, button that plays the video about layouts
    help->setToolTip(localized("How to create layouts"));
    m_toolBarView->installEventFilter(this);

    m_horizontalLine->setFrameShape(QFrame::HLine);
    m_horizontalLine->setFrameShadow(QFrame::Sunken);
    m_horizontalLine->hide();

    m_noDataLabel->setObjectName(u"noDataLabel"_s);
    // At the foot of the empty gallery: the record tip hangs from the bar over its top.
    m_noDataLabel->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_noDataLabel->setWordWrap(true);
    m_noDataLabel->setTextFormat(Qt::PlainText);
    //: Layouts gallery without layouts
    m_noDataLabel->setText(localized("No layouts yet. Press Record and draw a layout on the grid, or import a "
                                     "layouts file."));

    // Cells exist only for the rows in view: a store of thousands of layouts
    // costs the gallery no more widgets, pictures or time than a few rows.
    m_cellArea->setObjectName(u"cellArea"_s);
    m_cellArea->installEventFilter(this);
    auto *gridColumn = new QVBoxLayout(m_gridView);
    gridColumn->setContentsMargins(0, 0, 0, 0);
    gridColumn->setSpacing(0);
    gridColumn->addWidget(m_cellArea);
    gridColumn->addWidget(m_noDataLabel, 1);
    gridColumn->addStretch();
    m_scrollView->setWidget(m_gridView);
    m_scrollView->setWidgetResizable(true);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setMinimumSize(columnCount * 110, 2 * rowHeight + 2 * kContentInset);
    m_scrollView->didPassTopOffset = [line = QPointer(m_horizontalLine)](bool passed) {
        if (line)
            line->setVisible(passed);
    };
    connect(m_scrollView->verticalScrollBar(), &QScrollBar::valueChanged, this, &UsersLayoutViewController::placeCells);
    m_scrollView->viewport()->installEventFilter(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(m_toolBarView);
    column->addWidget(m_horizontalLine);
    column->addWidget(m_scrollView, 1);

    // The menu's items stay; "Apply to:" is filled each time the menu opens.
    m_pinAction = m_mainMenu->addAction(symbol(ui::Icon::pin), menuText("Pin"), this, &UsersLayoutViewController::didSelectPin);
    m_shortcutAction = m_mainMenu->addAction(symbol(ui::Icon::command), menuText("Shortcut"), this,
                                             &UsersLayoutViewController::didSelectShortcut);
    m_applyToAction = m_mainMenu->addMenu(m_applyToMenu);
    m_applyToAction->setText(menuText("Apply to:"));
    m_applyToAction->setIcon(symbol(ui::Icon::tv));
    m_applyToSeparator = m_mainMenu->addSeparator();
    m_deleteAction = m_mainMenu->addAction(symbol(ui::Icon::trash), menuText("Delete"), this,
                                           &UsersLayoutViewController::didSelectDelete);
    for (QMenu *menu : {m_mainMenu, m_applyToMenu})
        connect(menu, &QMenu::hovered, this, &UsersLayoutViewController::menuHighlighted);
    connect(m_mainMenu, &QMenu::aboutToHide, this, [this] {
        if (selectionHandler)
            selectionHandler(SelectionState::none(), Layout::empty(), std::nullopt);
    });

    connect(&m_layoutStore, &LayoutStore::layoutsChanged, this, &UsersLayoutViewController::didUpdateLayouts);
    connect(&m_settings, &AppSettingsStream::objectDidChange, this, [this](AppSettingsKey key) {
        if (key == AppSettingsKey::recordMode)
            updateRecordButton();
        else if (key == AppSettingsKey::displayConfiguration)
            updateWallpaper();
    });

    if (dependencies.sharing.isComplete()) {
        m_network = new QNetworkAccessManager(this);
        m_cloudStorage = new CloudStorage(dependencies.sharing, &m_layoutStore, QGuiApplication::clipboard(),
                                          m_network, this);
        connect(m_cloudStorage, &CloudStorage::stateChanged, this, &UsersLayoutViewController::updateCloudButton);
    } else {
        cloudButton()->hide();
    }

    didUpdateLayouts(m_layoutStore.layouts(), true);
    updateRecordButton();
}

UsersLayoutViewController::~UsersLayoutViewController()
{
    Log::debug(lcMainWindow, u"UsersLayoutViewController deinit"_s);
}

QToolButton *UsersLayoutViewController::addBarButton(const QString &objectName, const QString &text)
{
    auto *button = new QToolButton(m_toolBarView);
    button->setObjectName(objectName);
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    static_cast<QHBoxLayout *>(m_toolBarView->layout())->addWidget(button);
    using Action = void (UsersLayoutViewController::*)();
    static const QHash<QString, Action> actions{
        {u"recordModeButton"_s, &UsersLayoutViewController::onRecordMode},
        {u"importButton"_s, &UsersLayoutViewController::onImportLayout},
        {u"exportButton"_s, &UsersLayoutViewController::onExportLayout},
        {u"cloudButton"_s, &UsersLayoutViewController::onUpload},
        {u"clearButton"_s, &UsersLayoutViewController::onClearAll},
    };
    if (const Action action = actions.value(objectName))
        connect(button, &QToolButton::clicked, this, action);
    else
        connect(button, &QToolButton::clicked, this, [this] {
            if (m_showHelp)
                m_showHelp();
        });
    return button;
}

QAbstractButton *UsersLayoutViewController::recordModeButton() const
{
    return m_toolBarView->findChild<QAbstractButton *>(u"recordModeButton"_s);
}

QAbstractButton *UsersLayoutViewController::importButton() const
{
    return m_toolBarView->findChild<QAbstractButton *>(u"importButton"_s);
}

QAbstractButton *UsersLayoutViewController::exportButton() const
{
    return m_toolBarView->findChild<QAbstractButton *>(u"exportButton"_s);
}

QAbstractButton *UsersLayoutViewController::cloudButton() const
{
    return m_toolBarView->findChild<QAbstractButton *>(u"cloudButton"_s);
}

QAbstractButton *UsersLayoutViewController::clearButton() const
{
    return m_toolBarView->findChild<QAbstractButton *>(u"clearButton"_s);
}

QAbstractButton *UsersLayoutViewController::helpButton() const
{
    return m_toolBarView->findChild<QAbstractButton *>(u"helpButton"_s);
}

QList<LayoutCell *> UsersLayoutViewController::cells() const
{
    return m_cells;
}

std::optional<Layout> UsersLayoutViewController::storedLayout(const QString &id) const
{
    const QList<Layout> &layouts = m_layoutStore.layouts();
    const auto found = std::find_if(layouts.cbegin(), layouts.cend(), [&id](const Layout &layout) { return layout.id == id; });
    return found == layouts.cend() ? std::nullopt : std::optional(*found);
}

std::optional<Layout> UsersLayoutViewController::clickedLayout() const
{
    return m_clickedLayoutId.isEmpty() ? std::nullopt : storedLayout(m_clickedLayoutId);
}

void UsersLayoutViewController::didUpdateLayouts(const QList<Layout> &layouts, bool)
{
    Log::info(lcMainWindow, u"LayoutStore did update with layouts"_s);
    m_noDataLabel->setVisible(layouts.isEmpty());
    for (QAbstractButton *button : {clearButton(), exportButton(), cloudButton()})
        button->setEnabled(!layouts.isEmpty());
    m_horizontalLine->hide();

    m_layouts = layouts;
    const int rows = int((layouts.size() + columnCount - 1) / columnCount);
    m_cellArea->setFixedHeight(layouts.isEmpty() ? 0 : rows * rowHeight + 2 * kContentInset - kCellSpacing);
    placeCells();
    QTimer::singleShot(0, this, &UsersLayoutViewController::updateWallpaper);
}

QRect UsersLayoutViewController::cellGeometry(qsizetype index) const
{
    const int width = std::max(0, m_cellArea->width() - 2 * kContentInset - (columnCount - 1) * kCellSpacing) / columnCount;
    const int column = int(index % columnCount);
    const int row = int(index / columnCount);
    return QRect(kContentInset + column * (width + kCellSpacing), kContentInset + row * rowHeight, width,
                 rowHeight - kCellSpacing);
}

// Cells follow their layout's id, so focus and hover stay where they were;
// the rows in view and one on either side have cells, the others none.
void UsersLayoutViewController::placeCells()
{
    const int top = m_scrollView->verticalScrollBar()->value() - m_cellArea->y() - kContentInset;
    const int height = m_scrollView->viewport()->height();
    const qsizetype firstRow = std::max(0, top / rowHeight - 1);
    const qsizetype lastRow = std::max(0, top + height) / rowHeight + 1;
    const qsizetype first = std::min(m_layouts.size(), firstRow * columnCount);
    const qsizetype end = std::min(m_layouts.size(), (lastRow + 1) * columnCount);

    QHash<QString, LayoutCell *> byId;
    for (LayoutCell *cell : std::as_const(m_cells)) {
        if (const auto &layout = cell->layoutView()->currentLayout())
            byId.insert(layout->id, cell);
    }
    QList<LayoutCell *> placed;
    for (qsizetype i = first; i < end; ++i) {
        const Layout &layout = m_layouts.at(i);
        LayoutCell *cell = byId.take(layout.id);
        if (!cell)
            cell = makeCell();
        configureCell(cell, layout);
        cell->setGeometry(cellGeometry(i));
        cell->show();
        placed << cell;
    }
    for (LayoutCell *gone : std::as_const(byId)) {
        // Hiding the focused cell would pass the focus on, and the scroll area
        // would scroll back to wherever it went.
        if (gone->hasFocus())
            m_cellArea->setFocus(Qt::OtherFocusReason);
        gone->hide();
        gone->deleteLater();
    }
    m_cells = placed;
}

LayoutCell *UsersLayoutViewController::makeCell()
{
    auto *cell = new LayoutCell(m_settings, m_appearanceMonitor, m_cellArea);
    cell->subscribeToImage(m_currentWallpaperImage);
    QPointer<UsersLayoutViewController> self(this);
    QPointer<LayoutCell> weakCell(cell);
    cell->onClick = [self](const Layout &layout) {
        if (!self)
            return;
        if (self->selectedLayout)
            self->selectedLayout(layout, std::nullopt);
        self->m_scrollView->verticalScrollBar()->setValue(0);
    };
    cell->onMenu = [self](LayoutCell *menuCell, const QPoint &position) {
        if (self)
            self->showContextMenu(menuCell, position);
    };
    cell->selectionHandler = [self, weakCell](const SelectionState &state) {
        if (!self || !weakCell || !self->selectionHandler)
            return;
        if (const auto &layout = weakCell->layoutView()->currentLayout())
            self->selectionHandler(state, *layout, std::nullopt);
    };
    return cell;
}

void UsersLayoutViewController::configureCell(LayoutCell *cell, const Layout &layout)
{
    if (const auto &current = cell->layoutView()->currentLayout(); current && current->id == layout.id && *current == layout)
        return;
    cell->configure(layout);
    cell->setPinned(layout.pin);
    cell->setAccessibleName(layout.description());
}

void UsersLayoutViewController::showContextMenu(LayoutCell *cell, const QPoint &globalPosition)
{
    const auto &layout = cell ? cell->layoutView()->currentLayout() : std::nullopt;
    if (!layout)
        return;
    m_clickedLayoutId = layout->id;
    menuWillOpen();
    rebuildApplyToMenu();
    m_mainMenu->popup(globalPosition);
}

void UsersLayoutViewController::menuWillOpen()
{
    const std::optional<Layout> layout = clickedLayout();
    if (!layout)
        return;
    m_pinAction->setText(layout->pin ? menuText("Unpin") : menuText("Pin"));
    m_pinAction->setIcon(symbol(layout->pin ? ui::Icon::pinSlash : ui::Icon::pin));
}

void UsersLayoutViewController::rebuildApplyToMenu()
{
    m_applyToMenu->clear();
    QList<ScreenInfo> screens = m_context.screens ? m_context.screens() : QList<ScreenInfo>();
    const bool several = screens.size() > 1;
    m_applyToAction->setVisible(several);
    m_applyToSeparator->setVisible(several);
    if (!several)
        return;
    std::reverse(screens.begin(), screens.end());
    for (const ScreenInfo &screen : std::as_const(screens)) {
        QString title = screen.localizedName;
        const auto display = std::find_if(m_displays.cbegin(), m_displays.cend(), [&screen](const Display &candidate) {
            return candidate.rect.width() == screen.frame.width() && candidate.rect.height() == screen.frame.height();
        });
        if (display != m_displays.cend() && !display->diagonal.isEmpty())
            title += u" ("_s + display->diagonal + u')';
        QAction *item = m_applyToMenu->addAction(symbol(ui::Icon::tv), title);
        item->setData(QVariant::fromValue(screen.displayID));
        connect(item, &QAction::triggered, this, [this, screen] { onScreen(screen); });
        connect(item, &QAction::hovered, this, [this, screen] {
            const std::optional<Layout> layout = clickedLayout();
            if (layout && selectionHandler)
                selectionHandler(SelectionState::selection({layout->minIndexPath, layout->maxIndexPath}), *layout, screen);
        });
    }
}

void UsersLayoutViewController::menuHighlighted(QAction *action)
{
    // Screen items preview their display themselves; everything else hides the preview.
    if (action && action->parent() == m_applyToMenu && action->data().isValid() && clickedLayout())
        return;
    if (selectionHandler)
        selectionHandler(SelectionState::none(), Layout::empty(), std::nullopt);
}

void UsersLayoutViewController::didSelectPin()
{
    if (const std::optional<Layout> layout = clickedLayout())
        m_layoutStore.togglePin(*layout);
}

void UsersLayoutViewController::onScreen(const ScreenInfo &screen)
{
    if (const std::optional<Layout> layout = clickedLayout(); layout && selectedLayout)
        selectedLayout(*layout, screen);
}

void UsersLayoutViewController::didSelectDelete()
{
    const std::optional<Layout> layout = clickedLayout();
    if (!layout)
        return;
    if (layout->shortcut)
        KeyboardShortcuts::reset(KeyboardShortcuts::Name(layout->shortcutName()));
    if (layout->localShortcut)
        LocalKeyboardShortcuts::reset(LocalKeyboardShortcuts::Name(layout->shortcutName()));
    const auto cell = std::find_if(m_cells.cbegin(), m_cells.cend(), [&layout](LayoutCell *candidate) {
        return candidate->layoutView()->currentLayout() && candidate->layoutView()->currentLayout()->id == layout->id;
    });
    if (cell != m_cells.cend() && (*cell)->isVisible() && !m_settings.motionReduced())
        PoofAnimation::play((*cell)->mapToGlobal((*cell)->rect().center()));
    m_layoutStore.remove(*layout);
}

void UsersLayoutViewController::didSelectShortcut()
{
    const std::optional<Layout> layout = clickedLayout();
    if (!layout)
        return;
    const auto cell = std::find_if(m_cells.cbegin(), m_cells.cend(), [&layout](LayoutCell *candidate) {
        return candidate->layoutView()->currentLayout() && candidate->layoutView()->currentLayout()->id == layout->id;
    });
    if (cell == m_cells.cend() || !(*cell)->isVisible())
        return;

    if (m_shortcutPopover) {
        m_shortcutPopover->hide();
        m_shortcutPopover->deleteLater();
    }
    auto *view = new LayoutShortcutView;
    view->configure(*layout);
    // Each change goes to the layout as it is stored now: an earlier change
    // made in the same editor is kept, whatever the view was configured with.
    QPointer<UsersLayoutViewController> self(this);
    view->onUpdate = [self](const Layout &configured, const std::optional<Layout::GlobalShortcut> &shortcut) {
        if (!self)
            return;
        if (const std::optional<Layout> current = self->storedLayout(configured.id))
            self->m_layoutStore.updateShortcuts(*current, shortcut, current->localShortcut);
    };
    view->onUpdateLocal = [self](const Layout &configured, const std::optional<Layout::LocalShortcut> &shortcut) {
        if (!self)
            return;
        if (const std::optional<Layout> current = self->storedLayout(configured.id))
            self->m_layoutStore.updateShortcuts(*current, current->shortcut, shortcut);
    };

    Log::info(lcMainWindow, u"Editing the shortcuts of layout "_s + layout->id);
    QFrame *popover = makeShortcutPopover(view, this);
    m_shortcutPopover = popover;
    popover->adjustSize();
    const QRect anchor((*cell)->mapToGlobal(QPoint(0, 0)), (*cell)->size());
    popover->move(popoverPosition(anchor, popover->size()));
    popover->show();
    view->recorder()->setFocus(Qt::PopupFocusReason);
}

void UsersLayoutViewController::onRecordMode()
{
    Tooltip::dismissAllTooltips();
    m_settings.setRecordMode(!m_settings.recordMode());
    m_settings.publish(AppSettingsKey::recordMode);
}

void UsersLayoutViewController::updateRecordButton()
{
    QAbstractButton *button = recordModeButton();
    const bool recording = m_settings.recordMode();
    //: Users layout: the button that ends saving grid selections as layouts
    button->setText(recording ? localized("Stop", "Users layout") : localized("Record", "Users layout"));
    const QColor tint = recording ? QColor(0xff, 0x3b, 0x30) : palette().color(QPalette::PlaceholderText);
    button->setIcon(symbol(ui::Icon::record, tint));
    button->setProperty("tint", tint);
}

void UsersLayoutViewController::allowWindowSnapping(bool allow) const
{
    if (m_allowWindowSnapping)
        m_allowWindowSnapping(allow);
}

void UsersLayoutViewController::onImportLayout()
{
    allowWindowSnapping(false);
    QFileDialog panel(window());
    const std::optional<QUrl> url = ui::selectLayoutFile(panel);
    allowWindowSnapping(true);
    if (url && url->isLocalFile())
        m_layoutStore.importExport().importLayouts(url->toLocalFile(), true);
}

void UsersLayoutViewController::onExportLayout()
{
    allowWindowSnapping(false);
    const std::optional<QString> path = m_exportPrompter->chooseExportFile();
    allowWindowSnapping(true);
    if (path)
        m_layoutStore.saveLayouts(*path);
}

void UsersLayoutViewController::onUpload()
{
    if (m_cloudStorage)
        m_cloudStorage->uploadLayout();
}

void UsersLayoutViewController::updateCloudButton()
{
    if (!m_cloudStorage)
        return;
    ui::Icon icon = ui::Icon::icloudUpload;
    switch (m_cloudStorage->state()) {
    case CloudStorage::State::None:
        Log::debug(lcMainWindow, u"CloudStorage state none"_s);
        break;
    case CloudStorage::State::Progress:
        Log::debug(lcMainWindow, u"CloudStorage state progress..."_s);
        icon = ui::Icon::icloudRefresh;
        break;
    case CloudStorage::State::Fetching:
        Log::debug(lcMainWindow, u"CloudStorage fetching data..."_s);
        icon = ui::Icon::icloudRefresh;
        break;
    case CloudStorage::State::Success:
        Log::debug(lcMainWindow, u"CloudStorage state success"_s);
        icon = ui::Icon::icloudLink;
        showCloudAlert(u"Link has been copied!"_s,
                       u"Your link is ready to share. It's already in your clipboard. It will be available 24h hours."_s);
        break;
    case CloudStorage::State::Failure:
        Log::error(lcMainWindow, u"CloudStorage Error..."_s);
        icon = ui::Icon::icloudError;
        break;
    }
    cloudButton()->setIcon(symbol(icon));
}

void UsersLayoutViewController::showCloudAlert(const QString &message, const QString &info)
{
    if (m_settings.showCloudAlertSuppressed() || info.isEmpty() || !isVisible())
        return;
    auto *alert = new QMessageBox(QMessageBox::Information, QString(), message, QMessageBox::Ok, window());
    alert->setInformativeText(info);
    //: Alert after a layouts link was copied
    alert->setCheckBox(new QCheckBox(localized("Do not show this message again")));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    connect(alert, &QMessageBox::finished, this, [this, box = QPointer(alert)] {
        if (box && box->checkBox()->isChecked()) {
            m_settings.setShowCloudAlertSuppressed(true);
            m_settings.publish(AppSettingsKey::showCloudAlertSuppressed);
        }
    });
    alert->open();
}

void UsersLayoutViewController::onClearAll()
{
    QAbstractButton *button = clearButton();
    if (m_clearLayoutsTooltip) {
        m_clearLayoutsTooltip->close();
        m_clearLayoutsTooltip->showTooltip(button, Qt::BottomEdge, 0);
        return;
    }
    auto *view = ui::loadFromNib<ui::ClearLayouts>();
    m_clearLayoutsTooltip = std::make_unique<Tooltip>(TooltipIdentifier::clearLayouts, std::nullopt, view, &m_settings,
                                                      QMargins(kTipInset, kTipInset, kTipInset, kTipInset), false, true);
    view->onUserAction = [this](ui::ClearLayouts::Action action) {
        if (action == ui::ClearLayouts::Action::clear)
            m_layoutStore.clearAll(true);
        m_clearLayoutsTooltip->close();
    };
    m_clearLayoutsTooltip->showTooltip(button, Qt::BottomEdge, 0);
}

void UsersLayoutViewController::updateWallpaper()
{
    if (m_layoutStore.layouts().isEmpty() || m_cells.isEmpty() || !m_context.screenWithMouse)
        return;
    const std::optional<ScreenInfo> screen = m_context.screenWithMouse();
    if (!screen || screen->displayUUID.isEmpty())
        return;
    // In the screen's pixels: a picture made at the logical size is blurred at a scale above 1.
    const QSizeF size = QSizeF(m_cells.first()->size()) * devicePixelRatioF();
    const quint64 request = ++m_wallpaperRequest;
    QPointer<UsersLayoutViewController> self(this);
    auto completion = [self, request](const std::optional<QImage> &image) {
        if (self && request == self->m_wallpaperRequest)
            self->m_currentWallpaperImage->send(image);
    };
    if (const auto location = m_context.customPictureLocation(screen->displayUUID))
        m_context.fetchWallpaperImage(*screen, location, size, this, std::move(completion));
    else
        m_context.captureDesktopImage(*screen, size, this, std::move(completion));
}

void UsersLayoutViewController::endCellHovers()
{
    for (LayoutCell *cell : std::as_const(m_cells)) {
        if (cell->layoutView()->isHover())
            cell->layoutView()->setHover(false);
    }
}

bool UsersLayoutViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_toolBarView && event->type() == QEvent::Enter)
        endCellHovers();
    if ((watched == m_cellArea || watched == m_scrollView->viewport()) && event->type() == QEvent::Resize)
        placeCells();
    return QWidget::eventFilter(watched, event);
}

void UsersLayoutViewController::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Log::info(lcMainWindow, u"UsersLayoutViewController viewDidAppear"_s);
    QPointer<UsersLayoutViewController> self(this);
    // After the event that showed the gallery (a Tab moves the focus on its own).
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->updateWallpaper();
        if (!self->m_cells.isEmpty() && self->isVisible())
            self->m_cells.first()->setFocus(Qt::OtherFocusReason);
    });
    m_recordTip = std::make_unique<Tooltip>(
        TooltipIdentifier::layoutRecordTips,
        //: Users layout tooltip
        m_showHelp ? localized("By clicking this button you can create your own layout. Try it out - click the "
                               "\"Record\" button and draw the new layout. Click on the question mark button to see "
                               "a quick tutorial.",
                               "Users layout tooltip")
                   //: Users layout tooltip, when there is no tutorial to point to
                   : localized("By clicking this button you can create your own layout. Try it out - click the "
                               "\"Record\" button and draw the new layout.",
                               "Users layout tooltip"),
        nullptr, &m_settings, QMargins(kTipInset, kTipInset, kTipInset, kTipInset), true, true, kRecordTipWidth);
    m_recordTip->showTooltip(recordModeButton(), Qt::BottomEdge, kRecordTipDelay);
}

void UsersLayoutViewController::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_shortcutPopover)
        m_shortcutPopover->hide();
    if (m_recordTip)
        m_recordTip->close();
    if (m_clearLayoutsTooltip)
        m_clearLayoutsTooltip->close();
}

} // namespace paneo
