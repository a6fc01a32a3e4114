// A tiny program on the real terminal backend that shows the number of every key it reads, so a test can
// check the key decoding in a real terminal. "q" ends it.
#include <string>

#include "platform/console.h"
#include "platform/keys.h"
#include "platform/terminal.h"

int main() {
    startTerminal();
    setColor(7, 0);
    clearScreen();
    locate(1, 1);
    print("KEYS: 0 LAST: none");
    for (int count = 1;; ++count) {
        int n = keyNumber(waitKey());
        if (n == 'q') break;
        locate(1, 1);
        print("KEYS: " + std::to_string(count) + " LAST: " + std::to_string(n) + ".      ");
    }
    stopTerminal();
    return 0;
}
