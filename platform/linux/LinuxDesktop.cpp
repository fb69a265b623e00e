/*
 * Works out which wallpaper service fits the running Linux session and builds it. The facts come
 * from environment variables and Qt's platform name. When neither XDG_CURRENT_DESKTOP nor
 * DESKTOP_SESSION names a desktop, they also come from the names of this user's processes in /proc
 * that share this program's session. chooseWallpaperBackend turns those facts into a backend, and
 * unavailableReason turns them into the words given when none fits. LinuxDesktopFactory reads the
 * facts once and keeps both results; create then looks up the settings tool that backend needs and
 * throws DesktopUnavailable when the tool or the backend is missing.
 */
#include "platform/linux/LinuxDesktop.h"

#include "platform/linux/GnomeWallpaper.h"
#include "platform/linux/KdeWallpaper.h"
#include "platform/linux/SwayWallpaper.h"
#include "platform/linux/X11RootWallpaper.h"
#include "platform/linux/XfceWallpaper.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <unistd.h>

namespace {

std::optional<WallpaperBackend> backendOfDesktopName(const QString& name)
{
    // Names are compared trimmed and in lower case, so " KDE" matches "kde". An empty name gives
    // nullopt so that the caller can try its next source.
    const QString desktop = name.trimmed().toLower();
    if (desktop.isEmpty())
        return std::nullopt;
    // Prefix rules catch session variants: "plasmawayland" starts with "plasma" and gives Kde,
    // "xfce4" gives Xfce and "cinnamon2d" gives Cinnamon. A name that no rule knows gives nullopt.
    if (desktop == u"kde" || desktop.startsWith(u"plasma"))
        return WallpaperBackend::Kde;
    if (desktop.startsWith(u"xfce") || desktop == u"xubuntu")
        return WallpaperBackend::Xfce;
    if (desktop == u"x-cinnamon" || desktop.startsWith(u"cinnamon"))
        return WallpaperBackend::Cinnamon;
    if (desktop == u"mate")
        return WallpaperBackend::Mate;
    if (desktop == u"sway")
        return WallpaperBackend::Sway;
    if (desktop.startsWith(u"gnome") || desktop == u"ubuntu" || desktop == u"unity" || desktop == u"budgie" ||
        desktop.startsWith(u"budgie-") || desktop == u"pantheon" || desktop == u"pop" ||
        desktop == u"cosmic" || desktop == u"zorin" || desktop == u"deepin")
        return WallpaperBackend::Gnome;
    return std::nullopt;
}

std::optional<WallpaperBackend> backendOfDesktopList(const QString& desktops)
{
    // XDG_CURRENT_DESKTOP lists names from the most to the least specific ("ubuntu:GNOME").
    for (const QString& name : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (const auto backend = backendOfDesktopName(name))
            return backend;
    }
    return std::nullopt;
}

std::optional<WallpaperBackend> backendOfRunningPrograms(const QStringList& programs)
{
    // The table is searched in its own order, so when programs of several desktops run, the
    // earlier entry wins: plasmashell comes before gnome-shell. A program matches only by its
    // whole name.
    const std::pair<const char*, WallpaperBackend> desktopPrograms[] = {
        {"plasmashell", WallpaperBackend::Kde},   {"xfdesktop", WallpaperBackend::Xfce},
        {"cinnamon", WallpaperBackend::Cinnamon}, {"caja", WallpaperBackend::Mate},
        {"mate-session", WallpaperBackend::Mate}, {"gnome-shell", WallpaperBackend::Gnome},
        {"sway", WallpaperBackend::Sway},
    };
    for (const auto& [program, backend] : desktopPrograms) {
        if (programs.contains(QLatin1String(program)))
            return backend;
    }
    return std::nullopt;
}

bool sessionBusReachable()
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    // Any set address other than one beginning with "disabled:" counts as reachable; no connection
    // is tried.
    if (!address.isEmpty())
        return !address.startsWith("disabled:");
    // Without an address, clients find the bus at its standard place in the runtime folder.
    const QByteArray runtimeFolder = qgetenv("XDG_RUNTIME_DIR");
    // With XDG_RUNTIME_DIR=/run/user/1000, the bus is reachable when /run/user/1000/bus exists.
    return !runtimeFolder.isEmpty() &&
           QFileInfo::exists(QFile::decodeName(runtimeFolder) + QStringLiteral("/bus"));
}

// Returns the first candidate found on PATH, in the list's order. With none found it throws,
// naming every candidate: {"gsettings"} for "GNOME" gives "The GNOME desktop's settings cannot be
// reached: gsettings is not installed".
DesktopCommand requireTool(const QStringList& candidates, const char* desktopName)
{
    for (const QString& candidate : candidates) {
        const QString program = QStandardPaths::findExecutable(candidate);
        if (!program.isEmpty())
            return DesktopCommand(program);
    }
    throw DesktopUnavailable(
        QStringLiteral("The %1 desktop's settings cannot be reached: %2 is not installed")
            .arg(QLatin1String(desktopName), candidates.join(QStringLiteral(" or ")))
            .toStdString());
}

std::optional<WallpaperBackend> knownDesktop(const DesktopSessionFacts& facts)
{
    const bool desktopUnnamed = facts.currentDesktop.trimmed().isEmpty();
    // A set XDG_CURRENT_DESKTOP settles the answer even when none of its names is known;
    // DESKTOP_SESSION is asked only when it is blank.
    if (!desktopUnnamed)
        return backendOfDesktopList(facts.currentDesktop);
    if (const auto desktop = backendOfDesktopName(facts.desktopSession))
        return desktop;
    // Running programs are asked only when both variables are blank, which is the only case in
    // which currentDesktopSessionFacts reads them. A DESKTOP_SESSION with an unknown name gives
    // nullopt.
    if (facts.desktopSession.trimmed().isEmpty())
        return backendOfRunningPrograms(facts.runningPrograms);
    return std::nullopt;
}

bool runsOnWayland(const DesktopSessionFacts& facts)
{
    // Qt's own platform decides first: with xcb the program's windows go to an X server,
    // Xwayland's included, whatever the session type says.
    if (facts.windowPlatform == u"xcb")
        return false;
    if (facts.windowPlatform.startsWith(u"wayland"))
        return true;
    // Without windows of its own (no GUI, or Qt's offscreen platform) the program goes by the session.
    return facts.sessionType.compare(u"wayland", Qt::CaseInsensitive) == 0 || facts.hasWaylandDisplay;
}

// Xwayland sets DISPLAY in Wayland sessions, so DISPLAY alone does not mean an X11 desktop.
bool drawsOnX11(const DesktopSessionFacts& facts)
{
    // DISPLAY=:0 with the platform "wayland" gives false.
    return facts.hasDisplay && !runsOnWayland(facts);
}

QString unavailableReason(const DesktopSessionFacts& facts)
{
    const QString noService = QStringLiteral("No wallpaper service for this desktop: ");
    // The reasons follow the cases of chooseWallpaperBackend that end in Unavailable: a known sway
    // without its socket, then a known desktop without a bus, then Wayland. The reason is worked
    // out even when a backend is found, and it is only shown when the backend is Unavailable.
    if (knownDesktop(facts) == WallpaperBackend::Sway)
        return noService + QStringLiteral("sway is asked through its socket, and SWAYSOCK does not name it");
    if (knownDesktop(facts))
        return noService + QStringLiteral("the desktop's settings are reached through the session bus, "
                                          "and no session bus can be reached");
    if (runsOnWayland(facts))
        return noService + QStringLiteral("in a Wayland session only the desktop itself can set the "
                                          "wallpaper, and this program knows how to ask GNOME, KDE Plasma, "
                                          "XFCE, Cinnamon, MATE and sway only");
    return noService + QStringLiteral("there is no X display and no desktop session bus");
}

ProcessSession sessionOfEnvironment(const QByteArray& environment)
{
    ProcessSession session;
    // The kernel gives the environment as it was at the program's start, each entry ended by a NUL.
    for (const QByteArray& entry : environment.split('\0')) {
        // Only the first '=' splits an entry, so a value may itself contain '='. Pieces without
        // one, such as the empty piece after the final NUL, are skipped.
        const qsizetype equals = entry.indexOf('=');
        if (equals < 0) {
            continue;
        }
        const QByteArray name = entry.left(equals);
        const QString value = QFile::decodeName(entry.mid(equals + 1));
        // A name that appears twice keeps its last value; names other than these three are
        // ignored.
        if (name == "XDG_SESSION_ID") {
            session.sessionId = value;
        } else if (name == "DISPLAY") {
            session.display = value;
        } else if (name == "WAYLAND_DISPLAY") {
            session.waylandDisplay = value;
        }
    }
    return session;
}

ProcessSession ownSession()
{
    // Unset variables give empty strings, which sharesSession never counts as a match.
    return {QFile::decodeName(qgetenv("XDG_SESSION_ID")), QFile::decodeName(qgetenv("DISPLAY")),
            QFile::decodeName(qgetenv("WAYLAND_DISPLAY"))};
}

bool sharesSession(const ProcessSession& own, const ProcessSession& other)
{
    // A program that draws on a display belongs to the session of that display: a desktop on another
    // display (a second login, a test's X server beside this one) is another session's, even where one
    // login started both.
    if (!other.display.isEmpty() || !other.waylandDisplay.isEmpty()) {
        // A value must be set on both sides and equal. Own DISPLAY ":0" against another ":1" gives
        // false, even when both have the same session id.
        return (!own.display.isEmpty() && own.display == other.display) ||
               (!own.waylandDisplay.isEmpty() && own.waylandDisplay == other.waylandDisplay);
    }
    // A compositor makes its display rather than drawing on one: the login manager's session id places it.
    return !own.sessionId.isEmpty() && own.sessionId == other.sessionId;
}

} // namespace

QStringList sessionPrograms(const QString& processFolder, const ProcessSession& session)
{
    QStringList programs;
    const QDir processes(processFolder);
    for (const QString& entry : processes.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool numeric = false;
        entry.toLongLong(&numeric);
        // Only directories named by a number, that is processes, are kept, and only those owned by
        // this program's real user.
        if (!numeric || QFileInfo(processes.filePath(entry)).ownerId() != ::getuid())
            continue;
        // A process whose environment cannot be read (it has just ended) cannot be placed in a session.
        QFile environment(processes.filePath(entry) + QStringLiteral("/environ"));
        // A process whose environ cannot be opened is skipped, like one in another session.
        if (!environment.open(QIODevice::ReadOnly) ||
            !sharesSession(session, sessionOfEnvironment(environment.readAll())))
            continue;
        QFile name(processes.filePath(entry) + QStringLiteral("/comm"));
        // The name in comm ends with a newline, which trimming removes. A process whose comm
        // cannot be read is left out.
        if (name.open(QIODevice::ReadOnly))
            programs.append(QString::fromUtf8(name.readAll()).trimmed());
    }
    return programs;
}

WallpaperBackend chooseWallpaperBackend(const DesktopSessionFacts& facts)
{
    const std::optional<WallpaperBackend> desktop = knownDesktop(facts);
    // sway's socket is what its own tools go by, whatever the session calls itself; its X11 root
    // (Xwayland's) is never seen.
    if (facts.hasSwaySocket && (!desktop || desktop == WallpaperBackend::Sway))
        return WallpaperBackend::Sway;
    if (desktop == WallpaperBackend::Sway)
        return WallpaperBackend::Unavailable;
    if (desktop && facts.hasSessionBus)
        return *desktop;
    // Without a usable desktop service, the root picture is used only when the program itself
    // draws on X11.
    return drawsOnX11(facts) ? WallpaperBackend::X11Root : WallpaperBackend::Unavailable;
}

DesktopSessionFacts currentDesktopSessionFacts()
{
    DesktopSessionFacts facts;
    facts.currentDesktop = QString::fromLocal8Bit(qgetenv("XDG_CURRENT_DESKTOP"));
    facts.desktopSession = QString::fromLocal8Bit(qgetenv("DESKTOP_SESSION"));
    // The scan of /proc is only done when knownDesktop would use its result.
    if (facts.currentDesktop.trimmed().isEmpty() && facts.desktopSession.trimmed().isEmpty())
        facts.runningPrograms = sessionPrograms(QStringLiteral("/proc"), ownSession());
    facts.windowPlatform = QGuiApplication::platformName();
    facts.sessionType = QString::fromLocal8Bit(qgetenv("XDG_SESSION_TYPE"));
    facts.hasWaylandDisplay = !qgetenv("WAYLAND_DISPLAY").isEmpty();
    facts.hasDisplay = !qgetenv("DISPLAY").isEmpty();
    facts.hasSessionBus = sessionBusReachable();
    facts.hasSwaySocket = !qgetenv("SWAYSOCK").isEmpty();
    return facts;
}

LinuxDesktopFactory::LinuxDesktopFactory() : LinuxDesktopFactory(currentDesktopSessionFacts) {}

LinuxDesktopFactory::LinuxDesktopFactory(SessionReader readSession) : m_readSession(std::move(readSession)) {}

const LinuxDesktopFactory::Choice& LinuxDesktopFactory::choice()
{
    // The session does not change under a running program, and finding its desktop may mean reading
    // every process's name: once is enough.
    if (!m_choice) {
        const DesktopSessionFacts facts = m_readSession();
        // The session reader is called at most once for each factory.
        m_choice = Choice{chooseWallpaperBackend(facts), unavailableReason(facts)};
    }
    return *m_choice;
}

QString LinuxDesktopFactory::whyNoWallpaperService()
{
    // Gives an empty string whenever a backend was found.
    return choice().backend == WallpaperBackend::Unavailable ? choice().unavailableReason : QString();
}

std::unique_ptr<DesktopService> LinuxDesktopFactory::create()
{
    switch (choice().backend) {
    case WallpaperBackend::Gnome:
        // GNOME, Cinnamon and MATE all use GnomeWallpaper; they differ only in the keys and in the
        // desktop name an error gives.
        return std::make_unique<GnomeWallpaper>(GSettingsWallpaperKeys::gnome(), WallpaperCopies(),
                                                requireTool({QStringLiteral("gsettings")}, "GNOME"));
    case WallpaperBackend::Cinnamon:
        return std::make_unique<GnomeWallpaper>(GSettingsWallpaperKeys::cinnamon(), WallpaperCopies(),
                                                requireTool({QStringLiteral("gsettings")}, "Cinnamon"));
    case WallpaperBackend::Mate:
        return std::make_unique<GnomeWallpaper>(GSettingsWallpaperKeys::mate(), WallpaperCopies(),
                                                requireTool({QStringLiteral("gsettings")}, "MATE"));
    case WallpaperBackend::Kde: {
        // The qdbus names are tried in this order, so a Qt 6 qdbus is preferred. Only when none is
        // on PATH is dbus-send required, and it is then used with the DbusSend client kind.
        const QStringList qdbusNames = {QStringLiteral("qdbus6"), QStringLiteral("qdbus-qt6"),
                                        QStringLiteral("qdbus"), QStringLiteral("qdbus-qt5")};
        for (const QString& name : qdbusNames) {
            const QString program = QStandardPaths::findExecutable(name);
            if (!program.isEmpty())
                return std::make_unique<KdeWallpaper>(WallpaperCopies(), DesktopCommand(program),
                                                      KdeWallpaper::Client::Qdbus);
        }
        return std::make_unique<KdeWallpaper>(WallpaperCopies(),
                                              requireTool({QStringLiteral("dbus-send")}, "KDE Plasma"),
                                              KdeWallpaper::Client::DbusSend);
    }
    case WallpaperBackend::Xfce:
        return std::make_unique<XfceWallpaper>(WallpaperCopies(),
                                               requireTool({QStringLiteral("xfconf-query")}, "XFCE"));
    case WallpaperBackend::Sway:
        return std::make_unique<SwayWallpaper>(WallpaperCopies(),
                                               requireTool({QStringLiteral("swaymsg")}, "sway"));
    case WallpaperBackend::X11Root:
        // A connection of its own for each operation: see the class comment.
        return std::make_unique<X11RootWallpaper>();
    case WallpaperBackend::Unavailable:
        // Unavailable leaves the switch and reaches the throw, which carries the reason text.
        break;
    }
    throw DesktopUnavailable(choice().unavailableReason.toStdString());
}
