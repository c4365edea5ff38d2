// Frame computation for layouts and quick actions, predefined sizes, quick
// actions and the window history's bookkeeping.

#include "config/AppSettingsStream.h"
#include "LayoutBuilder.h"
#include "SettingsFile.h"
#include "placement/ActionResolverFactory.h"
#include "placement/CenterCalculation.h"
#include "placement/GapCalculation.h"
#include "placement/MoveAndResizeResolver.h"
#include "placement/QuickAction.h"
#include "placement/QuickActionsResolver.h"
#include "placement/WindowHistory.h"
#include "placement/WindowSize.h"
#include "screens/DesktopProbes.h"
#include "screens/DisplayConfiguration.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace paneo {
namespace {

// Stage Manager as the test says it is; the panel is on the left when asked.
class FakeProbes : public DesktopProbes
{
public:
    // Plain switches that the overrides below return unchanged. All start false, so a default
    // FakeProbes reports no Stage Manager, no strip and the panel not on the left.
    bool stageManager = false;
    bool stripVisible = false;
    bool dockOnLeft = false;

    bool isStageManagerEnabled() const override { return stageManager; }
    bool isStageManagerStripVisible() const override { return stripVisible; }
    bool isDockOnLeft(const ScreenInfo &) const override { return dockOnLeft; }
    // Always zero here, whatever the screen or the switches say.
    int regularApplicationCount() const override { return 0; }
};

// Fills only the id, frame and visible frame. Every case shares the default id, so the
// configuration that resolve() stores under that id is the one the resolver finds for the case's
// screen.
ScreenInfo screen(const QRect &frame, const QRect &visibleFrame, const QString &uuid = u"DISPLAY-A"_s)
{
    ScreenInfo info;
    info.displayUUID = uuid;
    info.frame = frame;
    info.visibleFrame = visibleFrame;
    return info;
}

using test::layout;

// The default padding of 190 is the width of the Stage Manager room the table expects, for example
// QRectF(190, 0, 1090, 800) on a 1280 wide screen.
DisplayConfiguration configuration(int gap, bool stageManagerOffset = false, int padding = 190)
{
    DisplayConfiguration config;
    config.gap = gap;
    config.stageManagerOffset = stageManagerOffset;
    config.stageManagerPadding = padding;
    return config;
}

// An empty configuration means nothing is stored for the display. An empty expected frame means
// the resolver must give no frame at all.
struct FrameCase {
    const char *name;
    ScreenInfo screen;
    Layout layout;
    std::optional<DisplayConfiguration> configuration;
    FakeProbes probes;
    std::optional<QRectF> expected;
};

class MoveAndResizeResolverTest : public testing::Test
{
protected:
    // resolve() installs a pointer to probes owned by a case that is gone once the test ends, so
    // the pointer is cleared before the next test can reach it.
    void TearDown() override { DesktopProbes::setCurrent(nullptr); }

    std::optional<QRectF> resolve(const FrameCase &c)
    {
        // The map is written even when it is empty, so a configuration stored for an earlier case
        // cannot leak into a case that has none.
        AppSettingsStream::DisplayConfigurations stored;
        if (c.configuration)
            stored.insert(c.screen.displayUUID, *c.configuration->encoded());
        settings.setDisplayConfiguration(stored);
        // The probes must be current before the resolver is built and run, because the Stage
        // Manager room is decided from them.
        DesktopProbes::setCurrent(&c.probes);
        return MoveAndResizeResolver(settings, c.screen, c.layout).resolve();
    }

    AppSettingsStream settings;
};

TEST_F(MoveAndResizeResolverTest, FrameTable)
{
    const QRect primary(0, 0, 1280, 800);
    const QRect primaryVisible(0, 30, 1280, 770); // a 30 pixel panel at the top
    // Four probe sets: none; strip shown with the panel not on the left (room on the left); the
    // same with the panel on the left (room on the right); Stage Manager on but the strip hidden
    // (no room).
    const FakeProbes none;
    FakeProbes stripLeft;
    stripLeft.stageManager = stripLeft.stripVisible = true;
    FakeProbes stripRight = stripLeft;
    stripRight.dockOnLeft = true;
    FakeProbes stripHidden = stripLeft;
    stripHidden.stripVisible = false;

    // Worked rows: in a 4x4 grid on a 1280 wide screen, columns 1-2 run from 320 to 960, and their
    // inner sides each lose half of gap 10, giving x 325 and width 630. On the offset monitor,
    // cell (1,1) starts at 1280+512, 200+370; it loses 5 on its inner left and top and 10 on its
    // outer right and bottom, giving 1797, 575, 497, 355. With gap 7, half pixels stay: 7 + 629.5
    // + 3.5 = 640.
    const FrameCase cases[] = {
        {"whole grid, no configuration: the visible frame", screen(primary, primaryVisible),
         layout({0, 0}, {3, 3}, 4, 4), std::nullopt, none, QRectF(0, 30, 1280, 770)},
        {"whole grid, gap 10: a full gap at every border", screen(primary, primaryVisible),
         layout({0, 0}, {3, 3}, 4, 4), configuration(10), none, QRectF(10, 40, 1260, 750)},
        {"4x4 gap 10, columns 1-2 over all rows: half gaps left and right", screen(primary, primary),
         layout({1, 0}, {2, 3}, 4, 4), configuration(10), none, QRectF(325, 10, 630, 780)},
        {"853.3-wide cells, span from column 1 over 2 cells", screen(QRect(0, 0, 2560, 1440), QRect(0, 0, 2560, 1440)),
         layout({1, 0}, {2, 0}, 3, 1), std::nullopt, none, QRectF(853, 0, 1707, 1440)},
        {"odd gap: half pixels at the inner side", screen(primary, primary), layout({0, 0}, {0, 0}, 2, 1),
         configuration(7), none, QRectF(7, 7, 629.5, 786)},
        {"odd gap, the right neighbour", screen(primary, primary), layout({1, 0}, {1, 0}, 2, 1), configuration(7),
         none, QRectF(643.5, 7, 629.5, 786)},
        {"Stage Manager room on the left", screen(primary, primary), layout({0, 0}, {0, 0}, 1, 1),
         configuration(0, true, 190), stripLeft, QRectF(190, 0, 1090, 800)},
        {"Stage Manager room on the right when the panel is on the left", screen(primary, primary),
         layout({0, 0}, {0, 0}, 1, 1), configuration(0, true, 190), stripRight, QRectF(0, 0, 1090, 800)},
        {"no room while the strip is hidden", screen(primary, primary), layout({0, 0}, {0, 0}, 1, 1),
         configuration(0, true, 190), stripHidden, QRectF(0, 0, 1280, 800)},
        {"no room when the display does not ask for it", screen(primary, primary), layout({0, 0}, {0, 0}, 1, 1),
         configuration(0, false, 190), stripLeft, QRectF(0, 0, 1280, 800)},
        {"a monitor at an offset keeps its root coordinates",
         screen(QRect(1280, 200, 1024, 768), QRect(1280, 200, 1024, 740)), layout({1, 1}, {1, 1}, 2, 2),
         configuration(10), none, QRectF(1797, 575, 497, 355)},
        {"a gap that leaves no area gives no frame", screen(primary, primary), layout({0, 0}, {0, 0}, 20, 20),
         configuration(DisplayConfiguration::maximumGap), none, std::nullopt},
        {"room that leaves no area gives no frame", screen(primary, primary), layout({0, 0}, {0, 0}, 1, 1),
         configuration(0, true, 1280), stripLeft, std::nullopt},
        {"the empty layout gives no frame", screen(primary, primary), Layout::empty(), std::nullopt, none,
         std::nullopt},
        {"cells outside the grid give no frame", screen(primary, primary), layout({0, 0}, {4, 0}, 4, 4),
         std::nullopt, none, std::nullopt},
    };
    // The case name is streamed with each failure, so a broken row names itself.
    for (const FrameCase &c : cases)
        EXPECT_EQ(resolve(c), c.expected) << c.name;
}

TEST_F(MoveAndResizeResolverTest, NeighboursEndOneGapApartAfterRounding)
{
    // An odd width of 1279 splits into cells of 639.5. With gap 7 the left frame ends at 636 and
    // the right starts at 643. With gap 10 both edges fall on half pixels (634.5 and 644.5), and
    // the pixel frames must still end exactly one gap apart.
    const ScreenInfo odd = screen(QRect(0, 0, 1279, 800), QRect(0, 0, 1279, 800));
    for (int gap : {0, 7, 10, 13}) {
        // Default probes are all false and the expected frame is unused; only the resolved frames
        // are compared with each other.
        const auto left = resolve({"left", odd, layout({0, 0}, {0, 0}, 2, 1), configuration(gap), {}, {}});
        const auto right = resolve({"right", odd, layout({1, 0}, {1, 0}, 2, 1), configuration(gap), {}, {}});
        ASSERT_TRUE(left && right);
        EXPECT_DOUBLE_EQ(right->left() - left->right(), gap) << gap;
        const QRect leftPixels = pixelFrame(*left);
        const QRect rightPixels = pixelFrame(*right);
        EXPECT_EQ(rightPixels.x() - (leftPixels.x() + leftPixels.width()), gap) << gap;
        EXPECT_EQ(leftPixels.x(), gap);
        EXPECT_EQ(rightPixels.x() + rightPixels.width(), 1279 - gap) << gap;
    }
}

TEST_F(MoveAndResizeResolverTest, UnreadableConfigurationMeansNoGap)
{
    const ScreenInfo s = screen(QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800));
    // A stored entry that does not parse is read as no configuration, so the single cell fills the
    // whole visible frame with no gap.
    settings.setDisplayConfiguration(AppSettingsStream::DisplayConfigurations{{s.displayUUID, "{not json"}});
    EXPECT_EQ(MoveAndResizeResolver(settings, s, layout({0, 0}, {0, 0}, 1, 1)).resolve(), QRectF(0, 0, 1280, 800));
}

TEST(GapCalculationTest, InnerEdges)
{
    // A selection that covers the whole grid has no inner side, and the middle cell of a 3x3 grid
    // has all four.
    EXPECT_EQ(GapCalculation::innerEdges({0, 0}, {3, 3}, 4, 4), Edge{});
    EXPECT_EQ(GapCalculation::innerEdges({1, 1}, {1, 1}, 3, 3), Edge::all);
    const Edge sides = GapCalculation::innerEdges({1, 0}, {2, 3}, 4, 4);
    EXPECT_EQ(sides, Edge::left | Edge::right);
    // The description lists sides in the fixed order top, right, bottom, left, not in the order
    // they were combined.
    EXPECT_EQ(sides.debugDescription(), u"[right, left]"_s);
    EXPECT_EQ(Edge::all.debugDescription(), u"[top, right, bottom, left]"_s);
    EXPECT_EQ(Edge{}.debugDescription(), u"[]"_s);
    // The top row's inner side is the one at the larger y.
    EXPECT_EQ(GapCalculation::innerEdges({0, 0}, {0, 0}, 1, 2), Edge::top);
}

TEST(CenterCalculationTest, CentresAndClamps)
{
    const CenterCalculation &center = WindowCalculationFactory::centerCalculation();
    const QRectF area(10, 20, 101, 200);
    // (101 - 50) / 2 = 25.5 rounds away from zero.
    EXPECT_EQ(center.calculate(QRectF(500, 500, 50, 100), area), QRectF(36, 70, 50, 100));
    // A window larger than the area in both directions becomes the area itself.
    EXPECT_EQ(center.calculate(QRectF(0, 0, 500, 500), area), area);
    // Only the width is clamped, to 101 at the area's left edge; the height of 100 fits and is
    // centred at y 20 + 50 = 70.
    EXPECT_EQ(center.calculate(QRectF(0, 0, 500, 100), area), QRectF(10, 70, 101, 100));
}

// The area is the screen less the gap, (10, 10, 1260, 780). Centring 800x600 gives 10 + 460/2 =
// 240 and 10 + 180/2 = 100. Increase grows the size by the gap to 810x610 at 235, 95. A minimum of
// 795x596 stops the decrease and centres it at 10 + 465/2 = 242.5, which becomes 243.
TEST(QuickActionsResolverTest, TargetFrames)
{
    const ScreenInfo s = screen(QRect(0, 0, 1280, 800), QRect(0, 0, 1280, 800));
    const QRect window(100, 100, 800, 600);
    struct Case {
        const char *name;
        int factor;
        int gap;
        QSize minimum;
        std::optional<QRect> expected;
    } cases[] = {
        {"center", 0, 10, {1, 1}, QRect(240, 100, 800, 600)},
        {"increase by the gap", 1, 10, {1, 1}, QRect(235, 95, 810, 610)},
        {"decrease by the gap", -1, 10, {1, 1}, QRect(245, 105, 790, 590)},
        {"no configuration: only centred", 1, 0, {1, 1}, QRect(240, 100, 800, 600)},
        {"decrease stops at the minimum size", -1, 10, {795, 596}, QRect(243, 102, 795, 596)},
        {"a gap that leaves no area", 0, 400, {1, 1}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuickActionsResolver::targetFrame(window, s, c.factor, c.gap, c.minimum), c.expected) << c.name;

    // Growing 1270x790 by 10 would exceed the 1260x780 area, so the frame is clamped to the area.
    EXPECT_EQ(QuickActionsResolver::targetFrame(QRect(0, 0, 1270, 790), s, 1, 10), QRect(10, 10, 1260, 780));
    // Shrinking 5x5 by 10 stops at 1x1 with the default minimum, centred at 10 + 1259/2 = 639.5,
    // which becomes 640.
    EXPECT_EQ(QuickActionsResolver::targetFrame(QRect(0, 0, 5, 5), s, -1, 10), QRect(640, 400, 1, 1));
}

TEST(ResizerTest, ReachedTargetAllowsTheResizeIncrement)
{
    const QSize target(1000, 700);
    // With no increment, these cases accept a difference of 4 pixels in either direction and
    // refuse 5.
    EXPECT_TRUE(Resizer::reachedTarget({1004, 696}, target, {}));
    EXPECT_FALSE(Resizer::reachedTarget({995, 700}, target, {}));
    EXPECT_FALSE(Resizer::reachedTarget({1000, 705}, target, {}));
    // A terminal that snaps to 6x13 cells.
    EXPECT_TRUE(Resizer::reachedTarget({995, 688}, target, {6, 13}));
    EXPECT_FALSE(Resizer::reachedTarget({994, 700}, target, {6, 13}));
}

TEST(WindowSizeTest, Table)
{
    const QList<WindowSize> all = WindowSize::allCases();
    // Sixteen entries, from sd first to uw4K last.
    ASSERT_EQ(all.size(), 16);
    EXPECT_EQ(all.first(), WindowSize::sd);
    EXPECT_EQ(all.last(), WindowSize::uw4K);
    EXPECT_EQ(WindowSize(WindowSize::fhd).menuTitle(), u"FHD 1080p: 1920 \u2022 1080"_s);
    EXPECT_EQ(WindowSize(WindowSize::_8k).menuTitle(), u"8K"_s);
    EXPECT_EQ(WindowSize(WindowSize::uw4K).size(), QSizeF(5120, 2160));
    int headings = 0;
    // An entry is a group heading exactly when it has no size; four of the sixteen are headings.
    for (WindowSize size : all) {
        EXPECT_EQ(size.isGroupHeading(), size.size().isNull()) << size.title().toStdString();
        headings += size.isGroupHeading();
    }
    EXPECT_EQ(headings, 4);
}

TEST(QuickActionTest, RawValuesKeysAndMainScreenActions)
{
    // Raw values 0 to 7 are the valid range, and 7 is focus.
    EXPECT_FALSE(QuickAction::fromRawValue(8));
    EXPECT_FALSE(QuickAction::fromRawValue(-1));
    EXPECT_EQ(QuickAction::fromRawValue(7), QuickAction::focus);
    // The predefined sizes action has no key, unlike the display actions.
    EXPECT_EQ(QuickAction(QuickAction::predefinedSizes).key(), QString());
    EXPECT_EQ(QuickAction(QuickAction::previousDisplay).key(), u"previousDisplay"_s);
    EXPECT_EQ(QuickAction::mainScreenActions(),
              (QList<QuickAction>{QuickAction::previousDisplay, QuickAction::nextDisplay, QuickAction::center,
                                  QuickAction::maximize, QuickAction::focus, QuickAction::predefinedSizes}));
}


TEST(WindowHistoryTest, KeepsTheFirstRestoreRect)
{
    WindowHistory history;
    // Recording returns true only for the first rect of a window; a second rect is refused and the
    // first is kept.
    EXPECT_TRUE(history.recordRestoreRect(7, QRect(1, 2, 3, 4)));
    EXPECT_FALSE(history.recordRestoreRect(7, QRect(5, 6, 7, 8)));
    EXPECT_EQ(history.restoreRect(7), QRect(1, 2, 3, 4));
    history.removeRestoreRect(7);
    EXPECT_FALSE(history.restoreRect(7));
    // A window that was never placed has no last rectangle action either.
    EXPECT_FALSE(history.lastRectangleAction(7));
}

} // namespace
} // namespace paneo
