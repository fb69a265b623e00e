#include "platform/windows/CredentialManagerStore.h"

#include <cstdio>
#include <QCoreApplication>
#include <QStringList>

// Writes or reads the proxy password in the Windows Credential Manager where the program keeps it, so
// that an end-to-end run can hand the program a password through the system's own store and check it
// is still only there. Usage: credential-tool write PASSWORD | credential-tool read
int main(int argc, char* argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    CredentialManagerStore store;
    if (arguments.size() == 3 && arguments.at(1) == QLatin1String("write")) {
        const CredentialStore::WriteResult written = store.write(arguments.at(2));
        if (!written.ok()) {
            std::fprintf(stderr, "%s\n", qPrintable(written.error));
            return 1;
        }
        return 0;
    }
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("read")) {
        const CredentialStore::ReadResult read = store.read();
        if (read.status != CredentialStore::Status::Found) {
            std::fprintf(stderr, "no password: %s\n", qPrintable(read.error));
            return 1;
        }
        std::printf("%s\n", read.password.toUtf8().constData());
        return 0;
    }
    std::fprintf(stderr, "usage: credential-tool write PASSWORD | credential-tool read\n");
    return 2;
}
