#pragma once

#include <QString>

class Prompts;
class ShellOpen;

// The Help menu's documents and the web pages of the About and Customers pages. The documents are
// found from the program's own folder, whatever folder the program was started from: beside the
// program (an unpacked archive), then in the data folder of an installed or built one
// (<programFolder>/../share/tavelin).
namespace HelpLinks {

void openHelp(ShellOpen& shell, Prompts& prompts, const QString& programFolder);
void openLicence(ShellOpen& shell, Prompts& prompts, const QString& programFolder);
void openMakerWebSite(ShellOpen& shell);
void openHttpLibraryWebPage(ShellOpen& shell);

} // namespace HelpLinks
