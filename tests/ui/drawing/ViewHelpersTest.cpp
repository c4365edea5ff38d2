// View helpers: tree walks, pinning, spacers, stacks, delayed work, easing and
// file attributes.

#include "LogCapture.h"

#include "views/ClearLayouts.h"
#include "views/NibLoadable.h"
#include "drawing/ViewHelpers.h"

#include <QEasingCurve>
#include <QHBoxLayout>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo::ui;

namespace {

TEST(ViewHelpers, FlattensViewTreesDepthFirst)
{
    // An empty start list gives an empty walk.
    EXPECT_TRUE(subviewsRecursive({}).isEmpty());
    QWidget root;
    auto *a = new QWidget(&root);
    auto *b = new QWidget(a);
    auto *c = new QWidget(b);
    auto *d = new QWidget(a);
    // The walk is depth first: a, then b and its child c, and only then a's second child d.
    // allSubviews gives the same walk without the starting view.
    EXPECT_EQ(subviewsRecursive({a}), (QList<QWidget *>{a, b, c, d}));
    EXPECT_EQ(allSubviews(a), (QList<QWidget *>{b, c, d}));
}

TEST(ViewHelpers, PinnedViewFillsItsParentLessTheInsets)
{
    QWidget parent;
    parent.resize(200, 100);
    auto *fill = new QWidget;
    auto *inset = new QWidget;
    pin(fill, &parent);
    // The margins are left 4, top 2, right 8, bottom 6. That leaves 200 - 4 - 8 = 188 wide and 100
    // - 2 - 6 = 92 high.
    pin(inset, &parent, QMargins(4, 2, 8, 6));
    parent.show();
    // Geometry is only checked after the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    EXPECT_EQ(fill->geometry(), QRect(0, 0, 200, 100));
    EXPECT_EQ(inset->geometry(), QRect(4, 2, 188, 92));
    // QRect::right() is x + width - 1 for both rectangles, so their difference is exactly the
    // right inset of 8.
    EXPECT_EQ(parent.rect().right() - inset->geometry().right(), 8);

    parent.resize(300, 150);
    // A zero wait lets pending events run, so the resize reaches the pinned views.
    QTest::qWait(0);
    EXPECT_EQ(fill->geometry(), QRect(0, 0, 300, 150));
    // The later view lies on top.
    EXPECT_EQ(parent.childAt(100, 50), inset);
}

TEST(ViewHelpersDeathTest, PinningToNoParentStops)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Pinning to a null parent aborts with this message.
    EXPECT_DEATH(pin(new QWidget, nullptr), "Parent view is nil");
}

TEST(ViewHelpers, SpacersHaveTheirFixedLength)
{
    // The spacers have no parent, so unique_ptr deletes them. A minimum equal to the maximum fixes
    // their length.
    std::unique_ptr<QWidget> wide(spacerWithWidth(12)), tall(spacerWithHeight(7));
    EXPECT_EQ(wide->minimumWidth(), 12);
    EXPECT_EQ(wide->maximumWidth(), 12);
    EXPECT_EQ(tall->minimumHeight(), 7);
    EXPECT_EQ(tall->maximumHeight(), 7);
}

TEST(ViewHelpers, EmptyingAStackRemovesAndDeletesItsViews)
{
    QWidget stack;
    auto *layout = new QHBoxLayout(&stack);
    QPointer<QWidget> first = new QWidget, second = new QWidget;
    layout->addWidget(first);
    layout->addWidget(second);
    // The layout now holds three items, two widgets and one stretch. Emptying it must leave a
    // count of 0 and take both widgets out of the stack's children.
    layout->addStretch();
    removeAllArrangedSubviews(layout);
    EXPECT_EQ(layout->count(), 0);
    EXPECT_TRUE(stack.findChildren<QWidget *>().isEmpty());
    // Deletion is deferred, so the QPointers only turn null once the DeferredDelete events are
    // sent.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull() && second.isNull());
}

TEST(ViewHelpers, DelayedWorkRunsOnceUnlessItsContextIsGone)
{
    int runs = 0;
    QObject context;
    asyncAfter(0.01, &context, [&] { ++runs; });
    auto gone = std::make_unique<QObject>();
    asyncAfter(0.01, gone.get(), [&] { runs += 100; });
    // The second context is destroyed before its 10 ms delay ends. Its +100 must never appear, so
    // after 60 ms runs must be exactly 1.
    gone.reset();
    QTest::qWait(60);
    EXPECT_EQ(runs, 1);
}

TEST(ViewHelpers, EaseOutStartsFastAndEndsSlow)
{
    EXPECT_DOUBLE_EQ(easeOut().valueForProgress(0), 0);
    EXPECT_DOUBLE_EQ(easeOut().valueForProgress(1), 1);
    // More than 0.6 at the halfway point means over 60% of the change happens in the first half of
    // the time.
    EXPECT_GT(easeOut().valueForProgress(0.5), 0.6);
    // Every call returns the same curve object.
    EXPECT_EQ(&easeOut(), &easeOut());
}

TEST(ViewHelpers, FileAttributesOrOneErrorLine)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(u"data"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    const auto attributes = fileAttributes(file.fileName());
    ASSERT_TRUE(attributes);
    // Five bytes were written.
    EXPECT_EQ(attributes->size, 5);
    EXPECT_FALSE(attributes->isDirectory);

    // A missing file gives nullopt and exactly one line in the "paneo.ui" category. That line
    // carries the error prefix and its code.
    paneo::test::LogCapture log("paneo.ui");
    EXPECT_EQ(fileAttributes(dir.filePath(u"missing"_s)), std::nullopt);
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines().first().contains(u"FileAttribute error: "_s));
    EXPECT_TRUE(log.lines().first().contains(u"Code=2"_s));
}

TEST(NibLoadable, LoadsTheViewNamedAfterItsClass)
{
    QWidget parent;
    // The view is created with the given parent and named after its class.
    auto *view = loadFromNib<ClearLayouts>(&parent);
    EXPECT_EQ(view->parent(), &parent);
    EXPECT_EQ(view->objectName(), u"ClearLayouts"_s);
    EXPECT_EQ(nibName<ClearLayouts>(), u"ClearLayouts"_s);
    static_assert(NibLoadable<ClearLayouts>);
    // ClearLayouts cannot be built directly from a parent pointer, so loadFromNib is the way to
    // make one.
    static_assert(!std::is_constructible_v<ClearLayouts, QWidget *>);
}

} // namespace
