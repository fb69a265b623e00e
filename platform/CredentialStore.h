#pragma once

#include <QString>

// The user's protected store of secrets, holding the proxy password. Every call comes back within
// a bounded time, whatever state the store is in.
class CredentialStore
{
public:
    enum class Status
    {
        Found,
        NotFound,
        Unavailable
    };

    // The store's answers carry an error, empty when the store answered and otherwise why it could
    // not, as a line for the error log that never holds the secret.
    struct ReadResult
    {
        Status status = Status::NotFound;
        QString password;
        QString error; // set exactly when the status is Unavailable

        bool ok() const { return error.isEmpty(); }
    };

    struct WriteResult
    {
        QString error;

        bool ok() const { return error.isEmpty(); }
    };

    virtual ~CredentialStore() = default;

    virtual ReadResult readPassword() = 0;
    virtual WriteResult writePassword(const QString& password) = 0;
    // Removes the entry; an entry that is not there counts as removed.
    virtual WriteResult removePassword() = 0;
};
