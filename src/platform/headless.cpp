/*
 * Turns a key script into a queue of key strings that stands in for the keyboard. Installing a
 * backend parses its script first, then makes it the console's backend; each poll afterwards takes
 * one key from the front. Keys added later join the back of the same queue.
 */
#include "platform/headless.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/keys.h"

std::string HeadlessBackend::pollKey(int) {
    if (keys.empty()) {
        // The count rises before the test, so a limit of 3 gives three empty answers and the
        // fourth poll in a row throws.
        if (++emptyPolls > emptyPollLimit) throw KeysExhausted{};
        return "";
    }
    emptyPolls = 0;
    std::string k = keys.front();
    keys.pop_front();
    return k;
}

std::vector<std::string> parseKeyScript(const std::string& script) {
    static const std::map<std::string, int> names = {
        {"Enter", keyEnter}, {"Esc", keyEsc},     {"Tab", keyTab},    {"Bksp", keyBackspace},
        {"F1", keyF1},       {"F2", keyF2},       {"F3", keyF3},      {"F4", keyF4},
        {"F5", keyF5},       {"F6", keyF6},       {"F7", keyF7},      {"F8", keyF8},
        {"F9", keyF9},       {"F10", keyF10},     {"Up", keyUp},      {"Down", keyDown},
        {"Left", keyLeft},   {"Right", keyRight}, {"Home", keyHome},  {"End", keyEnd},
        {"PgUp", keyPgUp},   {"PgDn", keyPgDn},   {"Ins", keyInsert}, {"Del", keyDelete},
        {"AltM", keyAltM},   {"AltC", keyAltC},   {"AltL", keyAltL},
    };
    std::vector<std::string> out;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i] == '{') {
            // Tested before the name lookup, so "{{Up}" yields the four keys "{", "U", "p" and
            // "}".
            if (i + 1 < script.size() && script[i + 1] == '{') {
                out.push_back("{");
                ++i;
                continue;
            }
            size_t close = script.find('}', i);
            if (close == std::string::npos) throw std::invalid_argument("unclosed key name in script");
            std::string name = script.substr(i + 1, close - i - 1);
            auto it = names.find(name);
            if (it == names.end()) throw std::invalid_argument("unknown key name: " + name);
            out.push_back(keyText(it->second));
            i = close;
        } else {
            out.push_back(std::string(1, script[i]));
        }
    }
    return out;
}

void addKeys(HeadlessBackend& backend, const std::string& script) {
    // Parsing finishes before the first push, so a malformed script throws with the queue
    // unchanged.
    for (auto& k : parseKeyScript(script))
        backend.keys.push_back(k);
}

HeadlessBackend& useHeadless(const std::string& script) {
    static std::unique_ptr<HeadlessBackend> current;
    auto fresh = std::make_unique<HeadlessBackend>();
    addKeys(*fresh, script);
    setConsoleBackend(fresh.get());
    // Destroys the previous backend, so the console must already point to the new one; references
    // returned by earlier calls dangle from here.
    current = std::move(fresh);
    return *current;
}
