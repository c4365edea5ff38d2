#include "placement/WindowSize.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

namespace {

constexpr int caseCount = WindowSize::uw4K + 1;

constexpr std::array<double, caseCount> widths{640, 1280, 1920, 2560, 0, 4096, 3840, 0,
                                               5120, 5120, 0, 7680, 8192, 0, 3440, 5120};
constexpr std::array<double, caseCount> heights{480, 720, 1080, 1440, 0, 2160, 2160, 0,
                                                2880, 2700, 0, 4320, 4320, 0, 1440, 2160};

} // namespace

QString WindowSize::title() const
{
    switch (m_case) {
    case sd: return u"SD 480p"_s;
    case hd720p: return u"HD 720p"_s;
    case fhd: return u"FHD 1080p"_s;
    case qhd1440: return u"QHD 1440p"_s;
    case _4k: return u"4K"_s;
    case _4kDCI: return u"4K DCI"_s;
    case _4kUHD: return u"4K UHD"_s;
    case _5k: return u"5K"_s;
    case _5kUHD: return u"5K UHD"_s;
    case _5kDCI: return u"5K DCI"_s;
    case _8k: return u"8K"_s;
    case _8kUHD: return u"8K UHD"_s;
    case _8kDCI: return u"8K DCI"_s;
    case uwQHD: return u"UW-QHD"_s;
    case uwQHD3440: return u"UW-QHD 3440p"_s;
    case uw4K: return u"UW-4K"_s;
    }
    Q_UNREACHABLE();
}

QSizeF WindowSize::size() const
{
    return {widths[m_case], heights[m_case]};
}

bool WindowSize::isGroupHeading() const
{
    return m_case == _4k || m_case == _5k || m_case == _8k || m_case == uwQHD;
}

QString WindowSize::menuTitle() const
{
    if (isGroupHeading())
        return title();
    const QSizeF pixels = size();
    return title() + u": " + QString::number(qint64(pixels.width())) + u" \u2022 "
        + QString::number(qint64(pixels.height()));
}

QList<WindowSize> WindowSize::allCases()
{
    QList<WindowSize> cases;
    cases.reserve(caseCount);
    for (int i = 0; i < caseCount; ++i)
        cases.append(WindowSize(Case(i)));
    return cases;
}

} // namespace paneo
