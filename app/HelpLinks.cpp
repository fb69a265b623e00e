#include "app/HelpLinks.h"

#include "app/WebLinks.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"

#include <QDir>
#include <QFileInfo>

namespace HelpLinks {
namespace {

QStringList documentFolders(const QString& programFolder)
{
    const QDir program(programFolder);
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral("../share/tavelin")))};
}

// The full path of the first file of that name in the document folders, empty where none has it.
// The shell is given the full path, since a relative file address means nothing to the program it
// starts.
QString findDocument(const QString& programFolder, const QString& relativeName)
{
    for (const QString& folder : documentFolders(programFolder)) {
        const QFileInfo document(QDir(folder).filePath(relativeName));
        if (document.isFile()) {
            return document.canonicalFilePath();
        }
    }
    return QString();
}

void openDocument(ShellOpen& shell, Prompts& prompts, const QString& programFolder, const QString& bareName)
{
    const QString document = findDocument(programFolder, bareName);
    if (document.isEmpty()) {
        prompts.message(QStringLiteral("Could not find ") + bareName);
        return;
    }
    shell.open(document);
}

} // namespace

void openHelp(ShellOpen& shell, Prompts& prompts, const QString& programFolder)
{
    // Most Linux desktops have nothing that shows compiled help; the same pages lie beside it as HTML,
    // which every desktop opens in the browser.
    const QString pages = findDocument(programFolder, QStringLiteral("help/index.htm"));
    if (!pages.isEmpty() && !shell.hasApplicationFor(QStringLiteral("application/vnd.ms-htmlhelp"))) {
        shell.open(pages);
        return;
    }
    openDocument(shell, prompts, programFolder, QStringLiteral("TavelinHelp.chm"));
}

void openLicence(ShellOpen& shell, Prompts& prompts, const QString& programFolder)
{
    openDocument(shell, prompts, programFolder, QStringLiteral("Tavelin_License.htm"));
}

void openMakerWebSite(ShellOpen& shell)
{
    shell.open(WebLinks::MakerWebAddress);
}

void openHttpLibraryWebPage(ShellOpen& shell)
{
    shell.open(WebLinks::HttpLibraryWebAddress);
}

} // namespace HelpLinks
