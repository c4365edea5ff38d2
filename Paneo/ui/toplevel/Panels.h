#pragma once

#include <QUrl>
#include <optional>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace paneo::ui {

// Set the dialog up to pick one picture file, run it modally, and give the
// chosen file; nothing when cancelled or when no file was chosen.
std::optional<QUrl> selectImage(QFileDialog &panel);
// The same for an exported layouts file.
std::optional<QUrl> selectLayoutFile(QFileDialog &panel);

// A message with an optional detail and one "Ok" button: modal to the
// window when there is one, else to the application.
void showAlert(QMessageBox &alert, const QString &message, const QString &informativeText = {},
               QWidget *window = nullptr);

// Closes every modal dialog that belongs to a window of the application, as
// Cancel would; a modal loop that runs one returns.
void endAllSheets();

} // namespace paneo::ui
