#include "sender/FeedbackConfiguration.h"

#include "FeedbackLog.h"

#include "config/ServiceSettings.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

bool FeedbackConfiguration::isComplete() const
{
    return !api.isEmpty() && !key.isEmpty() && !token.isEmpty() && !username.isEmpty();
}

FeedbackConfiguration FeedbackConfiguration::fromSettings()
{
    FeedbackConfiguration configuration;
    configuration.api = ServiceSettings::endpoint(ServiceSettings::trelloApiUrl, u"Feedback"_s);
    configuration.key = ServiceSettings::value(ServiceSettings::trelloKey);
    configuration.token = ServiceSettings::value(ServiceSettings::trelloToken);
    configuration.username = ServiceSettings::value(ServiceSettings::trelloMember);

    QStringList missing;
    if (configuration.key.isEmpty())
        missing.append(QString::fromLatin1(ServiceSettings::trelloKey));
    if (configuration.token.isEmpty())
        missing.append(QString::fromLatin1(ServiceSettings::trelloToken));
    if (configuration.username.isEmpty())
        missing.append(QString::fromLatin1(ServiceSettings::trelloMember));
    if (!missing.isEmpty())
        Log::error(lcFeedback, u"Feedback is off: no "_s + missing.join(u", "_s) + u" is configured"_s);
    return configuration;
}

} // namespace paneo
