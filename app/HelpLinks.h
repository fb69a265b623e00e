#pragma once

class Prompts;
class ShellOpen;

// The Help menu's documents and the web pages of the About and Customers pages. Documents are looked
// up by their bare name in the current directory.
namespace HelpLinks {

void openHelp(ShellOpen& shell, Prompts& prompts);
void openLicence(ShellOpen& shell, Prompts& prompts);
void openMakerWebSite(ShellOpen& shell);
void openHttpLibraryWebPage(ShellOpen& shell);

} // namespace HelpLinks
