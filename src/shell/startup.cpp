#include "shell/startup.h"

#include "ui/console.h"

void runProgram() {
    setColor(0, 7);
    clearScreen();
    locate(23, 20);
    print("Hit a key to continue");
    waitKey();
}
