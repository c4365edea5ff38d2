#pragma once

#include <QSet>
#include <QString>

namespace paneo {

// The update channel the user chose; stored as its integer value.
enum class UpdateChannel {
    defaultChannel = 0,
    beta = 1,
};

// The channels the updater may offer besides its default one.
inline QSet<QString> allowedChannels(UpdateChannel channel)
{
    if (channel == UpdateChannel::beta)
        return {QStringLiteral("beta")};
    return {};
}

} // namespace paneo
