/*
 * Runs a command-line action straight away when one is asked for; otherwise checks the terminal,
 * starts it, runs the interactive program and stops it again.
 */
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/settings.h"
#include "platform/terminal.h"
#include "shell/commandline.h"
#include "shell/startup.h"
#include "ui/errordialog.h"

int main(int argc, char** argv) {
    CommandLine command = parseCommandLine(argc, argv);
    if (command.action != CommandLine::Action::interactive) return runCommandLine(command);
    if (std::string reason; !terminalUsable(reason)) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        return 2;
    }
    setSettingsWriteReporter(showErrorDialog);
    startTerminal();
    try {
        // Running out of keys counts as a normal end: KeysExhausted falls through to the same
        // stopTerminal and exit code 0.
        runProgram();
    } catch (const KeysExhausted&) {
    } catch (...) {
        stopTerminal();
        std::fputs("kestra: unexpected failure\n", stderr);
        return 1;
    }
    stopTerminal();
    // The farewell box goes with the program's screen; say it once more on the terminal that stays.
    std::fputs("Best regards from KESTRA  !!\n", stdout);
    return 0;
}
