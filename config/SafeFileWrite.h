#pragma once

#include <functional>
#include <QByteArray>
#include <QString>

// The error text of a refused write, built from the system's reason.
using WriteFailureText = std::function<QString(const QString& reason)>;

// Replaces the file with the bytes in one step: they go to a temporary file beside it, which is
// synced to disk and renamed over it, so a crash or a full disk leaves either the old or the new
// file, never a torn one, and a refused write leaves no temporary file behind. Throws
// std::runtime_error(failureText(reason)) when the system refuses the write.
void writeFileAtomically(const QString& path, const QByteArray& bytes, const WriteFailureText& failureText);
