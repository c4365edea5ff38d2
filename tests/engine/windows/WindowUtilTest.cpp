// The window list as other applications' windows make it: stacking order,
// fields read from each client, the on-screen filter and windows that left.

#include "WaitUntil.h"
#include "X11Test.h"
#include "windows/WindowUtil.h"

#include <x11/XConnection.h>

#include <algorithm>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;
using Type = paneo::test::TestClientOptions::Type;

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
};

TEST_F(WindowUtilTest, listsClientsFrontToBackWithTheirFields)
{
    auto back = client({.name = u"Back window"_s,
                        .geometry = QRect(40, 40, 300, 200),
                        .instanceName = u"back"_s,
                        .className = u"BackApp"_s,
                        .pid = 313131});
    auto front = client({.geometry = QRect(80, 80, 300, 200)});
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
    EXPECT_EQ(info->frame, bed->outerFrame(back->window()));
}

TEST_F(WindowUtilTest, onScreenOptionDropsPanelsDesktopsMinimisedAndOtherDesktopWindows)
{
    ASSERT_EQ(bed->run(u"wmctrl"_s, {u"-n"_s, u"2"_s}), 0);
    auto normal = client();
    auto dock = client({.geometry = QRect(0, 0, 1280, 30), .type = Type::Dock});
    auto desktop = client({.geometry = QRect(0, 0, 1280, 800), .type = Type::Desktop});
    auto minimised = client();
    auto elsewhere = client({.desktop = 1});
    ASSERT_TRUE(normal && dock && desktop && minimised && elsewhere);
    ASSERT_EQ(bed->run(u"xdotool"_s, {u"windowminimize"_s, u"--sync"_s, QString::number(minimised->window())}), 0);
    const std::vector<const TestClient *> all = {normal.get(), dock.get(), desktop.get(), minimised.get(),
                                                 elsewhere.get()};
    ASSERT_TRUE(waitUntil([&] {
        const auto list = WindowUtil::windows(std::vector<quint32>{minimised->window()}, 0);
        return list.size() == 1 && !list.front().isOnScreen;
    }));

    // Each option is a key of its own in the 100 ms cache: none was asked before.
    const auto everything = WindowUtil::windows(std::nullopt, WindowUtil::optionAll);
    // Asked right after, with another option: the cache must not answer with the list above.
    const auto onScreen = WindowUtil::windows(std::nullopt, 17);
    EXPECT_EQ(idsOf(onScreen, all), (QList<quint32>{normal->window()}));
    EXPECT_EQ(idsOf(everything, all).size(), 5);

    const auto dockInfo = std::find_if(everything.begin(), everything.end(),
                                       [&](const WindowInfo &i) { return i.id == dock->window(); });
    ASSERT_NE(dockInfo, everything.end());
    EXPECT_EQ(dockInfo->level, WindowInfo::dockLevel);

    const auto onScreenOnly = WindowUtil::windows(std::nullopt, WindowUtil::optionOnScreenOnly);
    EXPECT_EQ(idsOf(onScreenOnly, all).size(), 3) << "panels and desktops are on screen";
}

TEST_F(WindowUtilTest, requestedIdsKeepTheirOrderAndSkipWindowsThatHaveGone)
{
    // The server hands a closed connection's ids to the next one: connect before any client leaves.
    ASSERT_TRUE(x11::XConnection::instance()->isValid());
    auto first = client();
    auto gone = client();
    auto last = client();
    ASSERT_TRUE(first && gone && last);
    const quint32 goneId = gone->window();
    gone->kill();
    ASSERT_TRUE(waitUntil([&] { return bed->outerFrame(goneId).isNull(); }));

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
    auto window = client({.name = QString(), .instanceName = QString(), .className = QString()});
    ASSERT_TRUE(window);
    const auto list = WindowUtil::windows(std::vector<quint32>{window->window()}, 0);
    ASSERT_EQ(list.size(), 1);
    EXPECT_FALSE(list.front().name);
    EXPECT_FALSE(list.front().ownerName);
}

} // namespace
