#include "picture/linux/LibjpegReader.h"

#include "picture/PictureBuffer.h"

#include <array>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <memory>
#include <QFile>
#include <vector>

namespace {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the
// setjmp of the step that called into libjpeg. Each step below keeps only plain values in its own
// frame, so that the jump skips no destructor.
struct ErrorJump
{
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void jumpBack(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

// Warnings (a truncated file's missing end, for one) would go to stderr; the picture still decodes.
void keepQuiet(j_common_ptr) {}

struct CloseFile
{
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// The file is read as it is decoded, through a buffer of its own, rather than mapped: a mapped
// picture of some megabytes would count in the program's memory while it is decoded.
class Decompression
{
public:
    explicit Decompression(const QString& path)
        : m_file(std::fopen(QFile::encodeName(path).constData(), "rb"))
    {
        m_info.err = jpeg_std_error(&m_error.manager);
        m_error.manager.error_exit = jumpBack;
        m_error.manager.output_message = keepQuiet;
        jpeg_create_decompress(&m_info);
        if (m_file) {
            std::setvbuf(m_file.get(), nullptr, _IOFBF, 64 * 1024);
            jpeg_stdio_src(&m_info, m_file.get());
        }
    }
    ~Decompression() { jpeg_destroy_decompress(&m_info); }
    Decompression(const Decompression&) = delete;
    Decompression& operator=(const Decompression&) = delete;

    bool readHeader()
    {
        if (!m_file)
            return false;
        if (setjmp(m_error.jump))
            return false;
        jpeg_read_header(&m_info, TRUE);
        return true;
    }

    bool givesPixels() const
    {
        return m_info.jpeg_color_space == JCS_GRAYSCALE || m_info.jpeg_color_space == JCS_YCbCr ||
               m_info.jpeg_color_space == JCS_RGB;
    }

    QSize size() const { return {int(m_info.image_width), int(m_info.image_height)}; }
    QSize outputSize() const { return {int(m_info.output_width), int(m_info.output_height)}; }

    // BGRA rather than BGRX: libjpeg-turbo then promises the fourth byte is 0xFF, as Format_RGB32
    // requires, at the same cost.
    bool start(int eighths)
    {
        if (setjmp(m_error.jump))
            return false;
        m_info.scale_num = static_cast<unsigned>(eighths);
        m_info.scale_denom = 8;
        m_info.out_color_space = JCS_EXT_BGRA;
        jpeg_start_decompress(&m_info);
        return true;
    }

    // Narrows the rows to the columns from left, width wide, widened by libjpeg to whole blocks, and
    // passes over the rows above top.
    bool narrow(JDIMENSION& left, JDIMENSION& width, JDIMENSION top)
    {
        if (setjmp(m_error.jump))
            return false;
        jpeg_crop_scanline(&m_info, &left, &width);
        if (top > 0 && jpeg_skip_scanlines(&m_info, top) != top)
            return false;
        return true;
    }

    // Reads the next count rows, the first into first and each next one stride bytes further.
    bool readRows(uchar* first, qsizetype stride, JDIMENSION count)
    {
        if (setjmp(m_error.jump))
            return false;
        std::array<JSAMPROW, 16> rows{};
        JDIMENSION done = 0;
        while (done < count) {
            const JDIMENSION batch = std::min<JDIMENSION>(count - done, rows.size());
            for (JDIMENSION index = 0; index < batch; ++index)
                rows[index] = first + qsizetype(done + index) * stride;
            const JDIMENSION read = jpeg_read_scanlines(&m_info, rows.data(), batch);
            if (read == 0)
                return false;
            done += read;
        }
        return true;
    }

private:
    std::unique_ptr<std::FILE, CloseFile> m_file;
    jpeg_decompress_struct m_info{};
    ErrorJump m_error{};
};

int scaledSide(int side, int eighths)
{
    return int((qint64(side) * eighths + 7) / 8);
}

} // namespace

namespace LibjpegReader {

std::optional<QSize> readableSize(const QString& path)
{
    Decompression decompression(path);
    if (!decompression.readHeader() || !decompression.givesPixels())
        return std::nullopt;
    return decompression.size();
}

int coarsestEighthsCovering(const QSize& natural, const QSize& needed)
{
    for (int eighths = 1; eighths < 8; ++eighths) {
        if (scaledSide(natural.width(), eighths) >= needed.width() &&
            scaledSide(natural.height(), eighths) >= needed.height())
            return eighths;
    }
    return 8;
}

QImage decodeScaled(const QString& path, int eighths)
{
    Decompression decompression(path);
    if (!decompression.readHeader() || !decompression.givesPixels() || !decompression.start(eighths))
        return {};
    QImage image = newPictureBuffer(decompression.outputSize());
    if (image.isNull() ||
        !decompression.readRows(image.bits(), image.bytesPerLine(), JDIMENSION(image.height())))
        return {};
    return image;
}

QImage decodePart(const QString& path, const QRect& part)
{
    Decompression decompression(path);
    if (!decompression.readHeader() || !decompression.givesPixels() || !decompression.start(8))
        return {};
    auto left = JDIMENSION(part.x());
    auto width = JDIMENSION(part.width());
    if (!decompression.narrow(left, width, JDIMENSION(part.y())))
        return {};
    QImage image = newPictureBuffer(part.size());
    if (image.isNull())
        return {};
    // The widened rows go through a few rows of their own; the part's columns are copied out.
    constexpr int batch = 16;
    const qsizetype stride = qsizetype(width) * 4;
    std::vector<uchar> rows(std::size_t(stride) * batch);
    const qsizetype skipped = qsizetype(JDIMENSION(part.x()) - left) * 4;
    for (int top = 0; top < part.height(); top += batch) {
        const int count = std::min(batch, part.height() - top);
        if (!decompression.readRows(rows.data(), stride, JDIMENSION(count)))
            return {};
        for (int row = 0; row < count; ++row)
            std::memcpy(image.scanLine(top + row), rows.data() + row * stride + skipped,
                        std::size_t(part.width()) * 4);
    }
    return image;
}

} // namespace LibjpegReader
