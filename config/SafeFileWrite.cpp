#include "config/SafeFileWrite.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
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

QStringList removeInterruptedWrites(const QString& folder, const QStringList& fileNames)
{
    QStringList escaped;
    for (const QString& name : fileNames) {
        escaped.append(
            QRegularExpression::escape(name).replace(QStringLiteral("\\%1"), QStringLiteral("[1-9][0-9]*")));
    }
    // QSaveFile names its temporary file after the target, with six random letters.
    const QRegularExpression leftover(
        QStringLiteral("^(%1)\\.[A-Za-z]{6}$").arg(escaped.join(QLatin1Char('|'))));
    QStringList removed;
    const QDir directory(folder);
    const QStringList candidates = directory.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : candidates) {
        if (leftover.match(name).hasMatch() && QFile::remove(directory.filePath(name))) {
            removed.append(name);
        }
    }
    return removed;
}
