#pragma once

#include "KeyboardShortcuts.h"
#include "XKeyMapping.h"

#include <XConnection.h>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <vector>
#include <xcb/xcb.h>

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

    // Settles the grabs still unanswered first.
    bool isRegistered(const QString &name);

    // Brings the server up to date: lets go the grabs no name holds any more,
    // then reads the answers to the grabs sent so far; those refused are
    // reported through registrationFailed. Grabs are sent without waiting and
    // released grabs are kept until then, so replacing the handlers of many
    // names costs one round trip and no requests for the combinations that
    // stay. Runs by itself on the next turn of the event loop, or earlier when
    // a caller needs the answers.
    void settleGrabs();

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

    // A name's grab that the server has not answered yet. Names sharing a
    // combination already sent ride on its grab with no requests of their own.
    struct PendingGrab {
        QString name;
        Shortcut shortcut;
        XKeyCombination combination;
        QList<xcb_void_cookie_t> requests;
    };

    explicit HotKeyRegistry(QObject *parent);
    QList<uint16_t> lockVariants() const;
    QList<xcb_void_cookie_t> sendGrab(const XKeyCombination &combination);
    // Reads the answers of one grab's requests; a refused grab is let go again.
    Refusal answerOf(const XKeyCombination &combination, const QList<xcb_void_cookie_t> &requests);
    void reportFailure(const QString &name, const Shortcut &shortcut, Refusal refusal);
    void ungrab(const XKeyCombination &combination);
    // Lets go every grab now.
    void ungrabAll();
    // Keeps a combination no name holds grabbed until the next settling.
    void retire(const XKeyCombination &combination);
    void queueSettling();
    // Grabs the name's stored shortcut, or reports why it cannot.
    void registerName(const QString &name);
    // Releases the name's grab unless another name holds the same combination.
    void releaseName(const QString &name);
    void releaseDeadNames();
    void followKeymap();
    void trigger(const XKeyCombination &combination);
    bool hasLiveHandler(const QString &name);

    QPointer<paneo::x11::XConnection> m_connection;
    QPointer<paneo::x11::XkbKeymap> m_keymap;
    QHash<QString, QList<Handler>> m_handlers;
    QHash<QString, XKeyCombination> m_grabs;
    std::vector<PendingGrab> m_pendingGrabs;
    QList<XKeyCombination> m_retired;
    bool m_settlingQueued = false;
    QSet<uint8_t> m_pressed;
    // The lock modifiers every grab is made with, so that letting go matches.
    QList<uint16_t> m_grabVariants;
    // Shortcuts (name and keys) whose failed grab was logged in this run.
    QSet<QString> m_reportedFailures;
    // Contexts of handlers, watched so that a change looks for ended handlers only after one ended.
    QSet<QObject *> m_watchedContexts;
    bool m_contextEnded = false;
    uint32_t m_lastKeyPressTime = 0;
};

} // namespace KeyboardShortcuts
