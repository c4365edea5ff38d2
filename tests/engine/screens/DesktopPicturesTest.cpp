// Desktop pictures: cover sizes, scaled wallpaper files, refused sizes, and
// states delivered after the call that caused them.

#include "LogCapture.h"
#include "WaitUntil.h"
#include "screens/DesktopPictures.h"
#include "screens/Screen.h"
#include "screens/ScreenInfo.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace paneo;

TEST(DesktopPicturesTest, coverSizeFillsTheTarget)
{
    struct Case {
        QSizeF image, target;
        std::optional<QSize> cover;
    };
    const QList<Case> cases = {
        {{1440, 900}, {288, 150}, QSize(288, 180)},
        {{1000, 1000}, {300, 100}, QSize(300, 300)},
        {{0, 900}, {288, 150}, std::nullopt},
        {{1440, 900}, {0, 150}, std::nullopt},
        {{1440, 0}, {0, 0}, std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DesktopPictures::coverSize(c.image, c.target), c.cover);

    const QImage image(1000, 500, QImage::Format_RGB32);
    EXPECT_EQ(DesktopPictures::resized(image, 300, 300).size(), QSize(300, 150));
    EXPECT_TRUE(DesktopPictures::resized(image, 0, 300).isNull());
    EXPECT_TRUE(DesktopPictures::resized(QImage(), 10, 10).isNull());
}

TEST(DesktopPicturesTest, wallpaperFileIsScaledToCover)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"wallpaper.png"_s);
    QImage picture(1000, 1000, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path));

    struct Case {
        std::optional<QUrl> location;
        std::optional<QSize> size;
    };
    const QList<Case> cases = {
        {QUrl::fromLocalFile(path), QSize(300, 300)},
        {std::nullopt, std::nullopt},
        {QUrl::fromLocalFile(dir.filePath(u"missing.png"_s)), std::nullopt},
    };
    for (const Case &c : cases) {
        std::optional<std::optional<QImage>> result;
        DesktopPictures::fetchWallpaperImage({}, c.location, QSizeF(300, 100), nullptr,
                                             [&](const std::optional<QImage> &image) { result = image; });
        EXPECT_FALSE(result) << "delivered inside the call";
        ASSERT_TRUE(test::waitUntil([&] { return result.has_value(); }));
        EXPECT_EQ(result->has_value() ? std::optional<QSize>((*result)->size()) : std::nullopt, c.size);
    }
}

TEST(DesktopPicturesTest, emptySizeIsRefusedLater)
{
    test::LogCapture log("paneo.engine.screens");
    int calls = 0;
    std::optional<QImage> image = QImage(1, 1, QImage::Format_RGB32);
    for (const auto &size : {std::optional<QSizeF>(QSizeF(0, 100)), std::optional<QSizeF>()}) {
        DesktopPictures::fetchWallpaperImage({}, QUrl::fromLocalFile(u"/x.png"_s), size, nullptr,
                                             [&](const std::optional<QImage> &result) {
                                                 ++calls;
                                                 image = result;
                                             });
    }
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(test::waitUntil([&] { return calls == 2; }));
    EXPECT_FALSE(image);
    EXPECT_TRUE(log.contains(u"Specified size is less than 0"_s));
}

TEST(ScreenObserverTest, statesArriveAfterTheCallThatCausedThem)
{
    EXPECT_EQ(Screen::stateFromRawValue(4), Screen::State::screenParametersChanged);
    EXPECT_FALSE(Screen::stateFromRawValue(5));
    EXPECT_FALSE(Screen::stateFromRawValue(-1));

    test::LogCapture log("paneo.engine.screens");
    QList<Screen::State> states;
    Screen *screen = Screen::shared();
    QObject::connect(screen, &Screen::didChangeScreen, screen, [&](Screen::State state) { states.append(state); });
    screen->displaysChanged(Screen::State::desktopShapeChanged);
    EXPECT_TRUE(states.isEmpty());
    ASSERT_TRUE(test::waitUntil([&] { return states.size() == 2; }));
    // The observer's own initial state was queued first.
    EXPECT_EQ(states, (QList<Screen::State>{Screen::State::initial, Screen::State::desktopShapeChanged}));
    EXPECT_TRUE(log.contains(u"[Screen] displaysChanged to state: desktopShapeChanged"_s));
}
