#pragma once

#include <memory>
#include <QByteArray>
#include <QString>

// A named pipe in place of a file: whoever opens and reads it waits for its bytes until the test lets
// them go (or ten seconds have passed, so that a step that waits on the reading thread fails rather
// than hangs). The bytes are a few kilobytes at most: they fit the pipe's buffer. Where the system has no
// named pipes (Windows) available() says so and a test skips.
class HeldPipe
{
public:
    HeldPipe(const QString& path, const QByteArray& bytes);
    // Lets the bytes go, if they are still held, and waits until they are written.
    ~HeldPipe();
    HeldPipe(const HeldPipe&) = delete;
    HeldPipe& operator=(const HeldPipe&) = delete;

    void release();
    // A reader has opened the pipe: it now waits for the bytes, or has them once they are let go.
    bool isOpened() const;

    static bool available();

private:
    struct Writer;
    std::unique_ptr<Writer> m_writer;
};

#define SKIP_WITHOUT_NAMED_PIPES()                                                                           \
    if (!HeldPipe::available())                                                                              \
    QSKIP("This system has no named pipes to hold a file's bytes back")
