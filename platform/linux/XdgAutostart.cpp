#include "platform/linux/XdgAutostart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

const QString EntryName = QStringLiteral("tavelin.desktop");

// The escapes of a string value; a raw line break would end the value.
QString escapedValue(const QString& text)
{
    QString escaped;
    for (const QChar character : text) {
        switch (character.unicode()) {
        case '\\':
            escaped += QStringLiteral("\\\\");
            break;
        case '\n':
            escaped += QStringLiteral("\\n");
            break;
        case '\t':
            escaped += QStringLiteral("\\t");
            break;
        case '\r':
            escaped += QStringLiteral("\\r");
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

// One argument of the Exec key, always quoted: a path with blanks, quotes, dollars or field codes in
// it must reach the program as the one path it is, and never be read as more arguments, a variable
// or a field code by the desktop that starts it.
QString quotedArgument(const QString& argument)
{
    QString quoted = QStringLiteral("\"");
    for (const QChar character : argument) {
        switch (character.unicode()) {
        case '"':
        case '`':
        case '$':
        case '\\':
            quoted += QLatin1Char('\\');
            quoted += character;
            break;
        case '%':
            quoted += QStringLiteral("%%");
            break;
        default:
            quoted += character;
        }
    }
    return quoted + QLatin1Char('"');
}

// The entry's keys of its [Desktop Entry] group, as written.
QString groupValue(const QStringList& lines, const QString& key)
{
    bool inEntryGroup = false;
    for (const QString& line : lines) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('['))) {
            inEntryGroup = trimmed == QLatin1String("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
        if (inEntryGroup && equals > 0 && trimmed.left(equals).trimmed() == key) {
            return trimmed.mid(equals + 1).trimmed();
        }
    }
    return QString();
}

} // namespace

QString XdgAutostart::entryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/") + EntryName;
}

QByteArray XdgAutostart::entryText(const QString& programPath, const QString& workingFolder)
{
    QString text =
        QStringLiteral("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Tavelin\n"
                       "Comment=Rotates web pictures onto the desktop, a viewer window and an archive\n");
    text += QStringLiteral("Exec=") +
            escapedValue(quotedArgument(programPath) + QStringLiteral(" --minimized")) + QLatin1Char('\n');
    // A program that was removed since leaves the login quiet instead of failing there.
    text += QStringLiteral("TryExec=") + escapedValue(programPath) + QLatin1Char('\n');
    if (!workingFolder.isEmpty()) {
        text += QStringLiteral("Path=") + escapedValue(workingFolder) + QLatin1Char('\n');
    }
    text += QStringLiteral("Icon=tavelin\n"
                           "Terminal=false\n"
                           "X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool XdgAutostart::isEnabled() const
{
    QFile entry(entryPath());
    if (!entry.open(QIODevice::ReadOnly)) {
        return false;
    }
    const QStringList lines = QString::fromUtf8(entry.readAll()).split(QLatin1Char('\n'));
    // Desktops switch an entry off by these keys, leaving the file in place.
    return groupValue(lines, QStringLiteral("Hidden")) != QLatin1String("true") &&
           groupValue(lines, QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

Autostart::Result XdgAutostart::enable(const QString& programPath, const QString& workingFolder)
{
    const QString path = entryPath();
    const auto refused = [&path](const QString& reason) {
        return Result{QStringLiteral("Unable to write the login start entry %1: %2").arg(path, reason)};
    };
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        return refused(QStringLiteral("cannot create the folder ") + folder);
    }
    const QByteArray bytes = entryText(programPath, workingFolder);
    QSaveFile file(path);
    // Unbuffered, so that a short write shows here and is never committed.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return refused(file.errorString());
    }
    if (file.write(bytes) != bytes.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return refused(reason);
    }
    if (!file.commit()) {
        return refused(file.errorString());
    }
    return {};
}

Autostart::Result XdgAutostart::disable()
{
    QFile entry(entryPath());
    if (!entry.exists() || entry.remove()) {
        return {};
    }
    return {QStringLiteral("Unable to remove the login start entry %1: %2")
                .arg(entry.fileName(), entry.errorString())};
}
