#include "MenuUtility.h"

#include "drawing/Icon.h"
#include "services/RemoteConfigStream.h"
#include "config/ServiceSettings.h"
#include "StoryboardScene.h"
#include "Tooltip.h"
#include "updates/Updater.h"
#include "Version.h"
#include "WindowController.h"
#include "settings/SettingsWindowController.h"

#include <QApplication>
#include <QDesktopServices>
#include <QIcon>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr auto otherAppNameKey = "services/otherAppName";
constexpr auto otherAppUrlKey = "services/otherAppUrl";

QIcon icon(ui::Icon symbol)
{
    return QIcon(ui::iconResourcePath(symbol));
}

QAction *addItem(QMenu *menu, const QString &title, ui::Icon symbol, MenuUtility *target, void (MenuUtility::*slot)(),
                 const QKeySequence &shortcut = {})
{
    QAction *action = menu->addAction(icon(symbol), title);
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, target, slot);
    return action;
}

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
    connect(menu.get(), &QMenu::aboutToShow, this, &MenuUtility::menuWillOpen);
    return menu;
}

QList<QAction *> MenuUtility::menuItems(QMenu *menu)
{
    // A scratch menu owns the actions while they are made; they move to the menu.
    QMenu scratch;

    //: Menu bar context menu
    addItem(&scratch, tr("Check for updates"), ui::Icon::arrowTriangleCirclepath, this,
            &MenuUtility::onCheckForUpdates);
    scratch.addSeparator();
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
    //: Menu bar context menu
    addItem(&scratch, tr("Watch Tutorials..."), ui::Icon::questionmark, this, &MenuUtility::onTutorials);

    // A submenu with nothing in it would only be an arrow: the item is left out.
    if (const QString otherAppName = ServiceSettings::value(otherAppNameKey); !otherAppName.isEmpty()) {
        //: Menu bar context menu
        auto *otherApps = new QMenu(tr("My other apps"), menu);
        otherApps->setIcon(icon(ui::Icon::wrenchAndScrewdriver));
        addItem(otherApps, otherAppName, ui::Icon::appEmblem, this, &MenuUtility::openOtherAppPage);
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
    QMessageBox::about(nullptr, tr("About Paneo"),
                       u"<b>Paneo</b><br>%1 (%2)"_s.arg(QString::fromLatin1(paneo::version),
                                                        QString::fromLatin1(paneo::buildNumber)));
}

void MenuUtility::onTutorials()
{
    Q_EMIT willPerformAction();
    instantiateFromMainStoryboard(StoryboardScene::tutorialsWindow).first->showCentred();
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
