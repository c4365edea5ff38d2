// Dominant and text colours of images, their rules, and delivery from a worker
// thread.

#include "drawing/ImageColors.h"

#include <WaitUntil.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>
#include <QThread>
#include <gtest/gtest.h>

using namespace paneo::ui;
using paneo::test::waitUntil;

namespace {

// An image filled top to bottom with bands of the given colours and heights.
QImage bands(int width, const QList<std::pair<QColor, int>> &parts)
{
    int height = 0;
    for (const auto &part : parts)
        height += part.second;
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    int y = 0;
    for (const auto &[color, rows] : parts) {
        painter.fillRect(0, y, width, rows, color);
        y += rows;
    }
    return image;
}

struct Expected {
    QColor background, primary, secondary, detail;
};

void expectColors(const ImageColors &colors, const Expected &expected)
{
    ASSERT_TRUE(colors.background && colors.primary && colors.secondary && colors.detail);
    EXPECT_EQ(colors.background->rgb(), expected.background.rgb());
    EXPECT_EQ(colors.primary->rgb(), expected.primary.rgb());
    EXPECT_EQ(colors.secondary->rgb(), expected.secondary.rgb());
    EXPECT_EQ(colors.detail->rgb(), expected.detail.rgb());
}

const QColor black(Qt::black), white(Qt::white), red(Qt::red);

} // namespace

TEST(ImageColors, DominantAndTextColoursOfGeneratedImages)
{
    const QSize asIs(100, 100);
    // A grey text colour gets saturation 0.15 (hue red) before it is chosen.
    const QColor tintedDarkGrey = QColor::fromHsvF(0, 0.15f, 40 / 255.0f);
    const QColor tintedWhite = QColor::fromHsvF(0, 0.15f, 1);
    const QColor blue(0, 0, 200), yellow(250, 220, 0);
    const struct {
        const char *name;
        QImage image;
        Expected expected;
    } cases[] = {
        {"transparent", [] { QImage i(100, 100, QImage::Format_ARGB32); i.fill(Qt::transparent); return i; }(),
         {black, white, white, white}},
        {"half-transparent pixels are not counted",
         [] { QImage i(100, 100, QImage::Format_ARGB32); i.fill(QColor(255, 0, 0, 126)); return i; }(),
         {black, white, white, white}},
        // Red at 40 of 60 white rows (more than 0.3 of white) takes over from
        // white, which, tinted, becomes the text colour.
        {"large red area", bands(100, {{white, 60}, {red, 40}}), {red, tintedWhite, white, white}},
        // Red at 20 of 80 white rows (0.25) leaves white; the text colours are dark.
        {"small red area", bands(100, {{white, 80}, {red, 20}}), {white, red, black, black}},
        {"black gives way to a colour", bands(100, {{black, 50}, {blue, 30}, {yellow, 20}}),
         {blue, yellow, white, white}},
        // White first, then a mid grey, which is no black or white: it becomes the
        // background; the dark grey is tinted and the light ones do not contrast.
        {"greys", bands(100, {{white, 50}, {QColor(128, 128, 128), 40}, {QColor(40, 40, 40), 10}}),
         {QColor(128, 128, 128), tintedDarkGrey, black, black}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        expectColors(imageColors(c.image, asIs), c.expected);
    }
}

TEST(ImageColors, ThreeDistinctTextColoursOnADarkBackground)
{
    const QColor navy(10, 10, 60), yellow(250, 230, 20), cyan(20, 230, 250), pink(250, 120, 200);
    const QImage image = bands(50, {{navy, 50}, {yellow, 20}, {cyan, 15}, {pink, 10}});
    expectColors(imageColors(image, image.size()), {navy, yellow, cyan, pink});
}

TEST(ImageColors, ColoursCountedOnlyOnceInAHundredRowsAreNoBackground)
{
    // 300 x 100: one row of white is a candidate only when counted more than
    // once per hundred rows of the scaled bitmap (here once: 1 row).
    QImage image = bands(300, {{QColor(0, 0, 0, 0), 99}, {white, 1}});
    EXPECT_EQ(imageColors(image, image.size()).background->rgb(), white.rgb());
    image = bands(1, {{QColor(0, 0, 0, 0), 99}, {white, 1}});
    EXPECT_EQ(imageColors(image, image.size()).background->rgb(), black.rgb());
}

TEST(ImageColors, ImagesWithNothingToCountGiveFallbackColours)
{
    const Expected fallback{black, white, white, white};
    expectColors(imageColors(QImage()), fallback);
    expectColors(imageColors(QImage(100, 0, QImage::Format_ARGB32)), fallback);
    // 1000 x 1 at the default width of 250 is a quarter of a row high.
    expectColors(imageColors(bands(1000, {{red, 1}})), fallback);
    expectColors(imageColors(bands(10, {{red, 10}}), QSize(0, 5)), fallback);
    // The default size keeps the aspect ratio.
    expectColors(imageColors(bands(1000, {{red, 500}})), {red, white, white, white});
}

TEST(ImageColors, ColourRules)
{
    EXPECT_TRUE(colors::isDark(QColor::fromRgbF(0.49f, 0.49f, 0.49f)));
    EXPECT_FALSE(colors::isDark(QColor::fromRgbF(0.5f, 0.5f, 0.5f)));
    EXPECT_TRUE(colors::isBlackOrWhite(QColor::fromRgbF(0.95f, 0.92f, 0.99f)));
    EXPECT_FALSE(colors::isBlackOrWhite(QColor::fromRgbF(0.95f, 0.9f, 0.99f)));
    // Greys more than 0.25 apart are still not distinct; a grey and a colour are.
    EXPECT_FALSE(colors::isDistinct(QColor::fromRgbF(0.1f, 0.1f, 0.1f), QColor::fromRgbF(0.8f, 0.8f, 0.8f)));
    EXPECT_TRUE(colors::isDistinct(QColor::fromRgbF(0.1f, 0.1f, 0.1f), QColor::fromRgbF(0.8f, 0.2f, 0.1f)));
    EXPECT_FALSE(colors::isDistinct(QColor::fromRgbF(0.5f, 0.2f, 0.1f), QColor::fromRgbF(0.7f, 0.3f, 0.2f)));
    EXPECT_TRUE(colors::isContrasting(white, QColor(128, 128, 128)));
    EXPECT_FALSE(colors::isContrasting(QColor(128, 128, 128), QColor(150, 150, 150)));
}

TEST(ImageColors, ComputedOnAWorkerAndDeliveredOnTheMainThread)
{
    QObject context;
    std::optional<ImageColors> result;
    QThread *deliveredOn = nullptr;
    getColors(bands(100, {{white, 60}, {red, 40}}), {}, &context, [&](const ImageColors &colors) {
        result = colors;
        deliveredOn = QThread::currentThread();
    });
    EXPECT_FALSE(result) << "returns before the work is done";
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(deliveredOn, QCoreApplication::instance()->thread());
    EXPECT_EQ(result->background->rgb(), red.rgb());

    // A context that is gone by then hears nothing.
    auto *gone = new QObject;
    bool called = false;
    getColors(bands(100, {{red, 100}}), {}, gone, [&](const ImageColors &) { called = true; });
    delete gone;
    bool marker = false;
    QObject other;
    getColors(bands(10, {{red, 10}}), {}, &other, [&](const ImageColors &) { marker = true; });
    ASSERT_TRUE(waitUntil([&] { return marker; }));
    paneo::test::spinEventLoop(50);
    EXPECT_FALSE(called);
}
