// The onboarding's setup step on a real X server: one import button per
// installed window tool, found through desktop entries in a private
// XDG_DATA_DIRS and ordered by the tool's name; importing the shipped layouts
// through the layout store, with the success alert only once they are stored;
// the steppers of the first display; the tutorials window.

#include "OnboardingTestObjects.h"

#include "controls/ColumnsAndRowsView.h"
#include "controls/Stepper.h"
#include "controls/StepperView.h"
#include "WindowController.h"
#include "help/TutorialsManager.h"
#include "help/TutorialsViewController.h"
#include "onboarding/OnboardingSetupViewController.h"

#include <LogCapture.h>
#include <QtPrinters.h>
#include <X11Test.h>

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace paneo;
using namespace Qt::Literals::StringLiterals;

namespace {

const QString rectangle = u"com.knollsoft.Rectangle"_s;
const QString magnet = u"com.crowdcafe.windowmagnet"_s;

class OnboardingSetupX11Test : public test::X11Test
{
protected:
    void SetUp() override
    {
        test::X11Test::SetUp();
        ASSERT_TRUE(m_dataDirs.isValid());
        m_previousDataDirs = qgetenv("XDG_DATA_DIRS");
        qputenv("XDG_DATA_DIRS", m_dataDirs.path().toUtf8());
        QDir(m_dataDirs.path()).mkpath(u"applications"_s);
        objects = std::make_unique<test::OnboardingTestObjects>();
    }

    void TearDown() override
    {
        objects.reset();
        qputenv("XDG_DATA_DIRS", m_previousDataDirs);
        test::X11Test::TearDown();
    }

    void install(const QString &id, const QByteArray &entry)
    {
        QFile file(m_dataDirs.filePath(u"applications/"_s + id + u".desktop"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(entry);
    }

    void uninstall(const QString &id) { QFile::remove(m_dataDirs.filePath(u"applications/"_s + id + u".desktop"_s)); }

    std::unique_ptr<OnboardingSetupViewController> makeStep(const QString &layoutsFolder = {})
    {
        OnboardingSetupViewController::Dependencies dependencies{objects->displayManager, objects->layoutStore,
                                                                 KeyboardShortcuts::Name(u"toggleWidget"_s)};
        if (!layoutsFolder.isEmpty())
            dependencies.layoutsFolder = layoutsFolder;
        dependencies.tutorials = &objects->tutorials;
        auto step = std::make_unique<OnboardingSetupViewController>(std::move(dependencies));
        step->show();
        return step;
    }

    static QStringList titles(const OnboardingSetupViewController &step)
    {
        QStringList out;
        for (const QPushButton *button : step.importButtons())
            out.append(button->text());
        return out;
    }

    // Layouts compare equal by their proportions; the files differ in ids.
    QStringList storedIds() const
    {
        QStringList ids;
        for (const Layout &layout : objects->layoutStore.layouts())
            ids.append(layout.id);
        return ids;
    }

    static QList<QMessageBox *> alerts(const OnboardingSetupViewController &step)
    {
        return step.window()->findChildren<QMessageBox *>();
    }

    std::unique_ptr<test::OnboardingTestObjects> objects;

private:
    QTemporaryDir m_dataDirs;
    QByteArray m_previousDataDirs;
};

} // namespace

TEST_F(OnboardingSetupX11Test, offersAnImportForEachInstalledToolInTheOrderOfTheirNames)
{
    const struct {
        const char *name;
        QByteArray rectangleEntry; // empty: not installed
        QByteArray magnetEntry;
        QStringList titles;
    } cases[] = {
        {"neither installed", {}, {}, {}},
        {"both, titles that sort the other way",
         "[Desktop Entry]\nType=Application\nName=Aa Rectangle\nExec=rectangle\n",
         "[Desktop Entry]\nType=Application\nName=Zz Magnet Pro\nExec=magnet\n",
         {u"Zz Magnet Pro"_s, u"Aa Rectangle"_s}},
        {"an entry marked deleted",
         "[Desktop Entry]\nType=Application\nName=Rectangle\nHidden=true\n", {}, {}},
        {"no name: the program's, with escapes undone",
         "[Desktop Entry]\nType=Application\nExec=\"/opt/rect tools/rect\\sapp\" %U\n", {},
         {u"rect app"_s}},
        {"keys of another group do not count",
         "[Desktop Action new]\nName=New window\n[Desktop Entry]\nName=Rectangle Pro\n", {},
         {u"Rectangle Pro"_s}},
    };
    for (const auto &c : cases) {
        uninstall(rectangle);
        uninstall(magnet);
        if (!c.rectangleEntry.isEmpty())
            install(rectangle, c.rectangleEntry);
        if (!c.magnetEntry.isEmpty())
            install(magnet, c.magnetEntry);

        test::LogCapture log("paneo.preferences.onboarding");
        const auto step = makeStep();
        EXPECT_EQ(titles(*step), c.titles) << c.name;
        EXPECT_EQ(step->importStackView()->isVisible(), !c.titles.isEmpty()) << c.name;
        EXPECT_EQ(log.lines().filter(u"is installed."_s).size(), c.titles.size()) << c.name;
    }
}

TEST_F(OnboardingSetupX11Test, aNameInTheUsersLanguageComesFirst)
{
    install(magnet, "[Desktop Entry]\nName=Magnet\nName[de]=Magnet auf Deutsch\nName[fr_FR]=Magnet en français\n");
    const QLocale previous;
    const struct {
        QLocale locale;
        QString title;
    } cases[] = {
        {QLocale(QLocale::German, QLocale::Austria), u"Magnet auf Deutsch"_s},
        {QLocale(QLocale::French, QLocale::France), u"Magnet en français"_s},
        {QLocale(QLocale::Italian, QLocale::Italy), u"Magnet"_s},
    };
    for (const auto &c : cases) {
        QLocale::setDefault(c.locale);
        EXPECT_EQ(titles(*makeStep()), QStringList{c.title}) << c.locale.name().toStdString();
    }
    QLocale::setDefault(previous);
}

TEST_F(OnboardingSetupX11Test, importStoresTheToolsLayoutsAndOnlyThenSaysSo)
{
    install(magnet, "[Desktop Entry]\nName=Magnet\n");
    install(rectangle, "[Desktop Entry]\nName=Rectangle\n");
    const auto step = makeStep();
    ASSERT_EQ(step->importButtons().size(), 2);

    step->importButtons().at(0)->click();
    const QList<Layout> imported = objects->layoutStore.layouts();
    const QStringList importedIds = storedIds();
    EXPECT_EQ(imported.size(), 14);
    EXPECT_EQ(objects->prompter->confirmations, 0) << "nothing to overwrite";
    EXPECT_EQ(objects->prompter->failures, QStringList{});
    EXPECT_EQ(objects->prompter->shortcutProblems, QStringList{}) << "Control+Alt and a key is free on this server";
    for (const Layout &layout : imported)
        EXPECT_TRUE(layout.shortcut) << layout.description().toStdString();
    ASSERT_EQ(alerts(*step).size(), 1);
    QMessageBox *alert = alerts(*step).constFirst();
    EXPECT_EQ(alert->text(), u"Layouts successfully imported!"_s);
    EXPECT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().constFirst()->text(), u"Ok"_s);
    EXPECT_TRUE(alert->isVisible());
    alert->buttons().constFirst()->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alerts(*step).isEmpty());

    // Declining to overwrite them: no alert, nothing changed.
    objects->prompter->acceptImport = false;
    step->importButtons().at(1)->click();
    EXPECT_EQ(objects->prompter->confirmations, 1);
    EXPECT_EQ(storedIds(), importedIds);
    EXPECT_TRUE(alerts(*step).isEmpty());

    // Accepting: the other tool's layouts replace them.
    objects->prompter->acceptImport = true;
    step->importButtons().at(1)->click();
    EXPECT_EQ(objects->layoutStore.layouts().size(), 14);
    EXPECT_NE(storedIds(), importedIds);
    EXPECT_EQ(alerts(*step).size(), 1);
}

TEST_F(OnboardingSetupX11Test, aBrokenLayoutsFileIsAnErrorAndAMissingOneDoesNothing)
{
    install(magnet, "[Desktop Entry]\nName=Magnet\n");
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());

    {
        test::LogCapture log("paneo.preferences.onboarding");
        const auto step = makeStep(folder.path());
        step->importButtons().at(0)->click();
        EXPECT_EQ(objects->prompter->failures, QStringList{});
        EXPECT_TRUE(alerts(*step).isEmpty());
        EXPECT_EQ(log.lines().filter(u"No layouts file"_s).size(), 1);
    }

    QFile broken(folder.filePath(u"Magnet-shortcuts.paneo"_s));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("[{\"id\": 1}");
    broken.close();
    const auto step = makeStep(folder.path());
    step->importButtons().at(0)->click();
    EXPECT_EQ(objects->prompter->failures.size(), 1) << "the importer explains what is wrong";
    EXPECT_TRUE(objects->layoutStore.layouts().isEmpty());
    EXPECT_TRUE(alerts(*step).isEmpty()) << "no success after a failure";
}

TEST_F(OnboardingSetupX11Test, theSteppersShowAndChangeTheFirstDisplaysGrid)
{
    DisplayManager &displays = objects->displayManager;
    DisplayManager::Update first, second;
    first.columns = 6;
    first.rows = 3;
    second.columns = 2;
    second.rows = 9;
    displays.updateConfiguration(first, 0);
    displays.updateConfiguration(second, 1);
    // The user was last looking at the second display.
    displays.selectDisplay(1);

    const auto step = makeStep();
    ui::ColumnsAndRowsView *steppers = step->columnsAndRows();
    EXPECT_EQ(steppers->columns()->stepper()->value(), 6);
    EXPECT_EQ(steppers->rows()->stepper()->value(), 3);

    steppers->rows()->stepper()->stepUp();
    EXPECT_EQ(steppers->rows()->valueLabel()->text(), u"4"_s) << "the label shows what is stored";
    const auto configuration = [&](const QString &uuid) { return displays.currentConfiguration().value(uuid); };
    EXPECT_EQ(configuration(test::OnboardingTestObjects::firstDisplay).rows, 4);
    EXPECT_EQ(configuration(test::OnboardingTestObjects::firstDisplay).columns, 6) << "columns as stored";
    EXPECT_EQ(configuration(test::OnboardingTestObjects::secondDisplay).rows, 9);
    EXPECT_EQ(configuration(test::OnboardingTestObjects::secondDisplay).columns, 2);

    steppers->columns()->stepper()->stepDown();
    EXPECT_EQ(configuration(test::OnboardingTestObjects::firstDisplay).columns, 5);
    EXPECT_EQ(steppers->columns()->valueLabel()->text(), u"5"_s);
    EXPECT_EQ(steppers->rows()->valueLabel()->text(), u"4"_s);
}

TEST_F(OnboardingSetupX11Test, theTutorialsButtonOpensTheTutorialsWindow)
{
    {
        OnboardingSetupViewController::Dependencies none{objects->displayManager, objects->layoutStore,
                                                         KeyboardShortcuts::Name(u"toggleWidget"_s)};
        TutorialsManager empty{u"/nonexistent/tutorials.plist"_s};
        none.tutorials = &empty;
        OnboardingSetupViewController withoutVideos(std::move(none));
        withoutVideos.show();
        EXPECT_TRUE(withoutVideos.tutorialsButton()->isHidden()) << "no button that leads nowhere";
    }

    const auto step = makeStep();
    ASSERT_FALSE(step->tutorialsButton()->isHidden());
    step->tutorialsButton()->click();
    WindowController *tutorials = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *controller = qobject_cast<WindowController *>(window); controller && controller->isVisible())
            tutorials = controller;
    }
    ASSERT_TRUE(tutorials);
    EXPECT_TRUE(qobject_cast<TutorialsViewController *>(tutorials->contentViewController()));
    EXPECT_EQ(tutorials->windowTitle(), u"Tutorials"_s) << "the window system adds the application's name";
    QPointer<WindowController> closing(tutorials);
    tutorials->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull()) << "a closed tutorials window goes away";
}
