#pragma once

// The objects the onboarding's scenes are made with, built for a test: a
// settings object and display manager over two made-up displays, a layout
// store whose questions a script answers, an appearance monitor on the
// test's private bus (no portal: it follows the palette) and an empty
// tutorials list. While they live they are the scene table's context.

#include "config/AppSettingsStream.h"
#include "desktop/AppearanceMonitor.h"
#include "StoryboardScene.h"
#include "help/TutorialsManager.h"
#include "layouts/LayoutImportPrompter.h"
#include "layouts/LayoutStore.h"
#include "screens/DisplayManager.h"

#include <QApplication>
#include <QDBusConnection>
#include <QPalette>

namespace paneo::test {

// Answers the import's questions as the test scripts them and records them.
struct ScriptedImportPrompter : LayoutImportPrompter {
    bool acceptImport = true;
    int confirmations = 0;
    QStringList failures;
    QStringList shortcutProblems;

    Confirmation confirmImport(bool) override
    {
        ++confirmations;
        return {acceptImport, false};
    }
    bool showImportSuccess() override { return false; }
    void showImportFailure(const QString &reason) override { failures.append(reason); }
    void showShortcutProblems(const QStringList &problems) override { shortcutProblems += problems; }
    std::optional<QString> chooseExportFile() override { return std::nullopt; }
};

// The application's palette with a light and with a dark window; the
// application's own comes back when this goes.
struct LightAndDarkPalettes {
    const QPalette original = QApplication::palette();
    const QPalette light = withWindow(QColor(0xf0, 0xf0, 0xf0));
    const QPalette dark = withWindow(QColor(0x20, 0x20, 0x24));

    ~LightAndDarkPalettes() { QApplication::setPalette(original); }

    QPalette withWindow(const QColor &colour) const
    {
        QPalette palette = original;
        palette.setColor(QPalette::Window, colour);
        return palette;
    }
};

inline Display madeUpDisplay(quint32 id, const QString &uuid, QRectF rect)
{
    Display display;
    display.id = id;
    display.uuid = uuid;
    display.rect = rect;
    return display;
}

struct OnboardingTestObjects {
    static inline const QString firstDisplay = QStringLiteral("6B1C3F0E-0000-5000-8000-00000000000A");
    static inline const QString secondDisplay = QStringLiteral("6B1C3F0E-0000-5000-8000-00000000000B");

    OnboardingTestObjects()
        : displayManager(&settings,
                         {[] {
                              return QList<Display>{madeUpDisplay(1, firstDisplay, QRectF(0, 0, 1920, 1080)),
                                                    madeUpDisplay(2, secondDisplay, QRectF(1920, 0, 1280, 1024))};
                          },
                          [] { return QList<ScreenInfo>{}; }})
        , layoutStore([this] {
            auto scripted = std::make_unique<ScriptedImportPrompter>();
            prompter = scripted.get();
            return scripted;
        }())
    {
        // Tests of one process share the settings file.
        layoutStore.clearAll(true);
        setSceneContext({&appearance, &displayManager, &layoutStore, &tutorials,
                         KeyboardShortcuts::Name(QStringLiteral("toggleWidget")), &settings});
    }
    ~OnboardingTestObjects() { setSceneContext({}); }

    AppSettingsStream settings;
    AppearanceMonitor appearance{QDBusConnection::sessionBus()};
    DisplayManager displayManager;
    ScriptedImportPrompter *prompter = nullptr;
    LayoutStore layoutStore;
    // The shipped list, every video at an address that plays nothing.
    TutorialsManager tutorials{QString::fromLatin1(TutorialsManager::defaultListPath),
                               [](const QString &) { return QStringLiteral("file:///nonexistent/tutorial.mp4"); }};
};

} // namespace paneo::test
