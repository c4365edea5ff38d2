#include "onboarding/Competitor.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

QList<Competitor> Competitor::all()
{
    QList<Competitor> competitors = {
        {u"com.knollsoft.Rectangle"_s, u"Rectangle"_s, u"Rectangle-shortucts"_s},
        {u"com.crowdcafe.windowmagnet"_s, u"Magnet"_s, u"Magnet-shortcuts"_s},
    };
    std::stable_sort(competitors.begin(), competitors.end(),
                     [](const Competitor &a, const Competitor &b) { return a.name < b.name; });
    return competitors;
}

QString Competitor::description() const
{
    return u"Competitor(id: %1, name: %2, fileName: %3)"_s.arg(id, name, fileName);
}

} // namespace paneo
