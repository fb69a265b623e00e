#pragma once

#include <memory>
#include <QtGlobal>

// Limits the size of files this process may write, as a full disk would, for as long as it lives.
// Where the system has no such limit (Windows) it does nothing, and available() says so: a test
// then skips rather than pass without the disk ever filling.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    static bool available();

private:
    struct Previous;
    std::unique_ptr<Previous> m_previous;
};

#define SKIP_WITHOUT_FILE_SIZE_LIMIT()                                                                       \
    if (!FileSizeLimit::available())                                                                         \
    QSKIP("This system has no file size limit to stand in for a full disk")
