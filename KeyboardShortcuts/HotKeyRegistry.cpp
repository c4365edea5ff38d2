#include "HotKeyRegistry.h"

#include <LocalKeyboardShortcuts.h>
#include <XReply.h>
#include <XkbKeymap.h>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QTimer>
#include <utility>
#include <xcb/xcb.h>
// xcb/xkb.h names a member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

Q_LOGGING_CATEGORY(lcHotKeys, "paneo.keyboardshortcuts", QtInfoMsg)

namespace KeyboardShortcuts {

namespace {
constexpr int badAccess = 10;
}

HotKeyRegistry *HotKeyRegistry::existing()
{
    auto *app = QCoreApplication::instance();
    return app ? app->findChild<HotKeyRegistry *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

HotKeyRegistry *HotKeyRegistry::instance()
{
    if (auto *registry = existing())
        return registry;
    return new HotKeyRegistry(QCoreApplication::instance());
}

HotKeyRegistry::HotKeyRegistry(QObject *parent)
    : QObject(parent)
    , m_connection(paneo::x11::XConnection::instance())
    , m_keymap(paneo::x11::XkbKeymap::server())
{
    connect(m_keymap, &paneo::x11::XkbKeymap::changed, this, &HotKeyRegistry::followKeymap);
    connect(LocalKeyboardShortcuts::RecorderActivity::instance(),
            &LocalKeyboardShortcuts::RecorderActivity::activeChanged, this, &HotKeyRegistry::refresh);
    if (!m_connection->isValid())
        return;
    m_grabVariants = lockVariants();
    m_connection->installEventFilter(this);
    // Held keys then repeat as presses without releases in between, which tells them apart.
    constexpr uint32_t detectable = XCB_XKB_PER_CLIENT_FLAG_DETECTABLE_AUTO_REPEAT;
    const paneo::x11::XReply<xcb_xkb_per_client_flags_reply_t> reply{xcb_xkb_per_client_flags_reply(
        m_connection->xcb(),
        xcb_xkb_per_client_flags(m_connection->xcb(), XCB_XKB_ID_USE_CORE_KBD, detectable, detectable, 0, 0, 0),
        nullptr)};
    if (!reply || !(reply->value & detectable))
        qCWarning(lcHotKeys) << "No detectable auto-repeat; held shortcuts may fire again";
}

HotKeyRegistry::~HotKeyRegistry()
{
    if (!m_connection)
        return;
    for (const PendingGrab &grab : m_pendingGrabs) {
        for (const xcb_void_cookie_t request : grab.requests)
            xcb_discard_reply(m_connection->xcb(), request.sequence);
    }
    ungrabAll();
    m_connection->removeEventFilter(this);
}

// Adding and removing touch only the name's own grab, so that registering a
// handler for each of many layouts costs one grab each.
void HotKeyRegistry::addHandler(const QString &name, QObject *context, std::function<void()> handler)
{
    releaseDeadNames();
    if (context && !m_watchedContexts.contains(context)) {
        m_watchedContexts.insert(context);
        connect(context, &QObject::destroyed, this, [this, context] {
            m_watchedContexts.remove(context);
            m_contextEnded = true;
        });
    }
    const bool held = hasLiveHandler(name) && m_grabs.contains(name);
    m_handlers[name].append(Handler{context, context != nullptr, std::move(handler)});
    // A grab that failed before is tried again: the other client may have let the key go.
    if (!held)
        registerName(name);
}

void HotKeyRegistry::removeHandler(const QString &name)
{
    if (m_handlers.remove(name))
        releaseName(name);
    releaseDeadNames();
}

// Any change drops the grabs of names whose handlers' contexts are all gone.
void HotKeyRegistry::releaseDeadNames()
{
    if (!std::exchange(m_contextEnded, false))
        return;
    const QStringList names = m_grabs.keys();
    for (const QString &name : names) {
        if (!hasLiveHandler(name))
            releaseName(name);
    }
}

void HotKeyRegistry::removeAllHandlers()
{
    m_handlers.clear();
    for (const XKeyCombination &combination : std::as_const(m_grabs))
        retire(combination);
    m_grabs.clear();
    m_pressed.clear();
}

bool HotKeyRegistry::hasLiveHandler(const QString &name)
{
    auto it = m_handlers.find(name);
    if (it == m_handlers.end())
        return false;
    it->removeIf([](const Handler &handler) { return handler.bound && !handler.context; });
    if (it->isEmpty()) {
        m_handlers.erase(it);
        return false;
    }
    return true;
}

QList<uint16_t> HotKeyRegistry::lockVariants() const
{
    const auto masks = m_keymap->modifierMasks();
    QList<uint16_t> variants{0, masks.capsLock};
    if (masks.numLock && masks.numLock != masks.capsLock)
        variants << masks.numLock << uint16_t(masks.numLock | masks.capsLock);
    return variants;
}

// Not flushed: reading the first answer sends every grab queued so far at
// once. A flush each woke the server for every grab, and many grabs then took
// several times as long as the server's own work on them.
QList<xcb_void_cookie_t> HotKeyRegistry::sendGrab(const XKeyCombination &combination)
{
    QList<xcb_void_cookie_t> requests;
    for (const uint16_t variant : std::as_const(m_grabVariants)) {
        requests << xcb_grab_key_checked(m_connection->xcb(), false, m_connection->root(),
                                         combination.modifiers | variant, combination.keycode,
                                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    }
    return requests;
}

Refusal HotKeyRegistry::answerOf(const XKeyCombination &combination, const QList<xcb_void_cookie_t> &requests)
{
    // Read every answer so none is left waiting, then decide.
    int failure = 0;
    for (const xcb_void_cookie_t request : requests) {
        if (const int error = m_connection->errorCode(request); error && !failure)
            failure = error;
    }
    if (!failure)
        return Refusal::None;
    ungrab(combination);
    m_connection->flush();
    return failure == badAccess ? Refusal::Taken : Refusal::NoKey;
}

void HotKeyRegistry::queueSettling()
{
    if (!std::exchange(m_settlingQueued, true))
        QTimer::singleShot(0, this, &HotKeyRegistry::settleGrabs);
}

void HotKeyRegistry::retire(const XKeyCombination &combination)
{
    if (!m_retired.contains(combination))
        m_retired.append(combination);
    queueSettling();
}

void HotKeyRegistry::settleGrabs()
{
    m_settlingQueued = false;
    if (!m_connection || !m_connection->isValid()) {
        m_pendingGrabs.clear();
        m_retired.clear();
        return;
    }
    for (const XKeyCombination &combination : std::exchange(m_retired, {}))
        ungrab(combination);
    m_connection->flush();
    const std::vector<PendingGrab> pending = std::exchange(m_pendingGrabs, {});
    // The first answer read waits for all of them.
    QList<std::pair<XKeyCombination, Refusal>> refused;
    bool answered = false;
    for (const PendingGrab &grab : pending) {
        if (grab.requests.isEmpty())
            continue;
        answered = true;
        if (const Refusal refusal = answerOf(grab.combination, grab.requests); refusal != Refusal::None)
            refused.append({grab.combination, refusal});
    }
    for (const PendingGrab &grab : pending) {
        const auto refusal = std::find_if(refused.cbegin(), refused.cend(),
                                          [&grab](const auto &entry) { return entry.first == grab.combination; });
        if (refusal == refused.cend())
            continue;
        // A name let go or grabbed anew since then has nothing to report.
        const auto held = m_grabs.constFind(grab.name);
        if (held == m_grabs.cend() || held.value() != grab.combination)
            continue;
        m_grabs.erase(held);
        reportFailure(grab.name, grab.shortcut, refusal->second);
    }
    // The X server has handled every grab by now: a key pressed from here on reaches us.
    if (answered)
        qCInfo(lcHotKeys) << "Global shortcuts in place:" << m_grabs.size();
}

bool HotKeyRegistry::isRegistered(const QString &name)
{
    settleGrabs();
    return m_grabs.contains(name);
}

// The caller flushes, once for all it lets go.
void HotKeyRegistry::ungrab(const XKeyCombination &combination)
{
    for (const uint16_t variant : std::as_const(m_grabVariants))
        xcb_ungrab_key(m_connection->xcb(), combination.keycode, m_connection->root(),
                       combination.modifiers | variant);
}

void HotKeyRegistry::ungrabAll()
{
    QList<XKeyCombination> released = std::exchange(m_retired, {});
    for (const XKeyCombination &combination : std::as_const(released))
        ungrab(combination);
    for (const XKeyCombination &combination : std::as_const(m_grabs)) {
        if (!released.contains(combination)) {
            ungrab(combination);
            released << combination;
        }
    }
    m_connection->flush();
    m_grabs.clear();
    m_pressed.clear();
}

// Touches only the grabs whose stored shortcut changed, so that storing many
// shortcuts at once costs requests for those alone.
void HotKeyRegistry::refresh()
{
    if (!m_connection || !m_connection->isValid())
        return;
    if (LocalKeyboardShortcuts::isRecorderActive())
        return ungrabAll();
    const QStringList grabbed = m_grabs.keys();
    for (const QString &name : grabbed) {
        if (!hasLiveHandler(name))
            releaseName(name);
    }
    const QStringList names = m_handlers.keys();
    for (const QString &name : names) {
        if (!hasLiveHandler(name))
            continue;
        const std::optional<Shortcut> shortcut = getShortcut(Name(name));
        const auto wanted = shortcut ? toX(*shortcut, m_keymap->modifierMasks()) : std::nullopt;
        const auto held = m_grabs.constFind(name);
        if (held != m_grabs.cend() && wanted == held.value())
            continue;
        releaseName(name);
        registerName(name);
    }
}

// The server announces a keymap also when nothing a shortcut uses moved, as
// when another keyboard types: grabs stay, since letting go loses the keys
// pressed until they are back. Moved lock modifiers change every grab.
void HotKeyRegistry::followKeymap()
{
    if (!m_connection || !m_connection->isValid())
        return;
    if (const QList<uint16_t> variants = lockVariants(); variants != m_grabVariants) {
        ungrabAll();
        m_grabVariants = variants;
    }
    refresh();
}

void HotKeyRegistry::registerName(const QString &name)
{
    if (!m_connection || !m_connection->isValid() || LocalKeyboardShortcuts::isRecorderActive())
        return;
    const std::optional<Shortcut> shortcut = getShortcut(Name(name));
    if (!shortcut)
        return;
    Refusal refusal = validate(*shortcut);
    const std::optional<XKeyCombination> combination = toX(*shortcut, m_keymap->modifierMasks());
    if (refusal == Refusal::None && !combination)
        refusal = Refusal::NoKey;
    if (refusal != Refusal::None)
        return reportFailure(name, *shortcut, refusal);
    // A combination still grabbed for another name, or released a moment ago, needs no request.
    const bool held = m_retired.removeOne(*combination)
        || std::find(m_grabs.cbegin(), m_grabs.cend(), *combination) != m_grabs.cend();
    const bool answered = held
        && std::none_of(m_pendingGrabs.cbegin(), m_pendingGrabs.cend(),
                        [&](const PendingGrab &grab) { return grab.combination == *combination; });
    m_grabs.insert(name, *combination);
    if (answered)
        return;
    queueSettling();
    m_pendingGrabs.push_back({name, *shortcut, *combination, held ? QList<xcb_void_cookie_t>() : sendGrab(*combination)});
}

void HotKeyRegistry::reportFailure(const QString &name, const Shortcut &shortcut, Refusal refusal)
{
    // Every keymap change and every change of the shortcut tries again: say it once.
    if (const QString failure = name + u'\n' + shortcut.description(); !m_reportedFailures.contains(failure)) {
        m_reportedFailures.insert(failure);
        qCWarning(lcHotKeys) << "Cannot register the shortcut" << shortcut.description() << "of" << name
                             << (refusal == Refusal::Taken ? "(taken by another application)" : "(not allowed)");
    }
    Q_EMIT registrationFailed(name, shortcut, refusal);
}

void HotKeyRegistry::releaseName(const QString &name)
{
    const auto it = m_grabs.constFind(name);
    if (it == m_grabs.cend())
        return;
    const XKeyCombination combination = it.value();
    m_grabs.erase(it);
    // Another name may share the combination: its grab stays.
    if (std::find(m_grabs.cbegin(), m_grabs.cend(), combination) == m_grabs.cend())
        retire(combination);
}

Refusal HotKeyRegistry::probe(const Shortcut &shortcut)
{
    if (const Refusal refusal = validate(shortcut); refusal != Refusal::None)
        return refusal;
    if (!m_connection || !m_connection->isValid())
        return Refusal::None;
    const std::optional<XKeyCombination> combination = toX(shortcut, m_keymap->modifierMasks());
    if (!combination)
        return Refusal::NoKey;
    settleGrabs();
    if (std::find(m_grabs.cbegin(), m_grabs.cend(), *combination) != m_grabs.cend())
        return Refusal::None;
    const Refusal refusal = answerOf(*combination, sendGrab(*combination));
    if (refusal == Refusal::None)
        ungrab(*combination);
    m_connection->flush();
    return refusal;
}

void HotKeyRegistry::trigger(const XKeyCombination &combination)
{
    for (auto it = m_grabs.cbegin(); it != m_grabs.cend(); ++it) {
        if (it.value() != combination || !hasLiveHandler(it.key()))
            continue;
        for (const Handler &handler : std::as_const(m_handlers[it.key()])) {
            // Handlers run after the event is dispatched: they may move windows or open dialogs.
            QObject *context = handler.bound ? handler.context.data() : this;
            if (context)
                QTimer::singleShot(0, context, handler.run);
        }
    }
}

bool HotKeyRegistry::xcbEvent(const xcb_generic_event_t *event)
{
    const uint8_t type = event->response_type & ~0x80;
    if (type == XCB_MAPPING_NOTIFY) {
        if (reinterpret_cast<const xcb_mapping_notify_event_t *>(event)->request != XCB_MAPPING_POINTER)
            refresh();
        return false;
    }
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    const auto *key = reinterpret_cast<const xcb_key_press_event_t *>(event);
    if (key->event != m_connection->root())
        return false;
    if (type == XCB_KEY_RELEASE) {
        m_pressed.remove(key->detail);
        return true;
    }
    const auto masks = m_keymap->modifierMasks();
    const uint16_t ignored = masks.capsLock | masks.numLock;
    const XKeyCombination combination{key->detail, uint16_t(key->state & 0xff & ~ignored)};
    if (m_pressed.contains(key->detail))
        return true; // auto-repeat
    m_pressed.insert(key->detail);
    m_lastKeyPressTime = key->time;
    trigger(combination);
    return true;
}

} // namespace KeyboardShortcuts
