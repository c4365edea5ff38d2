// Displays made from monitors: diagonals, overviews, stored forms and
// unreadable entries.

#include "XPanels.h"
#include "XRandrMonitors.h"
#include "screens/Display.h"
#include "screens/DisplayConfiguration.h"
#include "screens/Screens.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

namespace {

x11::XMonitor monitor(quint32 id, const QString &name, const QString &connector, const QRect &geometry,
                      bool primary, const QSize &millimetres = {597, 336})
{
    return {id, name, geometry, millimetres, primary, connector, {}};
}

} // namespace

TEST(DisplayTest, diagonalInWholeInches)
{
    const QList<QPair<QSize, QString>> cases = {
        {{597, 336}, u"27.0\""_s},
        {{294, 165}, u"13.0\""_s}, // a 13.3-inch panel
        {{0, 0}, u"0.0\""_s},
        {{0, 596}, u"23.0\""_s},
        {{0, 597}, u"24.0\""_s},  // 23.504 inches
        {{0, 5969}, u"235.0\""_s}, // exactly 235.0
    };
    for (const auto &[size, text] : cases)
        EXPECT_EQ(Display::diagonalText(size).toStdString(), text.toStdString());
}

TEST(DisplayTest, displaysFromMonitorsKeepEveryMonitor)
{
    // Twins without EDID, and a laptop panel; none is dropped, each has its own id.
    const QList<x11::XMonitor> monitors = {
        monitor(10, u"eDP-1"_s, u"eDP-1"_s, {0, 0, 1920, 1200}, false, {294, 165}),
        monitor(11, u"DP-1"_s, u"DP-1"_s, {1920, 0, 2560, 1440}, true),
        monitor(12, u"DP-2"_s, u"DP-2"_s, {4480, 0, 2560, 1440}, false),
    };
    const QList<Display> displays = Display::fromMonitors(monitors);
    ASSERT_EQ(displays.size(), 3);
    EXPECT_TRUE(displays[0].isBuiltIn);
    EXPECT_EQ(displays[0].type, u"Built-in"_s);
    EXPECT_FALSE(displays[0].isMain);
    EXPECT_TRUE(displays[1].isMain);
    EXPECT_EQ(displays[1].type, u"27.0\""_s);
    EXPECT_FALSE(displays[1].isBuiltIn);
    EXPECT_NE(displays[1].uuid, displays[2].uuid);
    EXPECT_EQ(displays[2].rect, QRectF(4480, 0, 2560, 1440));

    // Without a primary the first monitor is the main one, as for the screens.
    const QList<Display> noPrimary = Display::fromMonitors({monitor(1, u"A"_s, {}, {0, 0, 10, 10}, false),
                                                            monitor(2, u"B"_s, {}, {10, 0, 10, 10}, false)});
    EXPECT_TRUE(noPrimary[0].isMain);
    EXPECT_FALSE(noPrimary[1].isMain);
    EXPECT_TRUE(Display::fromMonitors({}).isEmpty());

    const QList<ScreenInfo> screens = Screens::fromMonitors(monitors, {});
    EXPECT_EQ(screens.first().displayID, 11u);
    EXPECT_TRUE(screens.first().isMain);
    EXPECT_EQ(displays[2].screen(screens)->displayID, 12u);
}

TEST(DisplayTest, overviewsNameIconAndScreen)
{
    const QList<Display> displays = Display::fromMonitors(
        {monitor(10, u"eDP-1"_s, u"eDP-1"_s, {0, 0, 1920, 1200}, true), monitor(11, u"DP-1"_s, u"DP-1"_s, {1920, 0, 10, 10}, false)});
    const QList<ScreenInfo> screens =
        Screens::fromMonitors({monitor(10, u"eDP-1"_s, u"eDP-1"_s, {0, 0, 1920, 1200}, true)}, {});
    const QList<DisplayOverview> overviews = DisplayOverview::overviews(displays, screens);
    ASSERT_EQ(overviews.size(), 2);
    EXPECT_EQ(overviews[0].iconName, u"computer-laptop"_s);
    EXPECT_EQ(overviews[0].name, u"Built-in"_s);
    EXPECT_EQ(overviews[0].localizedName, u"eDP-1"_s);
    EXPECT_EQ(overviews[1].iconName, u"video-display"_s);
    EXPECT_TRUE(overviews[1].localizedName.isEmpty());
}

TEST(DisplayConfigurationTest, roundTripAndDefaults)
{
    DisplayConfiguration configuration{6, 3, 10, true, 120, QByteArray("\x01\x02", 2)};
    EXPECT_EQ(DisplayConfiguration::fromData(*configuration.encoded()), configuration);
    EXPECT_EQ(DisplayConfiguration::fromData(*DisplayConfiguration{}.encoded()), DisplayConfiguration{});

    const auto minimal = DisplayConfiguration::fromData(R"({"columns":2,"rows":3,"gap":5})");
    ASSERT_TRUE(minimal);
    EXPECT_EQ(*minimal, (DisplayConfiguration{2, 3, 5, false, 190, std::nullopt}));
    EXPECT_FALSE(DisplayConfiguration{}.encoded()->contains("bookmarkData"));
}

TEST(DisplayConfigurationTest, unreadableEntries)
{
    const QList<QByteArray> cases = {
        "not json",
        "[1,2]",
        R"({"columns":4,"rows":4})",
        R"({"columns":"4","rows":4,"gap":0})",
        R"({"columns":4.5,"rows":4,"gap":0})",
        R"({"columns":0,"rows":4,"gap":0})",
        R"({"columns":4,"rows":21,"gap":0})",
        R"({"columns":4,"rows":4,"gap":-1})",
        R"({"columns":4,"rows":4,"gap":73})",
        R"({"columns":4,"rows":4,"gap":2147483647})",
        R"({"columns":4,"rows":4,"gap":0,"stageManagerPadding":-5})",
        R"({"columns":4,"rows":4,"gap":0,"stageManagerOffset":1})",
        R"({"columns":4,"rows":4,"gap":0,"bookmarkData":"***"})",
    };
    for (const QByteArray &data : cases)
        EXPECT_FALSE(DisplayConfiguration::fromData(data)) << data.constData();
    EXPECT_TRUE(DisplayConfiguration::fromData(R"({"columns":20,"rows":1,"gap":0,"stageManagerPadding":0})"));
    EXPECT_TRUE(DisplayConfiguration::fromData(R"({"columns":1,"rows":20,"gap":72})"));
}
