/*
 * Does nothing here: no pipe is made, and available() reports false so tests can skip.
 */
#include "support/HeldPipe.h"

struct HeldPipe::Writer
{
};

HeldPipe::HeldPipe(const QString&, const QByteArray&) {}

HeldPipe::~HeldPipe() = default;

void HeldPipe::release() {}

bool HeldPipe::isOpened() const
{
    return false;
}

bool HeldPipe::available()
{
    return false;
}
