#include "support/HeldPipe.h"

struct HeldPipe::Writer
{
};

HeldPipe::HeldPipe(const QString&, const QByteArray&) {}

HeldPipe::~HeldPipe() = default;

void HeldPipe::release() {}

bool HeldPipe::available()
{
    return false;
}
