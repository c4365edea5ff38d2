#include "XkbKeymap.h"

#include "XReply.h"

#include <QCoreApplication>
#include <QLoggingCategory>
// xcb/xkb.h names a member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

Q_LOGGING_CATEGORY(lcXkb, "paneo.x11.xkb", QtWarningMsg)

namespace paneo::x11 {

namespace {

// The A key (evdev 30) as an X keycode.
constexpr xkb_keycode_t keycodeOfA = 30 + 8;

bool isLatinLetter(char32_t c)
{
    return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z');
}

uint32_t firstLatinLayout(xkb_keymap *keymap)
{
    const xkb_layout_index_t count = xkb_keymap_num_layouts_for_key(keymap, keycodeOfA);
    for (xkb_layout_index_t layout = 0; layout < count; ++layout) {
        const xkb_keysym_t *syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, keycodeOfA, layout, 0, &syms) > 0
            && isLatinLetter(xkb_keysym_to_utf32(syms[0])))
            return layout;
    }
    return 0;
}

// The real modifiers behind a virtual one, as the keymap maps them.
uint16_t realMask(xkb_keymap *keymap, const char *name, uint16_t fallback)
{
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap, name);
    if (index == XKB_MOD_INVALID)
        return fallback;
    xkb_state *state = xkb_state_new(keymap);
    if (!state)
        return fallback;
    xkb_state_update_mask(state, 1u << index, 0, 0, 0, 0, 0);
    const auto mask = uint16_t(xkb_state_serialize_mods(state, XKB_STATE_MODS_EFFECTIVE) & 0xff);
    xkb_state_unref(state);
    return mask ? mask : fallback;
}

QString printableText(xkb_keysym_t sym)
{
    char buffer[16] = {};
    if (xkb_keysym_to_utf8(sym, buffer, sizeof buffer) <= 0)
        return {};
    const QString text = QString::fromUtf8(buffer);
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    return text;
}

} // namespace

void XkbKeymap::ContextDeleter::operator()(xkb_context *context) const
{
    xkb_context_unref(context);
}

void XkbKeymap::KeymapDeleter::operator()(xkb_keymap *keymap) const
{
    xkb_keymap_unref(keymap);
}

XkbKeymap::XkbKeymap(QObject *parent)
    : QObject(parent)
    , m_context(xkb_context_new(XKB_CONTEXT_NO_FLAGS))
{
}

XkbKeymap::~XkbKeymap()
{
    if (m_connection)
        m_connection->removeEventFilter(this);
}

XkbKeymap *XkbKeymap::server()
{
    auto *app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    if (auto *existing = app->findChild<XkbKeymap *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    auto *keymap = new XkbKeymap(app);
    if (!keymap->connectToServer(XConnection::instance()))
        qCWarning(lcXkb) << "No keymap from the X server; key names and modifiers fall back to defaults";
    return keymap;
}

std::unique_ptr<XkbKeymap> XkbKeymap::fromNames(const QString &layouts, const QString &variants)
{
    std::unique_ptr<XkbKeymap> result(new XkbKeymap(nullptr));
    if (!result->m_context)
        return result;
    const QByteArray layout = layouts.toUtf8();
    const QByteArray variant = variants.toUtf8();
    const xkb_rule_names names{nullptr, nullptr, layout.constData(), variant.constData(), nullptr};
    result->adopt(xkb_keymap_new_from_names(result->m_context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    return result;
}

void XkbKeymap::adopt(xkb_keymap *keymap)
{
    m_keymap.reset(keymap);
    m_latinLayout = keymap ? firstLatinLayout(keymap) : 0;
    m_masks = ModifierMasks{XCB_MOD_MASK_SHIFT, XCB_MOD_MASK_CONTROL, XCB_MOD_MASK_1,
                            XCB_MOD_MASK_4,     XCB_MOD_MASK_2,       XCB_MOD_MASK_LOCK};
    if (!keymap)
        return;
    m_masks.alt = realMask(keymap, "Alt", m_masks.alt);
    m_masks.super = realMask(keymap, "Super", m_masks.super);
    m_masks.numLock = realMask(keymap, "NumLock", m_masks.numLock);
}

bool XkbKeymap::connectToServer(XConnection *connection)
{
    if (!m_context || !connection || !connection->isValid())
        return false;
    xcb_connection_t *c = connection->xcb();
    uint16_t major = 0;
    uint16_t minor = 0;
    uint8_t errorBase = 0;
    if (!xkb_x11_setup_xkb_extension(c, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, &major, &minor, &m_eventBase,
                                     &errorBase))
        return false;
    m_deviceId = xkb_x11_get_core_keyboard_device_id(c);
    if (m_deviceId < 0)
        return false;

    constexpr uint16_t events = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY | XCB_XKB_EVENT_TYPE_MAP_NOTIFY;
    constexpr uint16_t mapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS
        | XCB_XKB_MAP_PART_MODIFIER_MAP | XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS | XCB_XKB_MAP_PART_KEY_ACTIONS
        | XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    const int error = connection->errorCode(xcb_xkb_select_events_aux_checked(
        c, xcb_xkb_device_spec_t(m_deviceId), events, 0, 0, mapParts, mapParts, &details));
    if (error)
        qCWarning(lcXkb) << "Cannot follow keyboard changes, X error" << error;

    m_connection = connection;
    connection->installEventFilter(this);
    reloadFromServer();
    return isValid();
}

void XkbKeymap::reloadFromServer()
{
    // A keymap the server cannot give right now leaves the last good one in place.
    if (xkb_keymap *keymap = xkb_x11_keymap_new_from_device(m_context.get(), m_connection->xcb(), m_deviceId,
                                                            XKB_KEYMAP_COMPILE_NO_FLAGS))
        adopt(keymap);
    else
        qCWarning(lcXkb) << "Cannot read the changed keymap; keeping the previous one";
}

bool XkbKeymap::xcbEvent(const xcb_generic_event_t *event)
{
    if (!m_eventBase || (event->response_type & ~0x80) != m_eventBase)
        return false;
    // Every XKB event starts like this one: type, XKB type, sequence, time, device.
    const auto *notify = reinterpret_cast<const xcb_xkb_new_keyboard_notify_event_t *>(event);
    if (notify->deviceID != m_deviceId)
        return false;
    if (notify->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || notify->xkbType == XCB_XKB_MAP_NOTIFY) {
        reloadFromServer();
        Q_EMIT changed();
    }
    return false;
}

QString XkbKeymap::latinText(uint32_t keycode) const
{
    if (!m_keymap)
        return {};
    xkb_keymap *keymap = m_keymap.get();
    const xkb_layout_index_t layouts = xkb_keymap_num_layouts_for_key(keymap, keycode);
    if (layouts == 0)
        return {};
    const xkb_layout_index_t layout = m_latinLayout % layouts;
    for (xkb_level_index_t level = 0; level < 2; ++level) {
        const xkb_keysym_t *syms = nullptr;
        if (xkb_keymap_key_get_syms_by_level(keymap, keycode, layout, level, &syms) > 0) {
            if (QString text = printableText(syms[0]); !text.isEmpty())
                return text;
        }
    }
    return {};
}

} // namespace paneo::x11
