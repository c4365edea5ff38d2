#pragma once

#include <QHash>
#include <QObject>
#include <QStringList>

#include <functional>

namespace paneo {

// The credentials of the web services (the analytics secret, the feedback
// board's key and token). One the user supplies lives in the keychain (the
// Secret Service, never a plain-text fallback): service
// "com.tallowmereapps.paneo", account the setting's key, such as
// "services/trelloToken". Without one there, the deployment default of
// services.conf holds. One still in the user's settings file, where earlier
// versions asked for it, is used and moved to the keychain; it leaves the
// file once the keychain keeps it. No value is ever logged. A keychain job
// must not outlive its owner: the shared object lives for the whole run.
class ServiceSecrets : public QObject
{
    Q_OBJECT

public:
    static constexpr auto keychainService = "com.tallowmereapps.paneo";
    using Values = QHash<QString, QString>; // by setting key

    static ServiceSecrets *shared();
    explicit ServiceSecrets(QString service = QString::fromLatin1(keychainService), int timeoutMs = 5000,
                            QObject *parent = nullptr);

    // The setting keys that hold secrets.
    static QStringList keys();

    // Calls back once on the main thread, unless context is gone, with the
    // value of each key (empty when none is set). A keychain that cannot be
    // read or does not answer in time counts as holding none, with one log line.
    void read(const QStringList &keys, QObject *context, std::function<void(const Values &values)> done);

    // Moves every credential found in the user's settings file to the keychain.
    void moveFromSettingsFile();

Q_SIGNALS:
    // A move has ended: the credential left the file for the keychain, or it stays.
    void moveFinished(const QString &key, bool moved);

private:
    void readKeychain(const QString &key, std::function<void(const QString &value)> done);
    void moveToKeychain(const QString &key, const QString &value);

    const QString m_service;
    const int m_timeoutMs;
};

} // namespace paneo
