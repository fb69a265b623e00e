/*
 * Keeps the password as a generic credential named m_targetName in the Windows Credential Manager,
 * stored as the raw UTF-16 of the QString. The asynchronous interface calls the synchronous read,
 * write and remove and hands each answer to its callback before returning, without using the
 * context object.
 */
#include "platform/windows/CredentialManagerStore.h"

#include "platform/windows/WindowsErrorText.h"
#include "platform/WipingAllocator.h"

// windows.h first: the other Windows headers build on its types.
// clang-format off
#include <windows.h>
#include <wincred.h>
// clang-format on

namespace {

const wchar_t* wide(const QString& text)
{
    // QString's UTF-16 buffer is read as wchar_t, which is 16 bits on Windows; the pointer holds
    // only while the string is unchanged.
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

} // namespace

CredentialManagerStore::CredentialManagerStore(QString targetName) : m_targetName(std::move(targetName)) {}

void CredentialManagerStore::readPassword(QObject*, ReadAnswer answer)
{
    answer(read());
}

void CredentialManagerStore::writePassword(const QString& password, QObject*, WriteAnswer answer)
{
    answer(write(password));
}

void CredentialManagerStore::removePassword(QObject*, WriteAnswer answer)
{
    answer(remove());
}

CredentialStore::ReadResult CredentialManagerStore::read()
{
    PCREDENTIALW credential = nullptr;
    if (!CredReadW(wide(m_targetName), CRED_TYPE_GENERIC, 0, &credential)) {
        const DWORD error = GetLastError();
        if (error == ERROR_NOT_FOUND) {
            // A missing credential is an ordinary answer, not a failure.
            return {Status::NotFound, QString(), QString()};
        }
        return {Status::Unavailable, QString(),
                QStringLiteral("the Windows Credential Manager answered ") + windowsErrorText(error)};
    }
    // The blob is the password as UTF-16, as write stores it.
    const auto* characters = reinterpret_cast<const QChar*>(credential->CredentialBlob);
    // Bytes to characters: a 10-byte blob holds 5 UTF-16 units.
    const qsizetype length = static_cast<qsizetype>(credential->CredentialBlobSize / sizeof(char16_t));
    ReadResult result{Status::Found, QString(characters, length), QString()};
    // The QString holds its own copy, so the blob the system allocated is overwritten before
    // CredFree releases it.
    WipingAllocator::wipeBytes(credential->CredentialBlob, credential->CredentialBlobSize);
    CredFree(credential);
    return result;
}

CredentialStore::WriteResult CredentialManagerStore::write(const QString& password)
{
    CREDENTIALW credential{};
    credential.Type = CRED_TYPE_GENERIC;
    credential.TargetName = const_cast<wchar_t*>(wide(m_targetName));
    credential.UserName = const_cast<wchar_t*>(L"Tavelin");
    // The blob is read, not kept: CredWriteW copies it into the store.
    credential.CredentialBlob = reinterpret_cast<BYTE*>(const_cast<QChar*>(password.constData()));
    // The size is in bytes: a 6-character password is stored as 12 bytes.
    credential.CredentialBlobSize = static_cast<DWORD>(password.size() * sizeof(char16_t));
    // Stays with the user's profile on this machine, and does not roam to others.
    credential.Persist = CRED_PERSIST_LOCAL_MACHINE;
    if (!CredWriteW(&credential, 0)) {
        return {QStringLiteral("the Windows Credential Manager answered ") +
                windowsErrorText(GetLastError())};
    }
    return {};
}

CredentialStore::WriteResult CredentialManagerStore::remove()
{
    if (!CredDeleteW(wide(m_targetName), CRED_TYPE_GENERIC, 0)) {
        const DWORD error = GetLastError();
        // Removing a credential that is not there counts as done, so removing twice succeeds.
        if (error != ERROR_NOT_FOUND) {
            return {QStringLiteral("the Windows Credential Manager answered ") + windowsErrorText(error)};
        }
    }
    return {};
}
