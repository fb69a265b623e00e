#pragma once

#include <QFile>
#include <QString>

// The next version of a local picture file, written beside it and renamed over it once complete, so
// that the desktop and the viewer never read a torn picture. Unlike the settings and the archive it is
// not synced to disk before the rename: it is the program's working copy, fetched again by the cycle
// (see DownloadJob on a damaged file after a crash), and a sync would cost more than the download.
// Left uncommitted, the temporary file goes with the object.
class PictureReplacement
{
public:
    explicit PictureReplacement(const QString& target);
    ~PictureReplacement();
    PictureReplacement(const PictureReplacement&) = delete;
    PictureReplacement& operator=(const PictureReplacement&) = delete;

    // Makes the temporary file; false with errorString() when the folder refuses it.
    bool open();
    QFileDevice& device() { return m_file; }
    // Renames the complete file over the target; false with errorString() when the system refuses.
    bool commit();
    QString errorString() const { return m_error.isEmpty() ? m_file.errorString() : m_error; }

private:
    QString m_target;
    // A QTemporaryFile would do, but on Windows it keeps its handle open until it is destroyed, and
    // an open file cannot be renamed there.
    QFile m_file;
    QString m_error;
    bool m_created = false;
    bool m_committed = false;
};
