#include "sender/FeedbackConfiguration.h"

#include "FeedbackLog.h"

#include "config/ServiceSettings.h"
#include "services/ServiceSecrets.h"

#include <QStringList>

using namespace Qt::Literals::StringLiterals;

namespace paneo {

bool FeedbackConfiguration::isComplete() const
{
    return !api.isEmpty() && !key.isEmpty() && !token.isEmpty() && !username.isEmpty();
}

void FeedbackConfiguration::read(ServiceSecrets &secrets, QObject *context,
                                 std::function<void(const FeedbackConfiguration &configuration)> done)
{
    const QString keyName = QString::fromLatin1(ServiceSettings::trelloKey);
    const QString tokenName = QString::fromLatin1(ServiceSettings::trelloToken);
    secrets.read({keyName, tokenName}, context, [keyName, tokenName, done](const ServiceSecrets::Values &values) {
        FeedbackConfiguration configuration;
        configuration.api = ServiceSettings::endpoint(ServiceSettings::trelloApiUrl, u"Feedback"_s);
        configuration.key = values.value(keyName);
        configuration.token = values.value(tokenName);
        configuration.username = ServiceSettings::value(ServiceSettings::trelloMember);

        QStringList missing;
        if (configuration.key.isEmpty())
            missing.append(keyName);
        if (configuration.token.isEmpty())
            missing.append(tokenName);
        if (configuration.username.isEmpty())
            missing.append(QString::fromLatin1(ServiceSettings::trelloMember));
        if (!missing.isEmpty())
            Log::error(lcFeedback, u"Feedback is off: no "_s + missing.join(u", "_s) + u" is configured"_s);
        done(configuration);
    });
}

} // namespace paneo
