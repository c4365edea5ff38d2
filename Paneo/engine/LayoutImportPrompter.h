#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace paneo {

// The questions an import asks the user; tests answer them in place of a person.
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
};

// The prompter of the running application: modal message boxes.
class MessageBoxLayoutImportPrompter : public LayoutImportPrompter
{
public:
    explicit MessageBoxLayoutImportPrompter(QWidget *parent = nullptr);

    Confirmation confirmImport(bool promptToDeleteFile) override;
    bool showImportSuccess() override;
    void showImportFailure(const QString &reason) override;
    void showShortcutProblems(const QStringList &problems) override;

private:
    QWidget *m_parent;
};

} // namespace paneo
