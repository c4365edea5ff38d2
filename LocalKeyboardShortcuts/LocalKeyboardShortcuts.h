#pragma once

#include "Name.h"
#include "Shortcut.h"

#include <QList>
#include <QObject>
#include <optional>

class QSettings;

// In-app shortcuts: one per name, kept as JSON text in the settings under
// "LocalKeyboardShortcuts_" + name. Every call reads the settings afresh.
namespace LocalKeyboardShortcuts {

inline constexpr char16_t storagePrefix[] = u"LocalKeyboardShortcuts_";

std::optional<Shortcut> getShortcut(const Name &name);

// Stores the shortcut under the name, or removes the name's entry for none.
// Returns false when the settings could not be written.
bool setShortcut(const std::optional<Shortcut> &shortcut, const Name &name);

// Writes into the caller's settings without syncing, so that many shortcuts are one write.
void storeShortcut(QSettings &settings, const std::optional<Shortcut> &shortcut, const Name &name);

// Puts each name back to its default shortcut (removes its entry without one).
void reset(const QList<Name> &names);
template<typename... Names>
void reset(const Name &first, const Names &...rest)
{
    reset(QList<Name>{first, rest...});
}

void resetAll();

// True when no stored in-app shortcut equals the given one. Entries that do
// not decode hold no shortcut and are skipped.
bool isShortcutAvailable(const Shortcut &shortcut);

// Whether a shortcut recorder (in-app or global) is recording at the moment.
bool isRecorderActive();
void setRecorderActive(bool active);

// Announces changes of isRecorderActive(), so that global grabs can step aside.
class RecorderActivity : public QObject
{
    Q_OBJECT

public:
    static RecorderActivity *instance();

Q_SIGNALS:
    void activeChanged(bool active);

private:
    explicit RecorderActivity(QObject *parent);
};

} // namespace LocalKeyboardShortcuts
