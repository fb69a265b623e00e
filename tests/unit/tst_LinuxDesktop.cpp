/*
 * Tests the Linux wallpaper layer in three parts. Back-end choice is tested by feeding
 * chooseWallpaperBackend and LinuxDesktopFactory fixed DesktopSessionFacts, while sessionPrograms
 * reads a temporary folder laid out as /proc, so these cases need no real session. The Plasma,
 * xfdesktop and sway services run small shell scripts written into m_folder that log each call's
 * arguments; the test reads the logs back and counts the files WallpaperCopies left in each copy
 * folder. The escaping of sway paths and JavaScript strings is checked by handing the result to
 * wordexp and to a JSON parser. initTestCase has to run first, since it makes the green, red and
 * blue pictures that later cases tell apart by their bytes.
 */
#include "platform/linux/KdeWallpaper.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/SwayWallpaper.h"
#include "platform/linux/XfceWallpaper.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <stdexcept>
#include <wordexp.h>

// Registers these types with QMetaType so the data-driven cases below can use them as QTest column
// types and read them with QFETCH.
Q_DECLARE_METATYPE(WallpaperBackend)
Q_DECLARE_METATYPE(QList<MonitorWallpaper>)
Q_DECLARE_METATYPE(DesktopSessionFacts)
Q_DECLARE_METATYPE(ProcessSession)

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentOverride
{
public:
    void set(const char* name, const QByteArray& value)
    {
        // Records the value in effect, or that the variable was unset, before it is changed.
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }
    // Puts each recorded variable back, either to its former value or removed if it was unset
    // before; a failing QVERIFY returns from the test function, so this still runs.
    ~EnvironmentOverride()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

private:
    void remember(const char* name)
    {
        // The optional tells an unset variable from one set to an empty value, which qgetenv alone
        // reports the same way.
        m_saved.emplace_back(name,
                             qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    // Only the pointer to each name is kept, so names must outlive the object; every caller passes
    // a string literal.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

class tst_LinuxDesktop : public QObject
{
    Q_OBJECT

private:
    // One temporary folder for the whole run: the pictures, the tool scripts with their logs and
    // each case's copy folder all live in it.
    QTemporaryDir m_folder;
    // The green picture made by initTestCase, for the cases that need just one.
    QString m_picture;

    // A stand-in for a desktop tool: writes each call's arguments as "[a][b]..." lines to its log.
    QString makeTool(const QString& name, const QByteArray& body, int exitCode = 0)
    {
        // The log sits beside the script, named after it with .log added.
        const QString path = m_folder.filePath(name);
        const QString log = path + QStringLiteral(".log");
        // The script only ever appends, so an old log from an earlier case using the same tool
        // name is removed first.
        QFile::remove(log);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        // The script runs the given body, appends each argument in brackets, ends the line and
        // exits with exitCode; a call with "a b" and "c" logs "[a b][c]". An empty path comes back
        // if the file cannot be written.
        file.write("#!/bin/sh\n" + body +
                   "\nfor argument in \"$@\"; do printf '[%s]' \"$argument\"; done >> '" +
                   QFile::encodeName(log) + "'\necho >> '" + QFile::encodeName(log) + "'\nexit " +
                   QByteArray::number(exitCode) + "\n");
        file.close();
        // Adds the owner's execute bit so the script can be started as a program.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    // Reads the log back as one entry per call, in call order; with no log there were no calls.
    // Empty lines are dropped, so a call with no arguments leaves no entry.
    QStringList toolCalls(const QString& tool) const
    {
        QFile log(tool + QStringLiteral(".log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Plain files only, so the count is the number of copies a back end left; a folder that was
    // never made gives an empty list.
    static QStringList copiesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

    // Empty when the file cannot be read, which then matches neither picture.
    static QByteArray contentOf(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The pictures of the left and the right monitor, told apart by their content.
    QString m_leftPicture;
    // Blue, while the left picture is red; both are made in initTestCase.
    QString m_rightPicture;

    // Builds a MonitorWallpaper from a monitor's name and geometry, the picture file and its
    // style.
    static MonitorWallpaper monitorWallpaper(const QString& name, QRect geometry, const QString& file,
                                             WallpaperStyle style)
    {
        return {Monitor{name, geometry}, file, style};
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The folder must exist before any picture is written into it.
        QVERIFY(m_folder.isValid());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        m_picture = m_folder.filePath(QStringLiteral("wallpaper.jpg"));
        // The suffix picks the format: JPEG here, PNG for the other two.
        QVERIFY(picture.save(m_picture));
        // The same image is refilled for each picture, so the three files differ in content and
        // later comparisons can go by bytes.
        picture.fill(Qt::red);
        m_leftPicture = m_folder.filePath(QStringLiteral("left.png"));
        QVERIFY(picture.save(m_leftPicture));
        picture.fill(Qt::blue);
        m_rightPicture = m_folder.filePath(QStringLiteral("right.png"));
        QVERIFY(picture.save(m_rightPicture));
    }

    void choosesTheBackendOfTheSession_data()
    {
        QTest::addColumn<DesktopSessionFacts>("facts");
        QTest::addColumn<WallpaperBackend>("expected");
        // A program on an X11 desktop with its session bus, and one on a Wayland desktop, where Xwayland
        // sets DISPLAY too.
        const auto onX11 = [](DesktopSessionFacts facts) {
            // Fields a row gives, such as the desktop name, stay; the lambda adds only what an X11
            // session provides.
            facts.windowPlatform = QStringLiteral("xcb");
            facts.sessionType = QStringLiteral("x11");
            facts.hasDisplay = true;
            facts.hasSessionBus = true;
            return facts;
        };
        const auto onWayland = [](DesktopSessionFacts facts) {
            facts.windowPlatform = QStringLiteral("wayland");
            facts.sessionType = QStringLiteral("wayland");
            facts.hasWaylandDisplay = true;
            facts.hasDisplay = true;
            facts.hasSessionBus = true;
            return facts;
        };
        const auto withoutBus = [](DesktopSessionFacts facts) {
            // It has to wrap the result of onX11 or onWayland, since both of those set the bus to
            // true.
            facts.hasSessionBus = false;
            return facts;
        };
        using Facts = DesktopSessionFacts;
        using enum WallpaperBackend;

        QTest::newRow("GNOME") << onX11({.currentDesktop = "GNOME"}) << Gnome;
        // The desktop name is a colon-separated list; one GNOME in it is enough.
        QTest::newRow("Ubuntu") << onX11({.currentDesktop = "ubuntu:GNOME", .desktopSession = "ubuntu"})
                                << Gnome;
        QTest::newRow("Unity") << onX11({.currentDesktop = "Unity"}) << Gnome;
        QTest::newRow("Budgie") << onX11({.currentDesktop = "Budgie:GNOME"}) << Gnome;
        QTest::newRow("Pantheon") << onX11({.currentDesktop = "Pantheon"}) << Gnome;
        QTest::newRow("KDE") << onX11({.currentDesktop = "KDE"}) << Kde;
        QTest::newRow("XFCE") << onX11({.currentDesktop = "XFCE"}) << Xfce;
        QTest::newRow("Cinnamon") << onX11({.currentDesktop = "X-Cinnamon"}) << Cinnamon;
        QTest::newRow("MATE") << onX11({.currentDesktop = "MATE"}) << Mate;
        // Without a desktop name, the session name plasma still points to Kde.
        QTest::newRow("session name only") << onX11({.desktopSession = "plasma"}) << Kde;
        // Without either name, a running desktop program such as xfdesktop decides.
        QTest::newRow("desktop program only") << onX11({.runningPrograms = {"bash", "xfdesktop"}}) << Xfce;
        // On X11 an unrecognised session still has the root window to set, so X11Root is the
        // fallback here and for LXDE below.
        QTest::newRow("window manager only") << onX11({.runningPrograms = {"openbox"}}) << X11Root;
        QTest::newRow("other desktop") << onX11({.currentDesktop = "LXDE"}) << X11Root;
        // Without a bus even GNOME falls to X11Root on X11, while on Wayland the same case becomes
        // Unavailable.
        QTest::newRow("X11 without bus") << withoutBus(onX11({})) << X11Root;
        QTest::newRow("GNOME on X11 without bus")
            << withoutBus(onX11({.currentDesktop = "GNOME"})) << X11Root;

        QTest::newRow("GNOME on Wayland") << onWayland({.currentDesktop = "GNOME"}) << Gnome;
        QTest::newRow("Plasma on Wayland") << onWayland({.currentDesktop = "KDE"}) << Kde;
        QTest::newRow("Plasma on Wayland, session name only")
            << onWayland({.desktopSession = "plasmawayland"}) << Kde;
        QTest::newRow("GNOME on Wayland without bus")
            << withoutBus(onWayland({.currentDesktop = "GNOME"})) << Unavailable;
        // Wayland has no root window to fall back on: a desktop not known by name ends
        // Unavailable.
        QTest::newRow("other Wayland desktop") << onWayland({.currentDesktop = "Weston"}) << Unavailable;
        QTest::newRow("Wayland, window manager only")
            << onWayland({.runningPrograms = {"weston"}}) << Unavailable;
        const auto withSwaySocket = [](DesktopSessionFacts facts) {
            facts.hasSwaySocket = true;
            return facts;
        };
        // sway needs its socket, not the bus: the socket alone is enough, and the name without it
        // is not.
        QTest::newRow("sway") << withSwaySocket(onWayland({.currentDesktop = "sway"})) << Sway;
        QTest::newRow("sway without bus")
            << withSwaySocket(withoutBus(onWayland({.currentDesktop = "sway"}))) << Sway;
        QTest::newRow("sway socket only") << withSwaySocket(onWayland({})) << Sway;
        QTest::newRow("sway without its socket") << onWayland({.currentDesktop = "sway"}) << Unavailable;
        // An X11 program still gets Sway when the socket is there, unlike the Hyprland row below,
        // where xcb leads to X11Root.
        QTest::newRow("sway, X11 program")
            << withSwaySocket(Facts{.currentDesktop = "sway", .windowPlatform = "xcb", .hasDisplay = true})
            << Sway;
        // A named desktop wins over a sway socket found beside it.
        QTest::newRow("sway's socket under GNOME")
            << withSwaySocket(onWayland({.currentDesktop = "GNOME"})) << Gnome;
        // The program's own windows go to Xwayland: the root it sets is the one it draws on.
        QTest::newRow("X11 program in a Wayland session") << Facts{.currentDesktop = "Hyprland",
                                                                   .windowPlatform = "xcb",
                                                                   .sessionType = "wayland",
                                                                   .hasWaylandDisplay = true,
                                                                   .hasDisplay = true}
                                                          << X11Root;

        // Without windows of its own the program goes by what the session says.
        QTest::newRow("offscreen on X11")
            << Facts{.windowPlatform = "offscreen", .hasDisplay = true} << X11Root;
        // With an empty or offscreen platform the session type decides: x11 gives X11Root and
        // wayland gives Unavailable, as does a Wayland display beside offscreen.
        QTest::newRow("no GUI in an X11 session")
            << Facts{.sessionType = "x11", .hasDisplay = true} << X11Root;
        QTest::newRow("no GUI in a Wayland session")
            << Facts{.sessionType = "wayland", .hasDisplay = true} << Unavailable;
        QTest::newRow("offscreen beside a Wayland display")
            << Facts{.windowPlatform = "offscreen", .hasWaylandDisplay = true, .hasDisplay = true}
            << Unavailable;
        // A desktop name alone, with neither bus nor display, is not enough; nor is a bus with no
        // desktop.
        QTest::newRow("GNOME without bus or display") << Facts{.currentDesktop = "GNOME"} << Unavailable;
        QTest::newRow("nothing") << Facts{} << Unavailable;
        QTest::newRow("bus without desktop") << Facts{.hasSessionBus = true} << Unavailable;
    }

    void choosesTheBackendOfTheSession()
    {
        QFETCH(DesktopSessionFacts, facts);
        QFETCH(WallpaperBackend, expected);
        QCOMPARE(chooseWallpaperBackend(facts), expected);
    }

    void unavailableDesktopIsNamedInPlainWords_data()
    {
        QTest::addColumn<DesktopSessionFacts>("facts");
        QTest::addColumn<QString>("reason");
        // Each row gives a fragment the message must contain after the common prefix.
        QTest::newRow("Wayland, other desktop")
            << DesktopSessionFacts{.currentDesktop = "Weston",
                                   .windowPlatform = "wayland",
                                   .hasWaylandDisplay = true,
                                   .hasDisplay = true,
                                   .hasSessionBus = true}
            << QStringLiteral("in a Wayland session only the desktop itself can set the wallpaper");
        // GNOME is known, so the message blames the missing bus rather than Wayland.
        QTest::newRow("GNOME without bus")
            << DesktopSessionFacts{.currentDesktop = "GNOME", .windowPlatform = "wayland"}
            << QStringLiteral("no session bus can be reached");
        // The sway name with a bus but without hasSwaySocket names SWAYSOCK as the cause.
        QTest::newRow("sway without its socket") << DesktopSessionFacts{.currentDesktop = "sway",
                                                                        .windowPlatform = "wayland",
                                                                        .hasSessionBus = true}
                                                 << QStringLiteral("SWAYSOCK does not name it");
        QTest::newRow("nothing") << DesktopSessionFacts{}
                                 << QStringLiteral("there is no X display and no desktop session bus");
    }

    void unavailableDesktopIsNamedInPlainWords()
    {
        QFETCH(DesktopSessionFacts, facts);
        QFETCH(QString, reason);
        // The factory takes its facts from this lambda instead of the real session.
        LinuxDesktopFactory factory([facts] { return facts; });
        QString error;
        // error stays empty if create does not throw, and the startsWith check then fails showing
        // it.
        try {
            factory.create();
        } catch (const DesktopUnavailable& failure) {
            error = QString::fromUtf8(failure.what());
        }
        QVERIFY2(error.startsWith(QStringLiteral("No wallpaper service for this desktop: ")),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // whyNoWallpaperService must give exactly the text of the exception.
        QCOMPARE(factory.whyNoWallpaperService(), error);
    }

    // Only a desktop that has no service at all is told so before any creation; one whose tool is
    // missing has a service, which fails when it is used.
    void desktopWithAServiceSaysNothingAgainstIt_data()
    {
        QTest::addColumn<DesktopSessionFacts>("facts");
        QTest::newRow("unknown X11 desktop: the root window")
            << DesktopSessionFacts{.currentDesktop = "LXDE", .windowPlatform = "xcb", .hasDisplay = true};
        // XFCE with its bus counts as having a service even where xfconf-query is absent; that
        // only shows when the service is created, as the case with an empty PATH below checks.
        QTest::newRow("XFCE, its tool missing")
            << DesktopSessionFacts{.currentDesktop = "XFCE", .windowPlatform = "xcb", .hasSessionBus = true};
        // The sway socket alone, on the wayland platform, is enough.
        QTest::newRow("sway") << DesktopSessionFacts{.windowPlatform = "wayland", .hasSwaySocket = true};
    }

    void desktopWithAServiceSaysNothingAgainstIt()
    {
        QFETCH(DesktopSessionFacts, facts);
        LinuxDesktopFactory factory([facts] { return facts; });
        // An empty text means nothing is said against the desktop.
        QCOMPARE(factory.whyNoWallpaperService(), QString());
    }

    // Which running programs tell the session's desktop: those of this session only, read from a
    // folder laid out as /proc.
    void sessionProgramsAreThoseOfThisSession_data()
    {
        QTest::addColumn<ProcessSession>("own");
        QTest::addColumn<QStringList>("programs");
        // Display :5 matches 101, xfdesktop; the self entry has :5 too but is left out.
        QTest::newRow("same X display") << ProcessSession{.display = ":5"} << QStringList{"xfdesktop"};
        QTest::newRow("a desktop on another display") << ProcessSession{.display = ":9"} << QStringList();
        // gnome-shell is matched by WAYLAND_DISPLAY alone.
        QTest::newRow("same Wayland display")
            << ProcessSession{.waylandDisplay = "wayland-1"} << QStringList{"gnome-shell"};
        // Either match is enough: 102 and 104 share display :7, and 103 shares session 4, though
        // 104 is in session 5. The result follows entry order: plasmashell, sway, caja.
        QTest::newRow("the display decides, whatever the login session")
            << ProcessSession{.sessionId = "4", .display = ":7"}
            << QStringList{"plasmashell", "sway", "caja"};
        // Session 9 finds 107 even though no process has display :8.
        QTest::newRow("a compositor of another login session")
            << ProcessSession{.sessionId = "9", .display = ":8"} << QStringList{"kwin_wayland"};
        // An empty own session matches nothing, not even 106, which has no environment at all.
        QTest::newRow("no session and no display") << ProcessSession{} << QStringList();
    }

    void sessionProgramsAreThoseOfThisSession()
    {
        QFETCH(ProcessSession, own);
        QFETCH(QStringList, programs);
        QTemporaryDir processes;
        // Writes one process folder: comm holds the name and a newline, and environ, when given,
        // holds the raw variables.
        const auto addProcess = [&processes](const QString& entry, const QByteArray& name,
                                             const std::optional<QByteArray>& environment) {
            QVERIFY(QDir(processes.path()).mkpath(entry));
            QFile comm(processes.filePath(entry + QStringLiteral("/comm")));
            QVERIFY(comm.open(QIODevice::WriteOnly));
            comm.write(name + '\n');
            if (environment) {
                QFile environ(processes.filePath(entry + QStringLiteral("/environ")));
                QVERIFY(environ.open(QIODevice::WriteOnly));
                environ.write(*environment);
            }
        };
        // environ entries end in NUL, so the length is given: "HOME=/home/user" is 15 characters
        // and the NUL makes 16; built from the literal alone, the array would stop before that
        // NUL.
        const QByteArray home("HOME=/home/user\0", 16);
        addProcess("101", "xfdesktop", home + QByteArray("DISPLAY=:5\0", 11));
        // DISPLAY comes first here and last in 101, so its place in environ must not matter.
        addProcess("102", "plasmashell", QByteArray("DISPLAY=:7\0", 11) + home);
        addProcess("103", "sway", QByteArray("XDG_SESSION_ID=4\0", 17));
        // Two entries of 17 and 11 bytes, hence 28.
        addProcess("104", "caja", QByteArray("XDG_SESSION_ID=5\0DISPLAY=:7\0", 28));
        addProcess("105", "gnome-shell", QByteArray("WAYLAND_DISPLAY=wayland-1\0", 26));
        // Ended while the folder is read: its environment is gone.
        addProcess("106", "cinnamon", std::nullopt);
        addProcess("107", "kwin_wayland", QByteArray("XDG_SESSION_ID=9\0", 17));
        // Named like /proc/self and carrying DISPLAY=:5, yet it is in no expected list.
        addProcess("self", "mate-session", QByteArray("DISPLAY=:5\0", 11));

        // sessionPrograms takes the folder to read, so it reads this one rather than /proc.
        QCOMPARE(sessionPrograms(processes.path(), own), programs);
    }

    // Finding the desktop may read every process's name: a program that sets the wallpaper every few
    // seconds does that once.
    void sessionIsReadOnce()
    {
        int sessionReads = 0;
        // Counts how often the factory asks for the session facts.
        LinuxDesktopFactory factory([&sessionReads] {
            ++sessionReads;
            return DesktopSessionFacts{.runningPrograms = {"weston"}, .windowPlatform = "wayland"};
        });
        // weston on the wayland platform has no back end, so each create throws
        // DesktopUnavailable.
        for (int operation = 0; operation < 3; ++operation)
            QVERIFY_THROWS_EXCEPTION(DesktopUnavailable, factory.create());
        // One read serves three creations: the facts are kept even after a failed one.
        QCOMPARE(sessionReads, 1);
    }

    void withNoDesktopCreationThrowsDesktopUnavailable()
    {
        // The default factory reads the real environment, so these variables build a session with
        // no display, an unreachable bus and only a GNOME desktop name; the override restores them
        // when the case ends.
        EnvironmentOverride environment;
        environment.unset("DISPLAY");
        environment.unset("WAYLAND_DISPLAY");
        environment.set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        // XDG_RUNTIME_DIR points at the test's own folder, away from the runtime folder of the
        // session the test runs in.
        environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
        environment.set("XDG_CURRENT_DESKTOP", "GNOME");
        QVERIFY_THROWS_EXCEPTION(DesktopUnavailable, LinuxDesktopFactory().create());
    }

    void withTheDesktopToolMissingCreationThrowsDesktopUnavailable()
    {
        EnvironmentOverride environment;
        // A bus address whose socket path does not exist.
        environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        environment.set("XDG_CURRENT_DESKTOP", "XFCE");
        // PATH names a folder that was never created, so no xfconf-query can be found and creation
        // fails naming the tool.
        environment.set("PATH", QFile::encodeName(m_folder.filePath(QStringLiteral("empty"))));
        QString error;
        try {
            LinuxDesktopFactory().create();
        } catch (const DesktopUnavailable& failure) {
            error = QString::fromUtf8(failure.what());
        }
        QVERIFY2(error.contains(QStringLiteral("xfconf-query is not installed")), qPrintable(error));
    }

    // sway expands the path as a shell would, without running commands only if nothing in it is left
    // unescaped: wordexp refusing command substitution shows any that is.
    void swayPathsReachSwayAsTheyAre_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << QStringLiteral("/home/user/.cache/tavelin/wallpaper-1-0.jpg");
        QTest::newRow("blanks and quotes") << QStringLiteral("/home/a user/it's \"here\"/w.png");
        // $( ) and backticks must stay literal: with WRDE_NOCMD, wordexp fails on any that is not
        // escaped instead of running it.
        QTest::newRow("command") << QStringLiteral("/tmp/$(touch owned)/`id`/w.png");
        // Variables, braces, globs and a tilde must come through as text; WRDE_UNDEF makes an
        // unescaped ${x} fail as undefined.
        QTest::newRow("variables and globs") << QStringLiteral("/tmp/$HOME/${x}/*?[a]/~/w.png");
        QTest::newRow("sway's separators") << QStringLiteral("/tmp/a;b,c/{d}/w.png");
        // Backslashes must survive one round of unescaping, the one before a slash too.
        QTest::newRow("backslashes") << QStringLiteral("/tmp/a\\b\\/w.png");
        QTest::newRow("non-ASCII") << QStringLiteral("/home/zoë/Zürich/w.png");
    }

    void swayPathsReachSwayAsTheyAre()
    {
        QFETCH(QString, path);
        const QString argument = swayPathArgument(path);
        // sway's parser takes the quotes away and passes the rest to wordexp.
        QVERIFY(argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')));
        const QByteArray inner = argument.mid(1, argument.size() - 2).toUtf8();
        // The only double quotes left inside are the path's own, so none can end the quoted
        // argument early.
        QCOMPARE(inner.count('"'), path.count(QLatin1Char('"')));
        wordexp_t words{};
        // Expands the text as a shell would, with command substitution and undefined variables
        // turned into errors.
        const int result = ::wordexp(inner.constData(), &words, WRDE_NOCMD | WRDE_UNDEF);
        QCOMPARE(result, 0);
        // Exactly one word: blanks were escaped, so nothing was split.
        QCOMPARE(words.we_wordc, std::size_t{1});
        // Expansion gives the path back unchanged, non-ASCII bytes included.
        QCOMPARE(QString::fromUtf8(words.we_wordv[0]), path);
        ::wordfree(&words);
    }

    void swayRefusesPathsWithControlCharacters()
    {
        // A newline in the path is refused with std::runtime_error rather than turned into an
        // argument.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, swayPathArgument(QStringLiteral("/tmp/a\nb.png")));
    }

    void javaScriptLiteralsCannotEndTheString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("file:///home/user/wallpaper-1.jpg");
        // Text that would close the string and add a statement if its quotes came through as they
        // are.
        QTest::newRow("breakout") << QStringLiteral("\");print(\"owned\");(\"");
        // If only quotes were escaped, this backslash would pair with the added one and leave the
        // quote to end the string, so backslashes need escaping too.
        QTest::newRow("backslash before quote") << QStringLiteral("\\\"");
        // U+2028 and U+2029 end a line in JavaScript just as LF and CR do.
        QTest::newRow("line ends") << QStringLiteral("a\nb\rc\u2028d\u2029e");
        QTest::newRow("controls") << QStringLiteral("\x01\x1f\x7f\t");
        QTest::newRow("non-ASCII") << QStringLiteral("Zürich");
    }

    void javaScriptLiteralsCannotEndTheString()
    {
        QFETCH(QString, text);
        const QString literal = javaScriptStringLiteral(text);
        // None of the four JavaScript line ends may stay raw inside the literal.
        for (const QChar lineEnd : {QChar(u'\n'), QChar(u'\r'), QChar(u'\u2028'), QChar(u'\u2029')})
            QVERIFY(!literal.contains(lineEnd));
        // A JSON array holding exactly this one string proves the literal neither ends early nor changes the
        // text.
        QJsonParseError error;
        // JSON accepts only double-quoted strings with its own escapes, so a clean parse shows the
        // literal uses just those forms.
        const QJsonDocument parsed =
            QJsonDocument::fromJson((QLatin1Char('[') + literal + QLatin1Char(']')).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(parsed.array(), QJsonArray{text});
    }

    void plasmaGetsTheScriptForEveryDesktop_data()
    {
        QTest::addColumn<KdeWallpaper::Client>("client");
        QTest::addColumn<WallpaperStyle>("style");
        QTest::addColumn<int>("fillMode");
        // FillMode 0 for Stretch and 6 for Center, the numbers the script must write.
        QTest::newRow("qdbus stretch") << KdeWallpaper::Client::Qdbus << WallpaperStyle::Stretch << 0;
        QTest::newRow("qdbus centre") << KdeWallpaper::Client::Qdbus << WallpaperStyle::Center << 6;
        QTest::newRow("dbus-send stretch") << KdeWallpaper::Client::DbusSend << WallpaperStyle::Stretch << 0;
    }

    void plasmaGetsTheScriptForEveryDesktop()
    {
        QFETCH(KdeWallpaper::Client, client);
        QFETCH(WallpaperStyle, style);
        QFETCH(int, fillMode);
        // With an empty body the tool only logs its call and succeeds.
        const QString tool = makeTool(QStringLiteral("plasma-client"), "");
        const QString copies = m_folder.filePath(QStringLiteral("plasma/"));
        KdeWallpaper service{WallpaperCopies(copies), DesktopCommand(tool), client};
        // First the picture, then the options, then applyChanges, which makes the one call to the
        // desktop.
        service.setWallpaper(m_picture);
        service.setWallpaperOptions({style});
        service.applyChanges();

        const QStringList copyNames = copiesIn(copies);
        // Exactly one copy of the picture sits in the copy folder.
        QCOMPARE(copyNames.size(), 1);
        // The expected script is built from the copy's file URL, so the desktop must be given the
        // copy, not m_picture itself.
        const QString script = plasmaWallpaperScript(
            QUrl::fromLocalFile(QDir(copies).filePath(copyNames.first())).toString(QUrl::FullyEncoded),
            fillMode);
        QVERIFY(script.contains(QStringLiteral("d.wallpaperPlugin = \"org.kde.image\"")));
        QVERIFY(script.contains(QStringLiteral("d.writeConfig(\"FillMode\", %1)").arg(fillMode)));
        // Qdbus takes service, object path, method and script as four arguments; dbus-send takes
        // session and reply flags with the destination, and the script as a string: argument.
        const QString expected =
            client == KdeWallpaper::Client::Qdbus
                ? QStringLiteral(
                      "[org.kde.plasmashell][/PlasmaShell][org.kde.PlasmaShell.evaluateScript][%1]")
                      .arg(script)
                : QStringLiteral("[--session][--print-reply][--dest=org.kde.plasmashell][/PlasmaShell]"
                                 "[org.kde.PlasmaShell.evaluateScript][string:%1]")
                      .arg(script);
        QCOMPARE(toolCalls(tool), QStringList{expected});
    }

    // Plasma's image wallpaper given no picture shows a default one of its own (tst_PlasmaDesktop shows
    // what plasmashell makes of the script).
    void plasmaClearingLeavesThePlainColour()
    {
        const QString tool = makeTool(QStringLiteral("plasma-client"), "");
        KdeWallpaper service{WallpaperCopies(m_folder.filePath(QStringLiteral("plasma-clear/"))),
                             DesktopCommand(tool), KdeWallpaper::Client::Qdbus};
        // An empty path means clearing the wallpaper.
        service.setWallpaper(QString());
        service.applyChanges();
        const QStringList calls = toolCalls(tool);
        // Clearing also makes exactly one call, switching the plugin to org.kde.color without
        // naming org.kde.image.
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().contains(QStringLiteral("wallpaperPlugin = \"org.kde.color\"")));
        QVERIFY(!calls.first().contains(QStringLiteral("org.kde.image")));
    }

    void plasmaRefusalFailsAndDropsTheCopy()
    {
        // The tool writes to stderr and exits with 1, as a refusing desktop would.
        const QString tool = makeTool(QStringLiteral("plasma-refusing"), "echo 'no plasmashell' >&2", 1);
        const QString copies = m_folder.filePath(QStringLiteral("plasma-refused/"));
        KdeWallpaper service{WallpaperCopies(copies), DesktopCommand(tool), KdeWallpaper::Client::Qdbus};
        service.setWallpaper(m_picture);
        QString error;
        try {
            service.applyChanges();
        } catch (const std::runtime_error& failure) {
            error = QString::fromUtf8(failure.what());
        }
        // The tool's stderr ends up in the exception message.
        QVERIFY2(error.contains(QStringLiteral("no plasmashell")), qPrintable(error));
        // The copy made for the refused picture is removed, leaving the folder empty.
        QVERIFY(copiesIn(copies).isEmpty());
    }

    // The sequence the GNOME, Plasma and xfdesktop back ends share.
    void freshCopySequence_data()
    {
        QTest::addColumn<bool>("clearing");
        QTest::addColumn<bool>("desktopRefuses");
        QTest::addColumn<int>("copiesLeft");

        QTest::newRow("shown: only the new copy stays") << false << false << 1;
        // On refusal the older copy is what the desktop still shows, so that one stays and the new
        // one goes.
        QTest::newRow("refused: the new copy goes, the older stays") << false << true << 1;
        QTest::newRow("cleared: every copy goes") << true << false << 0;
    }

    void freshCopySequence()
    {
        QFETCH(bool, clearing);
        QFETCH(bool, desktopRefuses);
        QFETCH(int, copiesLeft);

        // Each row gets a folder named by its data tag, so rows never see each other's copies.
        const QString folder = m_folder.filePath(QStringLiteral("sequence-%1/").arg(QTest::currentDataTag()));
        const WallpaperCopies copies(folder);
        // A copy made beforehand, as of a picture shown earlier.
        const QString older = copies.makeCopy(m_picture);
        // Stays this text if setPicture is never called; every row expects it replaced.
        QString shown = QStringLiteral("<not called>");
        // Records what the desktop was asked to show and throws when it refuses, as a failing back
        // end command does.
        const auto setPicture = [&shown, desktopRefuses](const QString& shownPath) {
            shown = shownPath;
            if (desktopRefuses)
                throw std::runtime_error("refused");
        };
        const QString picture = clearing ? QString() : m_picture;
        // The lambda reports whether showFreshCopy threw; it must throw exactly when the desktop
        // refuses, passing the failure on.
        QCOMPARE(desktopRefuses, [&] {
            try {
                copies.showFreshCopy(picture, setPicture);
                return false;
            } catch (const std::runtime_error&) {
                return true;
            }
        }());

        if (clearing) {
            // Clearing passes an empty path to the desktop.
            QCOMPARE(shown, QString());
        } else {
            // The shown file is a new copy: inside the folder, ending in .jpg, and not the older
            // one.
            QVERIFY(shown.startsWith(folder));
            QVERIFY(shown.endsWith(QStringLiteral(".jpg")));
            QVERIFY(shown != older);
        }
        const QStringList left = copiesIn(folder);
        QCOMPARE(left.size(), copiesLeft);
        // The one copy left is the older one on refusal, else the one just shown; the shown row,
        // for example, keeps only the new copy.
        if (copiesLeft == 1)
            QCOMPARE(QDir(folder).filePath(left.first()), desktopRefuses ? older : shown);
    }

    void xfceSetsEveryMonitorAndWorkspace_data()
    {
        QTest::addColumn<WallpaperStyle>("style");
        QTest::addColumn<QString>("imageStyle");
        // image-style 3 for Stretch and 1 for Center.
        QTest::newRow("stretch") << WallpaperStyle::Stretch << QStringLiteral("3");
        QTest::newRow("centre") << WallpaperStyle::Center << QStringLiteral("1");
    }

    void xfceSetsEveryMonitorAndWorkspace()
    {
        QFETCH(WallpaperStyle, style);
        QFETCH(QString, imageStyle);
        // Calls look like --channel xfce4-desktop --list, so $3 picks the listing call; it answers
        // with two backdrops' properties and an unrelated /desktop-icons/style.
        const QString tool = makeTool(
            QStringLiteral("xfconf-query"),
            "if [ \"$3\" = --list ]; then printf '%s\\n' /backdrop/screen0/monitor0/workspace0/last-image "
            "/backdrop/screen0/monitor0/workspace0/image-style "
            "/backdrop/screen0/monitorHDMI-1/workspace1/last-image "
            "/backdrop/screen0/monitorHDMI-1/workspace1/image-style /desktop-icons/style; fi");
        const QString copies = m_folder.filePath(QStringLiteral("xfce/"));
        XfceWallpaper service{WallpaperCopies(copies), DesktopCommand(tool)};
        service.setWallpaper(m_picture);
        service.setWallpaperOptions({style});
        service.applyChanges();

        const QStringList copyNames = copiesIn(copies);
        QCOMPARE(copyNames.size(), 1);
        const QString copy = QDir(copies).filePath(copyNames.first());
        const QString set =
            QStringLiteral("[--channel][xfce4-desktop][--property][/backdrop/screen0/%1][--set][%2]");
        // The listing comes first, then image-style for every backdrop, then last-image, each in
        // listing order; /desktop-icons/style is left alone and both backdrops show the same copy.
        QCOMPARE(toolCalls(tool),
                 (QStringList{QStringLiteral("[--channel][xfce4-desktop][--list]"),
                              set.arg(QStringLiteral("monitor0/workspace0/image-style"), imageStyle),
                              set.arg(QStringLiteral("monitorHDMI-1/workspace1/image-style"), imageStyle),
                              set.arg(QStringLiteral("monitor0/workspace0/last-image"), copy),
                              set.arg(QStringLiteral("monitorHDMI-1/workspace1/last-image"), copy)}));
    }

    // xfdesktop's properties of each monitor, as `xfconf-query --list` gives them, and which picture
    // (left or right) and image style each backdrop property must end up with.
    void xfceGivesEachMonitorItsOwnPicture_data()
    {
        QTest::addColumn<QStringList>("monitorsOfXfdesktop");
        QTest::addColumn<QList<MonitorWallpaper>>("wallpapers");
        QTest::addColumn<QStringList>("expected"); // "<monitor>/<workspace> <left|right> <image style>"

        // The left monitor is at x 0 and the right one beside it at x 1920.
        const QRect left(0, 0, 1920, 1080);
        const QRect right(1920, 0, 1280, 1024);
        const QString leftPicture = QStringLiteral("left");
        const QString rightPicture = QStringLiteral("right");
        const auto wallpapers = [&](const QString& leftName, const QString& rightName) {
            // Given right first: the order of the list says nothing about where a monitor lies.
            return QList<MonitorWallpaper>{
                monitorWallpaper(rightName, right, rightPicture, WallpaperStyle::Center),
                monitorWallpaper(leftName, left, leftPicture, WallpaperStyle::Stretch)};
        };
        // Properties carry monitor plus the output name: DP-1 is left, so both its workspaces get
        // the red copy with style 3, and HDMI-1 gets the blue one with style 1.
        QTest::newRow("by output name")
            << QStringList{"monitorHDMI-1/workspace0", "monitorDP-1/workspace0", "monitorDP-1/workspace1"}
            << wallpapers(QStringLiteral("DP-1"), QStringLiteral("HDMI-1"))
            << QStringList{"monitorDP-1/workspace0 left 3", "monitorDP-1/workspace1 left 3",
                           "monitorHDMI-1/workspace0 right 1"};
        // Numbered monitors count from the left by geometry: monitor0 is DP-1 at x 0 and monitor1
        // is HDMI-1.
        QTest::newRow("by number from the left")
            << QStringList{"monitor1/workspace0", "monitor0/workspace0", "monitor0/workspace1"}
            << wallpapers(QStringLiteral("DP-1"), QStringLiteral("HDMI-1"))
            << QStringList{"monitor0/workspace0 left 3", "monitor0/workspace1 left 3",
                           "monitor1/workspace0 right 1"};
        // VGA-1 has no properties in the listing, so it gets no set call and no copy.
        QTest::newRow("a monitor xfdesktop does not know is skipped")
            << QStringList{"monitorDP-1/workspace0"}
            << wallpapers(QStringLiteral("DP-1"), QStringLiteral("VGA-1"))
            << QStringList{"monitorDP-1/workspace0 left 3"};
    }

    void xfceGivesEachMonitorItsOwnPicture()
    {
        QFETCH(QStringList, monitorsOfXfdesktop);
        QFETCH(QList<MonitorWallpaper>, wallpapers);
        QFETCH(QStringList, expected);

        // Builds the printf arguments: for monitor0/workspace0 it adds "
        // /backdrop/screen0/monitor0/workspace0/last-image
        // /backdrop/screen0/monitor0/workspace0/image-style", and printf prints each on its own
        // line.
        QByteArray listing;
        for (const QString& monitor : monitorsOfXfdesktop) {
            for (const char* ending : {"/last-image", "/image-style"})
                listing += " /backdrop/screen0/" + monitor.toUtf8() + ending;
        }
        const QString tool = makeTool(QStringLiteral("xfconf-query"),
                                      "if [ \"$3\" = --list ]; then printf '%s\\n'" + listing + "; fi");
        // Rows name the picture left or right; here each becomes the red or the blue file.
        for (MonitorWallpaper& wallpaper : wallpapers)
            wallpaper.file = wallpaper.file == QStringLiteral("left") ? m_leftPicture : m_rightPicture;
        // A copy folder per row, so the copy count below counts only this row's.
        const QString copies =
            m_folder.filePath(QStringLiteral("xfce-monitors-%1/").arg(QTest::currentDataTag()));
        XfceWallpaper service{WallpaperCopies(copies), DesktopCommand(tool)};
        // The service must say it takes each monitor on its own.
        QVERIFY(service.takesEachMonitor());
        service.setMonitorWallpapers(wallpapers);
        service.applyChanges();

        // A later set of the same property replaces the earlier one, and keys come out sorted,
        // which fixes the order of the expected lines.
        QMap<QString, QString> values;
        // Captures the property path after /backdrop/screen0/ and the value set; the listing call
        // does not match.
        const QRegularExpression setCall(
            QStringLiteral("^\\[--channel\\]\\[xfce4-desktop\\]\\[--property\\]\\[/backdrop/screen0/"
                           "(.+)\\]\\[--set\\]\\[(.*)\\]$"));
        for (const QString& call : toolCalls(tool)) {
            const QRegularExpressionMatch match = setCall.match(call);
            if (match.hasMatch())
                values.insert(match.captured(1), match.captured(2));
        }
        QStringList shown;
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            if (!value.key().endsWith(QStringLiteral("/last-image")))
                continue;
            const QString backdrop = value.key().chopped(QStringLiteral("/last-image").size());
            const QByteArray content = contentOf(value.value());
            // A copy is told by having the bytes of the left or the right original.
            const QString picture = content == contentOf(m_leftPicture)    ? QStringLiteral("left")
                                    : content == contentOf(m_rightPicture) ? QStringLiteral("right")
                                                                           : QStringLiteral("other");
            // The value must be a copy in this row's folder, never the original picture.
            QVERIFY2(value.value().startsWith(copies), qPrintable(value.value()));
            // The style comes from the image-style property of the same backdrop, and is empty if
            // none was set.
            shown.append(backdrop + QLatin1Char(' ') + picture + QLatin1Char(' ') +
                         values.value(backdrop + QStringLiteral("/image-style")));
        }
        QCOMPARE(shown, expected);
        // Each shown monitor keeps its own copy.
        QCOMPARE(copiesIn(copies).size(), std::min(qsizetype{2}, expected.size()));
    }

    // sway's outputs are HEADLESS-1 on the left and HEADLESS-2 on the right; each row says which output
    // gets which picture (left or right) and style.
    void swayGivesEachOutputItsOwnPicture_data()
    {
        QTest::addColumn<QList<MonitorWallpaper>>("wallpapers");
        QTest::addColumn<QStringList>("expected"); // "<output> <left|right> <style>"

        const QRect left(0, 0, 1920, 1080);
        const QRect right(1920, 0, 1280, 1024);
        const QString leftPicture = QStringLiteral("left");
        const QString rightPicture = QStringLiteral("right");
        // Output lines come in the order the list gives, HEADLESS-2 first.
        QTest::newRow("by output name")
            << QList<MonitorWallpaper>{monitorWallpaper(QStringLiteral("HEADLESS-2"), right, rightPicture,
                                                        WallpaperStyle::Center),
                                       monitorWallpaper(QStringLiteral("HEADLESS-1"), left, leftPicture,
                                                        WallpaperStyle::Stretch)}
            << QStringList{"HEADLESS-2 right center", "HEADLESS-1 left stretch"};
        // DP-1 and DP-2 are unknown to sway, so the rectangle decides: (0,0,1920,1080) is
        // HEADLESS-1.
        QTest::newRow("by geometry where the names differ")
            << QList<MonitorWallpaper>{monitorWallpaper(QStringLiteral("DP-1"), left, leftPicture,
                                                        WallpaperStyle::Center),
                                       monitorWallpaper(QStringLiteral("DP-2"), right, rightPicture,
                                                        WallpaperStyle::Stretch)}
            << QStringList{"HEADLESS-1 left center", "HEADLESS-2 right stretch"};
        // VGA-1 at (0,1080) matches no output by name or rectangle and is skipped.
        QTest::newRow("a monitor sway does not know is skipped")
            << QList<MonitorWallpaper>{monitorWallpaper(QStringLiteral("HEADLESS-1"), left, leftPicture,
                                                        WallpaperStyle::Stretch),
                                       monitorWallpaper(QStringLiteral("VGA-1"), QRect(0, 1080, 800, 600),
                                                        rightPicture, WallpaperStyle::Center)}
            << QStringList{"HEADLESS-1 left stretch"};
    }

    void swayGivesEachOutputItsOwnPicture()
    {
        QFETCH(QList<MonitorWallpaper>, wallpapers);
        QFETCH(QStringList, expected);
        // With --raw first, the script answers the outputs query with two outputs and their
        // rectangles; every other call gets a success reply.
        const QString tool = makeTool(
            QStringLiteral("swaymsg"),
            "if [ \"$1\" = --raw ]; then echo '[{\"name\": \"HEADLESS-1\", \"rect\": {\"x\": 0, \"y\": 0, "
            "\"width\": 1920, \"height\": 1080}}, {\"name\": \"HEADLESS-2\", \"rect\": {\"x\": 1920, "
            "\"y\": 0, \"width\": 1280, \"height\": 1024}}]'; else echo '[{\"success\": true}]'; fi");
        for (MonitorWallpaper& wallpaper : wallpapers)
            wallpaper.file = wallpaper.file == QStringLiteral("left") ? m_leftPicture : m_rightPicture;
        const QString copies =
            m_folder.filePath(QStringLiteral("sway-monitors-%1/").arg(QTest::currentDataTag()));
        SwayWallpaper service{WallpaperCopies(copies), DesktopCommand(tool)};
        QVERIFY(service.takesEachMonitor());
        service.setMonitorWallpapers(wallpapers);
        service.applyChanges();

        // Captures the output name, the quoted path and the style from each output call; the query
        // call does not match.
        const QRegularExpression outputCall(
            QStringLiteral("^\\[output\\]\\[(.+)\\]\\[bg\\]\\[\"(.+)\"\\]\\[(.+)\\]$"));
        QStringList shown;
        for (const QString& call : toolCalls(tool)) {
            const QRegularExpressionMatch match = outputCall.match(call);
            if (!match.hasMatch())
                continue;
            QString path = match.captured(2);
            // Drops the backslash before each escaped character to get the file path back.
            path.replace(QRegularExpression(QStringLiteral("\\\\(.)")), QStringLiteral("\\1"));
            QVERIFY2(path.startsWith(copies), qPrintable(path));
            const QByteArray content = contentOf(path);
            const QString picture = content == contentOf(m_leftPicture)    ? QStringLiteral("left")
                                    : content == contentOf(m_rightPicture) ? QStringLiteral("right")
                                                                           : QStringLiteral("other");
            shown.append(match.captured(1) + QLatin1Char(' ') + picture + QLatin1Char(' ') +
                         match.captured(3));
        }
        QCOMPARE(shown, expected);
        // There is one copy for each output that was set.
        QCOMPARE(copiesIn(copies).size(), expected.size());
    }

    // Plasma's scripts know screens by number only: the script carries each monitor's top-left corner
    // with its own picture and fill mode (tst_PlasmaMonitorsDesktop shows plasmashell matching them to
    // its screens, also where the program's scale factor is not plasmashell's).
    void plasmaGivesEachScreenItsOwnPicture()
    {
        const QString tool = makeTool(QStringLiteral("plasma-client"), "");
        const QString copies = m_folder.filePath(QStringLiteral("plasma-monitors/"));
        KdeWallpaper service{WallpaperCopies(copies), DesktopCommand(tool), KdeWallpaper::Client::Qdbus};
        QVERIFY(service.takesEachMonitor());
        // The right monitor is given first.
        service.setMonitorWallpapers({monitorWallpaper(QStringLiteral("DP-1"), QRect(1920, 0, 1280, 1024),
                                                       m_rightPicture, WallpaperStyle::Center),
                                      monitorWallpaper(QStringLiteral("DP-2"), QRect(0, 0, 1920, 1080),
                                                       m_leftPicture, WallpaperStyle::Stretch)});
        service.applyChanges();

        const QStringList calls = toolCalls(tool);
        QCOMPARE(calls.size(), 1);
        const QString prefix =
            QStringLiteral("[org.kde.plasmashell][/PlasmaShell][org.kde.PlasmaShell.evaluateScript][");
        QVERIFY(calls.first().startsWith(prefix));
        const QString script = calls.first().mid(prefix.size());
        // The script finds each screen by its geometry.
        QVERIFY(script.contains(QStringLiteral("screenGeometry(d.screen)")));
        const QString listStart = QStringLiteral("var screens = ");
        // The JSON array runs from just after "var screens = " up to and including the ']' of the
        // first "];": indexOf finds that ']' and +1 moves past it.
        const qsizetype start = script.indexOf(listStart) + listStart.size();
        const qsizetype end = script.indexOf(QStringLiteral("];"), start) + 1;
        QJsonParseError error;
        const QJsonArray screens =
            QJsonDocument::fromJson(script.mid(start, end - start).toUtf8(), &error).array();
        QCOMPARE(error.error, QJsonParseError::NoError);

        QStringList shown;
        for (const QJsonValue& value : screens) {
            const QJsonObject screen = value.toObject();
            // Each image is a file URL; toLocalFile gives the path of the copy.
            const QString path = QUrl(screen.value(QStringLiteral("image")).toString()).toLocalFile();
            QVERIFY2(path.startsWith(copies), qPrintable(path));
            const QByteArray content = contentOf(path);
            const QString picture = content == contentOf(m_leftPicture)    ? QStringLiteral("left")
                                    : content == contentOf(m_rightPicture) ? QStringLiteral("right")
                                                                           : QStringLiteral("other");
            shown.append(QStringLiteral("%1,%2 %3 %4")
                             .arg(screen.value(QStringLiteral("x")).toInt())
                             .arg(screen.value(QStringLiteral("y")).toInt())
                             .arg(picture)
                             .arg(screen.value(QStringLiteral("fillMode")).toInt()));
        }
        // The list order is kept: right at 1920,0 with fill mode 6 for Center, then left at 0,0
        // with 0 for Stretch.
        QCOMPARE(shown, (QStringList{QStringLiteral("1920,0 right 6"), QStringLiteral("0,0 left 0")}));
        // Each monitor has its own copy.
        QCOMPARE(copiesIn(copies).size(), 2);
    }
};

QTEST_MAIN(tst_LinuxDesktop)
#include "tst_LinuxDesktop.moc"
