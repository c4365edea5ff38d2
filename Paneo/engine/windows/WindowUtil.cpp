#include "windows/WindowUtil.h"

#include "desktop/TimeoutCache.h"

#include <x11/XClientWindow.h>
#include <x11/XConnection.h>

#include <QHash>

namespace paneo {

namespace {

using x11::ClientField;
using x11::ClientWindow;

struct CacheKey {
    std::optional<std::vector<quint32>> ids;
    quint32 option = 0;
    friend bool operator==(const CacheKey &, const CacheKey &) = default;
};

struct CacheKeyHash {
    size_t operator()(const CacheKey &key) const
    {
        size_t seed = qHash(key.option);
        seed = qHashMulti(seed, key.ids.has_value());
        if (key.ids)
            seed = qHashRange(key.ids->begin(), key.ids->end(), seed);
        return seed;
    }
};

using WindowListCache = TimeoutCache<CacheKey, QList<WindowInfo>, CacheKeyHash>;

WindowListCache &cache()
{
    static WindowListCache instance(100);
    return instance;
}

qint32 levelOf(const ClientWindow &client, const x11::Atoms &atoms)
{
    if (client.hasType(atoms.netWmWindowTypeDesktop))
        return WindowInfo::desktopLevel;
    if (client.hasType(atoms.netWmWindowTypeDock))
        return WindowInfo::dockLevel;
    if (client.hasType(atoms.netWmWindowTypeNotification))
        return WindowInfo::statusLevel;
    if (client.overrideRedirect || client.hasType(atoms.netWmWindowTypePopupMenu)
        || client.hasType(atoms.netWmWindowTypeDropdownMenu) || client.hasType(atoms.netWmWindowTypeMenu)
        || client.hasType(atoms.netWmWindowTypeTooltip))
        return WindowInfo::popUpMenuLevel;
    if (client.isModalTransient(atoms))
        return WindowInfo::modalPanelLevel;
    if (client.hasState(atoms.netWmStateAbove) || client.hasType(atoms.netWmWindowTypeUtility))
        return WindowInfo::floatingLevel;
    return WindowInfo::normalLevel;
}

std::optional<QString> text(const QByteArray &bytes)
{
    return bytes.isEmpty() ? std::nullopt : std::optional(QString::fromUtf8(bytes));
}

QList<WindowInfo> readWindows(const std::optional<std::vector<quint32>> &ids, quint32 option)
{
    x11::XConnection *connection = x11::XConnection::instance();
    if (!connection || !connection->isValid())
        return {};
    const x11::Atoms &atoms = connection->atoms();
    const auto root = x11::readRootWindow(connection, x11::RootField::Stacking | x11::RootField::CurrentDesktop);
    const std::vector<xcb_window_t> windows = ids ? std::vector<xcb_window_t>(ids->begin(), ids->end())
                                                  : root.frontToBack;
    const auto clients = x11::readClientWindows(connection, windows,
                                                ClientField::Geometry | ClientField::Type | ClientField::State
                                                    | ClientField::Transient | ClientField::Identity
                                                    | ClientField::Title | ClientField::Desktop);
    QList<WindowInfo> result;
    for (const ClientWindow &client : clients) {
        // A window destroyed while we read it has no frame to report.
        if (!client.exists)
            continue;
        WindowInfo info;
        info.id = client.id;
        info.level = levelOf(client, atoms);
        info.frame = client.frame;
        info.pid = qint32(client.pid.value_or(0));
        info.ownerName = text(client.className);
        info.name = client.title;
        info.isOnScreen = client.viewable && !client.hasState(atoms.netWmStateHidden)
            && client.isOnDesktop(root.currentDesktop);
        if (!ids) {
            if ((option & WindowUtil::optionOnScreenOnly) && !info.isOnScreen)
                continue;
            if ((option & WindowUtil::optionExcludeDesktopElements)
                && (client.hasType(atoms.netWmWindowTypeDock) || client.hasType(atoms.netWmWindowTypeDesktop)))
                continue;
        }
        result.push_back(info);
    }
    return result;
}

} // namespace

QList<WindowInfo> WindowUtil::windows(const std::optional<std::vector<quint32>> &ids, quint32 option)
{
    const CacheKey key{ids, option};
    if (auto cached = cache().value(key))
        return *cached;
    QList<WindowInfo> list = readWindows(ids, option);
    cache().setValue(list, key);
    return list;
}

} // namespace paneo
