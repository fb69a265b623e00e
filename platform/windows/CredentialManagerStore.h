#pragma once

#include "platform/CredentialStore.h"

#include <QString>

// The proxy password in the Windows Credential Manager, as a generic credential of the current user
// named "Tavelin/Proxypassword". Kept only there, never in a file. The calls answer at once: the
// Credential Manager is part of the user's session and never asks to be unlocked, so each call of the
// store's interface answers within the call.
class CredentialManagerStore final : public CredentialStore
{
public:
    explicit CredentialManagerStore(QString targetName = QStringLiteral("Tavelin/Proxypassword"));

    void readPassword(QObject* context, ReadAnswer answer) override;
    void writePassword(const QString& password, QObject* context, WriteAnswer answer) override;
    void removePassword(QObject* context, WriteAnswer answer) override;

    ReadResult read();
    WriteResult write(const QString& password);
    WriteResult remove();

private:
    QString m_targetName;
};
