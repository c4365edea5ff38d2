/*
 * Shows the layout import and export prompts as modal Qt dialogs on the given parent. Each method
 * builds its dialog on the stack, runs it with exec(), and reads the clicked button, checkbox or
 * chosen file before the dialog goes out of scope. Nothing is kept between calls but the parent
 * pointer. All texts go through the file's tr() helper, in one translation context.
 */
#include "toplevel/MessageBoxLayoutImportPrompter.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMimeDatabase>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

// Not QObject::tr: every text goes into the fixed "LayoutImport" context, and the comment argument
// tells apart identical texts used in different dialogs.
QString tr(const char *text, const char *comment)
{
    return QCoreApplication::translate("LayoutImport", text, comment);
}

} // namespace

MessageBoxLayoutImportPrompter::MessageBoxLayoutImportPrompter(QWidget *parent)
    : m_parent(parent)
{
}

LayoutImportPrompter::Confirmation MessageBoxLayoutImportPrompter::confirmImport(bool promptToDeleteFile)
{
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("Import Paneo layouts", "Import layouts dialog"));
    box.setInformativeText(tr("Are you sure you want to import Paneo layouts? This will overwrite your current layouts.",
                              "Import layouts dialog"));
    QPushButton *import = box.addButton(tr("Import and overwrite", "Import layouts dialog"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel", "Import layouts dialog"), QMessageBox::RejectRole);
    // Import is the default button, so Enter confirms.
    box.setDefaultButton(import);
    QCheckBox *deleteOriginal = nullptr;
    if (promptToDeleteFile) {
        // The box takes ownership through setCheckBox and deletes it too, so the checkbox is read
        // before the box leaves scope.
        deleteOriginal = new QCheckBox(tr("Delete the original file", "Accept overwrite dialog"));
        box.setCheckBox(deleteOriginal);
    }
    box.exec();
    // Any close other than the import button, Cancel included, gives false; the delete flag is
    // true only when the checkbox was shown and checked.
    return {box.clickedButton() == import, deleteOriginal && deleteOriginal->isChecked()};
}

bool MessageBoxLayoutImportPrompter::showImportSuccess()
{
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::Information);
    box.setText(tr("Layouts successfully imported!", "Import layouts dialog"));
    box.setInformativeText(tr("Do you want to delete the original file? You can always export your layouts into "
                              "a new file, so it's safe.",
                              "Import layouts dialog"));
    QPushButton *keep = box.addButton(tr("Keep it", "Import layouts dialog"), QMessageBox::RejectRole);
    QPushButton *remove = box.addButton(tr("Delete file", "Import layouts dialog"), QMessageBox::DestructiveRole);
    // Only the Delete file button returns true; every other way to close the box, the default Keep
    // it included, keeps the file.
    box.setDefaultButton(keep);
    box.exec();
    return box.clickedButton() == remove;
}

void MessageBoxLayoutImportPrompter::showImportFailure(const QString &reason)
{
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("Unable to import layouts", "Import layouts failure dialog"));
    box.setInformativeText(reason);
    box.addButton(QMessageBox::Ok);
    box.exec();
}

void MessageBoxLayoutImportPrompter::showShortcutProblems(const QStringList &problems)
{
    QMessageBox box(m_parent);
    box.setIcon(QMessageBox::Warning);
    box.setText(tr("Some imported shortcuts cannot be used", "Import layouts shortcut dialog"));
    // One problem per line.
    box.setInformativeText(problems.join(QLatin1Char('\n')));
    box.addButton(QMessageBox::Ok);
    box.exec();
}

std::optional<QString> MessageBoxLayoutImportPrompter::chooseExportFile()
{
    QFileDialog dialog(m_parent, tr("Export Layouts", "Export layout dialog title"));
    // Qt's own dialog takes the explanation as a line of its own; a desktop's dialog has no room for one.
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        auto *explanation = new QLabel(
            tr("Choose a folder and a name to store your current layouts.", "Export layout dialog"), &dialog);
        explanation->setWordWrap(true);
        // A new row below the dialog's others, spanning all its columns.
        grid->addWidget(explanation, grid->rowCount(), 0, 1, grid->columnCount());
    }
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The MIME filter is used when the type is registered; otherwise a glob filter.
    if (QMimeDatabase().mimeTypeForName(u"application/x-paneo-layouts"_s).isValid())
        dialog.setMimeTypeFilters({u"application/x-paneo-layouts"_s});
    else // the MIME type is not installed on this system
        dialog.setNameFilter(tr("Paneo layouts (*.paneo)", "Export layout dialog"));
    // Added when the typed name has no suffix: "work" is saved as "work.paneo".
    dialog.setDefaultSuffix(u"paneo"_s);
    dialog.setLabelText(QFileDialog::Accept, tr("Save now", "Export layout dialog"));
    // Cancelled or empty gives nothing; otherwise the first selected path.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

} // namespace paneo
