// The navigation stack: push and pop with and without animation, fast
// sequences, reduced motion and page lifetimes.

#include "config/AppSettingsStream.h"
#include "animation/NavigationController.h"

#include <WaitUntil.h>

#include <QCoreApplication>
#include <QGraphicsOpacityEffect>
#include <QPointer>
#include <gtest/gtest.h>

using namespace paneo::ui;
using paneo::test::waitUntil;

namespace {

class NavigationControllerTest : public testing::Test
{
protected:
    NavigationControllerTest()
    {
        settings.setReduceAnimations(false);
        navigation.resize(400, 300);
        navigation.show();
    }

    QWidget *page(const char *name)
    {
        auto *view = new QWidget;
        view->setObjectName(QString::fromLatin1(name));
        return view;
    }

    void settle()
    {
        ASSERT_TRUE(waitUntil([&] { return !navigation.isTransitioning(); }));
        // Popped pages go on the next turn of the event loop.
        QCoreApplication::sendPostedEvents();
    }

    // Shown where the user can see it: filling the stack at full opacity.
    void expectShown(QWidget *view)
    {
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->isVisible()) << qPrintable(view->objectName());
        EXPECT_EQ(view->geometry(), navigation.rect()) << qPrintable(view->objectName());
        const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(view->graphicsEffect());
        EXPECT_TRUE(!effect || effect->opacity() == 1.0) << qPrintable(view->objectName());
    }

    paneo::AppSettingsStream settings;
    NavigationController navigation{&settings};
};

} // namespace

TEST_F(NavigationControllerTest, PopOnEmptyAndSingleStacks)
{
    EXPECT_FALSE(navigation.canPopViewController());
    EXPECT_EQ(navigation.popViewController(), nullptr);
    EXPECT_EQ(navigation.topViewController(), nullptr);

    QWidget *root = page("root");
    navigation.pushViewController(root, true);
    EXPECT_FALSE(navigation.canPopViewController());
    expectShown(root);

    // Nothing below: the root goes at once, animated or not.
    QPointer<QWidget> popped = navigation.popViewController(true);
    EXPECT_EQ(popped, root);
    EXPECT_FALSE(navigation.isTransitioning());
    EXPECT_TRUE(root->isHidden());
    EXPECT_TRUE(navigation.viewControllers().isEmpty());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(popped.isNull()) << "a page nobody kept is deleted";
}

TEST_F(NavigationControllerTest, AnimatedPushAndPop)
{
    QWidget *root = page("root");
    QWidget *second = page("second");
    navigation.pushViewController(root, false);
    navigation.pushViewController(second, true);
    EXPECT_TRUE(navigation.canPopViewController());
    EXPECT_TRUE(navigation.isTransitioning());
    EXPECT_EQ(second->geometry().x(), 400) << "comes in from the right";
    settle();

    expectShown(second);
    EXPECT_TRUE(root->isHidden()) << "the previous page leaves the view";
    EXPECT_EQ(navigation.viewControllers(), (QList<QWidget *>{root, second}));
    EXPECT_EQ(root->parent(), &navigation);
    EXPECT_EQ(navigationController(second), &navigation);

    QPointer<QWidget> popped = navigation.popViewController(true);
    EXPECT_EQ(popped, second) << "returned before the slide ends";
    EXPECT_EQ(navigation.viewControllers(), QList<QWidget *>{root});
    EXPECT_TRUE(root->isVisible());
    const QObjectList children = navigation.children();
    EXPECT_LT(children.indexOf(root), children.indexOf(second)) << "comes back beneath the outgoing page";
    settle();

    expectShown(root);
    EXPECT_TRUE(popped.isNull());
}

TEST_F(NavigationControllerTest, UnanimatedPushLeavesThePreviousPageBeneath)
{
    QWidget *root = page("root");
    QWidget *second = page("second");
    navigation.pushViewController(root, false);
    navigation.pushViewController(second, false);
    EXPECT_FALSE(navigation.isTransitioning());
    expectShown(root);
    expectShown(second);
}

// Fast sequences that used to leave the window blank.
TEST_F(NavigationControllerTest, FastSequencesAlwaysEndWithTheTopPageShown)
{
    using Step = std::function<void(NavigationController &, QList<QWidget *> &)>;
    const auto push = [](bool animated) {
        return Step([animated](NavigationController &n, QList<QWidget *> &pages) {
            auto *view = new QWidget;
            view->setObjectName(QStringLiteral("page %1").arg(pages.size()));
            pages.append(view);
            n.pushViewController(view, animated);
        });
    };
    const auto pop = [](bool animated) {
        return Step([animated](NavigationController &n, QList<QWidget *> &) { n.popViewController(animated); });
    };
    const struct {
        const char *name;
        QList<Step> steps;
        int shownPage;
    } cases[] = {
        {"pop inside the push's slide", {push(false), push(true), pop(true)}, 0},
        {"animated pop after an unanimated push", {push(false), push(false), pop(true)}, 0},
        {"push inside a push's slide", {push(false), push(true), push(true)}, 2},
        {"push inside a pop's slide", {push(false), push(true), pop(true), push(true)}, 2},
        {"unanimated pop after an animated push", {push(false), push(true), pop(false)}, 0},
        {"two pops at once", {push(false), push(true), push(true), pop(true), pop(true)}, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        NavigationController stack;
        stack.resize(320, 200);
        stack.show();
        QList<QWidget *> pages;
        for (const Step &step : c.steps)
            step(stack, pages);
        // Something is on screen during the slide too.
        EXPECT_TRUE(stack.topViewController()->isVisible());
        ASSERT_TRUE(waitUntil([&] { return !stack.isTransitioning(); }));
        QCoreApplication::sendPostedEvents();

        QWidget *top = stack.topViewController();
        ASSERT_EQ(top, pages[c.shownPage]);
        EXPECT_TRUE(top->isVisible());
        EXPECT_EQ(top->geometry(), stack.rect());
        const auto *effect = qobject_cast<QGraphicsOpacityEffect *>(top->graphicsEffect());
        EXPECT_TRUE(!effect || effect->opacity() == 1.0);
    }
}

TEST_F(NavigationControllerTest, ReducedMotionSwitchesAtOnce)
{
    // Verifies that either the user's setting or the desktop's wish leaves the slide out.
    for (const bool fromTheDesktop : {false, true}) {
        settings.setReduceAnimations(!fromTheDesktop);
        settings.setDesktopReducesMotion(fromTheDesktop);
        QWidget *root = page("root");
        QWidget *second = page("second");
        navigation.pushViewController(root, false);
        navigation.pushViewController(second, true);
        EXPECT_FALSE(navigation.isTransitioning()) << "from the desktop: " << fromTheDesktop;
        expectShown(second);
        EXPECT_TRUE(root->isHidden());
        navigation.popViewController(true);
        EXPECT_FALSE(navigation.isTransitioning()) << "from the desktop: " << fromTheDesktop;
        expectShown(root);
        navigation.popViewController(false);
    }
    settings.setReduceAnimations(false);
    settings.setDesktopReducesMotion(false);
}

TEST_F(NavigationControllerTest, PagesFollowTheStacksSize)
{
    QWidget *root = page("root");
    navigation.pushViewController(root, false);
    navigation.resize(500, 350);
    expectShown(root);
}

TEST_F(NavigationControllerTest, APoppedPageCanBeKeptAndDoesNotKeepTheStackAlive)
{
    QPointer<QWidget> kept;
    {
        NavigationController stack(page("root"), nullptr);
        EXPECT_EQ(stack.viewControllers().size(), 1);
        QWidget *second = page("second");
        stack.pushViewController(second, false);
        kept = stack.popViewController(false);
        kept->setParent(nullptr);
        QCoreApplication::sendPostedEvents();
        ASSERT_FALSE(kept.isNull()) << "given a parent of its own, the page stays";
        EXPECT_EQ(navigationController(kept), &stack);
    }
    EXPECT_EQ(navigationController(kept), nullptr);
    delete kept.data();
}
