#pragma once

#include <QString>

// Status and archive texts that more than one part of the program shows: one spelling each.
namespace StatusTexts {

inline const QString noOutputChosen = QStringLiteral("No display or archiving selected");
inline const QString archivingTo = QStringLiteral("Pictures are being archived to: ");
inline const QString errorRequestingImage = QStringLiteral("Error requesting image: ");
inline const QString noNewPicture = QStringLiteral("No new picture: ");

} // namespace StatusTexts
