#pragma once

#include "platform/CredentialStore.h"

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

// Keeps the proxy password in the store for the program's run. The store is touched only when there
// is something to read (the proxy is used), to keep (a password for a used proxy) or to remove (an
// entry this run knows of): every touch of a store that does not exist yet may make the desktop ask
// the user to create one.
class Keeper
{
public:
    explicit Keeper(CredentialStore& store) : m_store(store) {}

    // Start-up. A proxy that is not used needs no password: nothing is read.
    PasswordLoad load(bool proxyUsed, const QByteArray& legacyValue);
    // Apply Proxy Settings. The password (as it goes into the in-memory settings) is stored when the
    // proxy is used and the password is not empty; otherwise an entry this run knows of is removed.
    PasswordSave keep(bool proxyUsed, const QString& password);

private:
    CredentialStore& m_store;
    bool m_storeHoldsEntry = false;
};

} // namespace ProxyPassword
