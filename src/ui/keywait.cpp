/*
 * Turns raw keys into upper-cased strings in which Enter and Esc have fixed meanings, either for
 * any key or for a limited set of choices.
 */
#include "ui/keywait.h"

#include "platform/console.h"
#include "platform/keys.h"

namespace {
// Two-character extended keys pass unchanged.
std::string upperKey(std::string key) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z') key[0] = static_cast<char>(key[0] - 32);
    return key;
}
} // namespace

std::string waitForKey() {
    std::string key = upperKey(waitKey());
    if (key.size() == 1) {
        if (key[0] == keyEnter) return "DEF";
        if (key[0] == keyEsc) return "X";
    }
    return key;
}

std::string waitForChoice(std::string& defaultKey, std::string& key2, std::string& key3, std::string& key4) {
    if (key2.empty()) key2 = "X";
    if (key3.empty()) key3 = "X";
    if (key4.empty()) key4 = "X";
    for (;;) {
        std::string key = upperKey(waitKey());
        if (key.size() == 1) {
            if (key[0] == keyEnter)
                key = defaultKey;
            else if (key[0] == keyEsc)
                key = "X";
        }
        // Typed letters arrive upper-cased, so a lower-case choice matches only as defaultKey
        // through Enter.
        if (key == defaultKey || key == key2 || key == key3 || key == key4 || key == "X") return key;
    }
}
