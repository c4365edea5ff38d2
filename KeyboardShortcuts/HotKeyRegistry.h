#pragma once

#include "KeyboardShortcuts.h"
#include "XKeyMapping.h"

#include <XConnection.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>

namespace paneo::x11 {
class XkbKeymap;
}

namespace KeyboardShortcuts {

// Grabs the stored shortcut of every name that has a handler on the root window
// of the application's X connection (all Caps Lock / Num Lock variants) and runs
// the handlers on key presses. Grabs step aside while a shortcut recorder records
// and follow keymap changes.
class HotKeyRegistry : public QObject, public paneo::x11::XEventFilter
{
    Q_OBJECT

public:
    // Made on first use, owned by the application object.
    static HotKeyRegistry *instance();
    // The registry if one was made; storage changes need no X connection.
    static HotKeyRegistry *existing();

    ~HotKeyRegistry() override;

    void addHandler(const QString &name, QObject *context, std::function<void()> handler);
    void removeHandler(const QString &name);
    void removeAllHandlers();

    bool isRegistered(const QString &name) const { return m_grabs.contains(name); }

    // The server time of the last grabbed key press: the user action that a
    // handler answers, for requests such as window activation. 0 before any.
    uint32_t lastKeyPressTime() const { return m_lastKeyPressTime; }

    // Whether a shortcut can be grabbed: validate() first, then Taken when another
    // client holds the combination. Shortcuts grabbed by this registry are free.
    Refusal probe(const Shortcut &shortcut);

    // Follows the stored shortcuts: grabs what changed, releases what went.
    void refresh();

    bool xcbEvent(const xcb_generic_event_t *event) override;

Q_SIGNALS:
    // A name's shortcut could not be grabbed; the name stays unregistered.
    void registrationFailed(const QString &name, const KeyboardShortcuts::Shortcut &shortcut,
                            KeyboardShortcuts::Refusal reason);

private:
    struct Handler {
        QPointer<QObject> context;
        bool bound = false; // a context was given: the handler ends with it
        std::function<void()> run;
    };

    explicit HotKeyRegistry(QObject *parent);
    QList<uint16_t> lockVariants() const;
    Refusal grab(const XKeyCombination &combination);
    void ungrab(const XKeyCombination &combination);
    void ungrabAll();
    // Grabs the name's stored shortcut, or reports why it cannot.
    void registerName(const QString &name);
    // Releases the name's grab unless another name holds the same combination.
    void releaseName(const QString &name);
    void releaseDeadNames();
    void regrabAll();
    void trigger(const XKeyCombination &combination);
    bool hasLiveHandler(const QString &name);

    QPointer<paneo::x11::XConnection> m_connection;
    QPointer<paneo::x11::XkbKeymap> m_keymap;
    QHash<QString, QList<Handler>> m_handlers;
    QHash<QString, XKeyCombination> m_grabs;
    QSet<uint8_t> m_pressed;
    // Shortcuts (name and keys) whose failed grab was logged in this run.
    QSet<QString> m_reportedFailures;
    // Contexts of handlers, watched so that a change looks for ended handlers only after one ended.
    QSet<QObject *> m_watchedContexts;
    bool m_contextEnded = false;
    uint32_t m_lastKeyPressTime = 0;
};

} // namespace KeyboardShortcuts
