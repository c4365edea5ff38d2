// The dock preview: one icon per application, its opaque white look, and the
// probes it asks.

#include "views/DockView.h"
#include "screens/DesktopProbes.h"
#include "screens/ScreenInfo.h"

#include <QImage>
#include <QLayout>
#include <gtest/gtest.h>

using namespace paneo;

namespace {

// Answers every probe from a public field, so each test sets what the desktop reports by assigning
// fields; the defaults report Stage Manager on, its strip visible, the dock on the left and no
// applications.
class FakeProbes : public DesktopProbes
{
public:
    bool isStageManagerEnabled() const override { return stageManager; }
    bool isStageManagerStripVisible() const override { return stripVisible; }
    bool isDockOnLeft(const ScreenInfo &) const override { return dockOnLeft; }
    int regularApplicationCount() const override { return applications; }

    bool stageManager = true;
    bool stripVisible = true;
    bool dockOnLeft = true;
    int applications = 0;
};

class DockViewTest : public testing::Test
{
protected:
    // Installs the fixture's fake as the current probes before each test, and TearDown clears it
    // again, so no test sees another test's probes and nothing is left pointing at the destroyed
    // fixture member.
    void SetUp() override { DesktopProbes::setCurrent(&probes); }
    void TearDown() override { DesktopProbes::setCurrent(nullptr); }

    FakeProbes probes;
};

} // namespace

TEST_F(DockViewTest, showsOneIconPerApplicationUpToSix)
{
    DockView view;
    // The counts go down and then back up: 10 applications are capped at 6 icons, 2 give 2, 0
    // gives none, and 6 gives exactly 6 again after the empty case.
    for (const auto &[applications, icons] : {std::pair{10, 6}, {2, 2}, {0, 0}, {6, 6}}) {
        probes.applications = applications;
        // Reloading twice for the same count shows that a reload replaces the icons in the layout
        // instead of appending to them.
        view.reloadIcons();
        view.reloadIcons();
        EXPECT_EQ(view.layout()->count(), icons) << applications << " applications";
    }
}

TEST_F(DockViewTest, isDrawnOpaqueWhiteOverAnyPicture)
{
    probes.applications = 2;
    DockView view;
    view.reloadIcons();
    view.adjustSize();
    ASSERT_FALSE(view.size().isEmpty());
    // The picture is filled dark blue first, so any pixel the view leaves unpainted or translucent
    // would not come out pure white.
    QImage picture(view.size(), QImage::Format_ARGB32);
    picture.fill(Qt::darkBlue);
    view.render(&picture);
    const QPoint inside(view.width() / 2, view.height() / 2);
    const QPoint betweenIcons(view.width() / 2, 3 + 8 + 1);
    for (const QPoint &point : {inside, betweenIcons})
        EXPECT_EQ(picture.pixelColor(point), QColor(Qt::white)) << point.x() << "," << point.y();
}

TEST_F(DockViewTest, probesAnswerWhatIsInstalled)
{
    // A default ScreenInfo is enough because the fake ignores the screen it is given.
    const ScreenInfo screen;
    EXPECT_TRUE(isStageManagerEnabled());
    EXPECT_TRUE(isStageManagerStripVisible());
    EXPECT_TRUE(isDockOnLeft(screen));
    // With no probes installed, the free probe functions fall back to answering false.
    DesktopProbes::setCurrent(nullptr);
    // X has no Stage Manager.
    EXPECT_FALSE(isStageManagerEnabled());
    EXPECT_FALSE(isStageManagerStripVisible());
    EXPECT_FALSE(isDockOnLeft(screen));
}
