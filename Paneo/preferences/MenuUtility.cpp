#include "MenuUtility.h"

#include "drawing/Icon.h"
#include "services/RemoteConfigStream.h"
#include "config/ServiceSettings.h"
#include "StoryboardScene.h"
#include "Tooltip.h"
#include "help/TutorialsManager.h"
#include "updates/Updater.h"
#include "Version.h"
#include "settings/SettingsWindowController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGridLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr auto otherAppNameKey = "services/otherAppName";
constexpr auto otherAppUrlKey = "services/otherAppUrl";

constexpr auto symbolProperty = "paneoSymbol";

QIcon icon(ui::Icon symbol)
{
    return QIcon(ui::iconResourcePath(symbol));
}

// The menu's symbols take the colour of its text, light or dark.
void tintSymbols(QMenu *menu)
{
    const QColor text = menu->palette().color(QPalette::Text);
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (const QVariant symbol = action->property(symbolProperty); symbol.isValid())
            action->setIcon(QIcon(ui::symbolImage(ui::SymbolConfiguration{}, text, ui::Icon(symbol.toInt()))));
        if (QMenu *submenu = action->menu())
            tintSymbols(submenu);
    }
}

QAction *addItem(QMenu *menu, const QString &title, ui::Icon symbol, MenuUtility *target, void (MenuUtility::*slot)(),
                 const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(icon(symbol), title);
    action->setProperty(symbolProperty, int(symbol));
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, target, slot);
    return action;
}

// An open menu holds the keyboard, and the shortcuts shown beside its items
// reach no window then: the menu carries them out itself.
class MenuShortcuts : public QObject
{
public:
    explicit MenuShortcuts(QMenu *menu)
        : QObject(menu)
        , m_menu(menu)
    {
        menu->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_menu || event->type() != QEvent::KeyPress)
            return false;
        const QKeySequence pressed(static_cast<QKeyEvent *>(event)->keyCombination());
        const QList<QAction *> actions = m_menu->actions();
        for (QAction *action : actions) {
            if (action->isEnabled() && !action->shortcut().isEmpty() && action->shortcut() == pressed) {
                m_menu->close();
                action->trigger();
                return true;
            }
        }
        return false;
    }

private:
    QMenu *m_menu;
};

} // namespace

MenuUtility::MenuUtility(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_flags(dependencies.flags)
    , m_updater(dependencies.updater)
    , m_openReviewPage(std::move(dependencies.openReviewPage))
{
}

MenuUtility::~MenuUtility() = default;

std::unique_ptr<QMenu> MenuUtility::appMenu()
{
    auto menu = std::make_unique<QMenu>();
    menu->addActions(menuItems(menu.get()));
    new MenuShortcuts(menu.get());
    tintSymbols(menu.get());
    connect(menu.get(), &QMenu::aboutToShow, this, &MenuUtility::menuWillOpen);
    connect(menu.get(), &QMenu::aboutToShow, menu.get(), [menu = menu.get()] { tintSymbols(menu); });
    return menu;
}

QList<QAction *> MenuUtility::menuItems(QMenu *menu)
{
    // A scratch menu owns the actions while they are made; they move to the menu.
    QMenu scratch;

    // A build without an update feed can check nothing.
    if (m_updater && m_updater->hasFeed()) {
        //: Menu bar context menu
        addItem(&scratch, tr("Check for updates"), ui::Icon::arrowTriangleCirclepath, this,
                &MenuUtility::onCheckForUpdates);
        scratch.addSeparator();
    }
    //: Menu bar context menu
    addItem(&scratch, tr("Preferences"), ui::Icon::switches, this, &MenuUtility::onPreferences,
            QKeySequence(Qt::CTRL | Qt::Key_Comma));
    if (m_flags.isEnabled(RemoteConfigStream::feedbackForm)) {
        //: Menu bar context menu
        addItem(&scratch, tr("Send feedback"), ui::Icon::ellipsisBubble, this, &MenuUtility::onFeedback,
                QKeySequence(Qt::CTRL | Qt::Key_F));
    }
    if (m_flags.isEnabled(RemoteConfigStream::requestReview)) {
        //: Menu bar context menu
        addItem(&scratch, tr("Review the app"), ui::Icon::starBubble, this, &MenuUtility::onReview);
    }
    scratch.addSeparator();
    //: Menu bar context menu
    addItem(&scratch, tr("About"), ui::Icon::info, this, &MenuUtility::onAbout);
    // Without any video the window would be empty.
    if (TutorialsManager *tutorials = sceneContext().tutorialsManager; tutorials && !tutorials->tutorials().isEmpty()) {
        //: Menu bar context menu
        addItem(&scratch, tr("Watch Tutorials..."), ui::Icon::questionmark, this, &MenuUtility::onTutorials);
    }

    // A submenu with nothing in it would only be an arrow: the item is left out.
    if (const QString otherAppName = ServiceSettings::value(otherAppNameKey); !otherAppName.isEmpty()) {
        //: Menu bar context menu
        auto *otherApps = new QMenu(tr("My other apps"), menu);
        otherApps->setIcon(icon(ui::Icon::wrenchAndScrewdriver));
        otherApps->menuAction()->setProperty(symbolProperty, int(ui::Icon::wrenchAndScrewdriver));
        // The other app's picture keeps its own colours.
        addItem(otherApps, otherAppName, ui::Icon::appEmblem, this, &MenuUtility::openOtherAppPage)
            ->setProperty(symbolProperty, QVariant());
        scratch.addMenu(otherApps);
    }

    //: Menu bar context menu
    addItem(&scratch, tr("Quit"), ui::Icon::power, this, &MenuUtility::onQuit, QKeySequence(Qt::CTRL | Qt::Key_Q));

    const QList<QAction *> actions = scratch.actions();
    for (QAction *action : actions) {
        scratch.removeAction(action);
        action->setParent(menu);
    }
    return actions;
}

QMenu *MenuUtility::predefinedSizesMenu()
{
    if (!m_predefinedSizesMenu)
        m_predefinedSizesMenu = makePredefinedSizesMenu();
    return m_predefinedSizesMenu.get();
}

std::unique_ptr<QMenu> MenuUtility::makePredefinedSizesMenu()
{
    auto menu = std::make_unique<QMenu>();
    for (const WindowSize size : WindowSize::allCases()) {
        const bool heading = size.isGroupHeading();
        const bool indented = !heading && size.value() > WindowSize::qhd1440;
        // Qt menus have no indentation level: the indented entries are set in.
        QAction *action = menu->addAction((indented ? u"    "_s : QString()) + size.menuTitle());
        action->setData(int(size.value()));
        action->setEnabled(!heading);
        if (!heading)
            action->setIcon(icon(ui::Icon::tv));
        connect(action, &QAction::triggered, this, [this, size] {
            if (onSizeChange)
                onSizeChange(size);
        });
    }
    return menu;
}

void MenuUtility::menuWillOpen()
{
    Tooltip::dismissAllTooltips();
}

void MenuUtility::onCheckForUpdates()
{
    if (m_updater)
        m_updater->checkForUpdates();
}

SettingsWindowController *MenuUtility::settingsWindowController() const
{
    return m_settingsWindowController;
}

void MenuUtility::onPreferences()
{
    Q_EMIT willPerformAction();
    if (m_settingsWindowController) {
        m_settingsWindowController->activateWindow();
        return;
    }
    if (!makeSettingsWindow)
        return;
    m_settingsWindowController = makeSettingsWindow();
    m_settingsWindowController->show();
    m_settingsWindowController->raise();
    m_settingsWindowController->selectPane(QStringLiteral("Main"));
    m_settingsWindowController->activateWindow();
}

void MenuUtility::onFeedback()
{
    Q_EMIT willPerformAction();
    if (openFeedback)
        openFeedback();
}

void MenuUtility::onReview()
{
    if (m_openReviewPage)
        m_openReviewPage();
}

void MenuUtility::onAbout()
{
    Q_EMIT willPerformAction();
    //: Title of the About window
    const QString title = tr("About Paneo");
    auto *about = new QMessageBox(QMessageBox::NoIcon, title, u"<b>Paneo</b>"_s, QMessageBox::Ok);
    about->setIconPixmap(QApplication::windowIcon().pixmap(64));
    //: About window. %1 is the version, %2 the build number
    about->setInformativeText(tr("Version %1 (%2)").arg(QString::fromLatin1(paneo::version),
                                                        QString::fromLatin1(paneo::buildNumber)));
    // A message box is as narrow as its text; the title bar needs room for the title and its buttons.
    if (auto *grid = qobject_cast<QGridLayout *>(about->layout())) {
        const int width = about->fontMetrics().horizontalAdvance(title) * 2 + 160;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
    about->setObjectName(u"AboutBox"_s);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->show();
    about->raise();
    about->activateWindow();
}

void MenuUtility::onTutorials()
{
    Q_EMIT willPerformAction();
    showSceneWindow(StoryboardScene::tutorialsWindow);
}

void MenuUtility::onQuit()
{
    QCoreApplication::quit();
}

void MenuUtility::openOtherAppPage()
{
    // The address comes from a settings file: no plain http, no local files or other schemes.
    const QUrl url = ServiceSettings::endpoint(otherAppUrlKey, tr("The page of the other app"));
    if (!url.isEmpty())
        QDesktopServices::openUrl(url);
}

} // namespace paneo
