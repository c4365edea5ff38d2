// Panel struts and the work area, as any client may publish them: read as
// 32-bit cardinals (the root size first, then the work area, then a strut),
// they never leave a monitor's usable area outside the monitor.

#include "FuzzCheck.h"

#include <x11/XPanels.h>

#include <cstring>
#include <vector>

using namespace paneo::x11;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<uint32_t> values(size / sizeof(uint32_t));
    if (!values.empty())
        std::memcpy(values.data(), data, values.size() * sizeof(uint32_t));
    if (values.size() < 2)
        return 0;
    // The root's size comes from the server as 16-bit numbers.
    const QSize root(int(values[0] & 0xffff), int(values[0] >> 16));
    const size_t workAreaEnd = std::min<size_t>(values.size(), 5);
    const std::vector<uint32_t> workArea(values.begin() + 1, values.begin() + workAreaEnd);
    const QList<uint32_t> strut(values.begin() + workAreaEnd, values.end());

    XPanelState state;
    state.rootSize = root;
    state.workArea = XPanels::workArea(workArea, 0, root);
    if (state.workArea)
        PANEO_FUZZ_CHECK(QRect(QPoint(0, 0), root).contains(*state.workArea));
    const QList<XStrut> struts = XPanels::struts(strut, root);
    if (!struts.isEmpty())
        state.panels.append({1, struts});

    for (const QRect &monitor : {QRect(QPoint(0, 0), root), QRect(0, 0, 1280, 800), QRect(-100, 20, 640, 480)}) {
        if (monitor.isEmpty())
            continue;
        const QRect visible = XPanels::visibleFrame(monitor, state);
        PANEO_FUZZ_CHECK(monitor.contains(visible));
        PANEO_FUZZ_CHECK(!visible.isEmpty());
    }
    return 0;
}
