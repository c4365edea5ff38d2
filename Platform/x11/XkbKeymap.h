#pragma once

#include "XConnection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <memory>

struct xkb_context;
struct xkb_keymap;

namespace paneo::x11 {

// A keyboard map: the server's one (kept up to date through XKB events) or one
// made from layout names, which needs no server.
class XkbKeymap : public QObject, public XEventFilter
{
    Q_OBJECT

public:
    // Real modifier masks of the X core protocol.
    struct ModifierMasks {
        uint16_t shift = 0;
        uint16_t control = 0;
        uint16_t alt = 0;
        uint16_t super = 0;
        uint16_t numLock = 0;
        uint16_t capsLock = 0;
    };

    // The keymap of the application's X connection, made on first use; null
    // before there is an application object.
    static XkbKeymap *server();

    // Layouts and variants as setxkbmap takes them: "us", "ru,us".
    static std::unique_ptr<XkbKeymap> fromNames(const QString &layouts, const QString &variants = {});

    ~XkbKeymap() override;

    bool isValid() const { return m_keymap != nullptr; }

    // What the key types on the first layout whose A key gives a Latin letter
    // (level 0; level 1 for keys such as the keypad's that type nothing there).
    // Empty when it types nothing printable.
    QString latinText(uint32_t keycode) const;

    ModifierMasks modifierMasks() const { return m_masks; }

    bool xcbEvent(const xcb_generic_event_t *event) override;

Q_SIGNALS:
    // The keymap was replaced: new layouts, keys or modifier mapping.
    void changed();

private:
    explicit XkbKeymap(QObject *parent);
    void adopt(xkb_keymap *keymap);
    bool connectToServer(XConnection *connection);
    void reloadFromServer();

    struct ContextDeleter {
        void operator()(xkb_context *context) const;
    };
    struct KeymapDeleter {
        void operator()(xkb_keymap *keymap) const;
    };

    std::unique_ptr<xkb_context, ContextDeleter> m_context;
    std::unique_ptr<xkb_keymap, KeymapDeleter> m_keymap;
    uint32_t m_latinLayout = 0;
    ModifierMasks m_masks;
    QPointer<XConnection> m_connection;
    int32_t m_deviceId = -1;
    uint8_t m_eventBase = 0;
};

} // namespace paneo::x11
