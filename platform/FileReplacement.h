#pragma once

#include <QString>

// Renames the file at from over the file at to in one step, replacing it where it exists, without
// waiting for the disk. Returns the system's reason when it refuses, or an empty text.
QString replaceFileWith(const QString& from, const QString& to);
