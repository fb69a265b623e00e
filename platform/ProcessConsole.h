#pragma once

// Lets an answer on the command line (--version, --help, a usage error) reach the terminal that
// started the program. A Windows program built for windows gets no console of its own, and the C
// runtime's stdout and stderr lead nowhere until it joins the console of the process that started
// it; streams the starter redirected to a file or a pipe stay as they are. Called only when the
// program prints and ends, since joining a console ties the program to that terminal's window.
void joinParentConsole();
