/*
 * Manages the uniquely named copies of wallpaper pictures kept in one folder. makeCopy writes
 * wallpaper-<ms>-<counter>.<suffix>. showFreshCopy and showFreshCopies hand the new copies to the
 * desktop's setter, and removeAllExcept then deletes every other wallpaper-* file there. When a
 * setter throws, only the copies just made are removed.
 */
#include "platform/linux/WallpaperCopies.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <stdexcept>

namespace {

// removeAllExcept treats any file in the folder that starts with this prefix as a copy and may
// delete it.
const QString copyPrefix = QStringLiteral("wallpaper-");

// Only a plain suffix is carried over, so the copy's name is always one we chose.
QString safeSuffix(const QString& picturePath)
{
    // The suffix is the text after the last dot, lower-cased: "Photo.JPG" gives "jpg", and
    // "a.tar.gz" gives "gz".
    const QString suffix = QFileInfo(picturePath).suffix().toLower();
    for (const QChar character : suffix) {
        // A single non-ASCII or punctuation character drops the whole suffix, so "we!rd" gives a
        // copy with no extension.
        if (!(character.isLetterOrNumber() && character.unicode() < 128))
            return {};
    }
    return suffix;
}

} // namespace

WallpaperCopies::WallpaperCopies(QString folder) : m_folder(std::move(folder))
{
    // makeCopy joins names to m_folder by plain concatenation, so the trailing slash is needed.
    if (!m_folder.endsWith(QLatin1Char('/')))
        m_folder += QLatin1Char('/');
}

QString WallpaperCopies::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/tavelin/");
}

QString WallpaperCopies::makeCopy(const QString& picturePath) const
{
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error(
            QStringLiteral("Cannot create the wallpaper folder %1").arg(m_folder).toStdString());

    const QString suffix = safeSuffix(picturePath);
    const QString extension = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    // The time keeps names fresh across program runs; the counter across applies within one millisecond.
    const qint64 stamp = QDateTime::currentMSecsSinceEpoch();
    // A name already on disk moves on to the next counter: if wallpaper-S-0.png exists, the copy
    // becomes wallpaper-S-1.png.
    for (int counter = 0;; ++counter) {
        const QString copy = m_folder + copyPrefix + QString::number(stamp) + QLatin1Char('-') +
                             QString::number(counter) + extension;
        if (QFileInfo::exists(copy))
            continue;
        if (!QFile::copy(picturePath, copy))
            throw std::runtime_error(
                QStringLiteral("Cannot copy the picture %1 to %2").arg(picturePath, copy).toStdString());
        return copy;
    }
}

void WallpaperCopies::removeAllExcept(const QString& keptCopy) const
{
    // An empty path means keep nothing, rather than keep a file with an empty name.
    removeAllExcept(keptCopy.isEmpty() ? QStringList() : QStringList{keptCopy});
}

void WallpaperCopies::removeAllExcept(const QStringList& keptCopies) const
{
    QStringList kept;
    // Kept paths are made absolute so that they compare equal to the folder's own entries.
    for (const QString& copy : keptCopies)
        kept.append(QFileInfo(copy).absoluteFilePath());
    const QDir folder(m_folder);
    // Only files matching wallpaper-* are touched; any other file in the folder stays.
    const QStringList copies = folder.entryList({copyPrefix + QLatin1Char('*')}, QDir::Files | QDir::Hidden);
    for (const QString& name : copies) {
        const QString path = folder.absoluteFilePath(name);
        if (!kept.contains(path))
            QFile::remove(path);
    }
}

void WallpaperCopies::showFreshCopy(const QString& picturePath,
                                    const std::function<void(const QString& shownPath)>& setPicture) const
{
    // No copy is made for an empty path, so the setter itself must handle the empty path.
    if (picturePath.isEmpty()) {
        setPicture(QString());
        // This runs only after setPicture has returned, so a throw leaves every copy in place.
        removeAllExcept(QString());
        return;
    }
    const QString copy = makeCopy(picturePath);
    try {
        setPicture(copy);
    } catch (...) {
        QFile::remove(copy);
        throw;
    }
    removeAllExcept(copy);
}

void WallpaperCopies::showFreshCopies(
    const QStringList& picturePaths,
    const std::function<void(const QStringList& shownPaths)>& setPictures) const
{
    QStringList copies;
    // The lambda captures copies by reference, so it removes exactly the copies made before the
    // failure, for example two of three when the third makeCopy throws.
    const auto removeNewCopies = [&copies] {
        for (const QString& copy : copies)
            QFile::remove(copy);
    };
    try {
        for (const QString& picturePath : picturePaths)
            copies.append(makeCopy(picturePath));
        setPictures(copies);
    } catch (...) {
        removeNewCopies();
        throw;
    }
    // All copies of this apply are kept together, and the older ones are removed.
    removeAllExcept(copies);
}
