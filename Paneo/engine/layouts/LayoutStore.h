#pragma once

#include "layouts/Layout.h"
#include "layouts/LayoutImporterExporter.h"
#include "layouts/LayoutShortcutHandler.h"

#include <QObject>

#include <memory>
#include <optional>

class QSettings;

namespace paneo {

class LayoutImportPrompter;

// The user's saved layouts: one JSON array in the settings under "user-layouts",
// published sorted (pinned first) after every change, with every layout's
// shortcuts kept in the shortcut registries under its shortcut name.
class LayoutStore : public QObject
{
    Q_OBJECT

public:
    static inline const QString storageKey = QStringLiteral("user-layouts");
    // Where a stored list that no longer decodes, or holds a layout no grid can
    // show, is kept before anything replaces it.
    static inline const QString backupKey = QStringLiteral("user-layouts-backup");
    // Set once the layouts' shortcuts are stored under their layout names
    // (Layout::shortcutName) instead of their bare ids.
    static inline const QString shortcutNamesKey = QStringLiteral("user-layouts-shortcut-names");

    // Loads and publishes the stored list with shouldResetHandler true.
    explicit LayoutStore(std::unique_ptr<LayoutImportPrompter> prompter, QObject *parent = nullptr);
    ~LayoutStore() override;

    // The published list and the flag it came with. The list is read from the
    // stored text when it is first asked for: a start needs only the layouts
    // with a global shortcut, and a store can hold tens of thousands.
    const QList<Layout> &layouts() const;
    const QList<Layout> &layoutsWithGlobalShortcut() const { return m_withGlobalShortcut; }
    bool shouldResetHandler() const { return m_shouldResetHandler; }

    void load(bool shouldResetHandler);
    bool store(const QList<Layout> &layouts, bool shouldResetHandler);

    // Refused when a layout of the same proportions exists.
    void add(const Layout &layout);
    // These find their layout by id; an unknown id does nothing.
    void remove(const Layout &layout);
    void togglePin(const Layout &layout);
    void updateShortcuts(const Layout &layout, const std::optional<Layout::GlobalShortcut> &shortcut,
                         const std::optional<Layout::LocalShortcut> &localShortcut);
    // Removes every layout and its shortcuts; publishes the empty list only with the flag.
    void clearAll(bool shouldResetHandler);

    bool saveLayouts(const QString &filePath);
    // Writes the list to a private folder under the MD5 of its bytes; none on failure.
    std::optional<QString> exportToTemporaryFile();

    LayoutImporterExporter &importExport() { return m_importExport; }
    // While an import links and stores its layouts and reports on them: it
    // names the global shortcuts of those layouts that cannot be used itself.
    bool isImporting() const { return m_importing; }
    LayoutShortcutHandler &layoutShortcutHandler() { return m_layoutShortcutHandler; }

Q_SIGNALS:
    // Observers rebuild their shortcut handlers only when shouldResetHandler is true.
    void layoutsChanged(const QList<Layout> &layouts, bool shouldResetHandler);

private:
    using ImportResult = LayoutImporterExporter::ImportResult;

    ImportResult handleImport(const LayoutImporterExporter::Import &import);
    ImportResult applyImport(bool acceptsOverwrite, bool deleteOriginal, const LayoutImporterExporter::Import &import);
    ImportResult replaceWithImport(QSettings &settings, const LayoutImporterExporter::Import &import);
    bool write(QSettings &settings, const QList<Layout> &layouts, bool shouldResetHandler, bool shortcutsChanged);
    // Removes every layout and its shortcuts in the settings, without syncing.
    void clear(QSettings &settings);
    qsizetype indexOf(const Layout &layout) const;
    void keepAside(const QByteArray &unusable);
    void moveShortcutsToLayoutNames(QSettings &settings, const QList<Layout> &layouts);

    // The stored text as the settings hold it (shared, not copied), none when nothing is stored.
    std::optional<QByteArray> m_stored;
    mutable std::optional<QList<Layout>> m_layouts;
    QList<Layout> m_withGlobalShortcut;
    bool m_shouldResetHandler = false;
    bool m_importing = false;
    std::unique_ptr<LayoutImportPrompter> m_prompter;
    LayoutShortcutHandler m_layoutShortcutHandler;
    LayoutImporterExporter m_importExport;
};

} // namespace paneo
