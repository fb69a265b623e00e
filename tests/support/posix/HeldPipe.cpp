#include "support/HeldPipe.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <QFile>
#include <stdexcept>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

struct HeldPipe::Writer
{
    QByteArray path;
    QByteArray bytes;
    std::mutex mutex;
    std::condition_variable released;
    bool letGo = false;
    std::atomic<bool> opened = false;
    std::thread thread;

    void write()
    {
        // Opening for writing waits for the reader to open the other end.
        const int pipe = ::open(path.constData(), O_WRONLY);
        if (pipe < 0) {
            return;
        }
        opened = true;
        {
            std::unique_lock lock(mutex);
            released.wait_for(lock, std::chrono::seconds(10), [this] { return letGo; });
        }
        for (qsizetype written = 0; written < bytes.size();) {
            const ssize_t result =
                ::write(pipe, bytes.constData() + written, static_cast<std::size_t>(bytes.size() - written));
            if (result <= 0) {
                break;
            }
            written += result;
        }
        ::close(pipe);
    }
};

HeldPipe::HeldPipe(const QString& path, const QByteArray& bytes) : m_writer(std::make_unique<Writer>())
{
    m_writer->path = QFile::encodeName(path);
    m_writer->bytes = bytes;
    if (::mkfifo(m_writer->path.constData(), 0600) != 0) {
        throw std::runtime_error("Cannot make the named pipe " + m_writer->path.toStdString());
    }
    m_writer->thread = std::thread([writer = m_writer.get()] { writer->write(); });
}

HeldPipe::~HeldPipe()
{
    release();
    // A pipe nobody opened still holds its writer at the open; a reader of its own lets it through,
    // and is kept open until the bytes are written so that the writer never meets a closed pipe.
    const int reader = ::open(m_writer->path.constData(), O_RDONLY | O_NONBLOCK);
    m_writer->thread.join();
    if (reader >= 0) {
        ::close(reader);
    }
    ::unlink(m_writer->path.constData());
}

void HeldPipe::release()
{
    {
        const std::lock_guard lock(m_writer->mutex);
        m_writer->letGo = true;
    }
    m_writer->released.notify_all();
}

bool HeldPipe::isOpened() const
{
    return m_writer->opened;
}

bool HeldPipe::available()
{
    return true;
}
