// Views drawn from layers: corner and border minimums, outlines, progress
// tracks and tiled images.

#include "LogCapture.h"

#include "drawing/CornerMask.h"
#include "views/CornerRadiusView.h"
#include "views/DashedView.h"
#include "views/PatternView.h"
#include "views/ProgressView.h"
#include "drawing/RectOrdering.h"
#include "views/RoundedCornersView.h"
#include "views/SpaceView.h"

#include <QImage>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo::ui;

namespace {

// Renders the view and its children onto an image that is first filled with the background, red by
// default, so a test can tell pixels the view painted from pixels it left untouched.
QImage renderView(QWidget &view, QColor background = Qt::red)
{
    QImage image(view.size(), QImage::Format_ARGB32);
    image.fill(background);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

TEST(RoundedCornersView, NeverDrawsSmallerThanItsCornersAndBorderNeed)
{
    // A 4×4 rect with radius 6 and border 1 is raised to 6×6 and shifted by half the border to
    // (0.5, 0.5); a 100×40 rect with border 2 is only inset by half the border, 1 on each side,
    // giving 98×38.
    EXPECT_EQ(RoundedCornersView::shapeRect(QRectF(0, 0, 4, 4), 6, 1), QRectF(0.5, 0.5, 6, 6));
    EXPECT_EQ(RoundedCornersView::shapeRect(QRectF(0, 0, 100, 40), 6, 2), QRectF(1, 1, 98, 38));

    RoundedCornersView view;
    view.resize(40, 40);
    view.setCornerRadius(8);
    view.setBorderWidth(2);
    view.setBackgroundColor(Qt::green);
    view.setBorderColor(Qt::blue);
    const QImage image = renderView(view);
    EXPECT_EQ(image.pixelColor(20, 20), QColor(Qt::green));
    EXPECT_EQ(image.pixelColor(20, 0), QColor(Qt::blue));
    // The view passes mouse events through to what lies beneath it.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::red)); // outside the rounded corner
    EXPECT_TRUE(view.testAttribute(Qt::WA_TransparentForMouseEvents));
}

TEST(CornerRadiusView, CellLayerGetsAtLeastTheSmallestRadiusAndFollowsTheView)
{
    CornerRadiusView small(nullptr, 2);
    // A radius of 2 is raised to 3 on the cell layer, the smallest radius it keeps.
    EXPECT_EQ(small.cellLayer().cornerRadius, 3);
    CornerRadiusView standard;
    EXPECT_EQ(standard.cornerRadius, 12);
    EXPECT_EQ(standard.cellLayer().cornerRadius, 12);
    EXPECT_TRUE(standard.cellLayer().masksToBounds);

    standard.resize(50, 30);
    standard.show(); // a widget hears of its size once shown
    // After show, the cell layer's frame matches the whole 50×30 view.
    EXPECT_EQ(standard.cellLayer().frame(), QRectF(0, 0, 50, 30));
}

TEST(DashedView, OutlineFollowsTheSizeUntilItIsTooSmall)
{
    // Collects messages from the "paneo.ui" category so the test can count the layout log lines
    // below.
    paneo::test::LogCapture log("paneo.ui");
    DashedView view;
    view.resize(100, 50);
    view.show();
    const MarchingAntsSelectionLayer &layer = view.shapeLayer();
    // The layer stays hidden even after the view is shown and laid out.
    EXPECT_TRUE(layer.hidden);
    // For a 100×50 view the path is 98×48, inset 1 on each side, and the layer sits at (1, 1) in
    // the view.
    EXPECT_EQ(layer.path.boundingRect(), QRectF(0, 0, 98, 48));
    EXPECT_EQ(layer.position, QPointF(1, 1));
    EXPECT_EQ(layer.frame(), QRectF(1, 1, 98, 48));
    EXPECT_EQ(log.count(u"updateLayers bounds: (0.0, 0.0, 100.0, 50.0) layout()"_s), 1);

    view.resize(12, 40); // inner width 10 is not enough
    // The outline keeps its earlier 98×48 size; the new bounds are still logged once.
    EXPECT_EQ(layer.path.boundingRect(), QRectF(0, 0, 98, 48));
    EXPECT_EQ(log.count(u"updateLayers bounds: (0.0, 0.0, 12.0, 40.0) layout()"_s), 1);
}

TEST(DashedView, DescribesRectanglesWithShortestNumbers)
{
    // Each number is printed in its shortest form but keeps at least one decimal: -2 becomes
    // "-2.0" and 1e-3 becomes "0.001".
    EXPECT_EQ(describeRect(QRectF(0.5, -2, 33.25, 1e-3)), u"(0.5, -2.0, 33.25, 0.001)"_s);
}

TEST(SpaceView, MeasureLineAndCapsForThePartsSizes)
{
    // For 40×9 there are two 1×5 caps at x = 1 and x = 38, both starting at y = 2, and a 1-pixel
    // line at y = 4 running the 36 pixels between them.
    EXPECT_EQ(SpaceView::shapes(QSizeF(40, 9)),
              (QList<QRectF>{QRectF(1, 2, 1, 5), QRectF(38, 2, 1, 5), QRectF(2, 4, 36, 1)}));

    SpaceView view;
    view.resize(40, 9);
    view.setLineColor(Qt::blue);
    const QImage image = renderView(view);
    // (1, 3) lies in the left cap and (20, 4) on the line; (20, 2) is above the line but inside
    // the caps' height range, so it stays red.
    EXPECT_EQ(image.pixelColor(1, 3), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(20, 4), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(20, 2), QColor(Qt::red));
}

TEST(ProgressView, TrackCoversTheProgressWithinItsPadding)
{
    // With a 200×10 size and padding 3 the track is 10 − 2·3 = 4 high; at progress 0.5 it is 94
    // wide, and at progress 0 it shrinks only to a 4×4 square.
    EXPECT_EQ(ProgressView::trackRect(QSizeF(200, 10), 0.5, 3), QRectF(3, 3, 94, 4));
    EXPECT_EQ(ProgressView::trackRect(QSizeF(200, 10), 0, 3), QRectF(3, 3, 4, 4));

    ProgressView view;
    view.resize(200, 10);
    view.setProgress(0.5);
    view.setBackgroundColor(Qt::black);
    view.setTrackColor(Qt::white);
    const QImage image = renderView(view);
    // x = 50 lies inside the half-progress track, which runs from 3 to 97; x = 150 lies beyond it
    // and shows the black background.
    EXPECT_EQ(image.pixelColor(50, 5), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(150, 5), QColor(Qt::black));
}

TEST(ProgressView, ProgressStaysWithinZeroAndOne)
{
    ProgressView view;
    // Values above 1 are clamped to 1, values below 0 to 0, and NaN is stored as 0.
    const std::pair<qreal, qreal> cases[] = {{1.7, 1}, {-0.5, 0}, {0.25, 0.25}, {std::nan(""), 0}};
    for (auto [given, kept] : cases) {
        view.setProgress(given);
        EXPECT_EQ(view.progress(), kept) << given;
    }
    view.resize(200, 10);
    view.setProgress(3);
    // Even when asked for 3, the track's right edge stays within the width minus the padding, 200
    // − 3 = 197.
    EXPECT_LE(ProgressView::trackRect(view.size(), view.progress(), view.trackPadding()).right(), 197);
}

TEST(PatternView, TilesAResourceImageOrDrawsNothing)
{
    // A name with no matching resource draws nothing, so the red background shows through.
    PatternView missing(u"no-such-pattern"_s);
    missing.resize(20, 20);
    const QImage untouched = renderView(missing);
    EXPECT_EQ(untouched.pixelColor(10, 10), QColor(Qt::red));

    PatternView photo(u"photo"_s);
    photo.resize(60, 60);
    const QImage tiled = renderView(photo, Qt::white);
    // Counts dark pixels over the white background; more than 50 shows that tiles were drawn,
    // without depending on what the picture looks like.
    int dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            dark += tiled.pixelColor(x, y).lightness() < 128;
    EXPECT_GT(dark, 50);
}

TEST(CornerMask, BehavesAsASetOfCorners)
{
    EXPECT_TRUE(CornerMask({}).isEmpty());
    // The masks combine bitwise: 1 and 4 give a raw value of 5.
    CornerMask mask{CornerMask(1), CornerMask(4)};
    EXPECT_EQ(mask.rawValue, 5);
    EXPECT_TRUE(mask.contains(4));
    EXPECT_FALSE(mask.contains(2));

    // Set operations on 5 (binary 101): union with 2 gives 7, intersection with 6 gives 4,
    // symmetric difference with 6 gives 3, and subtracting 4 leaves 1; 10 shares no bit with 5.
    EXPECT_EQ(mask.united(2).rawValue, 7);
    EXPECT_EQ(mask.intersected(6).rawValue, 4);
    EXPECT_EQ(mask.symmetricDifference(6).rawValue, 3);
    EXPECT_EQ(mask.subtracting(4).rawValue, 1);
    EXPECT_TRUE(CornerMask(1).isSubset(mask));
    EXPECT_TRUE(mask.isSuperset(1));
    EXPECT_TRUE(mask.isDisjoint(10));

    // Inserting reports whether the corner was new and returns the corner; a second insert of 2
    // reports false.
    EXPECT_EQ(mask.insert(2), std::pair(true, CornerMask(2)));
    EXPECT_EQ(mask.insert(2), std::pair(false, CornerMask(2)));
    // Removing 8, which is absent, gives nullopt; removing 3 from 7 returns 3 and leaves 4.
    EXPECT_EQ(mask.remove(8), std::nullopt);
    EXPECT_EQ(mask.remove(3), CornerMask(3));
    EXPECT_EQ(mask.rawValue, 4);
    // Updating 4 with 12 returns the part already present, 4, and the mask becomes 12; updating
    // with 1, which 12 lacks, returns nullopt.
    EXPECT_EQ(mask.update(12), CornerMask(4));
    EXPECT_EQ(mask.rawValue, 12);
    EXPECT_EQ(mask.update(1), std::nullopt);
}

TEST(RectOrdering, ComparesXWidthAndHeightOnly)
{
    // Only x, width and height are compared, so the y of 50 does not stop the first rect from
    // counting as smaller.
    EXPECT_TRUE(isSmaller(QRectF(0, 0, 10, 10), QRectF(1, 50, 11, 11)));
    EXPECT_TRUE(isLarger(QRectF(1, 50, 11, 11), QRectF(0, 0, 10, 10)));

    // a is smaller in x and width but taller, so neither rect is strictly smaller than the other,
    // yet both or-equal checks hold for this mixed pair.
    const QRectF a(0, 0, 10, 20), b(1, 0, 11, 5);
    EXPECT_FALSE(isSmaller(a, b));
    EXPECT_FALSE(isSmaller(b, a));
    EXPECT_TRUE(isSmallerOrEqual(a, b));
    EXPECT_TRUE(isLargerOrEqual(a, b));
}

} // namespace
