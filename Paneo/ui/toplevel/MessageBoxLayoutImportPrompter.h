#pragma once

#include "layouts/LayoutImportPrompter.h"

class QWidget;

namespace paneo {

// The prompter of the running application: modal message boxes and a save dialog.
class MessageBoxLayoutImportPrompter : public LayoutImportPrompter
{
public:
    explicit MessageBoxLayoutImportPrompter(QWidget *parent = nullptr);

    Confirmation confirmImport(bool promptToDeleteFile) override;
    bool showImportSuccess() override;
    void showImportFailure(const QString &reason) override;
    void showShortcutProblems(const QStringList &problems) override;
    std::optional<QString> chooseExportFile() override;

private:
    QWidget *m_parent;
};

} // namespace paneo
