#include "screens/ScreenDetection.h"

#include "EngineLog.h"
#include "screens/Screens.h"
#include "windows/AccessibilityElement.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

bool contains(const QRectF &outer, const QRectF &inner)
{
    return inner.left() >= outer.left() && inner.right() <= outer.right() && inner.top() >= outer.top()
        && inner.bottom() <= outer.bottom();
}

QString names(const QList<ScreenInfo> &screens)
{
    QStringList quoted;
    for (const ScreenInfo &screen : screens)
        quoted.append(u'"' + screen.localizedName + u'"');
    return u'[' + quoted.join(u", "_s) + u']';
}

} // namespace

std::optional<UsableScreens> ScreenDetection::usableScreens() const
{
    return usableScreens(Screens::all(), QRectF(0, 0, 0, 0));
}

std::optional<UsableScreens> ScreenDetection::usableScreens(const WindowFrame &windowFrame) const
{
    return usableScreens(Screens::all(), windowFrame);
}

std::optional<UsableScreens> ScreenDetection::usableScreens(const AccessibilityElement *window) const
{
    if (!window)
        return usableScreens();
    const QList<ScreenInfo> screens = Screens::all();
    // Fewer than two screens need no position.
    if (screens.size() < 2)
        return usableScreens(screens, std::nullopt);
    const auto frame = window->frame();
    if (!frame)
        return usableScreens(screens, std::nullopt);
    return usableScreens(screens, QRectF(*frame));
}

std::optional<UsableScreens> ScreenDetection::usableScreens(const QList<ScreenInfo> &screens,
                                                            const WindowFrame &windowFrame)
{
    if (screens.isEmpty())
        return std::nullopt;
    const ScreenInfo &primary = screens.first();
    if (screens.size() == 1)
        return UsableScreens{primary, AdjacentScreens{primary, primary}, primary.frame, 1};

    const QList<ScreenInfo> sorted = Screens::sorted(screens);
    // Each window action passes here: the names are joined only when the line is written.
    if (lcScreens().isDebugEnabled())
        Log::debug(lcScreens, u"Screens: "_s + names(sorted));

    UsableScreens result;
    result.numScreens = int(screens.size());
    if (const auto current = screen(sorted, windowFrame, primary)) {
        result.currentScreen = *current;
        result.adjacentScreens = adjacentScreens(sorted, current->frame);
    } else {
        result.currentScreen = primary;
        result.adjacentScreens = AdjacentScreens{primary, primary};
    }
    result.frameOfCurrentScreen = result.currentScreen.frame;
    return result;
}

std::optional<ScreenInfo> ScreenDetection::screen(const QList<ScreenInfo> &sortedScreens,
                                                  const WindowFrame &windowFrame,
                                                  const std::optional<ScreenInfo> &mainScreen)
{
    std::optional<ScreenInfo> best = mainScreen;
    if (!windowFrame)
        return best;
    const qreal area = windowFrame->width() * windowFrame->height();
    qreal bestShare = 0;
    for (const ScreenInfo &candidate : sortedScreens) {
        const QRectF frame = candidate.frame;
        if (contains(frame, *windowFrame))
            return candidate;
        const QRectF overlap = frame.intersected(*windowFrame);
        const qreal share = area > 0 && !overlap.isEmpty() ? overlap.width() * overlap.height() / area : 0;
        if (share > bestShare) {
            best = candidate;
            bestShare = share;
        }
    }
    return best;
}

std::optional<AdjacentScreens> ScreenDetection::adjacentScreens(const QList<ScreenInfo> &sortedScreens,
                                                                const QRect &frame)
{
    const qsizetype count = sortedScreens.size();
    if (count < 2)
        return std::nullopt;
    if (count == 2) {
        if (sortedScreens[0].frame != frame)
            return AdjacentScreens{sortedScreens[0], sortedScreens[0]};
        if (sortedScreens[1].frame != frame)
            return AdjacentScreens{sortedScreens[1], sortedScreens[1]};
        return std::nullopt;
    }
    for (qsizetype i = 0; i < count; ++i) {
        if (sortedScreens[i].frame != frame)
            continue;
        return AdjacentScreens{sortedScreens[(i + count - 1) % count], sortedScreens[(i + 1) % count]};
    }
    return std::nullopt;
}

} // namespace paneo
