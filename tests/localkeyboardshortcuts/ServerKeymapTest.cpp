// Key names follow the layouts the X server is set to.

#include "WaitUntil.h"
#include "X11Test.h"

#include <Shortcut.h>
#include <XkbKeymap.h>

#include <QSignalSpy>

using namespace LocalKeyboardShortcuts;
using namespace Qt::Literals::StringLiterals;
using paneo::test::waitUntil;
using paneo::x11::XkbKeymap;

namespace {

class ServerKeymap : public paneo::test::X11Test
{
};

TEST_F(ServerKeymap, KeyNamesFollowTheServersLayouts)
{
    XkbKeymap *keymap = XkbKeymap::server();
    ASSERT_TRUE(keymap->isValid());
    QSignalSpy changes(keymap, &XkbKeymap::changed);

    ASSERT_EQ(bed->run(u"setxkbmap"_s, {u"-layout"_s, u"ru"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return Shortcut(Key::k, Qt::MetaModifier).description() == u"Super+Л"_s; }));

    ASSERT_EQ(bed->run(u"setxkbmap"_s, {u"-layout"_s, u"ru,us"_s}), 0);
    ASSERT_TRUE(waitUntil([&] { return Shortcut(Key::k, Qt::MetaModifier).description() == u"Super+K"_s; }));
    EXPECT_GE(changes.size(), 2);
    EXPECT_EQ(keymap->modifierMasks().super, 0x40);
}

} // namespace
