#include "X11Test.h"

#include "WaitUntil.h"
#include "WindowManagerSync.h"

#include <x11/XReply.h>

#include <QWidget>

namespace paneo::test {

namespace {
int s_argc = 1;
char s_name[] = "paneo-x11-test";
char *s_argv[] = {s_name, nullptr};
} // namespace

void X11Test::SetUp()
{
    bed = std::make_unique<XTestBed>(bedOptions());
    ASSERT_TRUE(bed->isRunning()) << "the X test bed did not start";
    qputenv("QT_QPA_PLATFORM", "xcb");
    app = std::make_unique<QApplication>(s_argc, s_argv);
    QApplication::setQuitOnLastWindowClosed(false);
}

std::unique_ptr<TestClient> X11Test::client(const TestClientOptions &options)
{
    auto started = bed->startClient(options);
    EXPECT_TRUE(started) << "the test client did not start: "
                         << options.arguments().join(u' ').toStdString();
    return started;
}

void X11Test::pressKeys(const QList<uint32_t> &keysyms)
{
    QList<uint8_t> codes;
    for (const uint32_t keysym : keysyms)
        codes << bed->keycodeForKeysym(keysym);
    for (const uint8_t code : std::as_const(codes))
        bed->pressKey(code);
    for (auto it = codes.crbegin(); it != codes.crend(); ++it)
        bed->releaseKey(*it);
    bed->sync();
}

bool X11Test::showFocused(QWidget &widget)
{
    widget.show();
    const auto window = xcb_window_t(widget.winId());
    const auto hasInputFocus = [&] {
        const x11::PendingReply<xcb_get_input_focus_reply> focus{bed->connection(),
                                                                 xcb_get_input_focus(bed->connection())};
        return focus && focus->focus == window;
    };
    // A window manager may pass on a request to activate that comes while it
    // is still mapping the window, so the request is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        widget.activateWindow();
        if (!waitUntil([&] { return widget.isActiveWindow(); }, 2000))
            continue;
        if (bed->hasWindowManager() && !WindowManagerSync(x11::XConnection::instance()).sync())
            continue;
        if (waitUntil(hasInputFocus, 2000))
            return true;
    }
    return false;
}

QString X11Test::xdotool(const QStringList &arguments)
{
    QByteArray output;
    return bed->run(QStringLiteral("xdotool"), arguments, &output) == 0 ? QString::fromUtf8(output).trimmed() : QString();
}

void X11Test::TearDown()
{
    app.reset();
    bed.reset();
}

} // namespace paneo::test
