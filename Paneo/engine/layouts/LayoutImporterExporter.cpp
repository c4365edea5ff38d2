#include "layouts/LayoutImporterExporter.h"

#include "EngineLog.h"
#include "layouts/LayoutImportPrompter.h"

#include <FileName.h>
#include <RegularFile.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QSet>
#include <QUrl>

#include <filesystem>
#include <system_error>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area layoutImporterExporterLog{lcLayouts, u"LayoutImporterExporter"};

namespace paneo {

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("LayoutImport", text, comment);
}

} // namespace

qint64 LayoutImporterExporter::maximumFileSize()
{
    // The brackets and a comma between two layouts.
    return 2 + maximumLayouts * (Layout::maximumEncodedSize() + 1) - 1;
}

LayoutImporterExporter::LayoutImporterExporter(LayoutImportPrompter &prompter, ImportHandler handler)
    : m_prompter(prompter)
    , m_handler(std::move(handler))
{
}

LayoutImporterExporter::ImportResult LayoutImporterExporter::importLayouts(const QString &filePath,
                                                                           bool promptToDeleteFile)
{
    return importFiles({filePath}, promptToDeleteFile).constFirst().result;
}

QList<LayoutImporterExporter::FileImport> LayoutImporterExporter::importFiles(const QStringList &filePaths,
                                                                              bool promptToDeleteFile)
{
    QList<FileImport> imports;
    QList<std::optional<QList<Layout>>> contents;
    QStringList reasons;
    for (const QString &filePath : filePaths) {
        FileImport import{filePath};
        auto layouts = readLayouts(filePath, &import.result, &import.reason);
        if (layouts) {
            import.layouts = layouts->size();
        } else {
            Log::error(layoutImporterExporterLog, u"Cannot import "_s + platform::displayFileName(filePath) + u": "_s + import.reason);
            reasons.append(import.reason);
        }
        imports.append(import);
        contents.append(std::move(layouts));
    }
    if (!reasons.isEmpty())
        m_prompter.showImportFailure(reasons.join(u'\n'));
    for (qsizetype i = 0; i < imports.size(); ++i) {
        if (contents[i])
            importRead(*contents[i], promptToDeleteFile, &imports[i]);
    }
    return imports;
}

void LayoutImporterExporter::importRead(const QList<Layout> &layouts, bool promptToDeleteFile, FileImport *import)
{
    import->result = m_handler({layouts, import->filePath, promptToDeleteFile});
    const QString url = QUrl::fromLocalFile(platform::displayFileName(import->filePath)).toString();
    switch (import->result) {
    case ImportResult::Imported:
        Log::debug(lcLayouts, u"User layouts were imported from "_s + url);
        break;
    case ImportResult::Declined:
        Log::debug(lcLayouts, u"The import from "_s + url + u" was cancelled; the current layouts were kept"_s);
        break;
    default:
        // The store has told the user why.
        import->reason = tr("Your layouts could not be saved in the settings file.");
        Log::debug(lcLayouts, u"The layouts from "_s + url + u" were not imported"_s);
        break;
    }
}

std::optional<QList<Layout>> LayoutImporterExporter::readLayouts(const QString &filePath, ImportResult *failure,
                                                                 QString *reason) const
{
    const QString name = platform::displayFileName(QFileInfo(filePath).fileName());
    const auto fail = [&](ImportResult result, const QString &text) {
        *failure = result;
        *reason = text;
        return std::nullopt;
    };
    // Only a regular file: opening a FIFO would wait for a writer forever.
    const platform::RegularFile file = platform::RegularFile::read(filePath, maximumFileSize());
    switch (file.status) {
    case platform::RegularFile::Status::Read:
        return parseLayouts(file.bytes, name, failure, reason);
    case platform::RegularFile::Status::Missing:
        return fail(ImportResult::Missing, tr("The file “%1” does not exist.").arg(name));
    case platform::RegularFile::Status::NotRegular:
        return fail(ImportResult::Unreadable, tr("The file “%1” cannot be read: it is not a regular file.").arg(name));
    case platform::RegularFile::Status::TooLarge:
        return fail(ImportResult::TooLarge,
                    tr("The file “%1” is larger than any layouts file Paneo writes (%2 MiB).")
                        .arg(name)
                        .arg(double(maximumFileSize()) / (1024 * 1024), 0, 'f', 1));
    case platform::RegularFile::Status::Unreadable:
        break;
    }
    return fail(ImportResult::Unreadable, tr("The file “%1” cannot be read: %2").arg(name, file.error));
}

std::optional<QList<Layout>> LayoutImporterExporter::parseLayouts(const QByteArray &bytes, const QString &name,
                                                                  ImportResult *failure, QString *reason)
{
    const auto fail = [&](ImportResult result, const QString &text) {
        *failure = result;
        *reason = text;
        return std::nullopt;
    };
    QString error;
    auto layouts = Layout::decodeList(bytes, &error);
    if (!layouts)
        return fail(ImportResult::Invalid, tr("The file “%1” is not a Paneo layouts file: %2.").arg(name, error));
    if (layouts->isEmpty())
        return fail(ImportResult::Empty, tr("The file “%1” holds no layouts.").arg(name));
    if (layouts->size() > maximumLayouts) {
        return fail(ImportResult::TooLarge, tr("The file “%1” holds %2 layouts; Paneo keeps at most %3.")
                                                .arg(name)
                                                .arg(layouts->size())
                                                .arg(maximumLayouts));
    }

    QSet<QString> ids;
    for (qsizetype i = 0; i < layouts->size(); ++i) {
        Layout &layout = (*layouts)[i];
        if (const QString gridError = layout.gridError(); !gridError.isEmpty()) {
            return fail(ImportResult::Invalid, tr("The file “%1” is not a Paneo layouts file: layout %2: %3.")
                                                   .arg(name)
                                                   .arg(i + 1)
                                                   .arg(gridError));
        }
        // Shortcuts are stored by id: a repeated id would make two layouts share them.
        if (ids.contains(layout.id)) {
            Log::info(layoutImporterExporterLog, u"Layout "_s + QString::number(i + 1) + u" repeats the id "_s
                                                 + layout.id + u"; it gets a new one"_s);
            layout.id = Layout::newId();
        }
        // What a file may hold is counted with ids no longer than Paneo keeps.
        if (layout.id.size() > Layout::maximumIdLength) {
            Log::info(layoutImporterExporterLog, u"Layout "_s + QString::number(i + 1)
                                                 + u" has an id longer than "_s
                                                 + QString::number(Layout::maximumIdLength)
                                                 + u" characters; it gets a new one"_s);
            layout.id = Layout::newId();
        }
        ids.insert(layout.id);
    }
    return layouts;
}

void LayoutImporterExporter::deleteFile(const QString &filePath)
{
    std::error_code ignored;
    std::filesystem::remove(platform::encodeFileName(filePath).toStdString(), ignored);
}

} // namespace paneo
