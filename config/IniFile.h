#pragma once

#include <QByteArray>
#include <QString>

// One initialisation file in the Windows format: "[Section]" header lines and key=value lines.
// Section and key names match without regard to case; values are read without the blanks around
// them. The file is handled as bytes, so whatever 8-bit text a user's file holds comes back
// unchanged through every write. Names and values given as QString are UTF-8 in the file.
class IniFile
{
public:
    // The longest value that is read; longer values are cut.
    static constexpr int maximumValueLength = 2047;

    explicit IniFile(QString path);

    const QString& path() const { return m_path; }

    // The value of the key, or the default when the file, the section or the key is missing.
    // At most maximumValueLength characters are returned.
    QString readString(const QString& section, const QString& key, const QString& defaultValue) const;
    // The same as bytes, exactly as the file holds them (at most maximumValueLength bytes), for
    // values that are not text.
    QByteArray readBytes(const QString& section, const QString& key, const QByteArray& defaultValue) const;

    // Sets one key and leaves every other line of the file as it was. The file (and the section)
    // is created when missing. The file is replaced in one step, so a crash or a full disk leaves
    // either the old or the new file, never a torn one. Throws std::runtime_error with
    // "Unable to write to " + path when the system refuses the write.
    void writeString(const QString& section, const QString& key, const QString& value);

private:
    QString m_path;
};
