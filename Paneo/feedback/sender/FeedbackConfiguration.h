#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QObject;

namespace paneo {

class ServiceSecrets;

// The feedback board account, from the settings domain (ServiceSettings) and
// the keychain.
// Key and token are secrets: they go into request queries only, never into a
// log line or on screen.
struct FeedbackConfiguration {
    QUrl api;
    QString key;
    QString token;
    QString username; // the board member who receives the cards

    bool isComplete() const;

    // Reads the four settings, key and token from the keychain
    // (ServiceSecrets), and calls back once unless context is gone; logs
    // which are missing (by name, never a value).
    static void read(ServiceSecrets &secrets, QObject *context,
                     std::function<void(const FeedbackConfiguration &configuration)> done);
};

} // namespace paneo
