// Colours from hex text, the icon catalogue, tinting and palettes, and bundled
// images.

#include "drawing/Color.h"
#include "drawing/Icon.h"

#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo::ui;

namespace {

// Holds a hex text and the 8-bit red, green and blue channels it must decode to.
struct HexCase {
    const char16_t *text;
    int red, green, blue;
};

TEST(ColorFromHex, ReadsTheLowest24BitsAfterThePrefix)
{
    // Each "#" and each "0x" is removed, the rest is read as one hex number, and only its lowest
    // 24 bits are used. So "#1234" gives red 0, green 0x12, blue 0x34 rather than a short form.
    // The largest signed 64-bit value still parses, and its low bytes are all 0xff.
    const HexCase cases[] = {
        {u"#242436", 0x24, 0x24, 0x36},
        {u"#e8f6ff", 0xe8, 0xf6, 0xff},
        {u"0xe8f6ff", 0xe8, 0xf6, 0xff},
        {u"#E8F6FF", 0xe8, 0xf6, 0xff},
        {u"#1234", 0x00, 0x12, 0x34},       // short text is a number, not expanded
        {u"#aabbccdd", 0xbb, 0xcc, 0xdd},   // the top byte is dropped
        {u"#12#34", 0x00, 0x12, 0x34},      // every "#" goes
        {u"0x0x12", 0x00, 0x00, 0x12},      // every "0x" goes
        {u"#7fffffffffffffff", 0xff, 0xff, 0xff},
    };
    for (const HexCase &c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // The alpha of 0.5 must come back unchanged in every case. The float comparisons allow
        // 1e-4 for channel rounding.
        const QColor color = colorFromHex(text, 0.5);
        EXPECT_NEAR(color.redF(), c.red / 255.0, 1e-4) << text.toStdString();
        EXPECT_NEAR(color.greenF(), c.green / 255.0, 1e-4) << text.toStdString();
        EXPECT_NEAR(color.blueF(), c.blue / 255.0, 1e-4) << text.toStdString();
        EXPECT_NEAR(color.alphaF(), 0.5, 1e-4) << text.toStdString();
    }
}

TEST(ColorFromHexDeathTest, TextThatIsNotHexStops)
{
    // The threadsafe style runs each death check in a freshly started copy of the test binary
    // instead of a plain fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // These all abort with the parse message: a non-hex digit, no prefix, nothing after a prefix,
    // a space, and "#0x12". The last one fails even though "#12#34" and "0x0x12" above both parse.
    for (const char16_t *text : {u"#12G4", u"242436", u"#", u"0x", u"# 12", u"#0x12"})
        EXPECT_DEATH(colorFromHex(QString::fromUtf16(text)), "Unable to parse color\\?") << QString::fromUtf16(text).toStdString();
    // More than a signed 64-bit number holds.
    EXPECT_DEATH(colorFromHex(u"#8000000000000000"_s), "out of range");
    // Seventeen hex digits need more than 64 bits, so this text is out of range as well.
    EXPECT_DEATH(colorFromHex(u"#123456789abcdef01"_s), "out of range");
}

TEST(Icon, EveryIconOfTheCatalogueResolves)
{
    QSet<QString> names;
    // Every index from 0 up to iconCount is an Icon. Once the loop ends, the name set must hold
    // iconCount entries, which shows no two icons share a name.
    for (int i = 0; i < iconCount; ++i) {
        const auto icon = Icon(i);
        names.insert(iconName(icon));
        EXPECT_TRUE(QFile::exists(iconResourcePath(icon))) << iconName(icon).toStdString();
        const QImage image = symbolImage(largeSymbolConfiguration(), std::nullopt, icon).toImage();
        EXPECT_FALSE(image.isNull()) << iconName(icon).toStdString();
        // The large configuration renders symbols 44 pixels high.
        EXPECT_EQ(image.height(), 44) << iconName(icon).toStdString();
    }
    EXPECT_EQ(names.size(), iconCount);
    // Names take two forms, dotted symbol names and "_ico" bundle names. isSymbol tells them
    // apart.
    EXPECT_EQ(iconName(Icon::moveToPreviousDisplay), u"rectangle.righthalf.inset.filled.arrow.right"_s);
    EXPECT_EQ(iconName(Icon::keyboard), u"keyboard"_s);
    EXPECT_EQ(iconName(Icon::movePrevious), u"move_previous_ico"_s);
    EXPECT_EQ(iconName(Icon::focus), u"focus_ico"_s);
    EXPECT_TRUE(isSymbol(Icon::keyboard));
    EXPECT_FALSE(isSymbol(Icon::movePrevious));
}

TEST(Icon, TintKeepsOnlyTheSymbolsPixels)
{
    // Converting to ARGB32 gives a fixed pixel format, so alpha and rgb read back directly.
    const QImage image = symbolImage(largeSymbolConfiguration(), QColor(Qt::white), Icon::photo)
                             .toImage()
                             .convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(image.size(), QSize(44, 44));
    int opaque = 0, transparent = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0) {
                ++transparent;
                continue;
            }
            ++opaque;
            // Any pixel that is not fully transparent must be exactly the white tint. Requiring
            // over 100 pixels of each kind rules out an image that is blank or completely filled.
            ASSERT_EQ(pixel.rgb() & 0xFFFFFF, 0xFFFFFFu) << x << "," << y;
        }
    }
    EXPECT_GT(opaque, 100);
    EXPECT_GT(transparent, 100);
}

TEST(Icon, PaletteColoursThePrimaryAndSecondaryParts)
{
    // Size 24, with red as the primary colour and blue as the secondary.
    const SymbolConfiguration palette{24, {QColor(Qt::red), QColor(Qt::blue)}};
    const QImage image = symbolImage(palette, std::nullopt, Icon::rows).toImage().convertToFormat(QImage::Format_ARGB32);
    // rectangle.split.1x2: the outline is primary, the middle divider secondary.
    EXPECT_EQ(image.pixelColor(12, 12).rgb() & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(image.pixelColor(3, 8).rgb() & 0xFFFFFF, 0xFF0000u);
}

TEST(Icon, BundleImagesAreFoundByName)
{
    // An unknown name gives a null image rather than stopping.
    EXPECT_FALSE(bundleImage(u"photo"_s).isNull());
    EXPECT_TRUE(bundleImage(u"no-such-picture"_s).isNull());
}

} // namespace
