#include "XPanels.h"

#include <gtest/gtest.h>

using paneo::x11::XPanel;
using paneo::x11::XPanels;
using paneo::x11::XPanelState;
using paneo::x11::XStrut;

namespace {

// Two 1280 x 800 monitors side by side on a 2560 x 800 root.
const QRect left(0, 0, 1280, 800);
const QRect right(1280, 0, 1280, 800);
const QSize root(2560, 800);

XPanelState withPartialStrut(const QList<uint32_t> &values)
{
    return {{XPanel{1, XPanels::struts(values, root)}}, std::nullopt, root};
}

} // namespace

TEST(XPanelsTest, strutsTakeRoomOnlyOnTheMonitorTheyEndIn)
{
    struct Case {
        const char *name;
        QList<uint32_t> strut;
        QRect left;
        QRect right;
    };
    const QList<Case> cases = {
        {"left panel on the left monitor", {40, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0}, {40, 0, 1240, 800}, right},
        {"right panel on the right monitor", {0, 30, 0, 0, 0, 0, 0, 799, 0, 0, 0, 0}, left, {1280, 0, 1250, 800}},
        {"top bar across both", {0, 0, 24, 0, 0, 0, 0, 0, 0, 2559, 0, 0}, {0, 24, 1280, 776}, {1280, 24, 1280, 776}},
        {"bottom bar on the right only", {0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 1280, 2559}, left, {1280, 0, 1280, 752}},
        // Reserved from the root's left edge up to the inner edge of the right monitor.
        {"left panel on the inner edge", {1320, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0}, left, {1320, 0, 1240, 800}},
        {"panel beside the monitors' rows", {40, 0, 0, 0, 900, 1000, 0, 0, 0, 0, 0, 0}, left, right},
    };
    for (const Case &c : cases) {
        const XPanelState state = withPartialStrut(c.strut);
        EXPECT_EQ(XPanels::visibleFrame(left, state), c.left) << c.name;
        EXPECT_EQ(XPanels::visibleFrame(right, state), c.right) << c.name;
    }
}

TEST(XPanelsTest, plainStrutSpansTheWholeEdge)
{
    const QList<XStrut> struts = XPanels::struts({0, 0, 0, 32}, root);
    ASSERT_EQ(struts.size(), 1);
    EXPECT_EQ(struts[0].side, XStrut::Side::Bottom);
    EXPECT_EQ(struts[0].start, 0);
    EXPECT_EQ(struts[0].end, 2559);
    EXPECT_TRUE(XPanels::struts({1, 2}, root).isEmpty());
}

TEST(XPanelsTest, withoutPanelsTheWorkAreaDecides)
{
    const XPanelState state{{}, QRect(0, 30, 2560, 770), root};
    EXPECT_EQ(XPanels::visibleFrame(left, state), QRect(0, 30, 1280, 770));
    EXPECT_EQ(XPanels::visibleFrame(right, state), QRect(1280, 30, 1280, 770));
    EXPECT_EQ(XPanels::visibleFrame(left, XPanelState{{}, std::nullopt, root}), left);
    EXPECT_EQ(XPanels::visibleFrame(left, XPanelState{{}, QRect(3000, 0, 10, 10), root}), left);
}
