/*
 * Turns credential-store answers into load and save results, and lets Keeper order reads, writes
 * and removals over one run. Keeper shares two flags among its operations. m_read records that a
 * read was asked, so the page reads at most once. m_storeHoldsEntry records whether the store is
 * known to hold the entry, so keep() removes only an entry it knows of.
 */
#include "config/ProxyPassword.h"

#include "config/LegacyPassword.h"

namespace ProxyPassword {

PasswordLoad passwordLoad(const CredentialStore::ReadResult& answer, const QByteArray& legacyValue)
{
    PasswordLoad load;
    // Found returns at once and ignores the legacy value. Unavailable records the error and still
    // falls back to the legacy value. NotFound falls back to it silently.
    switch (answer.status) {
    case CredentialStore::Status::Found:
        load.password = answer.password;
        load.fromStore = true;
        return load;
    case CredentialStore::Status::Unavailable:
        load.error =
            QStringLiteral("Proxy password could not be read from the credential store: ") + answer.error;
        break;
    case CredentialStore::Status::NotFound:
        break;
    }
    // With no legacy value, the password stays empty.
    if (!legacyValue.isEmpty())
        load.password = LegacyPassword::unscramble(legacyValue);
    return load;
}

PasswordSave passwordSave(const CredentialStore::WriteResult& answer)
{
    if (answer.ok())
        return {};
    return {QStringLiteral(
                "Proxy password could not be saved in the credential store; it is kept for this run only: ") +
            answer.error};
}

void Keeper::load(bool proxyUsed, const QByteArray& legacyValue, QObject* context, LoadAnswer answer)
{
    // The value is kept before the early return, so a later loadForPage can fall back to it.
    m_legacyValue = legacyValue;
    if (!proxyUsed) {
        answer({});
        return;
    }
    read(context, std::move(answer));
}

void Keeper::loadForPage(QObject* context, LoadAnswer answer)
{
    // Returns without ever calling answer.
    if (m_read) {
        return;
    }
    read(context, std::move(answer));
}

void Keeper::read(QObject* context, LoadAnswer answer)
{
    // Counted as read from the asking on: a second showing of the page while the store has not
    // answered yet must not ask again.
    m_read = true;
    m_store.readPassword(context,
                         [this, answer = std::move(answer)](const CredentialStore::ReadResult& read) {
                             const PasswordLoad load = passwordLoad(read, m_legacyValue);
                             // A NotFound or Unavailable answer clears the flag, since fromStore
                             // is false for both.
                             m_storeHoldsEntry = load.fromStore;
                             answer(load);
                         });
}

void Keeper::keep(const QString& password, QObject* context, SaveAnswer answer)
{
    if (!password.isEmpty()) {
        m_store.writePassword(
            password, context,
            [this, answer = std::move(answer)](const CredentialStore::WriteResult& written) {
                const PasswordSave saved = passwordSave(written);
                // A failed write leaves a flag set by an earlier success unchanged.
                m_storeHoldsEntry = m_storeHoldsEntry || saved.ok();
                answer(saved);
            });
        return;
    }
    // An empty password with no known entry answers at once and leaves the store untouched.
    if (!m_storeHoldsEntry) {
        answer({});
        return;
    }
    m_store.removePassword(
        context, [this, answer = std::move(answer)](const CredentialStore::WriteResult& removed) {
            if (!removed.ok()) {
                answer({QStringLiteral("Proxy password could not be removed from the credential store: ") +
                        removed.error});
                return;
            }
            // Cleared only on success, so after a failed removal the next empty keep() tries
            // again.
            m_storeHoldsEntry = false;
            answer({});
        });
}

} // namespace ProxyPassword
