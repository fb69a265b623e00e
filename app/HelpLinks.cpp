#include "app/HelpLinks.h"

#include "app/WebLinks.h"
#include "platform/Prompts.h"
#include "platform/ShellOpen.h"

#include <QFileInfo>

namespace HelpLinks {
namespace {

// The document is looked up by its bare name in the current directory, as the program always has;
// the shell is then given the full path, since a relative file address means nothing to the program
// it starts.
void openDocument(ShellOpen& shell, Prompts& prompts, const QString& bareName)
{
    const QFileInfo document(bareName);
    if (!document.isFile()) {
        prompts.message(QStringLiteral("Could not find ") + bareName);
        return;
    }
    shell.open(document.absoluteFilePath());
}

} // namespace

void openHelp(ShellOpen& shell, Prompts& prompts)
{
    // Most Linux desktops have nothing that shows compiled help; the same pages lie beside it as HTML,
    // which every desktop opens in the browser.
    const QFileInfo pages(QStringLiteral("help/index.htm"));
    if (pages.isFile() && !shell.hasApplicationFor(QStringLiteral("application/vnd.ms-htmlhelp"))) {
        shell.open(pages.absoluteFilePath());
        return;
    }
    openDocument(shell, prompts, QStringLiteral("TavelinHelp.chm"));
}

void openLicence(ShellOpen& shell, Prompts& prompts)
{
    openDocument(shell, prompts, QStringLiteral("Tavelin_License.htm"));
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
