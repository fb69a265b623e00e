#include "cycle/PictureReplacement.h"

#include <filesystem>
#include <system_error>

PictureReplacement::PictureReplacement(const QString& target)
    // Named as QSaveFile names its own, so that the start-up clean-up of interrupted writes finds it.
    : m_target(target), m_file(target + QStringLiteral(".XXXXXX"))
{
}

bool PictureReplacement::open()
{
    // Unbuffered, so that a write cut short by a full disk fails at once with the system's reason.
    // QTemporaryFile keeps its open with a mode protected; QFile's is the same call.
    return static_cast<QFile&>(m_file).open(QIODevice::ReadWrite | QIODevice::Unbuffered);
}

bool PictureReplacement::commit()
{
    m_file.close();
    std::error_code failure;
    // Replaces the target in one step on every system (QFile::rename refuses an existing target).
    std::filesystem::rename(std::filesystem::path(m_file.fileName().toStdU16String()),
                            std::filesystem::path(m_target.toStdU16String()), failure);
    if (failure) {
        m_error = QString::fromStdString(failure.message());
        return false;
    }
    m_file.setAutoRemove(false);
    return true;
}
