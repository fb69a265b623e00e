#include "app/PageContext.h"

#include "config/IniFile.h"
#include "config/SettingsFile.h"
#include "cycle/CycleState.h"

#include <QFileInfo>

QString PageContext::settingsFilePath() const
{
    return state.dataFolder + SettingsFile::fileName;
}

void PageContext::writeSetting(SettingKey key, const QString& value) const
{
    IniFile file(settingsFilePath());
    SettingsFile::writeSetting(file, key, value);
}

bool namesExistingFolder(const QString& folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir();
}
