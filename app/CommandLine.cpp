#include "app/CommandLine.h"

#include "platform/Version.h"

#include <cstdio>
#include <QCommandLineParser>
#include <QFileInfo>

namespace {

// Qt's own options, which the application object reads and removes after this parse: they are
// accepted here so that they reach it, as a session manager's -session does when it restores the
// program at login.
const QStringList QtOptionsWithValue = {
    QStringLiteral("platform"),
    QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),
    QStringLiteral("plugin"),
    QStringLiteral("display"),
    QStringLiteral("session"),
    QStringLiteral("style"),
    QStringLiteral("stylesheet"),
    QStringLiteral("qwindowgeometry"),
    QStringLiteral("geometry"),
    QStringLiteral("qwindowtitle"),
    QStringLiteral("qwindowicon"),
    QStringLiteral("name"),
};
const QStringList QtSwitches = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};

void addHidden(QCommandLineParser& parser, const QString& name, const QString& valueName)
{
    QCommandLineOption option(name, QString(), valueName);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(option);
}

void print(std::FILE* stream, const QString& text)
{
    if (!text.isEmpty()) {
        std::fputs(text.toLocal8Bit().constData(), stream);
    }
}

// The argument as the user typed it whose option name the parser reports, "-x" or "--name=value".
QString typedOption(const QString& name, const QStringList& arguments)
{
    for (const QString& argument : arguments.mid(1)) {
        QString typedName = argument;
        while (typedName.startsWith(QLatin1Char('-'))) {
            typedName.remove(0, 1);
        }
        if (typedName.section(QLatin1Char('='), 0, 0) == name && argument.startsWith(QLatin1Char('-'))) {
            return argument;
        }
    }
    return name;
}

// What is wrong with the command line, in the words of the GNU tools.
QString usageProblem(const QCommandLineParser& parser, const QStringList& arguments)
{
    if (!parser.unknownOptionNames().isEmpty()) {
        return QStringLiteral("unrecognized option '%1'")
            .arg(typedOption(parser.unknownOptionNames().constFirst(), arguments));
    }
    if (!parser.positionalArguments().isEmpty()) {
        return QStringLiteral("extra operand '%1'").arg(parser.positionalArguments().constFirst());
    }
    for (const QString& argument : arguments.mid(1)) {
        if (argument.startsWith(QLatin1Char('-')) && argument.contains(QLatin1Char('='))) {
            return QStringLiteral("option '%1' doesn't allow an argument")
                .arg(argument.section(QLatin1Char('='), 0, 0));
        }
    }
    return parser.errorText();
}

} // namespace

CommandLine CommandLine::read(int argc, char* argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index) {
        arguments.append(QString::fromLocal8Bit(argv[index]));
    }
    return read(arguments);
}

CommandLine CommandLine::read(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options have one dash; "-minimized" then works as well as "--minimized".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Lives in the tray and fetches web pictures on a timer onto the desktop\n"
                       "wallpaper, a viewer window and an archive."));
    // Qt's own help option would offer --help-all, which needs the application object to answer.
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and ends."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and ends."));
    const QCommandLineOption minimized(
        QStringLiteral("minimized"),
        QStringLiteral("Starts in the tray (minimised where the desktop has no tray), without the splash."));
    const QCommandLineOption noSplash(QStringLiteral("no-splash"),
                                      QStringLiteral("Starts with the main window, without the splash."));
    parser.addOptions({help, version, minimized, noSplash});
    for (const QString& name : QtOptionsWithValue) {
        addHidden(parser, name, QStringLiteral("value"));
    }
    for (const QString& name : QtSwitches) {
        addHidden(parser, name, QString());
    }

    CommandLine commandLine;
    // The parser names the program only through the application object, which does not exist yet.
    const QString programName =
        arguments.isEmpty() ? QStringLiteral("tavelin") : QFileInfo(arguments.constFirst()).fileName();
    const QString usage = parser.helpText().replace(QStringLiteral("<executable_name>"), programName);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) {
        commandLine.m_endsHere = true;
        commandLine.m_exitStatus = UsageErrorStatus;
        commandLine.m_standardError =
            programName + QStringLiteral(": ") + usageProblem(parser, arguments) +
            QStringLiteral("\nTry '%1 --help' for more information.\n").arg(programName);
        return commandLine;
    }
    if (parser.isSet(help)) {
        commandLine.m_endsHere = true;
        commandLine.m_standardOutput = usage;
        return commandLine;
    }
    if (parser.isSet(version)) {
        commandLine.m_endsHere = true;
        commandLine.m_standardOutput = QStringLiteral("tavelin ") + Version::numbers() + QLatin1Char('\n');
        return commandLine;
    }
    commandLine.m_options.startMinimized = parser.isSet(minimized);
    commandLine.m_options.showSplash = !parser.isSet(minimized) && !parser.isSet(noSplash);
    return commandLine;
}

int CommandLine::printAnswer() const
{
    print(stdout, m_standardOutput);
    print(stderr, m_standardError);
    return m_exitStatus;
}
