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

    struct ReadResult
    {
        Status status = Status::NotFound;
        QString password;
        QString error; // why the store could not answer, for the error log; never holds the secret
    };

    virtual ~CredentialStore() = default;

    virtual ReadResult readPassword() = 0;
    // Empty string when stored, otherwise why not (for the error log).
    virtual QString writePassword(const QString& password) = 0;
};
