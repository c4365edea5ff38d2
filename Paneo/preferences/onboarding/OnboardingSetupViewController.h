#pragma once

#include "onboarding/Competitor.h"
#include "onboarding/OnboardingCommonViewController.h"

#include <KeyboardShortcuts.h>

#include <QList>

namespace KeyboardShortcuts {
class Recorder;
}

namespace paneo {

class DisplayManager;
class LayoutStore;
class TutorialsManager;

namespace ui {
class ColumnsAndRowsView;
}

// The onboarding's last step: the shortcut that shows and hides Paneo, the
// grid of the first display, the import of the layouts Paneo ships for another
// window tool the user has installed, and the tutorials. Everything is stored
// as the user changes it; Next closes the onboarding.
class OnboardingSetupViewController : public OnboardingCommonViewController
{
    Q_OBJECT

public:
    static constexpr auto defaultLayoutsFolder = ":/paneo/layouts";

    struct Dependencies {
        DisplayManager &displayManager;
        LayoutStore &layoutStore;
        KeyboardShortcuts::Name toggleWidgetShortcut;
        // Where the layouts files of the other window tools are.
        QString layoutsFolder = QString::fromLatin1(defaultLayoutsFolder);
        // The videos; without any the tutorials button is left out.
        TutorialsManager *tutorials = nullptr;
    };

    explicit OnboardingSetupViewController(Dependencies dependencies, QWidget *parent = nullptr);

    KeyboardShortcuts::Recorder *shortcutRecorder() const { return m_shortcutRecorder; }
    ui::ColumnsAndRowsView *columnsAndRows() const { return m_columnsAndRows; }
    // Shown once a button is in it.
    QWidget *importStackView() const { return m_importStackView; }
    // One per installed tool, in the order of their names.
    const QList<QPushButton *> &importButtons() const { return m_importButtons; }
    QPushButton *tutorialsButton() const { return m_tutorialsButton; }

    // Imports the tool's layouts file; says so once the layouts are stored.
    void importClicked(const Competitor &competitor);

public Q_SLOTS:
    // Opens the tutorials window.
    void onTutorials();

protected:
    void next() override;

private:
    void addImportButton(const Competitor &competitor);
    void showImportSuccess();

    LayoutStore &m_layoutStore;
    QString m_layoutsFolder;
    QWidget *m_shortcutContainer;
    KeyboardShortcuts::Recorder *m_shortcutRecorder;
    ui::ColumnsAndRowsView *m_columnsAndRows;
    QWidget *m_importStackView;
    QWidget *m_shortcutsStackView;
    QList<QPushButton *> m_importButtons;
    QPushButton *m_tutorialsButton;
};

} // namespace paneo
