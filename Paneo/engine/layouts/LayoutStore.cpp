#include "layouts/LayoutStore.h"

#include "EngineLog.h"
#include "FreedMemory.h"
#include "HotKeyRegistry.h"
#include "LocalKeyboardShortcuts.h"
#include "RuntimeDirectory.h"
#include "SettingsFile.h"
#include "layouts/LayoutImportPrompter.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QHash>
#include <QMetaMethod>
#include <QSaveFile>
#include <QScopedValueRollback>
#include <QSettings>
#include <QUrl>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("LayoutImport", text, comment);
}

QString fileUrl(const QString &path)
{
    return QUrl::fromLocalFile(path).toString();
}

QString describeNames(const QStringList &names)
{
    return u"["_s + names.join(u", "_s) + u"]"_s;
}

// The count for the log, every layout only in a debug log: describing ten
// thousand layouts took longer than loading them.
void logList(const QString &what, const QList<Layout> &layouts)
{
    const qsizetype withShortcut = std::count_if(layouts.cbegin(), layouts.cend(),
                                                 [](const Layout &layout) { return layout.shortcut.has_value(); });
    Log::info(lcLayouts, u"[LayoutStore] %1 %2 layouts, %3 with a global shortcut"_s.arg(what).arg(layouts.size()).arg(withShortcut));
    if (lcLayouts().isDebugEnabled())
        Log::debug(lcLayouts, u"[LayoutStore] "_s + what + u" layouts:\n"_s + Layout::describeList(layouts));
}

// Reading a large list, and the settings file that holds it, leaves several
// times its size freed on the heap, which the allocator keeps: hand it back.
void releaseReadingMemory(qsizetype storedSize)
{
    constexpr qsizetype large = 256 * 1024;
    if (storedSize >= large)
        platform::returnFreedMemory();
}

// The stored list as the store publishes it: the layouts their grids can
// show, pinned first. What it leaves out is described in problems.
QList<Layout> publishedList(const QByteArray &stored, QStringList &problems)
{
    QString error;
    auto layouts = Layout::decodeList(stored, &error);
    if (!layouts) {
        problems.append(u"Error decoding layouts. "_s + error);
        return {};
    }
    // Checked as an imported file is: a grid no stepper makes is set aside with the list.
    layouts->removeIf([&problems](const Layout &layout) {
        const QString gridError = layout.gridError();
        if (!gridError.isEmpty())
            problems.append(u"Dropping stored layout "_s + layout.id + u": "_s + gridError);
        return !gridError.isEmpty();
    });
    std::stable_partition(layouts->begin(), layouts->end(), [](const Layout &layout) { return layout.pin; });
    return *std::move(layouts);
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    *error = file.errorString();
    return false;
}

// Why an imported global shortcut cannot be used, or empty when it can.
QString refusalText(KeyboardShortcuts::Refusal refusal)
{
    switch (refusal) {
    case KeyboardShortcuts::Refusal::None:
        return {};
    case KeyboardShortcuts::Refusal::NeedsModifier:
        return tr("a global shortcut needs a modifier besides Shift, so it was left out");
    case KeyboardShortcuts::Refusal::NoKey:
        return tr("its key is not on this keyboard, so it was left out");
    case KeyboardShortcuts::Refusal::Taken:
        return tr("another application already uses it");
    }
    return {};
}

// Why a global shortcut that the name holds already was left out.
QString takenText(const QString &holder, const QHash<QString, qsizetype> &indexOfName)
{
    if (const auto index = indexOfName.constFind(holder); index != indexOfName.cend())
        return tr("layout %1 already uses it, so it was left out").arg(*index + 1);
    return tr("Paneo already uses it for one of its own actions, so it was left out");
}

// A shortcut as the import's report names it: its keys, or the code of a key
// that does not exist, which has no glyph to show.
QString shortcutText(const Layout::GlobalShortcut &shortcut)
{
    if (!shortcut.key().evdevCode())
        return tr("shortcut with key code %1").arg(shortcut.carbonKeyCode);
    return shortcut.description();
}

QString localShortcutText(const Layout::LocalShortcut &shortcut)
{
    if (!shortcut.key().evdevCode())
        return tr("in-app shortcut with key code %1").arg(shortcut.carbonKeyCode);
    return tr("in-app shortcut %1").arg(shortcut.description());
}

// An in-app shortcut needs a key as a global one does, though no modifier.
KeyboardShortcuts::Refusal validateLocal(const Layout::LocalShortcut &shortcut)
{
    return !shortcut.key().evdevCode() || shortcut.key().isModifier() ? KeyboardShortcuts::Refusal::NoKey
                                                                      : KeyboardShortcuts::Refusal::None;
}

// The global shortcuts stored under each name in the settings, changes not yet written included.
QHash<Layout::GlobalShortcut, QString> storedGlobalShortcuts(const QSettings &settings)
{
    QHash<Layout::GlobalShortcut, QString> holders;
    const QStringList keys = settings.allKeys();
    for (const QString &key : keys) {
        if (!key.startsWith(KeyboardShortcuts::storagePrefix))
            continue;
        if (const auto shortcut = Layout::GlobalShortcut::fromJsonText(settings.value(key).toString().toUtf8()))
            holders.insert(*shortcut, key.mid(std::size(KeyboardShortcuts::storagePrefix) - 1));
    }
    return holders;
}

// Layout shortcuts were once stored under the bare id, where ids with "/" met
// in one settings key and an id could be the name of one of Paneo's own
// shortcuts. Each moves to its layout's name when the entry under the id is
// the layout's own; an entry that is not stays for whoever owns it, and the
// layout's name gets what the layout holds.
template<typename Shortcut>
void moveToLayoutName(QSettings &settings, QStringView prefix, const Layout &layout,
                      const std::optional<Shortcut> &own)
{
    if (!own)
        return;
    const QString formerKey = prefix.toString() + layout.id;
    if (Shortcut::fromJsonText(settings.value(formerKey).toString().toUtf8()) == own)
        settings.remove(formerKey);
    settings.setValue(prefix.toString() + layout.shortcutName(), QString::fromUtf8(own->toJsonText()));
}

} // namespace

LayoutStore::LayoutStore(std::unique_ptr<LayoutImportPrompter> prompter, QObject *parent)
    : QObject(parent)
    , m_prompter(std::move(prompter))
    , m_importExport(*m_prompter, [this](const LayoutImporterExporter::Import &import) { return handleImport(import); })
{
    load(true);
}

LayoutStore::~LayoutStore() = default;

void LayoutStore::load(bool shouldResetHandler)
{
    Log::info(lcLayouts, u"[LayoutStore] Loading layouts..."_s);
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    const QVariant stored = settings.value(storageKey);
    m_stored = stored.isValid() ? std::optional(stored.toByteArray()) : std::nullopt;
    QStringList problems;
    QList<Layout> layouts = m_stored ? publishedList(*m_stored, problems) : QList<Layout>();
    for (const QString &problem : std::as_const(problems))
        Log::error(lcLayouts, u"[LayoutStore] "_s + problem);
    if (!problems.isEmpty())
        keepAside(*m_stored);
    if (!settings.contains(shortcutNamesKey))
        moveShortcutsToLayoutNames(settings, layouts);
    logList(u"Retrieved"_s, layouts);
    m_withGlobalShortcut.clear();
    std::copy_if(layouts.cbegin(), layouts.cend(), std::back_inserter(m_withGlobalShortcut),
                 [](const Layout &layout) { return layout.shortcut.has_value(); });
    m_shouldResetHandler = shouldResetHandler;
    // Kept only for whoever follows the list; the rest read it again when they ask.
    m_layouts.reset();
    if (isSignalConnected(QMetaMethod::fromSignal(&LayoutStore::layoutsChanged))) {
        m_layouts = layouts;
        Q_EMIT layoutsChanged(layouts, shouldResetHandler);
    }
    layouts = {};
    releaseReadingMemory(m_stored ? m_stored->size() : 0);
}

const QList<Layout> &LayoutStore::layouts() const
{
    if (!m_layouts) {
        QStringList problems;
        m_layouts = m_stored ? publishedList(*m_stored, problems) : QList<Layout>();
    }
    return *m_layouts;
}

void LayoutStore::moveShortcutsToLayoutNames(QSettings &settings, const QList<Layout> &layouts)
{
    for (const Layout &layout : layouts) {
        moveToLayoutName(settings, KeyboardShortcuts::storagePrefix, layout, layout.shortcut);
        moveToLayoutName(settings, LocalKeyboardShortcuts::storagePrefix, layout, layout.localShortcut);
    }
    settings.setValue(shortcutNamesKey, true);
    settings.sync();
    if (!layouts.isEmpty())
        Log::info(lcLayouts, u"[LayoutStore] The layouts' shortcuts are stored under their layout names"_s);
    KeyboardShortcuts::refreshGrabs();
}

bool LayoutStore::store(const QList<Layout> &layouts, bool shouldResetHandler)
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    return write(settings, layouts, shouldResetHandler, false);
}

// Every change of one user action goes through one settings object and ends in
// this one sync: an import of many layouts with shortcuts is one write of the file.
bool LayoutStore::write(QSettings &settings, const QList<Layout> &layouts, bool shouldResetHandler,
                        bool shortcutsChanged)
{
    logList(u"Storing"_s, layouts);
    QString error;
    const auto bytes = Layout::encodeList(layouts, &error);
    if (!bytes) {
        Log::error(lcLayouts, u"[LayoutStore] Unable to store layouts. Error encoding "_s + error);
        return false;
    }
    settings.setValue(storageKey, *bytes);
    settings.sync();
    const bool written = settings.status() == QSettings::NoError;
    if (!written)
        Log::error(lcLayouts, u"[LayoutStore] Unable to store layouts. Cannot write "_s + settings.fileName());
    if (shortcutsChanged)
        KeyboardShortcuts::refreshGrabs();
    load(shouldResetHandler);
    return written;
}

void LayoutStore::add(const Layout &layout)
{
    Log::info(lcLayouts, u"[LayoutStore] Adding a new layout"_s);
    const auto same = [&layout](const Layout &stored) { return stored.hasSameParameters(layout); };
    QList<Layout> layouts = this->layouts();
    if (std::any_of(layouts.cbegin(), layouts.cend(), same)) {
        Log::info(lcLayouts, u"[LayoutStore] There is already layout with the sameparameters"_s);
        return;
    }
    // Every store exports a file that imports back.
    if (layouts.size() >= LayoutImporterExporter::maximumLayouts) {
        Log::warning(lcLayouts, u"[LayoutStore] The store keeps at most %1 layouts; the new one is not added"_s
                                    .arg(LayoutImporterExporter::maximumLayouts));
        return;
    }
    Log::info(lcLayouts, u"[LayoutStore] Inserting layout "_s + layout.description());
    layouts.prepend(layout);
    store(layouts, false);
}

void LayoutStore::remove(const Layout &layout)
{
    const qsizetype index = indexOf(layout);
    if (index < 0)
        return;
    Log::info(lcLayouts, u"[LayoutStore] Removing layout "_s + layout.description());
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    QList<Layout> layouts = this->layouts();
    m_layoutShortcutHandler.unlink(settings, layouts.at(index));
    layouts.removeAt(index);
    write(settings, layouts, false, true);
}

void LayoutStore::togglePin(const Layout &layout)
{
    const qsizetype index = indexOf(layout);
    if (index < 0)
        return;
    QList<Layout> layouts = this->layouts();
    Layout &target = layouts[index];
    target.pin = !target.pin;
    if (target.pin)
        target.updatedDate = Layout::now();
    store(layouts, false);
}

void LayoutStore::updateShortcuts(const Layout &layout, const std::optional<Layout::GlobalShortcut> &shortcut,
                                  const std::optional<Layout::LocalShortcut> &localShortcut)
{
    const qsizetype index = indexOf(layout);
    if (index < 0)
        return;
    QList<Layout> layouts = this->layouts();
    Layout &target = layouts[index];
    const std::optional<Layout::GlobalShortcut> previous = target.shortcut;
    target.shortcut = shortcut;
    target.localShortcut = localShortcut;
    Log::info(lcLayouts, u"[LayoutStore] New shortcuts for layout "_s + target.description());
    // A refused global shortcut leaves the registry as it was: so does the layout.
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    if (!m_layoutShortcutHandler.link(settings, target, shortcut, localShortcut)) {
        Log::warning(lcLayouts, u"[LayoutStore] The global shortcut of layout "_s + target.id + u" was refused"_s);
        target.shortcut = previous;
    }
    write(settings, layouts, true, true);
}

void LayoutStore::clearAll(bool shouldResetHandler)
{
    if (layouts().isEmpty()) {
        Log::info(lcLayouts, u"[LayoutStore] Empty layouts, nothing to clear."_s);
        return;
    }
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    clear(settings);
    settings.sync();
    KeyboardShortcuts::refreshGrabs();
    if (shouldResetHandler)
        load(true);
}

void LayoutStore::clear(QSettings &settings)
{
    Log::info(lcLayouts, u"[LayoutStore] Clear all..."_s);
    QStringList globalNames;
    QStringList localNames;
    for (const Layout &layout : layouts()) {
        if (layout.shortcut)
            globalNames.append(layout.shortcutName());
        if (layout.localShortcut)
            localNames.append(layout.shortcutName());
    }
    Log::info(lcLayouts, u"[LayoutStore] Resetting shortcuts: "_s + describeNames(globalNames));
    for (const QString &name : std::as_const(globalNames))
        KeyboardShortcuts::storeShortcut(settings, std::nullopt, KeyboardShortcuts::Name(name));
    Log::info(lcLayouts, u"[LayoutStore] Resetting local shortcuts: "_s + describeNames(localNames));
    for (const QString &name : std::as_const(localNames))
        LocalKeyboardShortcuts::storeShortcut(settings, std::nullopt, LocalKeyboardShortcuts::Name(name));
    settings.remove(storageKey);
}

bool LayoutStore::saveLayouts(const QString &filePath)
{
    QString error;
    const auto bytes = Layout::encodeList(layouts(), &error);
    if (bytes && writeFile(filePath, *bytes, &error)) {
        Log::info(lcLayouts, u"[LayoutStore] User layouts were stored at "_s + fileUrl(filePath));
        return true;
    }
    Log::error(lcLayouts, u"[LayoutStore] Error saving user layouts. "_s + error);
    return false;
}

std::optional<QString> LayoutStore::exportToTemporaryFile()
{
    const QString privateDirectory = platform::privateRuntimeDirectory();
    const QString folder = privateDirectory + u"/PaneoLayouts"_s;
    QString error = tr("There is no private folder for the export.");
    if (!privateDirectory.isEmpty() && (QDir(folder).exists() || QDir().mkdir(folder))) {
        if (const auto bytes = Layout::encodeList(layouts(), &error)) {
            const QString name = QString::fromLatin1(QCryptographicHash::hash(*bytes, QCryptographicHash::Md5).toHex());
            const QString path = folder + u'/' + name + u".paneo"_s;
            if (writeFile(path, *bytes, &error)) {
                Log::info(lcLayouts, u"[LayoutStore] User layouts were stored at "_s + fileUrl(path));
                return path;
            }
        }
    } else if (!privateDirectory.isEmpty()) {
        error = tr("Cannot create the folder %1.").arg(folder);
    }
    Log::error(lcLayouts, u"[LayoutStore] Error saving user layouts. "_s + error);
    return std::nullopt;
}

LayoutStore::ImportResult LayoutStore::handleImport(const LayoutImporterExporter::Import &import)
{
    if (!layouts().isEmpty()) {
        const auto confirmation = m_prompter->confirmImport(import.promptToDeleteFile);
        return applyImport(confirmation.accepted, confirmation.deleteOriginal, import);
    }
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    const ImportResult result = replaceWithImport(settings, import);
    if (result == ImportResult::Imported && import.promptToDeleteFile && m_prompter->showImportSuccess())
        LayoutImporterExporter::deleteFile(import.filePath);
    return result;
}

LayoutStore::ImportResult LayoutStore::applyImport(bool acceptsOverwrite, bool deleteOriginal,
                                                   const LayoutImporterExporter::Import &import)
{
    Log::debug(lcLayouts, u"[LayoutStore] acceptsOverwrite: "_s + (acceptsOverwrite ? u"true"_s : u"false"_s)
                          + u", deleteOriginal: "_s + (deleteOriginal ? u"true"_s : u"false"_s));
    if (!acceptsOverwrite)
        return ImportResult::Declined;
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    if (!layouts().isEmpty())
        clear(settings);
    const ImportResult result = replaceWithImport(settings, import);
    if (result == ImportResult::Imported && import.promptToDeleteFile && deleteOriginal)
        LayoutImporterExporter::deleteFile(import.filePath);
    return result;
}

LayoutStore::ImportResult LayoutStore::replaceWithImport(QSettings &settings,
                                                         const LayoutImporterExporter::Import &import)
{
    const QScopedValueRollback importing(m_importing, true);
    QList<Layout> layouts = import.layouts;
    QStringList problems;
    const auto report = [&problems](qsizetype index, const QString &shortcut, const QString &problem) {
        const QString text = tr("Layout %1, %2: %3.").arg(index + 1).arg(shortcut, problem);
        if (!problems.contains(text))
            problems.append(text);
    };
    QHash<QString, qsizetype> indexOfName;
    for (qsizetype i = 0; i < layouts.size(); ++i)
        indexOfName.insert(layouts.at(i).shortcutName(), i);
    // Hot keys are grabbed as the shortcuts are linked and the observers register
    // their handlers again: a combination another application holds fails there.
    QMetaObject::Connection grabFailures;
    if (auto *registry = KeyboardShortcuts::HotKeyRegistry::existing()) {
        grabFailures = connect(registry, &KeyboardShortcuts::HotKeyRegistry::registrationFailed, this,
                               [&](const QString &name, const KeyboardShortcuts::Shortcut &, KeyboardShortcuts::Refusal reason) {
                                   const auto index = indexOfName.constFind(name);
                                   if (index != indexOfName.cend() && layouts.at(*index).shortcut)
                                       report(*index, shortcutText(*layouts.at(*index).shortcut), refusalText(reason));
                               });
    }
    Log::info(lcLayouts, u"[LayoutStore] Linking the shortcuts of %1 imported layouts"_s.arg(layouts.size()));
    // One press runs one action: a global shortcut that a name outside the
    // import (Paneo's own) or an earlier layout of the file holds is taken.
    QHash<Layout::GlobalShortcut, QString> holders = storedGlobalShortcuts(settings);
    for (qsizetype i = 0; i < layouts.size(); ++i) {
        Layout &layout = layouts[i];
        // Imported shortcuts meet the same rules as recorded ones.
        if (layout.shortcut) {
            QString refusal = refusalText(KeyboardShortcuts::validate(*layout.shortcut));
            if (const auto holder = holders.constFind(*layout.shortcut); refusal.isEmpty() && holder != holders.cend())
                refusal = takenText(*holder, indexOfName);
            if (!refusal.isEmpty()) {
                report(i, shortcutText(*layout.shortcut), refusal);
                layout.shortcut.reset();
            } else {
                holders.insert(*layout.shortcut, layout.shortcutName());
            }
        }
        if (layout.localShortcut && validateLocal(*layout.localShortcut) != KeyboardShortcuts::Refusal::None) {
            report(i, localShortcutText(*layout.localShortcut), refusalText(KeyboardShortcuts::Refusal::NoKey));
            layout.localShortcut.reset();
        }
        if (!m_layoutShortcutHandler.link(settings, layout, layout.shortcut, layout.localShortcut)) {
            if (layout.shortcut)
                report(i, shortcutText(*layout.shortcut), tr("it could not be stored"));
            layout.shortcut.reset();
        }
    }
    const bool stored = write(settings, layouts, true, true);
    if (auto *registry = KeyboardShortcuts::HotKeyRegistry::existing())
        registry->settleGrabs();
    disconnect(grabFailures);
    if (!stored) {
        m_prompter->showImportFailure(tr("Your layouts could not be saved in the settings file."));
        return ImportResult::NotStored;
    }
    for (const QString &problem : std::as_const(problems))
        Log::warning(lcLayouts, u"[LayoutStore] Imported shortcut not used: "_s + problem);
    if (!problems.isEmpty())
        m_prompter->showShortcutProblems(problems);
    return ImportResult::Imported;
}

qsizetype LayoutStore::indexOf(const Layout &layout) const
{
    const QList<Layout> &layouts = this->layouts();
    const auto found = std::find_if(layouts.cbegin(), layouts.cend(),
                                    [&layout](const Layout &stored) { return stored.id == layout.id; });
    return found == layouts.cend() ? -1 : found - layouts.cbegin();
}

void LayoutStore::keepAside(const QByteArray &unusable)
{
    QSettings settings(platform::settingsFilePath(), QSettings::IniFormat);
    if (settings.value(backupKey).toByteArray() == unusable)
        return;
    settings.setValue(backupKey, unusable);
    Log::warning(lcLayouts, u"[LayoutStore] The stored layouts that could not all be used were kept under \""_s + backupKey + u"\""_s);
}

} // namespace paneo
