#pragma once

#include "platform/CredentialStore.h"

#include <functional>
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

// The password from the store's answer. When the store holds none, the scrambled value that older
// versions left in the settings file (legacyValue, empty when none) is unscrambled and used. When the
// store does not answer, the old value is used too, and the error says so.
PasswordLoad passwordLoad(const CredentialStore::ReadResult& answer, const QByteArray& legacyValue);

// The store's answer to storing the password. When the store refuses, the password lives in memory
// for this run only, and the error says so.
PasswordSave passwordSave(const CredentialStore::WriteResult& answer);

// Keeps the proxy password in the store for the program's run. The store is read only when the
// password is needed (the proxy is used, or the Proxy Setup page shows it) and written only when there
// is something to keep or to remove: every touch of a store that does not exist yet may make the
// desktop ask the user to create one, and a desktop without a keyring must not be asked at start.
// Each operation answers as the store does (see CredentialStore), no answer coming once the context
// object is gone.
class Keeper
{
public:
    using LoadAnswer = std::function<void(const PasswordLoad&)>;
    using SaveAnswer = std::function<void(const PasswordSave&)>;

    explicit Keeper(CredentialStore& store) : m_store(store) {}

    // Start-up. A proxy that is not used needs no password: nothing is read, the answer is empty and
    // comes at once, and the scrambled value of older versions (legacyValue, empty when none) is kept
    // for a later read.
    void load(bool proxyUsed, const QByteArray& legacyValue, QObject* context, LoadAnswer answer);
    // The Proxy Setup page shows: the password as load() finds it, read once a run. No answer when it
    // was read before, since the page's box holds it from then on.
    void loadForPage(QObject* context, LoadAnswer answer);
    // Apply Proxy Settings, whether the proxy is used or not: a password kept for a later use of the
    // proxy stays stored. The password (as it goes into the in-memory settings) is stored when it is
    // not empty; an empty one removes an entry this run knows of.
    void keep(const QString& password, QObject* context, SaveAnswer answer);

private:
    void read(QObject* context, LoadAnswer answer);

    CredentialStore& m_store;
    QByteArray m_legacyValue;
    bool m_read = false;
    bool m_storeHoldsEntry = false;
};

} // namespace ProxyPassword
