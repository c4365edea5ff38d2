/*
 * Sets up and runs the application's open panels and alerts on dialogs the caller passes in.
 * selectImage and selectLayoutFile set the title and filters, then share runOpenPanel, which runs
 * the dialog modally and accepts one existing file. showAlert reuses a message box with one Ok
 * button, modal to a window or to the application. endAllSheets rejects every visible modal dialog
 * that has a parent.
 */
#include "toplevel/Panels.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QImageReader>
#include <QMessageBox>
#include <QMimeDatabase>

using namespace Qt::Literals::StringLiterals;

namespace paneo::ui {

namespace {

const QString kLayoutsMimeType = u"application/x-paneo-layouts"_s;

// Nothing on cancel, on an empty selection, or for a local path that is not a regular file, such
// as a folder.
std::optional<QUrl> runOpenPanel(QFileDialog &panel)
{
    panel.setFileMode(QFileDialog::ExistingFile);
    panel.setAcceptMode(QFileDialog::AcceptOpen);
    // No new folders from an open panel.
    panel.setOption(QFileDialog::ReadOnly, true);
    if (panel.exec() != QDialog::Accepted)
        return std::nullopt;
    const QList<QUrl> urls = panel.selectedUrls();
    if (urls.isEmpty() || urls.first().isEmpty())
        return std::nullopt;
    const QUrl url = urls.first();
    // URLs that are not local files are passed on unchecked.
    if (url.isLocalFile() && !QFileInfo(url.toLocalFile()).isFile())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QUrl> selectImage(QFileDialog &panel)
{
    //: Select image dialog
    panel.setWindowTitle(QApplication::translate("Panels", "Select Image"));
    // Every format Qt reads, together first, then each on its own.
    const QMimeDatabase mimeTypes;
    // patterns gathers every glob for the combined entry; filters holds one entry per format.
    QStringList patterns;
    QStringList filters;
    const QList<QByteArray> supported = QImageReader::supportedMimeTypes();
    for (const QByteArray &name : supported) {
        const QMimeType type = mimeTypes.mimeTypeForName(QString::fromLatin1(name));
        // MIME names that the database does not know, or that have no file patterns, are skipped.
        if (!type.isValid() || type.globPatterns().isEmpty())
            continue;
        patterns += type.globPatterns();
        filters += type.filterString();
    }
    // Several types can share a pattern, so each is listed once.
    patterns.removeDuplicates();
    //: Select image dialog. The filter of every picture format
    filters.prepend(QApplication::translate("Panels", "All images (%1)").arg(patterns.join(u' ')));
    panel.setNameFilters(filters);
    // The combined filter is selected first.
    panel.selectNameFilter(filters.constFirst());
    return runOpenPanel(panel);
}

std::optional<QUrl> selectLayoutFile(QFileDialog &panel)
{
    //: Select Paneo layout file dialog
    panel.setWindowTitle(QApplication::translate("Panels", "Select Paneo layout file"));
    if (QMimeDatabase().mimeTypeForName(kLayoutsMimeType).isValid())
        panel.setMimeTypeFilters({kLayoutsMimeType});
    else // the MIME type is not installed on this system
        panel.setNameFilter(QApplication::translate("Panels", "Paneo layouts (*.paneo)"));
    return runOpenPanel(panel);
}

void showAlert(QMessageBox &alert, const QString &message, const QString &informativeText, QWidget *window)
{
    alert.setText(message);
    if (!informativeText.isEmpty())
        alert.setInformativeText(informativeText);
    const QList<QAbstractButton *> buttons = alert.buttons();
    // Buttons left from an earlier use are removed, so exactly one Ok remains.
    for (QAbstractButton *button : buttons)
        alert.removeButton(button);
    //: Generic dialog
    alert.addButton(QApplication::translate("Panels", "Ok"), QMessageBox::AcceptRole);
    if (window) {
        if (alert.parentWidget() != window)
            alert.setParent(window, alert.windowFlags() | Qt::Dialog);
        alert.setWindowModality(Qt::WindowModal);
        // open() returns at once; exec() blocks until the box closes.
        alert.open();
    } else {
        alert.exec();
    }
}

void endAllSheets()
{
    // Dialogs with a parent are top-level windows too, so they are in this list.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *widget : windows) {
        auto *dialog = qobject_cast<QDialog *>(widget);
        // Opened with open() or exec(): both block the window they belong to.
        if (dialog && dialog->isVisible() && dialog->isModal() && dialog->parentWidget())
            dialog->reject();
    }
}

} // namespace paneo::ui
