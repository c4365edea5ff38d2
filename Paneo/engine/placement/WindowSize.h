#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

namespace paneo {

// The predefined sizes, named after common screen resolutions. The group
// headings (_4k, _5k, _8k, uwQHD) only name the entries after them: their
// size is 0 x 0 and they are never applied.
class WindowSize
{
public:
    enum Case {
        sd,
        hd720p,
        fhd,
        qhd1440,
        _4k,
        _4kDCI,
        _4kUHD,
        _5k,
        _5kUHD,
        _5kDCI,
        _8k,
        _8kUHD,
        _8kDCI,
        uwQHD,
        uwQHD3440,
        uw4K,
    };

    constexpr WindowSize(Case value) : m_case(value) {}
    constexpr Case value() const { return m_case; }

    QString title() const;
    // Pixels, applied to the window's frame as they stand.
    QSizeF size() const;
    // "FHD 1080p: 1920 • 1080"; a group heading shows its title alone.
    QString menuTitle() const;
    bool isGroupHeading() const;

    // Every case in table order.
    static QList<WindowSize> allCases();

    friend constexpr bool operator==(WindowSize, WindowSize) = default;

private:
    Case m_case;
};

inline size_t qHash(WindowSize size, size_t seed = 0)
{
    return ::qHash(int(size.value()), seed);
}

} // namespace paneo
