// The name and picture the widget shows for the window it would place.

#include "window/TargetApplication.h"
#include "windows/AccessibilityElement.h"

#include <WaitUntil.h>
#include <X11Test.h>

#include <fstream>
#include <iterator>

using namespace paneo;
using namespace paneo::test;

namespace {

using TargetApplicationX11Test = X11Test;

// The test client has no desktop entry: it goes by the name its process gave itself.
TEST_F(TargetApplicationX11Test, AWindowWithoutADesktopEntryIsNamedByItsProcess)
{
    auto window = client({.geometry = QRect(50, 50, 300, 200)});
    ASSERT_TRUE(window);
    ASSERT_EQ(bed->run(u"xdotool"_qs, {u"windowactivate"_qs, u"--sync"_qs, QString::number(window->window())}), 0);
    AccessibilityElementPtr focused;
    ASSERT_TRUE(waitUntil([&] {
        focused = AccessibilityElement::focusedWindow();
        return focused && focused->windowID() == window->window();
    }));

    std::ifstream comm("/proc/" + std::to_string(window->pid()) + "/comm");
    const QString processName = QString::fromStdString(std::string(std::istreambuf_iterator<char>(comm), {})).trimmed();
    ASSERT_GT(processName.size(), 1);
    EXPECT_EQ(TargetApplication::of(*focused, qint32(window->pid()), 32).name, processName);
}

} // namespace
