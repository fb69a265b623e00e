/*
 * Lowers the soft limit on written file size for the object's lifetime. SIGXFSZ is ignored, so an
 * oversized write fails with an error instead of ending the process. The destructor restores both.
 */
#include "support/FileSizeLimit.h"

#include <csignal>
#include <sys/resource.h>

struct FileSizeLimit::Previous
{
    rlimit limit{};
    void (*handler)(int) = nullptr;
};

FileSizeLimit::FileSizeLimit(qint64 bytes) : m_previous(std::make_unique<Previous>())
{
    getrlimit(RLIMIT_FSIZE, &m_previous->limit);
    m_previous->handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_previous->limit;
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit()
{
    setrlimit(RLIMIT_FSIZE, &m_previous->limit);
    std::signal(SIGXFSZ, m_previous->handler);
}

bool FileSizeLimit::available()
{
    return true;
}
