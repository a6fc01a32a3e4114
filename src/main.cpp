#include <cstdio>

#include "platform/console.h"
#include "platform/terminal.h"
#include "shell/commandline.h"
#include "shell/startup.h"

int main(int argc, char** argv) {
    CommandLine command = parseCommandLine(argc, argv);
    if (command.action != CommandLine::Action::interactive) return runCommandLine(command);
    startTerminal();
    try {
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
