#pragma once

#include "layouts/Layout.h"

#include <functional>
#include <optional>

namespace paneo {

class LayoutImportPrompter;

// Reads layouts files, which come from anywhere and are checked like any
// outside input, and hands what they hold to the layout store.
class LayoutImporterExporter
{
public:
    enum class ImportResult {
        Imported,  // the file's layouts replaced the stored ones
        Declined,  // the user kept the current layouts
        Missing,   // no file at the path
        Unreadable,
        TooLarge,
        Invalid,   // not a list of layouts that fit their grids
        Empty,     // a list without layouts
        NotStored, // the layouts could not be written to the settings
    };

    struct Import {
        QList<Layout> layouts;
        QString filePath;
        bool promptToDeleteFile = false;
    };
    using ImportHandler = std::function<ImportResult(const Import &)>;

    // What became of one file of several.
    struct FileImport {
        QString filePath = {};
        ImportResult result = ImportResult::Invalid;
        qsizetype layouts = 0; // how many the file holds, once it could be read
        QString reason = {};   // why it was refused, for the user
    };

    // The most layouts a store keeps, and so the most a layouts file may hold.
    static constexpr qsizetype maximumLayouts = 20000;
    // What an export of maximumLayouts of the widest layouts writes: every file
    // Paneo exports is at most this large, so it imports back.
    static qint64 maximumFileSize();

    LayoutImporterExporter(LayoutImportPrompter &prompter, ImportHandler handler);

    // Reads and checks the file, then hands its layouts to the handler. Every
    // failure is logged and explained to the user.
    ImportResult importLayouts(const QString &filePath, bool promptToDeleteFile);
    // Reads every file first and explains all the ones that cannot be
    // imported in one message, then imports the others in turn.
    QList<FileImport> importFiles(const QStringList &filePaths, bool promptToDeleteFile);

    // Checks the bytes of a layouts file named `name`: what readLayouts() does
    // once the file is read.
    static std::optional<QList<Layout>> parseLayouts(const QByteArray &bytes, const QString &name,
                                                     ImportResult *failure, QString *reason);

    // Removes the file if it exists; a failure is ignored.
    static void deleteFile(const QString &filePath);

private:
    void importRead(const QList<Layout> &layouts, bool promptToDeleteFile, FileImport *import);
    std::optional<QList<Layout>> readLayouts(const QString &filePath, ImportResult *failure, QString *reason) const;

    LayoutImportPrompter &m_prompter;
    ImportHandler m_handler;
};

} // namespace paneo
