/*
 * A Qt plugin that offers the KeychainBackend interface, and whose read and write forward to
 * QtKeychain jobs tied to the caller's context.
 */
#pragma once

#include "services/Keychain.h"

#include <QObject>

namespace paneo {

class KeychainPlugin : public QObject, public KeychainBackend
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PaneoKeychainBackend_iid)
    Q_INTERFACES(paneo::KeychainBackend)

public:
    void read(const QString &service, const QString &key, QObject *context, keychain::Done done) override;
    void write(const QString &service, const QString &key, const QString &text, QObject *context,
               keychain::Done done) override;
};

} // namespace paneo
