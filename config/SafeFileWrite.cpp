#include "config/SafeFileWrite.h"

#include <QSaveFile>
#include <stdexcept>

void writeFileAtomically(const QString& path, const QByteArray& bytes, const WriteFailureText& failureText)
{
    const auto refuse = [&failureText](const QString& reason) {
        return std::runtime_error(failureText(reason).toStdString());
    };
    QSaveFile file(path);
    // Unbuffered, so that a write cut short by a full disk shows here: Qt 6.4's buffered QSaveFile
    // loses the short write in its final flush and commits the torn file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw refuse(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        throw refuse(reason);
    }
    if (!file.commit())
        throw refuse(file.errorString());
}
