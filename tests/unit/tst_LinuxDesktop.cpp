#include "platform/linux/KdeWallpaper.h"
#include "platform/linux/LinuxDesktop.h"
#include "platform/linux/XfceWallpaper.h"
#include "platform/SystemDesktop.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <stdexcept>

Q_DECLARE_METATYPE(WallpaperBackend)

namespace {

// Sets environment variables for one test and puts the old values back afterwards.
class EnvironmentOverride
{
public:
    void set(const char* name, const QByteArray& value)
    {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }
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
        m_saved.emplace_back(name,
                             qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    }
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

} // namespace

class tst_LinuxDesktop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;
    QString m_picture;

    // A stand-in for a desktop tool: writes each call's arguments as "[a][b]..." lines to its log.
    QString makeTool(const QString& name, const QByteArray& body, int exitCode = 0)
    {
        const QString path = m_folder.filePath(name);
        const QString log = path + QStringLiteral(".log");
        QFile::remove(log);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write("#!/bin/sh\n" + body +
                   "\nfor argument in \"$@\"; do printf '[%s]' \"$argument\"; done >> '" +
                   QFile::encodeName(log) + "'\necho >> '" + QFile::encodeName(log) + "'\nexit " +
                   QByteArray::number(exitCode) + "\n");
        file.close();
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return path;
    }

    QStringList toolCalls(const QString& tool) const
    {
        QFile log(tool + QStringLiteral(".log"));
        if (!log.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(log.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    static QStringList copiesIn(const QString& folder) { return QDir(folder).entryList(QDir::Files); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_folder.isValid());
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(Qt::green);
        m_picture = m_folder.filePath(QStringLiteral("wallpaper.jpg"));
        QVERIFY(picture.save(m_picture));
    }

    void choosesTheBackendOfTheSession_data()
    {
        QTest::addColumn<QString>("currentDesktop");
        QTest::addColumn<QString>("desktopSession");
        QTest::addColumn<QStringList>("programs");
        QTest::addColumn<bool>("display");
        QTest::addColumn<bool>("bus");
        QTest::addColumn<WallpaperBackend>("expected");
        const QStringList none;
        QTest::newRow("GNOME") << "GNOME"
                               << "" << none << true << true << WallpaperBackend::Gnome;
        QTest::newRow("Ubuntu") << "ubuntu:GNOME"
                                << "ubuntu" << none << true << true << WallpaperBackend::Gnome;
        QTest::newRow("Unity") << "Unity"
                               << "" << none << true << true << WallpaperBackend::Gnome;
        QTest::newRow("Budgie") << "Budgie:GNOME"
                                << "" << none << true << true << WallpaperBackend::Gnome;
        QTest::newRow("Pantheon") << "Pantheon"
                                  << "" << none << true << true << WallpaperBackend::Gnome;
        QTest::newRow("GNOME on Wayland") << "GNOME"
                                          << "" << none << false << true << WallpaperBackend::Gnome;
        QTest::newRow("KDE") << "KDE"
                             << "" << none << true << true << WallpaperBackend::Kde;
        QTest::newRow("XFCE") << "XFCE"
                              << "" << none << true << true << WallpaperBackend::Xfce;
        QTest::newRow("Cinnamon") << "X-Cinnamon"
                                  << "" << none << true << true << WallpaperBackend::Cinnamon;
        QTest::newRow("MATE") << "MATE"
                              << "" << none << true << true << WallpaperBackend::Mate;
        QTest::newRow("session name only") << ""
                                           << "plasma" << none << true << true << WallpaperBackend::Kde;
        QTest::newRow("desktop program only")
            << ""
            << "" << QStringList{"bash", "xfdesktop"} << true << true << WallpaperBackend::Xfce;
        QTest::newRow("window manager only")
            << ""
            << "" << QStringList{"openbox"} << true << true << WallpaperBackend::X11Root;
        QTest::newRow("other desktop") << "LXDE"
                                       << "" << none << true << true << WallpaperBackend::X11Root;
        QTest::newRow("nothing but a display") << ""
                                               << "" << none << true << false << WallpaperBackend::X11Root;
        QTest::newRow("GNOME without bus") << "GNOME"
                                           << "" << none << true << false << WallpaperBackend::X11Root;
        QTest::newRow("GNOME without bus or display")
            << "GNOME"
            << "" << none << false << false << WallpaperBackend::Unavailable;
        QTest::newRow("nothing") << ""
                                 << "" << none << false << false << WallpaperBackend::Unavailable;
        QTest::newRow("bus without desktop") << ""
                                             << "" << none << false << true << WallpaperBackend::Unavailable;
    }

    void choosesTheBackendOfTheSession()
    {
        QFETCH(QString, currentDesktop);
        QFETCH(QString, desktopSession);
        QFETCH(QStringList, programs);
        QFETCH(bool, display);
        QFETCH(bool, bus);
        QFETCH(WallpaperBackend, expected);
        QCOMPARE(chooseWallpaperBackend({currentDesktop, desktopSession, programs, display, bus}), expected);
    }

    void withNoDesktopCreationThrowsDesktopUnavailable()
    {
        EnvironmentOverride environment;
        environment.unset("DISPLAY");
        environment.unset("WAYLAND_DISPLAY");
        environment.set("DBUS_SESSION_BUS_ADDRESS", "disabled:");
        environment.set("XDG_RUNTIME_DIR", QFile::encodeName(m_folder.path()));
        environment.set("XDG_CURRENT_DESKTOP", "GNOME");
        QVERIFY_THROWS_EXCEPTION(DesktopUnavailable, createSystemDesktopFactory()->create());
    }

    void withTheDesktopToolMissingCreationThrowsDesktopUnavailable()
    {
        EnvironmentOverride environment;
        environment.set("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
        environment.set("XDG_CURRENT_DESKTOP", "XFCE");
        environment.set("PATH", QFile::encodeName(m_folder.filePath(QStringLiteral("empty"))));
        QString error;
        try {
            LinuxDesktopFactory().create();
        } catch (const DesktopUnavailable& failure) {
            error = QString::fromUtf8(failure.what());
        }
        QVERIFY2(error.contains(QStringLiteral("xfconf-query is not installed")), qPrintable(error));
    }

    void javaScriptLiteralsCannotEndTheString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << QStringLiteral("file:///home/user/wallpaper-1.jpg");
        QTest::newRow("breakout") << QStringLiteral("\");print(\"owned\");(\"");
        QTest::newRow("backslash before quote") << QStringLiteral("\\\"");
        QTest::newRow("line ends") << QStringLiteral("a\nb\rc\u2028d\u2029e");
        QTest::newRow("controls") << QStringLiteral("\x01\x1f\x7f\t");
        QTest::newRow("non-ASCII") << QStringLiteral("Zürich");
    }

    void javaScriptLiteralsCannotEndTheString()
    {
        QFETCH(QString, text);
        const QString literal = javaScriptStringLiteral(text);
        for (const QChar lineEnd : {QChar(u'\n'), QChar(u'\r'), QChar(u'\u2028'), QChar(u'\u2029')})
            QVERIFY(!literal.contains(lineEnd));
        // A JSON array holding exactly this one string proves the literal neither ends early nor changes the
        // text.
        QJsonParseError error;
        const QJsonDocument parsed =
            QJsonDocument::fromJson((QLatin1Char('[') + literal + QLatin1Char(']')).toUtf8(), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(parsed.array(), QJsonArray{text});
    }

    void plasmaGetsTheScriptForEveryDesktop_data()
    {
        QTest::addColumn<KdeWallpaper::Client>("client");
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<int>("fillMode");
        QTest::newRow("qdbus stretch") << KdeWallpaper::Client::Qdbus << WallpaperStyle::Stretch << 0;
        QTest::newRow("qdbus centre") << KdeWallpaper::Client::Qdbus << WallpaperStyle::Center << 6;
        QTest::newRow("dbus-send stretch") << KdeWallpaper::Client::DbusSend << WallpaperStyle::Stretch << 0;
    }

    void plasmaGetsTheScriptForEveryDesktop()
    {
        QFETCH(KdeWallpaper::Client, client);
        QFETCH(unsigned, style);
        QFETCH(int, fillMode);
        const QString tool = makeTool(QStringLiteral("plasma-client"), "");
        const QString copies = m_folder.filePath(QStringLiteral("plasma/"));
        KdeWallpaper service{WallpaperCopies(copies), DesktopCommand(tool), client};
        service.setWallpaper(m_picture);
        service.setWallpaperOptions({8, style});
        service.applyChanges(ApplyFlags::All);

        const QStringList copyNames = copiesIn(copies);
        QCOMPARE(copyNames.size(), 1);
        const QString script = plasmaWallpaperScript(
            QUrl::fromLocalFile(QDir(copies).filePath(copyNames.first())).toString(QUrl::FullyEncoded),
            fillMode);
        QVERIFY(script.contains(QStringLiteral("d.wallpaperPlugin = \"org.kde.image\"")));
        QVERIFY(script.contains(QStringLiteral("d.writeConfig(\"FillMode\", %1)").arg(fillMode)));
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

    void plasmaClearingLeavesTheFillMode()
    {
        const QString tool = makeTool(QStringLiteral("plasma-client"), "");
        KdeWallpaper service{WallpaperCopies(m_folder.filePath(QStringLiteral("plasma-clear/"))),
                             DesktopCommand(tool), KdeWallpaper::Client::Qdbus};
        service.setWallpaper(QString());
        service.applyChanges(ApplyFlags::All);
        const QStringList calls = toolCalls(tool);
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls.first().contains(QStringLiteral("d.writeConfig(\"Image\", \"\")")));
        QVERIFY(!calls.first().contains(QStringLiteral("FillMode")));
    }

    void plasmaRefusalFailsAndDropsTheCopy()
    {
        const QString tool = makeTool(QStringLiteral("plasma-refusing"), "echo 'no plasmashell' >&2", 1);
        const QString copies = m_folder.filePath(QStringLiteral("plasma-refused/"));
        KdeWallpaper service{WallpaperCopies(copies), DesktopCommand(tool), KdeWallpaper::Client::Qdbus};
        service.setWallpaper(m_picture);
        QString error;
        try {
            service.applyChanges(ApplyFlags::All);
        } catch (const std::runtime_error& failure) {
            error = QString::fromUtf8(failure.what());
        }
        QVERIFY2(error.contains(QStringLiteral("no plasmashell")), qPrintable(error));
        QVERIFY(copiesIn(copies).isEmpty());
    }

    // The sequence the GNOME, Plasma and xfdesktop back ends share.
    void freshCopySequence_data()
    {
        QTest::addColumn<bool>("clearing");
        QTest::addColumn<bool>("desktopRefuses");
        QTest::addColumn<int>("copiesLeft");

        QTest::newRow("shown: only the new copy stays") << false << false << 1;
        QTest::newRow("refused: the new copy goes, the older stays") << false << true << 1;
        QTest::newRow("cleared: every copy goes") << true << false << 0;
    }

    void freshCopySequence()
    {
        QFETCH(bool, clearing);
        QFETCH(bool, desktopRefuses);
        QFETCH(int, copiesLeft);

        const QString folder = m_folder.filePath(QStringLiteral("sequence-%1/").arg(QTest::currentDataTag()));
        const WallpaperCopies copies(folder);
        const QString older = copies.makeCopy(m_picture);
        QString shown = QStringLiteral("<not called>");
        const auto setPicture = [&shown, desktopRefuses](const QString& shownPath) {
            shown = shownPath;
            if (desktopRefuses)
                throw std::runtime_error("refused");
        };
        const QString picture = clearing ? QString() : m_picture;
        QCOMPARE(desktopRefuses, [&] {
            try {
                copies.showFreshCopy(picture, setPicture);
                return false;
            } catch (const std::runtime_error&) {
                return true;
            }
        }());

        if (clearing) {
            QCOMPARE(shown, QString());
        } else {
            QVERIFY(shown.startsWith(folder));
            QVERIFY(shown.endsWith(QStringLiteral(".jpg")));
            QVERIFY(shown != older);
        }
        const QStringList left = copiesIn(folder);
        QCOMPARE(left.size(), copiesLeft);
        if (copiesLeft == 1)
            QCOMPARE(QDir(folder).filePath(left.first()), desktopRefuses ? older : shown);
    }

    void xfceSetsEveryMonitorAndWorkspace_data()
    {
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<QString>("imageStyle");
        QTest::newRow("stretch") << WallpaperStyle::Stretch << QStringLiteral("3");
        QTest::newRow("centre") << WallpaperStyle::Center << QStringLiteral("1");
    }

    void xfceSetsEveryMonitorAndWorkspace()
    {
        QFETCH(unsigned, style);
        QFETCH(QString, imageStyle);
        const QString tool = makeTool(
            QStringLiteral("xfconf-query"),
            "if [ \"$3\" = --list ]; then printf '%s\\n' /backdrop/screen0/monitor0/workspace0/last-image "
            "/backdrop/screen0/monitor0/workspace0/image-style "
            "/backdrop/screen0/monitorHDMI-1/workspace1/last-image "
            "/backdrop/screen0/monitorHDMI-1/workspace1/image-style /desktop-icons/style; fi");
        const QString copies = m_folder.filePath(QStringLiteral("xfce/"));
        XfceWallpaper service{WallpaperCopies(copies), DesktopCommand(tool)};
        service.setWallpaper(m_picture);
        service.setWallpaperOptions({8, style});
        service.applyChanges(ApplyFlags::All);

        const QStringList copyNames = copiesIn(copies);
        QCOMPARE(copyNames.size(), 1);
        const QString copy = QDir(copies).filePath(copyNames.first());
        const QString set =
            QStringLiteral("[--channel][xfce4-desktop][--property][/backdrop/screen0/%1][--set][%2]");
        QCOMPARE(toolCalls(tool),
                 (QStringList{QStringLiteral("[--channel][xfce4-desktop][--list]"),
                              set.arg(QStringLiteral("monitor0/workspace0/image-style"), imageStyle),
                              set.arg(QStringLiteral("monitorHDMI-1/workspace1/image-style"), imageStyle),
                              set.arg(QStringLiteral("monitor0/workspace0/last-image"), copy),
                              set.arg(QStringLiteral("monitorHDMI-1/workspace1/last-image"), copy)}));
    }
};

QTEST_MAIN(tst_LinuxDesktop)
#include "tst_LinuxDesktop.moc"
