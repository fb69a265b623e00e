#include "cycle/PictureReplacement.h"

#include "platform/FileReplacement.h"

#include <QRandomGenerator>

namespace {

// Named as QSaveFile names its own temporary files (the file's name, a dot and six letters), so that
// the start-up clean-up of interrupted writes finds one a crash left behind.
QString temporaryNameFor(const QString& target)
{
    static constexpr char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    QString name = target + QLatin1Char('.');
    for (int index = 0; index < 6; ++index) {
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof(letters) - 1))]);
    }
    return name;
}

} // namespace

PictureReplacement::PictureReplacement(const QString& target) : m_target(target) {}

PictureReplacement::~PictureReplacement()
{
    if (m_created && !m_committed) {
        m_file.remove();
    }
}

bool PictureReplacement::open()
{
    // Unbuffered, so that a write cut short by a full disk fails at once with the system's reason.
    constexpr int attempts = 16;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        m_file.setFileName(temporaryNameFor(m_target));
        if (m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            m_created = true;
            return true;
        }
        if (!m_file.exists()) {
            break;
        }
    }
    return false;
}

bool PictureReplacement::commit()
{
    m_file.close();
    m_error = replaceFileWith(m_file.fileName(), m_target);
    m_committed = m_error.isEmpty();
    return m_committed;
}
