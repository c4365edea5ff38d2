#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace paneo {

// The questions an import or export asks the user; the interface kit answers
// them with message boxes and a save dialog, tests in place of a person.
class LayoutImportPrompter
{
public:
    struct Confirmation {
        bool accepted = false;
        bool deleteOriginal = false;
    };

    virtual ~LayoutImportPrompter() = default;

    // "Import and overwrite" or "Cancel"; the delete checkbox only when offered.
    virtual Confirmation confirmImport(bool promptToDeleteFile) = 0;
    // True when the user chose to delete the imported file.
    virtual bool showImportSuccess() = 0;
    virtual void showImportFailure(const QString &reason) = 0;
    // Imported global shortcuts that were left out or cannot be used now.
    virtual void showShortcutProblems(const QStringList &problems) = 0;
    // The save dialog of an export: the chosen path, none when cancelled.
    virtual std::optional<QString> chooseExportFile() = 0;
};

} // namespace paneo
