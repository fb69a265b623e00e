#include "platform/DocumentsFolder.h"

#include <QDir>

namespace {

QString withSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

} // namespace

QString documentsDataFolder(const QString& documentsFolder, const QString& programFolder)
{
    // A fresh account may not have its documents folder yet; the system still names it.
    if (!documentsFolder.isEmpty() && QDir().mkpath(documentsFolder)) {
        return withSeparator(documentsFolder);
    }
    return withSeparator(programFolder);
}
