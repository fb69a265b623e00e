#pragma once

#include <functional>
#include <QString>
#include <QStringList>

// Desktops that remember a wallpaper by its path (GNOME, Plasma, xfdesktop) show nothing new when the
// same path is set again. Each apply therefore gets a copy of the picture under a name never used
// before; the caller's file stays as it is. Copies the desktop no longer points at are removed.
class WallpaperCopies
{
public:
    // folder ends in "/"; the default is "tavelin/" in the user's cache folder.
    explicit WallpaperCopies(QString folder = defaultFolder());

    static QString defaultFolder();

    const QString& folder() const { return m_folder; }

    // Copies the picture to a fresh name, keeping its file type suffix, and returns the copy's path.
    // Throws std::runtime_error when the copy cannot be made.
    QString makeCopy(const QString& picturePath) const;

    // Removes every copy except the one given (an empty path removes them all).
    void removeAllExcept(const QString& keptCopy) const;
    void removeAllExcept(const QStringList& keptCopies) const;

    // The sequence every such desktop goes through: a fresh copy of the picture, handed to the
    // desktop by setPicture, and then only that copy kept. When setPicture throws, its copy is
    // removed again and the older copies stay, since the desktop may still show one of them. An
    // empty picturePath hands setPicture the empty path and, once it has returned, removes every copy.
    void showFreshCopy(const QString& picturePath,
                       const std::function<void(const QString& shownPath)>& setPicture) const;

    // The same sequence for several pictures shown at once (one for each monitor): each gets its own
    // copy, in the same order, and all of them are kept.
    void showFreshCopies(const QStringList& picturePaths,
                         const std::function<void(const QStringList& shownPaths)>& setPictures) const;

private:
    QString m_folder;
};
