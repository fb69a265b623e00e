#pragma once

#include <QString>

// The web addresses the program opens; the user cannot change them.
namespace WebLinks {
inline const QString MakerWebAddress = QStringLiteral("http://www.tavelin.org");
inline const QString HttpLibraryWebAddress = QStringLiteral("https://curl.se/libcurl/");
} // namespace WebLinks
