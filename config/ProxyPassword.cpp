#include "config/ProxyPassword.h"

#include "config/LegacyPassword.h"

namespace ProxyPassword {

PasswordLoad loadProxyPassword(CredentialStore& store, const QByteArray& legacyValue)
{
    const CredentialStore::ReadResult result = store.readPassword();
    PasswordLoad load;
    switch (result.status) {
    case CredentialStore::Status::Found:
        load.password = result.password;
        return load;
    case CredentialStore::Status::Unavailable:
        load.error =
            QStringLiteral("Proxy password could not be read from the credential store: ") + result.error;
        break;
    case CredentialStore::Status::NotFound:
        break;
    }
    if (!legacyValue.isEmpty())
        load.password = LegacyPassword::unscramble(legacyValue);
    return load;
}

QString storeProxyPassword(CredentialStore& store, const QString& password)
{
    const QString error = store.writePassword(password);
    if (error.isEmpty())
        return {};
    return QStringLiteral(
               "Proxy password could not be saved in the credential store; it is kept for this run only: ") +
           error;
}

} // namespace ProxyPassword
