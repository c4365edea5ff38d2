#include "WaitUntil.h"
#include "X11Frames.h"
#include "X11Test.h"
#include "windows/WindowUtil.h"

#include <x11/XConnection.h>

#include <algorithm>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

class WindowUtilTest : public X11Test
{
protected:
    // The list, cut to the windows this test made.
    QList<quint32> idsOf(const QList<WindowInfo> &list, const std::vector<const TestClient *> &clients)
    {
        QList<quint32> ids;
        for (const WindowInfo &info : list) {
            if (std::any_of(clients.begin(), clients.end(), [&](auto *c) { return c->window() == info.id; }))
                ids.append(info.id);
        }
        return ids;
    }

    // The 100 ms cache must not answer with an older list.
    static void letTheCacheExpire() { spinEventLoop(150); }
};

TEST_F(WindowUtilTest, listsClientsFrontToBackWithTheirFields)
{
    auto back = bed->startClient({u"--geometry"_s, u"300x200+40+40"_s, u"--pid"_s, u"313131"_s, u"--name"_s,
                                  u"Back window"_s, u"--class"_s, u"back,BackApp"_s});
    auto front = bed->startClient({u"--geometry"_s, u"300x200+80+80"_s});
    ASSERT_TRUE(back && front);

    const QList<WindowInfo> list = WindowUtil::windows(std::nullopt, 17);
    EXPECT_EQ(idsOf(list, {back.get(), front.get()}), (QList<quint32>{front->window(), back->window()}));
    const auto info = std::find_if(list.begin(), list.end(), [&](const WindowInfo &i) { return i.id == back->window(); });
    ASSERT_NE(info, list.end());
    EXPECT_EQ(info->pid, 313131);
    EXPECT_EQ(info->ownerName, u"BackApp"_s);
    EXPECT_EQ(info->name, u"Back window"_s);
    EXPECT_EQ(info->level, WindowInfo::normalLevel);
    EXPECT_TRUE(info->isOnScreen);
    EXPECT_EQ(info->frame, outerFrame(bed->connection(), bed->root(), back->window()));
}

TEST_F(WindowUtilTest, onScreenOptionDropsPanelsDesktopsMinimisedAndOtherDesktopWindows)
{
    ASSERT_EQ(bed->run(u"wmctrl"_s, {u"-n"_s, u"2"_s}), 0);
    auto normal = bed->startClient({});
    auto dock = bed->startClient({u"--type"_s, u"dock"_s, u"--geometry"_s, u"1280x30+0+0"_s});
    auto desktop = bed->startClient({u"--type"_s, u"desktop"_s, u"--geometry"_s, u"1280x800+0+0"_s});
    auto minimised = bed->startClient({});
    auto elsewhere = bed->startClient({u"--desktop"_s, u"1"_s});
    ASSERT_TRUE(normal && dock && desktop && minimised && elsewhere);
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowminimize"_s, u"--sync"_s, QString::number(minimised->window())}), 0);
    const std::vector<const TestClient *> all = {normal.get(), dock.get(), desktop.get(), minimised.get(),
                                                 elsewhere.get()};
    ASSERT_TRUE(waitUntil([&] {
        const auto list = WindowUtil::windows(std::vector<quint32>{minimised->window()}, 0);
        return list.size() == 1 && !list.front().isOnScreen;
    }));
    letTheCacheExpire();

    const auto everything = WindowUtil::windows(std::nullopt, WindowUtil::optionAll);
    // Asked right after, with another option: the cache must not answer with the list above.
    const auto onScreen = WindowUtil::windows(std::nullopt, 17);
    EXPECT_EQ(idsOf(onScreen, all), (QList<quint32>{normal->window()}));
    EXPECT_EQ(idsOf(everything, all).size(), 5);

    const auto dockInfo = std::find_if(everything.begin(), everything.end(),
                                       [&](const WindowInfo &i) { return i.id == dock->window(); });
    ASSERT_NE(dockInfo, everything.end());
    EXPECT_EQ(dockInfo->level, WindowInfo::dockLevel);

    letTheCacheExpire();
    const auto onScreenOnly = WindowUtil::windows(std::nullopt, WindowUtil::optionOnScreenOnly);
    EXPECT_EQ(idsOf(onScreenOnly, all).size(), 3) << "panels and desktops are on screen";
}

TEST_F(WindowUtilTest, requestedIdsKeepTheirOrderAndSkipWindowsThatHaveGone)
{
    // The server hands a closed connection's ids to the next one: connect before any client leaves.
    ASSERT_TRUE(x11::XConnection::instance()->isValid());
    auto first = bed->startClient({});
    auto gone = bed->startClient({});
    auto last = bed->startClient({});
    ASSERT_TRUE(first && gone && last);
    const quint32 goneId = gone->window();
    gone->kill();
    ASSERT_TRUE(waitUntil([&] { return outerFrame(bed->connection(), bed->root(), goneId).isNull(); }));

    const std::vector<quint32> ids{first->window(), goneId, last->window()};
    const auto list = WindowUtil::windows(ids, 17);
    QList<quint32> listed;
    for (const WindowInfo &info : list)
        listed.append(info.id);
    EXPECT_EQ(listed, (QList<quint32>{first->window(), last->window()}));
    EXPECT_TRUE(WindowUtil::windows(std::vector<quint32>{}, 0).isEmpty());
}

TEST_F(WindowUtilTest, aWindowWithoutNameOrClassHasThemAbsent)
{
    auto client = bed->startClient({u"--name"_s, QString(), u"--class"_s, u","_s});
    ASSERT_TRUE(client);
    const auto list = WindowUtil::windows(std::vector<quint32>{client->window()}, 0);
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list.front().name);
    EXPECT_FALSE(list.front().ownerName);
}

} // namespace
