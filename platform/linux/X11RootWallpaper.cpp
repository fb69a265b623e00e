#include "platform/linux/X11RootWallpaper.h"

#include "platform/PictureLimits.h"

#include <bit>
#include <cstring>
#include <QImageReader>
#include <QPainter>
#include <QRgb>
#include <stdexcept>
#include <vector>

// Xlib last: its macros (None, Bool, Status) would otherwise clash with Qt's headers.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

std::runtime_error failure(const QString& text)
{
    return std::runtime_error(text.toStdString());
}

// Xlib reports protocol errors through one process-wide handler whose default ends the program.
// While a wallpaper call runs, errors are recorded instead and turned into exceptions.
class XErrorTrap
{
public:
    XErrorTrap() : m_previous(XSetErrorHandler(&XErrorTrap::record)) { s_errorCode = 0; }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to process every request so far; returns and forgets the first error.
    static int takeError(Display* display)
    {
        XSync(display, False);
        const int code = s_errorCode;
        s_errorCode = 0;
        return code;
    }

    static void throwOnError(Display* display, const char* step)
    {
        const int code = takeError(display);
        if (code == 0)
            return;
        char text[256] = {};
        XGetErrorText(display, code, text, sizeof text);
        throw failure(QStringLiteral("The X server refused to %1: %2")
                          .arg(QLatin1String(step), QString::fromLocal8Bit(text)));
    }

private:
    static int record(Display*, XErrorEvent* event)
    {
        if (s_errorCode == 0)
            s_errorCode = event->error_code;
        return 0;
    }

    static inline int s_errorCode = 0;
    XErrorHandler m_previous;
};

struct ChannelLayout
{
    int shift = 0;
    int bits = 0;

    explicit ChannelLayout(unsigned long mask) : shift(std::countr_zero(mask)), bits(std::popcount(mask)) {}

    unsigned long place(int value) const
    {
        const auto component = static_cast<unsigned long>(value);
        const unsigned long scaled = bits >= 8 ? component << (bits - 8) : component >> (8 - bits);
        return scaled << shift;
    }
};

struct ImageDestroyer
{
    void operator()(XImage* image) const
    {
        // The pixel buffer belongs to a vector; XDestroyImage would free it otherwise.
        image->data = nullptr;
        XDestroyImage(image);
    }
};

// Converts the picture to the screen's own pixel layout and draws it into a new pixmap of the root's depth.
Pixmap createRootPixmap(Display* display, const QImage& picture)
{
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    if (visual->c_class != TrueColor)
        throw failure(
            QStringLiteral("The X screen's colour model is not true colour; cannot show a picture on it"));

    const auto width = static_cast<unsigned>(picture.width());
    const auto height = static_cast<unsigned>(picture.height());
    std::unique_ptr<XImage, ImageDestroyer> image(XCreateImage(display, visual, static_cast<unsigned>(depth),
                                                               ZPixmap, 0, nullptr, width, height, 32, 0));
    if (!image)
        throw failure(QStringLiteral("Cannot create an X image of %1 x %2 pixels").arg(width).arg(height));
    std::vector<char> pixels(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = pixels.data();

    const ChannelLayout red(visual->red_mask);
    const ChannelLayout green(visual->green_mask);
    const ChannelLayout blue(visual->blue_mask);
    const bool fourBytes = image->bits_per_pixel == 32;
    const bool leastSignificantFirst = image->byte_order == LSBFirst;
    for (unsigned y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
        auto* row = reinterpret_cast<unsigned char*>(pixels.data()) +
                    static_cast<std::size_t>(image->bytes_per_line) * y;
        for (unsigned x = 0; x < width; ++x) {
            const QRgb colour = line[x];
            const unsigned long pixel =
                red.place(qRed(colour)) | green.place(qGreen(colour)) | blue.place(qBlue(colour));
            if (!fourBytes) {
                XPutPixel(image.get(), static_cast<int>(x), static_cast<int>(y), pixel);
                continue;
            }
            unsigned char* target = row + 4 * std::size_t(x);
            for (int byte = 0; byte < 4; ++byte) {
                const int position = leastSignificantFirst ? byte : 3 - byte;
                target[position] = static_cast<unsigned char>((pixel >> (8 * byte)) & 0xff);
            }
        }
    }

    const Window root = RootWindow(display, screen);
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, static_cast<unsigned>(depth));
    GC context = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, context, image.get(), 0, 0, 0, 0, width, height);
    XFreeGC(display, context);
    if (XErrorTrap::takeError(display) != 0) {
        XFreePixmap(display, pixmap);
        XSync(display, False);
        throw failure(QStringLiteral("The X server could not hold a wallpaper of %1 x %2 pixels")
                          .arg(width)
                          .arg(height));
    }
    return pixmap;
}

std::optional<Pixmap> readPixmapProperty(Display* display, Window root, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, root, property, 0, 1, False, AnyPropertyType, &type, &format, &count,
                           &remaining, &data) != Success)
        return std::nullopt;
    std::optional<Pixmap> pixmap;
    if (data && type == XA_PIXMAP && format == 32 && count == 1) {
        // Xlib hands 32-bit properties over as longs.
        unsigned long value = 0;
        std::memcpy(&value, data, sizeof value);
        pixmap = value;
    }
    if (data)
        XFree(data);
    return pixmap;
}

Atom rootPixmapAtom(Display* display)
{
    return XInternAtom(display, "_XROOTPMAP_ID", False);
}

Atom setRootPixmapAtom(Display* display)
{
    return XInternAtom(display, "ESETROOT_PMAP_ID", False);
}

} // namespace

QImage loadWallpaperPicture(const QString& path)
{
    PictureLimits::limitImageReaders();
    QImageReader reader(path);
    const QSize size = reader.size();
    const auto refuse = [&path](const QSize& pictureSize) {
        return failure(QStringLiteral("The picture %1 is too large for the wallpaper (%2 x %3 pixels)")
                           .arg(path)
                           .arg(pictureSize.width())
                           .arg(pictureSize.height()));
    };
    if (size.isValid() && PictureLimits::exceedsLimits(size))
        throw refuse(size);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw failure(QStringLiteral("Cannot read the picture %1: %2").arg(path, reader.errorString()));
    if (PictureLimits::exceedsLimits(picture.size()))
        throw refuse(picture.size());
    return picture;
}

QImage composeRootPicture(const QImage& picture, const QSize& screen, unsigned style)
{
    QImage canvas(screen, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    QPainter painter(&canvas);
    if (style == WallpaperStyle::Stretch) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRect(QPoint(0, 0), screen), picture);
    } else {
        painter.drawImage(
            QPoint((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2),
            picture);
    }
    return canvas;
}

void X11RootWallpaper::DisplayCloser::operator()(_XDisplay* display) const
{
    XCloseDisplay(display);
}

X11RootWallpaper::X11RootWallpaper() : m_display(XOpenDisplay(nullptr))
{
    if (!m_display)
        throw DesktopUnavailable("No X display can be reached for the wallpaper (is DISPLAY set?)");
}

X11RootWallpaper::~X11RootWallpaper() = default;

void X11RootWallpaper::setWallpaper(const QString& path)
{
    m_wallpaper = path;
}

void X11RootWallpaper::setWallpaperOptions(const WallpaperOptions& options)
{
    m_options = options;
}

void X11RootWallpaper::applyChanges(unsigned)
{
    if (!m_wallpaper)
        return;
    if (m_wallpaper->isEmpty())
        removePicture();
    else
        showPicture(*m_wallpaper);
}

void X11RootWallpaper::releaseOldPicture()
{
    Display* display = m_display.get();
    const Window root = DefaultRootWindow(display);
    const std::optional<Pixmap> shown = readPixmapProperty(display, root, rootPixmapAtom(display));
    const std::optional<Pixmap> retained = readPixmapProperty(display, root, setRootPixmapAtom(display));
    if (m_ownPixmap != 0) {
        XFreePixmap(display, m_ownPixmap);
        m_ownPixmap = 0;
    } else if (shown && retained && *shown == *retained) {
        // The setter that made it kept its resources alive after it ended; ending that client frees it.
        XKillClient(display, *retained);
    }
    // A picture whose owner has already gone is nothing to free: its error does not matter.
    XErrorTrap::takeError(display);
}

void X11RootWallpaper::showPicture(const QString& path)
{
    Display* display = m_display.get();
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);
    const QSize screenSize(DisplayWidth(display, screen), DisplayHeight(display, screen));
    const QImage picture = composeRootPicture(loadWallpaperPicture(path), screenSize, m_options.style);

    const XErrorTrap trap;
    const Pixmap pixmap = createRootPixmap(display, picture);
    releaseOldPicture();
    for (const Atom property : {rootPixmapAtom(display), setRootPixmapAtom(display)}) {
        XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pixmap), 1);
    }
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    XSetCloseDownMode(display, RetainPermanent);
    m_ownPixmap = pixmap;
    XErrorTrap::throwOnError(display, "show the wallpaper");
}

void X11RootWallpaper::removePicture()
{
    Display* display = m_display.get();
    const int screen = DefaultScreen(display);
    const Window root = RootWindow(display, screen);

    const XErrorTrap trap;
    releaseOldPicture();
    XDeleteProperty(display, root, rootPixmapAtom(display));
    XDeleteProperty(display, root, setRootPixmapAtom(display));
    XSetWindowBackground(display, root, BlackPixel(display, screen));
    XClearWindow(display, root);
    XSetCloseDownMode(display, DestroyAll);
    XErrorTrap::throwOnError(display, "remove the wallpaper");
}
