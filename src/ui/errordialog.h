#pragma once
// The error box and the error-handler policy shared by every screen that opens files.
#include <string>

// Beeps, shows the message of the code over the screen, waits for a key and restores the screen.
void showErrorDialog(int code);
// The same for a failure on the file fileName: "File not found !" names it on the row below, so the user sees
// which name was looked for.
void showErrorDialog(int code, const std::string& fileName);
// The three message lines of a code (CP437).
void errorMessageLines(int code, std::string& line1, std::string& line2, std::string& line3);
// The policy of the file-opening handlers: shows the dialog; for 52, 53, 55, 64 and 76 sets the
// file-not-opened flag and returns; for any other code beeps, prints the number, waits for Enter and restarts
// the program at the title screen (throws RestartProgram).
void handleFileError(int code);
