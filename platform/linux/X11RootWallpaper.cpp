/*
 * Shows a wallpaper on a plain X11 root window. applyChanges takes the picture or file set since
 * the last apply and lays it out for the screen and its Xinerama monitors. showPicture then draws
 * it into a server pixmap of the root's depth, points both root pixmap properties at it, makes it
 * the root background and switches the connection to RetainPermanent so the pixmap outlives the
 * program. The pixmap shown before is freed first: this service's own directly, another setter's
 * by ending its retained client. Every X call in show and remove runs under XErrorTrap.
 */
#include "platform/linux/X11RootWallpaper.h"

#include "picture/PictureLoader.h"

#include <bit>
#include <cstring>
#include <QRgb>
#include <QSysInfo>
#include <stdexcept>
#include <utility>
#include <vector>

// Xlib last: its macros (None, Bool, Status) would otherwise clash with Qt's headers.
#include <X11/extensions/Xinerama.h>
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
    // Installing the recorder returns the previous handler, which the destructor puts back.
    XErrorTrap() : m_previous(XSetErrorHandler(&XErrorTrap::record)) { s_errorCode = 0; }
    ~XErrorTrap() { XSetErrorHandler(m_previous); }
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits for the server to process every request so far; returns and forgets the first error.
    static int takeError(Display* display)
    {
        // XSync makes the server answer every request sent so far, so their errors reach record()
        // before the code is read.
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
        // Only the first error is kept; later ones in the same step are dropped.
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

    // For example, the 16-bit red mask 0xf800 gives shift 11 and 5 bits.
    explicit ChannelLayout(unsigned long mask) : shift(std::countr_zero(mask)), bits(std::popcount(mask)) {}

    unsigned long place(int value) const
    {
        const auto component = static_cast<unsigned long>(value);
        // An 8-bit value is fitted to the channel width by dropping or adding low bits: with 5
        // bits, 255 >> 3 = 31, and << 11 then gives 0xf800.
        const unsigned long scaled = bits >= 8 ? component << (bits - 8) : component >> (8 - bits);
        return scaled << shift;
    }
};

struct ImageDestroyer
{
    void operator()(XImage* image) const
    {
        // The pixel buffer belongs to a QImage or a vector; XDestroyImage would free it otherwise.
        image->data = nullptr;
        XDestroyImage(image);
    }
};

using XImagePointer = std::unique_ptr<XImage, ImageDestroyer>;

// The screens of nearly every X server: 8 bits a channel in 32-bit pixels, red above green above blue,
// which is QImage::Format_RGB32 byte for byte when the server's byte order is the machine's own.
bool matchesRgb32(const Visual* visual, const XImage& image)
{
    // Pixels can be shared only when the two byte orders agree; otherwise each 32-bit pixel's
    // bytes would arrive reversed.
    const bool machineLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    return image.bits_per_pixel == 32 && visual->red_mask == 0xff0000 && visual->green_mask == 0xff00 &&
           visual->blue_mask == 0xff && (image.byte_order == LSBFirst) == machineLittleEndian;
}

// Any other true-colour layout (16-bit screens, other channel orders): each pixel is placed by hand.
void convertPixels(const QImage& picture, const Visual* visual, XImage* image, std::vector<char>& pixels)
{
    const auto height = static_cast<unsigned>(picture.height());
    const auto width = static_cast<unsigned>(picture.width());
    // The buffer uses the row length Xlib chose, and the vector lives in the caller until
    // XPutImage has read it.
    pixels.resize(static_cast<std::size_t>(image->bytes_per_line) * height);
    image->data = pixels.data();
    const ChannelLayout red(visual->red_mask);
    const ChannelLayout green(visual->green_mask);
    const ChannelLayout blue(visual->blue_mask);
    for (unsigned y = 0; y < height; ++y) {
        // picture is already Format_RGB32, so each scan line is an array of QRgb.
        const auto* line = reinterpret_cast<const QRgb*>(picture.constScanLine(static_cast<int>(y)));
        for (unsigned x = 0; x < width; ++x) {
            const QRgb colour = line[x];
            // XPutPixel writes in the image's own bits per pixel and byte order.
            XPutPixel(image, static_cast<int>(x), static_cast<int>(y),
                      red.place(qRed(colour)) | green.place(qGreen(colour)) | blue.place(qBlue(colour)));
        }
    }
}

// Draws the picture into a new pixmap of the root's depth.
Pixmap createRootPixmap(Display* display, const QImage& screenPicture)
{
    const int screen = DefaultScreen(display);
    Visual* visual = DefaultVisual(display, screen);
    const int depth = DefaultDepth(display, screen);
    // Only TrueColor visuals have the channel masks used below, and this throws before any server
    // resource exists.
    if (visual->c_class != TrueColor)
        throw failure(
            QStringLiteral("The X screen's colour model is not true colour; cannot show a picture on it"));

    // Format_RGB32 gives the 0xffRRGGBB layout that both matchesRgb32 and convertPixels read.
    const QImage picture = screenPicture.convertToFormat(QImage::Format_RGB32);
    const auto width = static_cast<unsigned>(picture.width());
    const auto height = static_cast<unsigned>(picture.height());
    // This first image borrows QImage's row length, so the pixels can be shared unchanged when the
    // layout matches.
    XImagePointer image(XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                                     width, height, 32, picture.bytesPerLine()));
    if (!image)
        throw failure(QStringLiteral("Cannot create an X image of %1 x %2 pixels").arg(width).arg(height));
    std::vector<char> converted;
    if (matchesRgb32(visual, *image)) {
        // XPutImage only reads the pixels.
        image->data = const_cast<char*>(reinterpret_cast<const char*>(picture.constBits()));
    } else {
        // A bytes_per_line of 0 lets Xlib compute the row length for the visual's pixel size with
        // 32-bit padding.
        image.reset(XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr, width,
                                 height, 32, 0));
        if (!image)
            throw failure(
                QStringLiteral("Cannot create an X image of %1 x %2 pixels").arg(width).arg(height));
        convertPixels(picture, visual, image.get(), converted);
    }

    const Window root = RootWindow(display, screen);
    // Allocating a large pixmap can fail on the server, and that shows only as an X error.
    const Pixmap pixmap = XCreatePixmap(display, root, width, height, static_cast<unsigned>(depth));
    GC context = XCreateGC(display, pixmap, 0, nullptr);
    XPutImage(display, pixmap, context, image.get(), 0, 0, 0, 0, width, height);
    XFreeGC(display, context);
    // takeError syncs, so a failed allocation or upload shows up here; the pixmap is freed and
    // synced before throwing, so the next step's error check does not see its error.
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
    // Anything but one 32-bit PIXMAP value, such as a missing property, gives no pixmap.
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
    // With False, XInternAtom creates the atom if the server does not have it yet.
    return XInternAtom(display, "_XROOTPMAP_ID", False);
}

Atom setRootPixmapAtom(Display* display)
{
    return XInternAtom(display, "ESETROOT_PMAP_ID", False);
}

} // namespace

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
    m_wallpaperFile = path;
    // Setting a file discards any picture set earlier, and setWallpaperPicture does the reverse,
    // so the latest setter wins.
    m_wallpaperPicture = QImage();
}

QSize X11RootWallpaper::paintedScreenSize()
{
    const int screen = DefaultScreen(m_display.get());
    // This is the whole screen, spanning every monitor.
    return {DisplayWidth(m_display.get(), screen), DisplayHeight(m_display.get(), screen)};
}

QList<QRect> X11RootWallpaper::paintedMonitors()
{
    Display* display = m_display.get();
    QList<QRect> monitors;
    int count = 0;
    // Without Xinerama the list stays empty, and the screen counts as one monitor.
    if (XineramaIsActive(display)) {
        XineramaScreenInfo* screens = XineramaQueryScreens(display, &count);
        for (int index = 0; screens && index < count; ++index) {
            const QRect monitor(screens[index].x_org, screens[index].y_org, screens[index].width,
                                screens[index].height);
            // Mirrored outputs are one monitor to the eye.
            if (!monitors.contains(monitor))
                monitors.append(monitor);
        }
        if (screens)
            XFree(screens);
    }
    // One monitor, or two that mirror each other, returns empty, so the picture is laid out for
    // the screen alone.
    if (monitors.size() < 2)
        return {};
    return monitors;
}

PictureLoader::WallpaperLayout X11RootWallpaper::layout()
{
    // A spanned picture is already laid out for the whole screen, each monitor's part in its place.
    if (m_options.style == WallpaperStyle::Span)
        return {paintedScreenSize(), m_options.style};
    return {paintedScreenSize(), m_options.style, paintedMonitors()};
}

void X11RootWallpaper::setWallpaperPicture(const QImage& screenPicture)
{
    m_wallpaperPicture = screenPicture;
    m_wallpaperFile.reset();
}

void X11RootWallpaper::setWallpaperOptions(const WallpaperOptions& options)
{
    m_options = options;
}

void X11RootWallpaper::applyChanges()
{
    // What was set is used once: a later apply on the same service starts from nothing.
    const std::optional<QString> file = std::exchange(m_wallpaperFile, std::nullopt);
    const QImage picture = std::exchange(m_wallpaperPicture, QImage());
    // At most one of the two is set. An empty file path removes the wallpaper, and nothing set
    // means nothing is done.
    if (!picture.isNull())
        showPicture(picture);
    else if (file && file->isEmpty())
        removePicture();
    else if (file)
        showPicture(pictureFromFile(*file));
}

QImage X11RootWallpaper::pictureFromFile(const QString& path)
{
    const PictureLoader::WallpaperLayout screenLayout = layout();
    const PictureLoader::ScreenPictures pictures =
        PictureLoader::decodeForScreen(path, screenLayout.screen, screenLayout);
    if (!pictures.ok())
        throw failure(QStringLiteral("Cannot read the picture %1: %2").arg(path, pictures.error));
    return pictures.wallpaper;
}

void X11RootWallpaper::releaseOldPicture()
{
    Display* display = m_display.get();
    const Window root = DefaultRootWindow(display);
    // Both properties are read before anything is freed, while they still name the shown pixmap.
    const std::optional<Pixmap> shown = readPixmapProperty(display, root, rootPixmapAtom(display));
    const std::optional<Pixmap> retained = readPixmapProperty(display, root, setRootPixmapAtom(display));
    // This service's pixmap from the previous apply is freed at once. m_ownPixmap still holds its
    // id for the check below, so this program never kills its own client.
    if (m_ownPixmap != 0)
        XFreePixmap(display, m_ownPixmap);
    if (shown && retained && *shown == *retained && *shown != m_ownPixmap) {
        // Another setter's picture (perhaps set since this service's last one): the setter kept its
        // resources alive after it ended, and ending that client frees them.
        XKillClient(display, *retained);
    }
    m_ownPixmap = 0;
    // A picture whose owner has already gone is nothing to free: its error does not matter.
    XErrorTrap::takeError(display);
}

void X11RootWallpaper::showPicture(const QImage& screenPicture)
{
    Display* display = m_display.get();
    const Window root = DefaultRootWindow(display);
    const PictureLoader::WallpaperLayout screenLayout = layout();
    // A picture already of the screen's size is used as it is; any other size is composed onto the
    // screen layout.
    const QImage picture = screenPicture.size() == screenLayout.screen
                               ? screenPicture
                               : PictureLoader::composeScreenPicture(screenPicture, screenLayout);

    // The trap lives until the method returns, so every X call below, throwOnError included,
    // reports to it.
    const XErrorTrap trap;
    const Pixmap pixmap = createRootPixmap(display, picture);
    // The new pixmap exists before the old one goes, so a failure to create it leaves the old
    // wallpaper shown.
    releaseOldPicture();
    // Both properties name the new pixmap, so a later setter finds them equal and frees it by
    // ending this client.
    for (const Atom property : {rootPixmapAtom(display), setRootPixmapAtom(display)}) {
        XChangeProperty(display, root, property, XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pixmap), 1);
    }
    XSetWindowBackgroundPixmap(display, root, pixmap);
    XClearWindow(display, root);
    // RetainPermanent keeps the pixmap on the server after the connection closes.
    XSetCloseDownMode(display, RetainPermanent);
    // Remembered so that the next apply on this service frees this pixmap directly instead of
    // killing its own client.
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
    // With no wallpaper left, nothing this connection made needs to outlive it.
    XSetCloseDownMode(display, DestroyAll);
    XErrorTrap::throwOnError(display, "remove the wallpaper");
}
