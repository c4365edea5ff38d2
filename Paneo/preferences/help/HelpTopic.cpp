#include "help/HelpTopic.h"

using namespace Qt::Literals::StringLiterals;

namespace paneo {

QString tutorialIdentifier(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::assigningShortcuts:
        return u"assigningShortcuts"_s;
    case HelpTopic::basicActions:
        return u"basicActions"_s;
    case HelpTopic::createCustomLayouts:
        return u"createCustomLayouts"_s;
    case HelpTopic::distanceBetweenWindows:
        return u"distanceBetweenWindows"_s;
    case HelpTopic::layoutExport:
        return u"layoutExport"_s;
    case HelpTopic::importLayouts:
        return u"importLayouts"_s;
    case HelpTopic::windowUnderTheMouse:
        return u"windowUnderTheMouse"_s;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace paneo
