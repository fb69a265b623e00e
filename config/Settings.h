#pragma once

#include <cstdint>
#include <QString>

// The in-memory settings, named after their keys in Tavelin.ini. Truth values are the texts "1"
// and "0". The defaults are those of a missing file or key.
struct Settings
{
    std::int32_t Refresh = 300; // seconds
    QString Useproxy = QStringLiteral("0");
    QString Proxyserver;
    QString Proxyuser;
    QString Proxypassword;
    QString Proxyport = QStringLiteral("80");
    QString Imageexpand = QStringLiteral("1");
    QString Picturearchive = QStringLiteral("0");
    QString ArchivePath;
    QString displayinfloatingwindow = QStringLiteral("0");
    QString displayondesktop = QStringLiteral("0");
};
