#pragma once

#include "platform/CredentialStore.h"

#include <QString>

// The proxy password in the Windows Credential Manager, as a generic credential of the current user
// named "Tavelin/Proxypassword". Kept only there, never in a file. The calls answer at once: the
// Credential Manager is part of the user's session and never asks to be unlocked.
class CredentialManagerStore final : public CredentialStore
{
public:
    explicit CredentialManagerStore(QString targetName = QStringLiteral("Tavelin/Proxypassword"));

    ReadResult readPassword() override;
    WriteResult writePassword(const QString& password) override;
    WriteResult removePassword() override;

private:
    QString m_targetName;
};
