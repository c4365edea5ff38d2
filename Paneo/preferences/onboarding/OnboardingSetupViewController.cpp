#include "onboarding/OnboardingSetupViewController.h"

#include "onboarding/InstalledApplication.h"

#include "controls/ColumnsAndRowsView.h"
#include "PreferencesLog.h"
#include "StoryboardScene.h"
#include "WindowController.h"
#include "help/TutorialsManager.h"
#include "layouts/LayoutStore.h"
#include "screens/DisplayManager.h"

#include <Recorder.h>

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

using namespace Qt::Literals::StringLiterals;

constexpr Log::Area onboardingSetupLog{lcOnboarding, u"OnboardingSetupViewController"};

namespace paneo {

namespace {

constexpr int importIconSize = 24;
// The steppers show and change the grid of the first display in the list.
constexpr int firstDisplay = 0;

QLabel *heading(const QString &text, qreal scale, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setBold(true);
    label->setFont(font);
    return label;
}

} // namespace

OnboardingSetupViewController::OnboardingSetupViewController(Dependencies dependencies, QWidget *parent)
    : OnboardingCommonViewController(parent)
    , m_layoutStore(dependencies.layoutStore)
    , m_layoutsFolder(std::move(dependencies.layoutsFolder))
    , m_shortcutContainer(new QWidget(this))
    , m_shortcutRecorder(new KeyboardShortcuts::Recorder(dependencies.toggleWidgetShortcut, {}, m_shortcutContainer))
    , m_columnsAndRows(new ui::ColumnsAndRowsView(this))
    , m_importStackView(new QWidget(this))
    , m_shortcutsStackView(new QWidget(m_importStackView))
    //: Onboarding window. Opens the video tutorials
    , m_tutorialsButton(new QPushButton(tr("Watch tutorials"), this))
{
    auto *pinned = new QHBoxLayout(m_shortcutContainer);
    pinned->setContentsMargins(0, 0, 0, 0);
    pinned->addWidget(m_shortcutRecorder);
    pinned->addStretch(1);

    m_columnsAndRows->connectTo(&dependencies.displayManager, [] { return firstDisplay; });
    dependencies.displayManager.selectDisplay(firstDisplay);

    auto *buttons = new QHBoxLayout(m_shortcutsStackView);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    auto *importSection = new QVBoxLayout(m_importStackView);
    importSection->setContentsMargins(0, 0, 0, 0);
    //: Onboarding window. Above the buttons that import another window tool's shortcuts
    auto *importText = new QLabel(tr("Used another window tool before? Keep its shortcuts: import Paneo layouts "
                                     "that use the same keys."),
                                  m_importStackView);
    importText->setWordWrap(true);
    importSection->addWidget(importText);
    importSection->addWidget(m_shortcutsStackView);
    m_importStackView->hide();
    for (const Competitor &competitor : Competitor::all())
        addImportButton(competitor);
    buttons->addStretch(1);

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(16);
    form->setVerticalSpacing(14);
    //: Onboarding window. Next to the recorder of the shortcut that shows and hides Paneo
    form->addRow(tr("Show and hide Paneo:"), m_shortcutContainer);
    //: Onboarding window. Next to the columns and rows of the first display's grid
    form->addRow(tr("Grid:"), m_columnsAndRows);

    //: Onboarding window. Closes the onboarding
    auto *skip = new QPushButton(tr("Skip"), this);
    //: Onboarding window. Closes the onboarding after the last step
    auto *done = new QPushButton(tr("Done"), this);
    done->setDefault(true);
    connect(skip, &QPushButton::clicked, this, &OnboardingSetupViewController::onSkip);
    connect(done, &QPushButton::clicked, this, &OnboardingSetupViewController::onNext);
    connect(m_tutorialsButton, &QPushButton::clicked, this, &OnboardingSetupViewController::onTutorials);
    m_tutorialsButton->setVisible(dependencies.tutorials && !dependencies.tutorials->tutorials().isEmpty());
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(backButton());
    bottom->addStretch(1);
    bottom->addWidget(skip);
    bottom->addWidget(done);

    auto *stackView = new QVBoxLayout(this);
    stackView->setContentsMargins(40, 32, 40, 24);
    stackView->setSpacing(10);
    //: Onboarding window. The setup step's title
    stackView->addWidget(heading(tr("Set up Paneo"), 1.8, this), 0, Qt::AlignHCenter);
    //: Onboarding window. Below the setup step's title
    auto *intro = new QLabel(tr("Choose how you call Paneo and the grid it starts with. You can change both "
                                "later in the preferences."),
                             this);
    intro->setWordWrap(true);
    intro->setAlignment(Qt::AlignHCenter);
    stackView->addWidget(intro);
    stackView->addSpacing(18);
    // The form keeps to the middle instead of spreading over the window.
    auto *centred = new QHBoxLayout;
    centred->addStretch(1);
    centred->addLayout(form, 4);
    centred->addStretch(1);
    stackView->addLayout(centred);
    stackView->addSpacing(18);
    stackView->addWidget(m_importStackView);
    stackView->addStretch(1);
    stackView->addWidget(m_tutorialsButton, 0, Qt::AlignHCenter);
    stackView->addSpacing(12);
    stackView->addLayout(bottom);
}

void OnboardingSetupViewController::addImportButton(const Competitor &competitor)
{
    const std::optional<InstalledApplication> application = InstalledApplication::find(competitor.id);
    if (!application)
        return;
    m_importStackView->show();
    Log::warning(onboardingSetupLog, competitor.description() + u" is installed."_s);

    auto *button = new QPushButton(application->icon, application->title, m_shortcutsStackView);
    button->setIconSize(QSize(importIconSize, importIconSize));
    button->setMinimumHeight(importIconSize + 16);
    connect(button, &QPushButton::clicked, this, [this, competitor] { importClicked(competitor); });
    m_shortcutsStackView->layout()->addWidget(button);
    m_importButtons.append(button);
}

void OnboardingSetupViewController::importClicked(const Competitor &competitor)
{
    const QString path = m_layoutsFolder + u'/' + competitor.fileName + u".paneo"_s;
    if (!QFileInfo::exists(path)) {
        Log::error(onboardingSetupLog, u"No layouts file for "_s + competitor.description());
        return;
    }
    // The importer explains a failure itself, and a declined import needs no answer.
    using Result = LayoutImporterExporter::ImportResult;
    if (m_layoutStore.importExport().importLayouts(path, false) == Result::Imported)
        showImportSuccess();
}

void OnboardingSetupViewController::showImportSuccess()
{
    auto *alert = new QMessageBox(window());
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setIcon(QMessageBox::Information);
    //: Import layouts dialog
    alert->setText(tr("Layouts successfully imported!"));
    //: Generic dialog
    alert->addButton(tr("Ok"), QMessageBox::AcceptRole);
    // A sheet on the onboarding window; the onboarding goes on behind it.
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

void OnboardingSetupViewController::onTutorials()
{
    showSceneWindow(StoryboardScene::tutorialsWindow);
}

void OnboardingSetupViewController::next()
{
    window()->close();
}

} // namespace paneo
