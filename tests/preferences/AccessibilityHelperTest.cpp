// The gate that waits for what window placement needs (here, a window
// manager): its permission window, continuations and quitting.

#include "AccessibilityViewController.h"
#include "AccessibilityWindowController.h"
#include "LogCapture.h"
#include "StoryboardScene.h"
#include "WaitUntil.h"
#include "X11Test.h"
#include "windows/AccessibilityHelper.h"

#include <QLabel>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QWindow>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class AccessibilityHelperTest : public X11Test
{
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // The application sets this up at start; count what the gate asks for.
        AccessibilityHelper::setWindowFactory([this] {
            ++windowsMade;
            auto [window, content] = instantiateAccessibilityWindow(StoryboardScene::accessibilityWindow);
            lastWindow = window;
            return std::unique_ptr<AccessibilityPermissionWindow>(window);
        });
    }

    void TearDown() override
    {
        AccessibilityHelper::setWindowFactory({});
        X11Test::TearDown();
    }

    int windowsMade = 0;
    QPointer<AccessibilityWindowController> lastWindow;
};

class AccessibilityHelperWithoutWindowManagerTest : public AccessibilityHelperTest
{
protected:
    XTestBed::Options bedOptions() const override
    {
        XTestBed::Options options;
        options.windowManager = false;
        return options;
    }
};

TEST_F(AccessibilityHelperTest, aCompleteSessionRunsTheContinuationAtOnce)
{
    AccessibilityHelper gate;
    int runs = 0;
    EXPECT_TRUE(gate.checkAccess([&] { ++runs; }));
    EXPECT_EQ(runs, 1) << "before checkAccess returns";
    EXPECT_EQ(windowsMade, 0);
    EXPECT_FALSE(gate.isWaiting());
    EXPECT_TRUE(gate.checkAccess());
}

TEST_F(AccessibilityHelperWithoutWindowManagerTest, waitsForAWindowManagerWithOneWindowAndRunsEachContinuationOnce)
{
    AccessibilityHelper gate;
    int first = 0, second = 0;
    EXPECT_FALSE(gate.checkAccess([&] { ++first; }));
    EXPECT_FALSE(gate.checkAccess([&] { ++second; }));
    EXPECT_EQ(windowsMade, 1) << "a second request while waiting makes no second window";
    ASSERT_TRUE(lastWindow);
    EXPECT_TRUE(waitUntil([&] { return lastWindow->isVisible(); }));
    const QString steps = lastWindow->contentViewController()->stepsLabel()->text();
    EXPECT_TRUE(steps.contains(u"window manager"_s)) << steps.toStdString();
    EXPECT_FALSE(steps.contains(u"RandR"_s)) << "the test server has RandR 1.5";

    // The gate checks again on its own, and keeps waiting while something is missing.
    QSignalSpy checks(&gate, &AccessibilityHelper::didCheckAccess);
    ASSERT_TRUE(waitUntil([&] { return checks.size() >= 2; }));
    EXPECT_FALSE(checks.at(1).at(0).toBool());
    EXPECT_EQ(first + second, 0);
    EXPECT_TRUE(lastWindow->isVisible());

    ASSERT_TRUE(bed->startWindowManager());
    ASSERT_TRUE(waitUntil([&] { return first == 1 && second == 1; }));
    ASSERT_TRUE(checks.last().at(0).toBool()) << "the continuations ran in a check that found everything";
    for (qsizetype i = 0; i + 1 < checks.size(); ++i)
        EXPECT_FALSE(checks.at(i).at(0).toBool()) << "the first check that found everything opened the gate";
    EXPECT_FALSE(gate.isWaiting()) << "no check is left to run a continuation again";
    EXPECT_FALSE(gate.accessibilityWindowController());
    EXPECT_FALSE(lastWindow) << "the window is closed and released";
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    EXPECT_EQ(windowsMade, 1);
}

TEST_F(AccessibilityHelperWithoutWindowManagerTest, theButtonChecksAgainAndLogsTheStatus)
{
    AccessibilityHelper gate;
    ASSERT_FALSE(gate.checkAccess());
    ASSERT_TRUE(lastWindow);
    LogCapture log("default");
    lastWindow->contentViewController()->grantButton()->click();
    EXPECT_TRUE(log.lines().contains(u"Reading Accessibility privileges - Current access status false"_s))
        << log.lines().join(u'\n').toStdString();
    EXPECT_TRUE(lastWindow && lastWindow->isVisible()) << "the window stays until a check finds everything";
    EXPECT_TRUE(gate.isWaiting());
}

TEST_F(AccessibilityHelperWithoutWindowManagerTest, closingThePermissionWindowQuitsTheApplication)
{
    AccessibilityHelper gate;
    ASSERT_FALSE(gate.checkAccess());
    ASSERT_TRUE(lastWindow);
    ASSERT_TRUE(waitUntil([&] { return lastWindow->windowHandle() && lastWindow->windowHandle()->isExposed(); }));

    // What the window manager sends when the user presses the close button.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(bed->closeWindowLikeTheWindowManager(xcb_window_t(lastWindow->winId())));
    });
    QTimer::singleShot(10000, [] { QCoreApplication::exit(2); });
    EXPECT_EQ(QCoreApplication::exec(), 0) << "quit, not the time-out";
}

} // namespace
