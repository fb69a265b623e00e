#include "PageContext.h"

#include "CycleState.h"
#include "IniFile.h"
#include "SettingsFile.h"

#include <QFileInfo>

QString PageContext::settingsFilePath() const
{
    return state.DataFolder + SettingsFile::fileName;
}

void PageContext::writeSetting(const QString& key, const QString& value) const
{
    IniFile file(settingsFilePath());
    SettingsFile::writeSetting(file, key, value);
}

bool namesExistingFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}
