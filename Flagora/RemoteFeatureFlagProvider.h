#pragma once

#include <QHash>
#include <QString>
#include <functional>

// A remote source of default states. A provider that cannot deliver values
// never calls the completion.
class RemoteFeatureFlagProvider
{
public:
    using Values = QHash<QString, bool>;
    using Completion = std::function<void(const Values &)>;

    virtual ~RemoteFeatureFlagProvider() = default;
    virtual void remoteValues(Completion completion) = 0;
};
