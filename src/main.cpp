#include <cstdio>

#include "shell/startup.h"
#include "ui/console.h"
#include "ui/terminal.h"

int main() {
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
    return 0;
}
