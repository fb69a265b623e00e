#pragma once

#include "platform/CredentialStore.h"

#include <chrono>

// The proxy password in the Secret Service (gnome-keyring, KWallet's bridge, KeePassXC...)
// through QtKeychain, under the service "Tavelin" and the key "Proxypassword". Never falls back to
// a file in the clear.
//
// Each call waits for its job in a local event loop, so the user interface stays alive, and gives
// up after the time limit: a locked keyring with a display asks the user to unlock it and would
// otherwise keep the program waiting for ever. Needs a running QCoreApplication.
class KeychainCredentialStore final : public CredentialStore
{
public:
    explicit KeychainCredentialStore(std::chrono::milliseconds timeLimit = std::chrono::milliseconds(5000));

    ReadResult readPassword() override;
    WriteResult writePassword(const QString& password) override;
    WriteResult removePassword() override;

private:
    std::chrono::milliseconds m_timeLimit;
};
