#include "LabelColor.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace TrelloKit {

namespace {

const QStringList &names()
{
    static const QStringList list = [] {
        const QStringList base{u"green"_s, u"yellow"_s, u"orange"_s, u"red"_s, u"purple"_s,
                               u"blue"_s,  u"sky"_s,    u"lime"_s,   u"pink"_s, u"black"_s};
        QStringList all = base;
        for (const QString &name : base)
            all.append(name + u"_dark"_s);
        for (const QString &name : base)
            all.append(name + u"_light"_s);
        return all;
    }();
    return list;
}

} // namespace

std::optional<LabelColor> LabelColor::fromRawValue(const QString &rawValue)
{
    const qsizetype index = names().indexOf(rawValue);
    if (index < 0)
        return std::nullopt;
    return LabelColor(Value(index));
}

QString LabelColor::rawValue() const
{
    return names().at(m_value);
}

} // namespace TrelloKit
