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
        load.fromStore = true;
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

PasswordLoad Keeper::load(bool proxyUsed, const QByteArray& legacyValue)
{
    m_legacyValue = legacyValue;
    return proxyUsed ? read() : PasswordLoad{};
}

std::optional<PasswordLoad> Keeper::loadForPage()
{
    if (m_read) {
        return std::nullopt;
    }
    return read();
}

PasswordLoad Keeper::read()
{
    const PasswordLoad load = loadProxyPassword(m_store, m_legacyValue);
    m_read = true;
    m_storeHoldsEntry = load.fromStore;
    return load;
}

PasswordSave Keeper::keep(const QString& password)
{
    if (!password.isEmpty()) {
        const PasswordSave saved = saveProxyPassword(m_store, password);
        m_storeHoldsEntry = m_storeHoldsEntry || saved.ok();
        return saved;
    }
    if (!m_storeHoldsEntry) {
        return {};
    }
    const CredentialStore::WriteResult removed = m_store.removePassword();
    if (!removed.ok()) {
        return {QStringLiteral("Proxy password could not be removed from the credential store: ") +
                removed.error};
    }
    m_storeHoldsEntry = false;
    return {};
}

} // namespace ProxyPassword
