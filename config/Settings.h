#pragma once

#include <cstdint>
#include <QString>

// The in-memory settings, named after their keys in Tavelin.ini. Truth values are the texts "1"
// and "0". The defaults are those of a missing file or key.
struct Settings
{
    std::int32_t refreshSeconds = 300; // seconds
    QString useProxy = QStringLiteral("0");
    QString proxyServer;
    QString proxyUser;
    QString proxyPassword;
    QString proxyPort = QStringLiteral("80");
    QString fullScreenOnDesktop = QStringLiteral("1");
    QString archivePictures = QStringLiteral("0");
    QString archivePath;
    QString displayInWindow = QStringLiteral("0");
    QString displayOnDesktop = QStringLiteral("0");
};
