#include "windows/AccessibilityElement.h"

#include "EngineLog.h"
#include "windows/WindowIcon.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XProperty.h>
#include <x11/XRawPointerEvents.h>
#include <x11/XScreenCache.h>
#include <x11/XWindowControl.h>

#include <QCoreApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QtMath>
#include <algorithm>
#include <xcb/xcb.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

using x11::ClientField;
using x11::ClientFields;
using x11::ClientWindow;
using x11::RootField;

namespace {

using ApplicationId = AccessibilityElement::ApplicationId;
using Kind = AccessibilityElement::Kind;

// A window's parent chain is window -> application; the bound only guards the loop.
constexpr int maxParentSteps = 8;

AccessibilityElementPtr makeWindow(xcb_window_t window)
{
    return std::make_shared<AccessibilityElement>(AccessibilityElement::ElementRef{Kind::window, window, {}});
}

AccessibilityElementPtr makeApplication(const ApplicationId &id)
{
    return std::make_shared<AccessibilityElement>(
        AccessibilityElement::ElementRef{Kind::application, XCB_WINDOW_NONE, id});
}

ApplicationId applicationIdOf(const ClientWindow &client)
{
    ApplicationId id;
    if (client.pid) {
        id.by = ApplicationId::By::processId;
        id.pid = *client.pid;
    } else if (client.clientLeader != XCB_WINDOW_NONE) {
        id.by = ApplicationId::By::clientLeader;
        id.leader = client.clientLeader;
    } else if (!client.className.isEmpty()) {
        id.by = ApplicationId::By::windowClass;
        id.windowClass = client.className;
    } else {
        // Nothing groups it: the window is an application of its own.
        id.by = ApplicationId::By::clientLeader;
        id.leader = client.id;
    }
    return id;
}

bool isOurs(const ClientWindow &client)
{
    return client.pid && qint64(*client.pid) == QCoreApplication::applicationPid();
}

bool isDockOrDesktop(const ClientWindow &client, const x11::Atoms &atoms)
{
    return client.hasType(atoms.netWmWindowTypeDock) || client.hasType(atoms.netWmWindowTypeDesktop);
}

bool isNormalWindow(const ClientWindow &client, const x11::Atoms &atoms)
{
    return client.types.empty() || client.hasType(atoms.netWmWindowTypeNormal);
}

bool isSystemDialog(const ClientWindow &client, const x11::Atoms &atoms)
{
    if (client.overrideRedirect)
        return true;
    const xcb_atom_t systemTypes[] = {
        atoms.netWmWindowTypeDock,        atoms.netWmWindowTypeDesktop,      atoms.netWmWindowTypeNotification,
        atoms.netWmWindowTypeSplash,      atoms.netWmWindowTypeTooltip,      atoms.netWmWindowTypeMenu,
        atoms.netWmWindowTypeDropdownMenu, atoms.netWmWindowTypePopupMenu,   atoms.netWmWindowTypeCombo,
        atoms.netWmWindowTypeDnd,
    };
    return std::any_of(std::begin(systemTypes), std::end(systemTypes),
                       [&](xcb_atom_t type) { return client.hasType(type); });
}

QString subroleOf(const ClientWindow &client, const x11::Atoms &atoms)
{
    if (isSystemDialog(client, atoms))
        return AccessibilityElement::systemDialogSubrole;
    if (client.hasType(atoms.netWmWindowTypeDialog))
        return AccessibilityElement::dialogSubrole;
    if (client.hasType(atoms.netWmWindowTypeUtility) || client.hasType(atoms.netWmWindowTypeToolbar))
        return AccessibilityElement::floatingWindowSubrole;
    // ICCCM: a transient window without a type is a dialog.
    if (client.transientFor != XCB_WINDOW_NONE)
        return AccessibilityElement::dialogSubrole;
    return AccessibilityElement::standardWindowSubrole;
}

// The session as the window manager sees it: its clients front to back and the active one.
struct Session {
    x11::RootWindowState root;
    std::vector<ClientWindow> clients; // same order as root.frontToBack
};

Session readSession(x11::XConnection *c, ClientFields fields)
{
    Session session;
    session.root = x11::readRootWindow(c, RootField::All);
    session.clients = x11::readClientWindows(c, session.root.frontToBack, fields);
    return session;
}

bool isVisibleOnDesktop(const ClientWindow &client, const Session &session, const x11::Atoms &atoms)
{
    return client.exists && client.viewable && !client.hasState(atoms.netWmStateHidden)
        && client.isOnDesktop(session.root.currentDesktop);
}

// The application's windows front to back: those of the current desktop, minimised ones included.
std::vector<ClientWindow> windowsOf(x11::XConnection *c, const ApplicationId &id)
{
    const Session session = readSession(c, ClientField::Identity | ClientField::Desktop | ClientField::State);
    std::vector<ClientWindow> result;
    for (const ClientWindow &client : session.clients) {
        if (client.exists && client.isOnDesktop(session.root.currentDesktop) && applicationIdOf(client) == id)
            result.push_back(client);
    }
    return result;
}

std::optional<std::vector<AccessibilityElementPtr>> windowHandles(const std::vector<ClientWindow> &clients)
{
    std::vector<AccessibilityElementPtr> handles;
    for (const ClientWindow &client : clients)
        handles.push_back(makeWindow(client.id));
    return handles;
}

AccessibilityElementPtr topmostAt(const QPoint &point, const std::optional<ApplicationId> &application)
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return nullptr;
    ClientFields fields = ClientField::Geometry | ClientField::State | ClientField::Desktop;
    if (application)
        fields |= ClientField::Identity;
    const Session session = readSession(c, fields);
    for (const ClientWindow &client : session.clients) {
        if (!isVisibleOnDesktop(client, session, c->atoms()) || !client.frame.contains(point))
            continue;
        // The topmost window under the point hides the ones below, also when it belongs to another application.
        if (application && applicationIdOf(client) != *application)
            return nullptr;
        return makeWindow(client.id);
    }
    return nullptr;
}

bool matchesBundleIdentifier(const ClientWindow &client, const std::optional<QString> &gtkId,
                             const std::optional<QString> &kdeId, const QString &identifier)
{
    return QString::fromUtf8(client.className) == identifier || gtkId == identifier || kdeId == identifier;
}

QImage onCanvas(const QImage &icon, int size)
{
    QImage canvas(size, size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    if (!icon.isNull()) {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(0, 0, size, size), icon);
    }
    return canvas;
}

} // namespace

AccessibilityElement::AccessibilityElement(ElementRef ref)
    : elementRef(std::move(ref))
{
}

AccessibilityElementPtr AccessibilityElement::systemWide()
{
    static const auto element = std::make_shared<AccessibilityElement>(ElementRef{});
    return element;
}

AccessibilityElementPtr AccessibilityElement::application(const QString &bundleIdentifier)
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c || bundleIdentifier.isEmpty())
        return nullptr;
    QString identifier = bundleIdentifier;
    if (identifier.endsWith(u".desktop"_s))
        identifier.chop(8);

    const Session session = readSession(c, ClientField::Identity);
    xcb_connection_t *x = c->xcb();
    std::vector<std::pair<xcb_get_property_cookie_t, xcb_get_property_cookie_t>> cookies;
    for (const ClientWindow &client : session.clients)
        cookies.emplace_back(x11::requestProperty(x, client.id, c->atoms().gtkApplicationId, c->atoms().utf8String, 256),
                             x11::requestProperty(x, client.id, c->atoms().kdeNetWmDesktopFile, c->atoms().utf8String, 256));
    AccessibilityElementPtr found;
    for (size_t i = 0; i < session.clients.size(); ++i) {
        const auto gtkId = x11::PropertyReply(x, cookies[i].first).text();
        const auto kdeId = x11::PropertyReply(x, cookies[i].second).text();
        const ClientWindow &client = session.clients[i];
        if (!found && client.exists && matchesBundleIdentifier(client, gtkId, kdeId, identifier))
            found = makeApplication(applicationIdOf(client));
    }
    return found;
}

AccessibilityElementPtr AccessibilityElement::applicationForProcess(qint32 pid)
{
    if (pid <= 0)
        return nullptr;
    ApplicationId id;
    id.pid = quint32(pid);
    return makeApplication(id);
}

AccessibilityElementPtr AccessibilityElement::windowWithNumber(quint32 windowNumber)
{
    return windowNumber == XCB_WINDOW_NONE ? nullptr : makeWindow(windowNumber);
}

AccessibilityElementPtr AccessibilityElement::focusedWindow()
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c) {
        Log::warning(lcWindows, u"Failed to find the application that currently has focus."_s);
        return nullptr;
    }
    const x11::Atoms &atoms = c->atoms();
    // _NET_ACTIVE_WINDOW names it: read that window alone, however many others there are.
    const auto active = x11::XScreenCache::instance()->activeWindow();
    if (active) {
        const ClientWindow client = x11::readClientWindow(c, *active, ClientField::Type | ClientField::Identity);
        if (client.exists && !isOurs(client) && !isDockOrDesktop(client, atoms))
            return makeWindow(client.id);
    }
    // None, or one of ours or a panel: the frontmost normal window of the current desktop.
    const Session session = readSession(c, ClientField::Geometry | ClientField::Type | ClientField::State
                                               | ClientField::Identity | ClientField::Desktop);
    if (!session.root.hasClientList && !active) {
        Log::warning(lcWindows, u"Failed to find the application that currently has focus."_s);
        return nullptr;
    }
    for (const ClientWindow &client : session.clients) {
        if (isVisibleOnDesktop(client, session, atoms) && isNormalWindow(client, atoms) && !isOurs(client))
            return makeWindow(client.id);
    }
    Log::warning(lcWindows, u"Failed to find frontmost window."_s);
    return nullptr;
}

AccessibilityElementPtr AccessibilityElement::windowUnderMouse()
{
    const auto point = x11::queryPointer(x11::XConnection::validInstance());
    return point ? window(*point) : nullptr;
}

AccessibilityElementPtr AccessibilityElement::window(const QPoint &point)
{
    const AccessibilityElementPtr element = systemWide()->element(point.x(), point.y());
    if (!element)
        return nullptr;
    if (element->stringAttribute(roleAttribute) == windowRole)
        return element;
    return element->elementAttribute(windowAttribute);
}

AccessibilityElementPtr AccessibilityElement::element(double x, double y) const
{
    const QPoint point(qFloor(x), qFloor(y));
    switch (elementRef.kind) {
    case Kind::systemWide:
        return topmostAt(point, std::nullopt);
    case Kind::application:
        return topmostAt(point, elementRef.application);
    case Kind::window: {
        const AccessibilityElementPtr top = topmostAt(point, std::nullopt);
        return top && top->elementRef.window == elementRef.window ? top : nullptr;
    }
    case Kind::minimizeButton:
        break;
    }
    return nullptr;
}

std::optional<QString> AccessibilityElement::stringAttribute(const Key &attribute) const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return std::nullopt;
    switch (elementRef.kind) {
    case Kind::systemWide:
        if (attribute == roleAttribute)
            return systemWideRole;
        return std::nullopt;
    case Kind::application: {
        if (attribute == roleAttribute)
            return applicationRole;
        if (attribute == titleAttribute) {
            if (elementRef.application.by == ApplicationId::By::windowClass)
                return QString::fromUtf8(elementRef.application.windowClass);
            const auto windows = windowsOf(c, elementRef.application);
            if (windows.empty() || windows.front().className.isEmpty())
                return std::nullopt;
            return QString::fromUtf8(windows.front().className);
        }
        return std::nullopt;
    }
    case Kind::minimizeButton:
        if (!x11::readClientWindow(c, elementRef.window, {}).exists)
            return std::nullopt;
        if (attribute == roleAttribute)
            return buttonRole;
        if (attribute == subroleAttribute)
            return minimizeButtonSubrole;
        return std::nullopt;
    case Kind::window:
        break;
    }

    if (attribute == roleAttribute) {
        const ClientWindow client =
            x11::readClientWindow(c, elementRef.window, ClientField::Transient | ClientField::State);
        if (!client.exists)
            return std::nullopt;
        return client.isModalTransient(c->atoms()) ? sheetRole : windowRole;
    }
    if (attribute == subroleAttribute) {
        const ClientWindow client = x11::readClientWindow(
            c, elementRef.window, ClientField::Geometry | ClientField::Type | ClientField::Transient);
        if (!client.exists)
            return std::nullopt;
        return subroleOf(client, c->atoms());
    }
    if (attribute == titleAttribute)
        return x11::readClientWindow(c, elementRef.window, ClientField::Title).title;
    return std::nullopt;
}

AccessibilityElementPtr AccessibilityElement::elementAttribute(const Key &attribute) const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return nullptr;
    switch (elementRef.kind) {
    case Kind::systemWide:
        return nullptr;
    case Kind::application: {
        if (attribute != focusedWindowAttribute)
            return nullptr;
        const auto active = x11::XScreenCache::instance()->activeWindow();
        if (!active)
            return nullptr;
        const ClientWindow client = x11::readClientWindow(c, *active, ClientField::Identity);
        if (!client.exists || applicationIdOf(client) != elementRef.application)
            return nullptr;
        return makeWindow(client.id);
    }
    case Kind::minimizeButton:
        if (attribute != parentAttribute && attribute != windowAttribute)
            return nullptr;
        return x11::readClientWindow(c, elementRef.window, {}).exists ? makeWindow(elementRef.window) : nullptr;
    case Kind::window:
        break;
    }

    if (attribute == windowAttribute)
        return x11::readClientWindow(c, elementRef.window, {}).exists ? makeWindow(elementRef.window) : nullptr;
    if (attribute == parentAttribute) {
        const ClientWindow client = x11::readClientWindow(c, elementRef.window, ClientField::Identity);
        return client.exists ? makeApplication(applicationIdOf(client)) : nullptr;
    }
    if (attribute == minimizeButtonAttribute) {
        const auto children = elementsAttribute(childrenAttribute);
        return children && !children->empty() ? children->front() : nullptr;
    }
    return nullptr;
}

std::optional<std::vector<AccessibilityElementPtr>> AccessibilityElement::elementsAttribute(const Key &attribute) const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return std::nullopt;
    if (elementRef.kind == Kind::application) {
        if (attribute != windowsAttribute && attribute != childrenAttribute)
            return std::nullopt;
        return windowHandles(windowsOf(c, elementRef.application));
    }
    if (elementRef.kind != Kind::window || attribute != childrenAttribute)
        return std::nullopt;

    // The window manager's minimise button is the one child that matters to us.
    const ClientWindow client = x11::readClientWindow(
        c, elementRef.window, ClientField::Geometry | ClientField::Type | ClientField::AllowedActions);
    if (!client.exists)
        return std::nullopt;
    std::vector<AccessibilityElementPtr> children;
    if (client.allows(c->atoms().netWmActionMinimize) && !isSystemDialog(client, c->atoms()))
        children.push_back(
            std::make_shared<AccessibilityElement>(ElementRef{Kind::minimizeButton, elementRef.window, {}}));
    return children;
}

std::optional<bool> AccessibilityElement::boolAttribute(const Key &attribute) const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return std::nullopt;
    const x11::Atoms &atoms = c->atoms();
    if (elementRef.kind == Kind::application && attribute == hiddenAttribute) {
        const auto windows = windowsOf(c, elementRef.application);
        if (windows.empty())
            return std::nullopt;
        return std::all_of(windows.begin(), windows.end(),
                           [&](const ClientWindow &w) { return w.hasState(atoms.netWmStateHidden); });
    }
    if (elementRef.kind != Kind::window)
        return std::nullopt;
    if (attribute == mainAttribute) {
        // Both requests go out before either answer is read.
        xcb_connection_t *x = c->xcb();
        const auto attributesCookie = xcb_get_window_attributes(x, elementRef.window);
        const auto activeCookie = x11::requestProperty(x, c->root(), atoms.netActiveWindow, XCB_ATOM_WINDOW, 1);
        const auto exists = x11::takeReply(x, attributesCookie, xcb_get_window_attributes_reply);
        const auto active = x11::PropertyReply(x, activeCookie).cardinal();
        if (!exists)
            return std::nullopt;
        return active == elementRef.window;
    }
    if (attribute == minimizedAttribute) {
        const ClientWindow client = x11::readClientWindow(c, elementRef.window, ClientField::State);
        if (!client.exists)
            return std::nullopt;
        return client.hasState(atoms.netWmStateHidden);
    }
    return std::nullopt;
}

std::optional<std::pair<int, int>> AccessibilityElement::axValue(const Key &attribute) const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c || elementRef.kind != Kind::window || (attribute != positionAttribute && attribute != sizeAttribute))
        return std::nullopt;
    const ClientWindow client = x11::readClientWindow(c, elementRef.window, ClientField::Geometry);
    if (!client.exists)
        return std::nullopt;
    if (attribute == positionAttribute)
        return std::pair{client.frame.x(), client.frame.y()};
    return std::pair{client.frame.width(), client.frame.height()};
}

std::optional<QRect> AccessibilityElement::frame() const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c || elementRef.kind != Kind::window)
        return std::nullopt;
    const ClientWindow client = x11::readClientWindow(c, elementRef.window, ClientField::Geometry);
    return client.exists ? std::optional(client.frame) : std::nullopt;
}

std::optional<QPoint> AccessibilityElement::axPosition() const
{
    const auto value = axValue(positionAttribute);
    return value ? std::optional(QPoint(value->first, value->second)) : std::nullopt;
}

std::optional<QSize> AccessibilityElement::axSize() const
{
    const auto value = axValue(sizeAttribute);
    return value ? std::optional(QSize(value->first, value->second)) : std::nullopt;
}

bool AccessibilityElement::isAttributeSettable(const Key &attribute) const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (elementRef.kind != Kind::window)
        return false;
    const ClientWindow client = c ? x11::readClientWindow(c, elementRef.window,
                                                          ClientField::Geometry | ClientField::Type
                                                              | ClientField::AllowedActions)
                                  : ClientWindow{};
    if (!client.exists) {
        Log::warning(lcWindows, u"Unable to determine if attribute is settable. Assuming it is NOT."_s);
        return false;
    }
    const x11::Atoms &atoms = c->atoms();
    if (isSystemDialog(client, atoms))
        return false;
    if (attribute == positionAttribute)
        return client.allows(atoms.netWmActionMove);
    if (attribute == sizeAttribute)
        return client.allows(atoms.netWmActionResize);
    if (attribute == minimizedAttribute)
        return client.allows(atoms.netWmActionMinimize);
    return attribute == mainAttribute;
}

std::optional<bool> AccessibilityElement::enhancedUserInterface() const
{
    return std::nullopt;
}

AccessibilityElementPtr AccessibilityElement::application() const
{
    auto current = std::make_shared<AccessibilityElement>(elementRef);
    for (int step = 0; step < maxParentSteps && current; ++step) {
        if (current->stringAttribute(roleAttribute) == applicationRole)
            return current;
        current = current->elementAttribute(parentAttribute);
    }
    return nullptr;
}

AccessibilityElementPtr AccessibilityElement::applicationElement() const
{
    if (elementRef.kind == Kind::application)
        return std::make_shared<AccessibilityElement>(elementRef);
    const auto processId = pid();
    return processId ? applicationForProcess(*processId) : nullptr;
}

std::optional<qint32> AccessibilityElement::pid() const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c)
        return std::nullopt;
    switch (elementRef.kind) {
    case Kind::systemWide:
        return std::nullopt;
    case Kind::application: {
        if (elementRef.application.by == ApplicationId::By::processId)
            return qint32(elementRef.application.pid);
        const auto windows = windowsOf(c, elementRef.application);
        if (windows.empty() || !windows.front().pid)
            return std::nullopt;
        return qint32(*windows.front().pid);
    }
    case Kind::window:
    case Kind::minimizeButton:
        break;
    }
    const auto processId = x11::readClientWindow(c, elementRef.window, ClientField::Identity).pid;
    return processId ? std::optional(qint32(*processId)) : std::nullopt;
}

std::optional<quint32> AccessibilityElement::windowID() const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (c && elementRef.kind == Kind::window && x11::readClientWindow(c, elementRef.window, {}).exists)
        return elementRef.window;
    Log::debug(lcWindows, u"Unable to obtain window id"_s);
    return std::nullopt;
}

void AccessibilityElement::bringToFront() const
{
    if (boolAttribute(mainAttribute) == true)
        return;
    Log::debug(lcWindows, u"Bringing window to front..."_s);
    if (elementRef.kind == Kind::window)
        x11::requestActivation(x11::XConnection::validInstance(), elementRef.window);
}

bool AccessibilityElement::setPosition(const QPoint &framePosition) const
{
    return elementRef.kind == Kind::window
        && x11::requestMoveResize(x11::XConnection::validInstance(), elementRef.window, framePosition, std::nullopt);
}

bool AccessibilityElement::setSize(const QSize &frameSize) const
{
    return elementRef.kind == Kind::window
        && x11::requestMoveResize(x11::XConnection::validInstance(), elementRef.window, std::nullopt, frameSize);
}

bool AccessibilityElement::minimize() const
{
    return elementRef.kind == Kind::window && x11::requestIconify(x11::XConnection::validInstance(), elementRef.window);
}

std::optional<x11::SizeHints> AccessibilityElement::sizeHints() const
{
    if (elementRef.kind != Kind::window)
        return std::nullopt;
    return x11::readSizeHints(x11::XConnection::validInstance(), elementRef.window);
}

std::optional<QImage> appIcon(std::optional<qint32> processIdentifier, int size)
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!processIdentifier || *processIdentifier <= 0 || !c || size <= 0)
        return std::nullopt;
    ApplicationId id;
    id.pid = quint32(*processIdentifier);
    const auto windows = windowsOf(c, id);
    if (windows.empty())
        return std::nullopt;

    xcb_connection_t *x = c->xcb();
    std::vector<xcb_get_property_cookie_t> cookies;
    for (const ClientWindow &window : windows)
        cookies.push_back(x11::requestProperty(x, window.id, c->atoms().netWmIcon, XCB_ATOM_CARDINAL, maxWindowIconLongs));
    QImage icon;
    for (const auto &cookie : cookies) {
        const x11::PropertyReply reply(x, cookie);
        if (icon.isNull())
            icon = bestWindowIcon(reply.cardinals(), size);
    }
    if (!icon.isNull())
        return onCanvas(icon, size);

    const QByteArray className = windows.front().className;
    const QByteArray instanceName = windows.front().instanceName;
    if (className.isEmpty() && instanceName.isEmpty())
        return std::nullopt;
    for (const QByteArray &name : {className.toLower(), className, instanceName}) {
        const QIcon themed = QIcon::fromTheme(QString::fromUtf8(name));
        if (!name.isEmpty() && !themed.isNull())
            return onCanvas(themed.pixmap(size).toImage(), size);
    }
    return onCanvas(QImage(), size);
}

} // namespace paneo
