#include "placement/Resizer.h"

#include "EngineLog.h"
#include "placement/WindowHistory.h"

#include <x11/XActiveClient.h>
#include <x11/XClientWindow.h>
#include <x11/XConnection.h>
#include <x11/XWindowControl.h>

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area resizerLog{lcPlacement, u"Resizer"};

namespace paneo {

using x11::ClientField;
using x11::ClientWindow;

namespace {

constexpr int sizeTolerance = 4;

// "160.0": the shortest text that reads back, with at least one decimal place.
QString number(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += u".0"_s;
    return text;
}

void logMove(const QRect &frame)
{
    Log::info(lcPlacement, u"Move to ("_s + number(frame.x()) + u", " + number(frame.y()) + u"), size: ("
                           + number(frame.width()) + u", " + number(frame.height()) + u')');
}

void refuse(const QString &reason, const Resizer::Completion &completion)
{
    Log::info(resizerLog, u"Refused: "_s + reason);
    x11::ringBell(x11::XConnection::validInstance());
    if (completion)
        completion(false);
}

constexpr x11::ClientFields readForMoveFields =
    ClientField::Geometry | ClientField::Type | ClientField::State | ClientField::Transient | ClientField::Identity;

ClientWindow readForMove(x11::XConnection *c, const AccessibilityElementPtr &window)
{
    if (!c || !window || window->elementRef.kind != AccessibilityElement::Kind::window)
        return {};
    return x11::readClientWindow(c, window->elementRef.window, readForMoveFields);
}

// Window managers ignore moves of maximised or fullscreen windows: drop those states first.
void leaveMaximizedState(x11::XConnection *c, const ClientWindow &client)
{
    const x11::Atoms &atoms = c->atoms();
    if (client.hasState(atoms.netWmStateMaximizedVert) || client.hasState(atoms.netWmStateMaximizedHorz))
        x11::requestStateChange(c, client.id, x11::StateAction::Remove, atoms.netWmStateMaximizedVert,
                                atoms.netWmStateMaximizedHorz);
    if (client.hasState(atoms.netWmStateFullscreen))
        x11::requestStateChange(c, client.id, x11::StateAction::Remove, atoms.netWmStateFullscreen);
}

// Waits until the window manager has applied the size (the frame is within
// reach of it) or the settle time is over, then keeps the frame as the result
// of the latest move. The completion hears false when the window has gone.
void settle(x11::XConnection *c, const QPointer<WindowHistory> &history, xcb_window_t id, QSize target,
            QSize increment, int triesLeft, const Resizer::Completion &completion)
{
    const ClientWindow client = x11::readClientWindow(c, id, ClientField::Geometry);
    if (!client.exists) {
        if (completion)
            completion(false);
        return;
    }
    if (triesLeft > 0 && !Resizer::reachedTarget(client.frame.size(), target, increment)) {
        QTimer::singleShot(Resizer::settleIntervalMs, c,
                           [=] { settle(c, history, id, target, increment, triesLeft - 1, completion); });
        return;
    }
    if (history)
        history->setLastRectangleAction(id, client.frame);
    if (completion)
        completion(true);
}

void settle(x11::XConnection *c, const QPointer<WindowHistory> &history, xcb_window_t id, QSize target,
            const Resizer::Completion &completion)
{
    const auto hints = x11::readSizeHints(c, id);
    const QSize increment = hints && hints->increment ? *hints->increment : QSize();
    settle(c, history, id, target, increment, Resizer::settleTries, completion);
}

} // namespace

Resizer::Resizer(WindowHistory &history)
    : m_history(&history)
{
}

// The active window, the usual target, is known from events before the action starts.
x11::ClientReadScope Resizer::readEachWindowOnce()
{
    return x11::ClientReadScope(readForMoveFields, x11::XActiveClient::instance()->read(readForMoveFields));
}

bool Resizer::reachedTarget(const QSize &actual, const QSize &target, const QSize &increment)
{
    const int toleranceX = std::max(sizeTolerance, increment.width() - 1);
    const int toleranceY = std::max(sizeTolerance, increment.height() - 1);
    return std::abs(actual.width() - target.width()) <= toleranceX
        && std::abs(actual.height() - target.height()) <= toleranceY;
}

QString Resizer::refusal(const ClientWindow &client, const x11::Atoms &atoms)
{
    if (!client.exists)
        return u"the window's frame cannot be read"_s;
    if (client.isModalTransient(atoms))
        return u"the window is a sheet"_s;
    if (client.overrideRedirect)
        return u"the window is not managed"_s;
    // The first type we know decides, as the window manager reads them.
    const xcb_atom_t placeable[] = {atoms.netWmWindowTypeNormal, atoms.netWmWindowTypeDialog,
                                    atoms.netWmWindowTypeUtility};
    const xcb_atom_t system[] = {
        atoms.netWmWindowTypeDesktop,      atoms.netWmWindowTypeDock,      atoms.netWmWindowTypeToolbar,
        atoms.netWmWindowTypeMenu,         atoms.netWmWindowTypeSplash,    atoms.netWmWindowTypeDropdownMenu,
        atoms.netWmWindowTypePopupMenu,    atoms.netWmWindowTypeTooltip,   atoms.netWmWindowTypeNotification,
        atoms.netWmWindowTypeCombo,        atoms.netWmWindowTypeDnd,
    };
    for (xcb_atom_t type : client.types) {
        if (std::find(std::begin(placeable), std::end(placeable), type) != std::end(placeable))
            break;
        if (std::find(std::begin(system), std::end(system), type) != std::end(system))
            return u"the window is a system window"_s;
    }
    if (!client.pid)
        return u"the window's process is unknown"_s;
    if (qint64(*client.pid) == QCoreApplication::applicationPid())
        return u"the window is one of ours"_s;
    return {};
}

void Resizer::moveWindow(const AccessibilityElementPtr &window, const QRect &frame, bool activate,
                         Completion completion) const
{
    x11::XConnection *c = x11::XConnection::validInstance();
    const ClientWindow client = readForMove(c, window);
    if (const QString reason = c ? refusal(client, c->atoms()) : u"there is no display"_s; !reason.isEmpty())
        return refuse(reason, completion);
    if (frame.width() < 1 || frame.height() < 1)
        return refuse(u"there is no frame to move to"_s, completion);

    if (m_history)
        m_history->recordRestoreRect(client.id, client.frame);
    leaveMaximizedState(c, client);
    const bool written = x11::requestMoveResize(c, client, frame.topLeft(), frame.size());
    // Written once the request is on its way: the line costs the move nothing.
    logMove(frame);

    // The size again once the window manager has placed the window: some clients
    // answer the first configure with a size of their own. The position too when
    // the client's shadow changed meanwhile (a GTK window that left the maximized
    // state has it back): the first request placed the client for the old one.
    const xcb_window_t id = client.id;
    const x11::FrameExtents askedShadow = client.shadow;
    QTimer::singleShot(reapplyDelayMs, c, [c, history = m_history, id, frame, askedShadow, written, completion] {
        const x11::FrameExtents shadow = x11::readClientWindow(c, id, ClientField::Geometry).shadow;
        const bool shadowChanged = shadow.left != askedShadow.left || shadow.top != askedShadow.top;
        const std::optional<QPoint> position = shadowChanged ? std::optional(frame.topLeft()) : std::nullopt;
        if (written && x11::requestMoveResize(c, id, position, frame.size()))
            settle(c, history, id, frame.size(), completion);
        else if (completion)
            completion(false);
    });
    if (activate)
        scheduleActivation(window);
}

void Resizer::resizeToPredefinedSize(WindowSize size, const AccessibilityElementPtr &window,
                                     Completion completion) const
{
    if (!window) {
        if (completion)
            completion(false);
        return;
    }
    x11::XConnection *c = x11::XConnection::validInstance();
    const ClientWindow client = readForMove(c, window);
    if (const QString reason = c ? refusal(client, c->atoms()) : u"there is no display"_s; !reason.isEmpty())
        return refuse(reason, completion);
    if (size.isGroupHeading())
        return refuse(size.title() + u" names a group of sizes"_s, completion);

    if (m_history)
        m_history->recordRestoreRect(client.id, client.frame);
    if (!x11::requestMoveResize(c, client.id, std::nullopt, size.size().toSize())) {
        if (completion)
            completion(false);
        return;
    }
    settle(c, m_history, client.id, size.size().toSize(), completion);
    activateAndRaise(window);
}

void Resizer::activateAndRaise(const AccessibilityElementPtr &window)
{
    if (window)
        window->bringToFront();
}

void Resizer::scheduleActivation(const AccessibilityElementPtr &window, Completion completion)
{
    x11::XConnection *c = x11::XConnection::validInstance();
    if (!c) {
        if (completion)
            completion(false);
        return;
    }
    QTimer::singleShot(activationDelayMs, c, [window, completion] {
        activateAndRaise(window);
        if (completion)
            completion(true);
    });
}

} // namespace paneo
