#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

namespace paneo {

// The random installation identifier kept in the user's keychain (Secret
// Service) under "com.tallowmereapps.paneo.uniqueIdentifier". Keychain calls
// are asynchronous and time out; once known, the identifier stays the same for
// the whole run even when the keychain cannot keep it. It is never written
// anywhere in the clear.
class InstallationIdentifier : public QObject
{
    Q_OBJECT

public:
    static constexpr auto keychainKey = "com.tallowmereapps.paneo.uniqueIdentifier";

    static InstallationIdentifier *shared();
    explicit InstallationIdentifier(QString service = QStringLiteral("com.tallowmereapps.paneo"),
                                    int timeoutMs = 5000, QObject *parent = nullptr);

    // Calls back once on the main thread with the identifier, unless context is gone.
    void installationIdentifier(QObject *context, std::function<void(const QString &)> callback);

private:
    void read();
    void resolve(const QString &identifier);
    void write(const QString &identifier);

    const QString m_service;
    const int m_timeoutMs;
    QString m_identifier;
    bool m_reading = false;
    QList<QPair<QPointer<QObject>, std::function<void(const QString &)>>> m_waiting;
};

} // namespace paneo
