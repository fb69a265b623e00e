#pragma once

#include <QString>
#include <QStringList>

// The built-in catalog, written when the source list file is missing and put into the list editor
// by "Load Default Sources". Two hosts serve all 41 pictures; they are named here and nowhere else,
// so a host that moves is changed in one place.
namespace DefaultCatalog {

// Serves the airport cams, the Dallas-Fort Worth radars and the national maps (/dfw/, /sh/).
inline const QString WeatherImageHost = QStringLiteral("images.weathercams.net");
// The Dallas television station that serves the down-town and Love Field cams (/s/dws/).
inline const QString TelevisionStationHost = QStringLiteral("www.wfaa.com");

// The 41 entries in their fixed order: description, " ~", "http://", host and path.
QStringList entries();

} // namespace DefaultCatalog
