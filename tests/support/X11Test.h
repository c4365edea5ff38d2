#pragma once

#include "XTestBed.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace paneo::test {

// Fixture for x11 tests: a private X server (and openbox) per test, then a
// QApplication on it. Override bedOptions() to choose monitors or start
// without a window manager.
class X11Test : public testing::Test
{
protected:
    virtual XTestBed::Options bedOptions() const { return {}; }

    void SetUp() override;
    void TearDown() override;

    // A test client made as the options say, managed by the window manager when
    // it is one the manager takes. Null, with a failed expectation, when it did not start.
    std::unique_ptr<TestClient> client(const TestClientOptions &options = {});
    // The window manager's frame around a client (XTestBed::frameGeometry).
    QRect frame(xcb_window_t window) const { return bed->frameGeometry(window); }
    // Presses the keys (keysyms) in order through XTest, releases them in
    // reverse order, and syncs: {XK_Control_L, XK_Alt_L, XK_j} is a chord.
    void pressKeys(const QList<uint32_t> &keysyms);
    // Shows the widget's window and waits until both Qt and the X server see it
    // focused: Qt calls a window active when the window manager says so, which
    // can come before the server's input focus moves, and keys typed through
    // XTest go where the server's focus is. False when it never got there.
    [[nodiscard]] bool showFocused(QWidget &widget);
    // xdotool's trimmed output on the bed's display; empty when it fails.
    QString xdotool(const QStringList &arguments);

    std::unique_ptr<XTestBed> bed;
    std::unique_ptr<QApplication> app;
};

} // namespace paneo::test
