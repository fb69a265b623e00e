#pragma once

#include <functional>
#include <QString>

class QObject;

// The user's protected store of secrets, holding the proxy password. Each call answers through the
// function it is given, exactly once and within a bounded time whatever state the store is in: within
// the call when the store knows at once, otherwise later from the event loop, so that the user
// interface goes on meanwhile. Answers come in the order the calls were made. No answer comes once
// the context object is gone.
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

    using ReadAnswer = std::function<void(const ReadResult&)>;
    using WriteAnswer = std::function<void(const WriteResult&)>;

    virtual ~CredentialStore() = default;

    virtual void readPassword(QObject* context, ReadAnswer answer) = 0;
    virtual void writePassword(const QString& password, QObject* context, WriteAnswer answer) = 0;
    // Removes the entry; an entry that is not there counts as removed.
    virtual void removePassword(QObject* context, WriteAnswer answer) = 0;
};
