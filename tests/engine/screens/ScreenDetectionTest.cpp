// Which screen a window belongs to and its neighbours, previews and frames,
// on screen layouts given as data.

#include "screens/ScreenDetection.h"
#include "screens/Screens.h"

#include <gtest/gtest.h>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

ScreenInfo screen(quint32 id, const QRect &frame)
{
    ScreenInfo s;
    s.displayID = id;
    s.localizedName = u"S%1"_s.arg(id);
    s.frame = frame;
    s.visibleFrame = frame;
    return s;
}

quint32 idOf(const std::optional<ScreenInfo> &s)
{
    return s ? s->displayID : 0;
}

// Three screens side by side, the primary (1) in the middle.
const QList<ScreenInfo> threeInARow = {screen(1, {1920, 0, 1920, 1080}), screen(2, {0, 0, 1920, 1080}),
                                       screen(3, {3840, 0, 1920, 1080})};

} // namespace

TEST(ScreenDetectionTest, oneScreenIsEveryNeighbour)
{
    const QList<ScreenInfo> one = {screen(1, {0, 0, 1280, 800})};
    for (const auto &frame : {ScreenDetection::WindowFrame(QRectF(5000, 5000, 10, 10)), ScreenDetection::WindowFrame()}) {
        const auto usable = ScreenDetection::usableScreens(one, frame);
        ASSERT_TRUE(usable);
        EXPECT_EQ(usable->currentScreen.displayID, 1u);
        ASSERT_TRUE(usable->adjacentScreens);
        EXPECT_EQ(usable->adjacentScreens->prev.displayID, 1u);
        EXPECT_EQ(usable->adjacentScreens->next.displayID, 1u);
        EXPECT_EQ(usable->numScreens, 1);
    }
    EXPECT_FALSE(ScreenDetection::usableScreens({}, QRectF(0, 0, 1, 1)));
}

TEST(ScreenDetectionTest, neighboursWrapInScreenOrder)
{
    struct Case {
        QRectF window;
        quint32 current, prev, next;
    };
    const QList<Case> cases = {
        {{2000, 100, 400, 300}, 1, 2, 3},
        {{4000, 100, 400, 300}, 3, 1, 2},
        {{100, 100, 400, 300}, 2, 3, 1},
    };
    for (const Case &c : cases) {
        const auto usable = ScreenDetection::usableScreens(threeInARow, c.window);
        ASSERT_TRUE(usable && usable->adjacentScreens);
        EXPECT_EQ(usable->currentScreen.displayID, c.current);
        EXPECT_EQ(usable->adjacentScreens->prev.displayID, c.prev);
        EXPECT_EQ(usable->adjacentScreens->next.displayID, c.next);
        EXPECT_EQ(usable->frameOfCurrentScreen, usable->currentScreen.frame);
        EXPECT_EQ(usable->numScreens, 3);
    }

    const QList<ScreenInfo> two = {screen(1, {0, 0, 1280, 800}), screen(2, {1280, 0, 1280, 800})};
    for (const QRectF window : {QRectF(10, 10, 100, 100), QRectF(1300, 10, 100, 100)}) {
        const auto usable = ScreenDetection::usableScreens(two, window);
        const quint32 other = usable->currentScreen.displayID == 1 ? 2 : 1;
        EXPECT_EQ(usable->adjacentScreens->prev.displayID, other);
        EXPECT_EQ(usable->adjacentScreens->next.displayID, other);
    }
}

TEST(ScreenDetectionTest, orderIsLeftToRightThenLowerFirst)
{
    // Stacked at the same x: the lower one (larger bottom edge in root space) comes first.
    const QList<ScreenInfo> screens = {screen(1, {0, 0, 1280, 800}), screen(2, {0, 800, 1280, 800}),
                                       screen(3, {-1280, 0, 1280, 800}), screen(4, {0, 800, 1280, 800})};
    QList<quint32> order;
    for (const ScreenInfo &s : Screens::sorted(screens))
        order.append(s.displayID);
    EXPECT_EQ(order, (QList<quint32>{3, 2, 4, 1}));
}

TEST(ScreenDetectionTest, windowGoesToTheScreenWithTheLargerShare)
{
    const QList<ScreenInfo> sorted = Screens::sorted(
        {screen(1, {0, 0, 1000, 1000}), screen(2, {1000, 0, 1000, 1000}), screen(3, {500, 1000, 1000, 1000})});
    const auto main = sorted.first();
    struct Case {
        const char *name;
        ScreenDetection::WindowFrame window;
        quint32 expected;
    };
    const QList<Case> cases = {
        {"most on the right", QRectF(900, 100, 400, 100), 2},
        {"equal shares: earlier in order", QRectF(900, 100, 200, 100), 1},
        {"fully inside the later one", QRectF(1100, 1100, 100, 100), 3},
        {"off every screen", QRectF(5000, 5000, 100, 100), main.displayID},
        {"unreadable frame", std::nullopt, main.displayID},
    };
    for (const Case &c : cases)
        EXPECT_EQ(idOf(ScreenDetection::screen(sorted, c.window, main)), c.expected) << c.name;
}

TEST(ScreenDetectionTest, mirroredPairHasNoNeighbours)
{
    const QList<ScreenInfo> mirrored = {screen(1, {0, 0, 1280, 800}), screen(2, {0, 0, 1280, 800})};
    EXPECT_FALSE(ScreenDetection::adjacentScreens(mirrored, {0, 0, 1280, 800}));
    EXPECT_FALSE(ScreenDetection::adjacentScreens(threeInARow, {1, 2, 3, 4}));
}

TEST(ScreenDetectionTest, previewExtentsAndScaledFrames)
{
    // A 1920 x 1080 screen left of a 1440 x 900 primary.
    const QList<ScreenInfo> screens = {screen(1, {1920, 0, 1440, 900}), screen(2, {0, 0, 1920, 1080})};
    EXPECT_DOUBLE_EQ(Screens::extent(screens, screens[1], false, Qt::Horizontal), (1440.0 + 1920) * 170 / 900);
    EXPECT_DOUBLE_EQ(Screens::extent(screens, screens[1], true, Qt::Vertical), 170);
    EXPECT_DOUBLE_EQ(Screens::extent(screens, std::nullopt, false, Qt::Vertical), 0);
    EXPECT_DOUBLE_EQ(Screens::extent({screen(1, {0, 0, 100, 0})}, screen(1, {0, 0, 100, 0}), true, Qt::Vertical), 0);

    const auto frames = Screens::scaledFrames(screens, 0.1);
    ASSERT_EQ(frames.size(), 2);
    EXPECT_EQ(frames[1].first, 2u);
    EXPECT_DOUBLE_EQ(frames[1].second.x(), 0);
    EXPECT_DOUBLE_EQ(frames[0].second.x(), 192);
    EXPECT_DOUBLE_EQ(frames[0].second.width(), 144);
    // An arrangement that starts right of and below the root's origin is moved to it.
    const auto shifted = Screens::scaledFrames({screen(5, {100, 50, 10, 10}), screen(0, {0, 0, 1, 1})}, 1);
    ASSERT_EQ(shifted.size(), 1);
    EXPECT_EQ(shifted[0].second, QRectF(0, 0, 10, 10));
}

TEST(ScreenDetectionTest, screenAtPointFallsBackToTheMain)
{
    EXPECT_EQ(idOf(Screens::screenAt(threeInARow, {4000, 10})), 3u);
    EXPECT_EQ(idOf(Screens::screenAt(threeInARow, {-5, -5})), 1u);
    EXPECT_FALSE(Screens::screenAt({}, {0, 0}));
}

TEST(ScreenDetectionTest, validFrames)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double infinity = std::numeric_limits<double>::infinity();
    constexpr double subnormal = std::numeric_limits<double>::denorm_min();
    EXPECT_TRUE(isValidFrame({0, 0, 10, 10}));
    EXPECT_TRUE(isValidFrame({infinity, 0, 10, 10}));
    EXPECT_TRUE(isValidFrame({0, 0, -10, 10}));
    for (const QRectF &frame : {QRectF(0, 0, 0, 10), QRectF(0, 0, 10, subnormal), QRectF(0, 0, infinity, 10),
                                QRectF(nan, 0, 10, 10), QRectF(0, nan, 10, 10)})
        EXPECT_FALSE(isValidFrame(frame));
}
