#pragma once

#include <functional>
#include <QByteArray>
#include <QString>
#include <QStringList>

// The error text of a refused write, built from the system's reason.
using WriteFailureText = std::function<QString(const QString& reason)>;

// Replaces the file with the bytes in one step: they go to a temporary file beside it, which is
// synced to disk and renamed over it, so a crash or a full disk leaves either the old or the new
// file, never a torn one, and a refused write leaves no temporary file behind. Throws
// std::runtime_error(failureText(reason)) when the system refuses the write.
void writeFileAtomically(const QString& path, const QByteArray& bytes, const WriteFailureText& failureText);

// Removes the temporary files that a program killed during an atomic write (this one's or any other
// QSaveFile's) leaves in the folder beside one of the named files: exactly the file's name, a dot and
// six letters. Nothing else is touched, not a name with other characters or another count of them,
// nor a folder or a link. A name may hold "%1" for a number (one of a file per monitor): it stands for
// any number from 1 on. Only safe while no write to those files can be running. Returns the names of
// the removed files.
QStringList removeInterruptedWrites(const QString& folder, const QStringList& fileNames);
