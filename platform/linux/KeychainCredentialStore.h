#pragma once

#include "platform/CredentialStore.h"

#include <chrono>

// The proxy password in the Secret Service (gnome-keyring, KWallet's bridge, KeePassXC...)
// through QtKeychain, under the service "Tavelin" and the key "Proxypassword". Never falls back to
// a file in the clear.
//
// Each call answers from the event loop once its job has finished, or after the time limit when it has
// not: a locked keyring with a display asks the user to unlock it and would otherwise keep the program
// waiting for ever. Needs a running QCoreApplication.
class KeychainCredentialStore final : public CredentialStore
{
public:
    explicit KeychainCredentialStore(std::chrono::milliseconds timeLimit = std::chrono::milliseconds(5000));

    void readPassword(QObject* context, ReadAnswer answer) override;
    void writePassword(const QString& password, QObject* context, WriteAnswer answer) override;
    void removePassword(QObject* context, WriteAnswer answer) override;

private:
    std::chrono::milliseconds m_timeLimit;
};
