// What the real `paneo` maps by the time its tray icon is in the tray: the
// video player and the keychain are plugins loaded on first use, so a start
// with its web services off maps neither them nor what they bring (Qt
// Multimedia, PulseAudio, qtkeychain).
#include "PaneoProcess.h"
#include "TrayHost.h"
#include "WaitUntil.h"
#include "X11Test.h"

#include <x11/XProperty.h>
#include <x11/XReply.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace paneo;
using namespace paneo::test;
using namespace Qt::Literals::StringLiterals;

namespace {

// Whether a window of the process speaks XEmbed inside another window: its tray icon.
bool iconEmbedded(XTestBed &bed, xcb_window_t window, qint64 pid)
{
    xcb_connection_t *c = bed.connection();
    const x11::PendingReply<xcb_query_tree_reply> tree{c, xcb_query_tree(c, window)};
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        if (window != bed.root()) {
            const x11::PropertyReply info(c, x11::requestProperty(c, children[i], bed.atom("_XEMBED_INFO"), XCB_ATOM_ANY, 2));
            const x11::PropertyReply owner(c, x11::requestProperty(c, children[i], bed.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 1));
            if (info.exists() && owner.cardinals() == std::vector<uint32_t>{uint32_t(pid)})
                return true;
        }
        if (iconEmbedded(bed, children[i], pid))
            return true;
    }
    return false;
}

// The file names of the shared objects the process maps.
QSet<QString> sharedObjects(qint64 pid)
{
    QFile maps(u"/proc/%1/maps"_s.arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    QSet<QString> names;
    static const QRegularExpression sharedObject(u"/([^/\\s]+\\.so[.\\d]*)$"_s);
    for (const QByteArray &line : maps.readAll().split('\n')) {
        if (const auto match = sharedObject.match(QString::fromUtf8(line)); match.hasMatch())
            names.insert(match.captured(1));
    }
    return names;
}

class StartLibrariesTest : public X11Test
{
};

TEST_F(StartLibrariesTest, TheTrayIconComesWithoutTheVideoPlayerOrTheKeychain)
{
    TrayHost tray(*bed);
    ASSERT_TRUE(tray.start()) << "trayer did not start";
    PaneoProcess paneo;
    ASSERT_TRUE(paneo.start());
    ASSERT_TRUE(waitUntil([&] { return iconEmbedded(*bed, bed->root(), paneo.processId()); }, 30000))
        << "no tray icon of paneo";

    const QSet<QString> mapped = sharedObjects(paneo.processId());
    ASSERT_FALSE(mapped.isEmpty());
    const auto maps = [&mapped](const QString &library) {
        return std::any_of(mapped.cbegin(), mapped.cend(), [&](const QString &name) { return name.startsWith(library + u'.'); });
    };
    ASSERT_TRUE(maps(u"libQt6Widgets"_s)) << "the maps are read";
    for (const QString &heavy : {u"libQt6Multimedia"_s, u"libQt6MultimediaWidgets"_s, u"libpulse"_s,
                                 u"libqt6keychain"_s, u"libpaneo-video"_s, u"libpaneo-keychain"_s}) {
        EXPECT_FALSE(maps(heavy)) << qPrintable(heavy) << " is mapped at start";
    }
}

} // namespace
