#include "FeatureContainerError.h"

using namespace Qt::Literals::StringLiterals;

QString FeatureContainerError::description() const
{
    switch (m_kind) {
    case Kind::FeatureAlreadyExists:
        return u"A feature with "_s + m_key + u" is already added to the container."_s;
    case Kind::NoFeatureFound:
        return u"A feature with "_s + m_key + u" could not be found."_s;
    case Kind::FeatureKeyIsEmpty:
        return u"A feature key can not be empty."_s;
    }
    Q_UNREACHABLE();
    return {};
}
