#pragma once

#include <QString>

// Status and archive texts that more than one part of the program shows: one spelling each.
namespace StatusTexts {

inline const QString noOutputChosen = QStringLiteral("No display or archiving selected");
inline const QString archivingTo = QStringLiteral("Pictures are being archived to: ");
inline const QString errorRequestingImage = QStringLiteral("Error requesting image: ");
inline const QString noNewPicture = QStringLiteral("No new picture: ");
// Where the desktop has no wallpaper service, a cycle's status names what it did with the picture.
inline const QString noWallpaperService = QStringLiteral("No wallpaper service for this desktop");
inline const QString shownAndArchived = QStringLiteral("Shown in the window and archived: ");
inline const QString shownInWindow = QStringLiteral("Shown in the window: ");
inline const QString archived = QStringLiteral("Archived: ");

} // namespace StatusTexts
