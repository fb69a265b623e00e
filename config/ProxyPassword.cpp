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

PasswordSave saveProxyPassword(CredentialStore& store, const QString& password)
{
    const CredentialStore::WriteResult written = store.writePassword(password);
    if (written.ok())
        return {};
    return {QStringLiteral(
                "Proxy password could not be saved in the credential store; it is kept for this run only: ") +
            written.error};
}

} // namespace ProxyPassword
