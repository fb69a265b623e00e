#pragma once

#include <QString>

// The folder in which the program keeps its files: the user's documents folder, or the folder of
// the program file when that cannot be determined. The result always ends in a separator.
QString documentsDataFolder(const QString& documentsFolder, const QString& programFolder);
