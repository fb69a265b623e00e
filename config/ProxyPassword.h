#pragma once

#include "platform/CredentialStore.h"

#include <optional>
#include <QByteArray>
#include <QString>

// Where the proxy password comes from at start-up and where Apply Proxy Settings puts it. The
// password lives in the user's credential store; it is never written to the settings file and
// never appears in an error text.
namespace ProxyPassword {

struct PasswordLoad
{
    QString password;
    bool fromStore = false; // the store held the program's entry
    QString error;          // a line for the error log, empty when all went well

    bool ok() const { return error.isEmpty(); }
};

struct PasswordSave
{
    QString error; // a line for the error log, empty when stored

    bool ok() const { return error.isEmpty(); }
};

// The password from the store. When the store holds none, the scrambled value that older
// versions left in the settings file (legacyValue, empty when none) is unscrambled and used.
// When the store does not answer, the old value is used too, and the error says so.
PasswordLoad loadProxyPassword(CredentialStore& store, const QByteArray& legacyValue);

// Puts the password (already as it goes into the in-memory settings) into the store. When the
// store refuses, the password lives in memory for this run only, and the error says so.
PasswordSave saveProxyPassword(CredentialStore& store, const QString& password);

// Keeps the proxy password in the store for the program's run. The store is read only when the
// password is needed (the proxy is used, or the Proxy Setup page shows it) and written only when there
// is something to keep or to remove: every touch of a store that does not exist yet may make the
// desktop ask the user to create one, and a desktop without a keyring must not be asked at start.
class Keeper
{
public:
    explicit Keeper(CredentialStore& store) : m_store(store) {}

    // Start-up. A proxy that is not used needs no password: nothing is read, and the scrambled value
    // of older versions (legacyValue, empty when none) is kept for a later read.
    PasswordLoad load(bool proxyUsed, const QByteArray& legacyValue);
    // The Proxy Setup page shows: the password as load() finds it, read once a run. Empty when it was
    // read before, since the page's box holds it from then on.
    std::optional<PasswordLoad> loadForPage();
    // Apply Proxy Settings, whether the proxy is used or not: a password kept for a later use of the
    // proxy stays stored. The password (as it goes into the in-memory settings) is stored when it is
    // not empty; an empty one removes an entry this run knows of.
    PasswordSave keep(const QString& password);

private:
    PasswordLoad read();

    CredentialStore& m_store;
    QByteArray m_legacyValue;
    bool m_read = false;
    bool m_storeHoldsEntry = false;
};

} // namespace ProxyPassword
