/*
 * Does nothing on this platform; available() returns false so tests can skip.
 */
#include "support/FileSizeLimit.h"

struct FileSizeLimit::Previous
{
};

FileSizeLimit::FileSizeLimit(qint64) {}

FileSizeLimit::~FileSizeLimit() = default;

bool FileSizeLimit::available()
{
    return false;
}
