#include "platform/keydecoder.h"

#include <cstring>
#include <utility>

#include "platform/cp437.h"
#include "platform/keys.h"

namespace {

// The escape sequences after Esc: cursor and editing keys in their VT (ESC [) and application (ESC O) forms,
// and the function keys as xterm and the Linux console send them.
constexpr std::pair<std::string_view, int> sequences[] = {
    {"[A", keyUp},    {"OA", keyUp},      {"[B", keyDown},    {"OB", keyDown},  {"[C", keyRight},
    {"OC", keyRight}, {"[D", keyLeft},    {"OD", keyLeft},    {"[H", keyHome},  {"OH", keyHome},
    {"[1~", keyHome}, {"[7~", keyHome},   {"[F", keyEnd},     {"OF", keyEnd},   {"[4~", keyEnd},
    {"[8~", keyEnd},  {"[2~", keyInsert}, {"[3~", keyDelete}, {"[5~", keyPgUp}, {"[6~", keyPgDn},
    {"OP", keyF1},    {"OQ", keyF2},      {"OR", keyF3},      {"OS", keyF4},    {"[11~", keyF1},
    {"[12~", keyF2},  {"[13~", keyF3},    {"[14~", keyF4},    {"[15~", keyF5},  {"[17~", keyF6},
    {"[18~", keyF7},  {"[19~", keyF8},    {"[20~", keyF9},    {"[21~", keyF10}, {"[Z", keyShiftTab},
};
// Parameters of a sequence: at most this many bytes between the introducer and the final byte.
constexpr size_t maxSequenceParameters = 7;

// Alt+letter: the letter's key on the PC keyboard, row by row.
int altKey(unsigned char c) {
    static const char* const rows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const int firsts[] = {keyAltQ, keyAltA, keyAltZ};
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    if (c < 'A' || c > 'Z') return 0;
    for (int r = 0; r < 3; ++r)
        if (const char* p = std::strchr(rows[r], c)) return firsts[r] + static_cast<int>(p - rows[r]);
    return 0;
}

bool isParameter(unsigned char c) {
    return (c >= '0' && c <= '9') || c == ';';
}

DecodedKey taken(std::string key, size_t length) {
    return DecodedKey{std::move(key), length};
}

// After Esc and "[" or "O": parameters and one final byte; a known one is its key, others are dropped rather
// than typed as characters.
DecodedKey escapeSequence(std::string_view bytes, bool waitMore) {
    size_t at = 2;
    while (at < bytes.size() && at - 2 < maxSequenceParameters && isParameter(bytes[at]))
        ++at;
    if (at == bytes.size()) {
        if (waitMore) return {}; // the final byte is still to come
        // Esc then "[" typed slowly keeps the Esc; a sequence cut short is dropped.
        if (at == 2 && bytes[1] == '[') return taken(keyText(keyEsc), 2);
        return taken("", at);
    }
    std::string_view seq = bytes.substr(1, at);
    for (const auto& [text, key] : sequences)
        if (seq == text) return taken(keyText(key), at + 1);
    return taken("", at + 1);
}

// One UTF-8 character: its CP437 byte, or no key. Glyphs CP437 shows for control codes (an arrow, a heart)
// are not control keys: typed, they would act as Esc, Enter or Ctrl+C.
DecodedKey utf8Character(std::string_view bytes, bool waitMore) {
    unsigned char lead = static_cast<unsigned char>(bytes[0]);
    size_t need = lead >= 0xC2 && lead <= 0xDF   ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
    if (need == 0) return taken("", 1);
    for (size_t i = 1; i < need; ++i) {
        if (i == bytes.size()) return waitMore ? DecodedKey{} : taken("", i);
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        bool ok = (c & 0xC0) == 0x80;
        // No overlong forms, surrogates or code points past U+10FFFF.
        if (i == 1 && lead == 0xE0) ok = ok && c >= 0xA0;
        if (i == 1 && lead == 0xED) ok = ok && c < 0xA0;
        if (i == 1 && lead == 0xF0) ok = ok && c >= 0x90;
        if (i == 1 && lead == 0xF4) ok = ok && c < 0x90;
        if (!ok) return taken("", i);
    }
    std::string b = cp437(std::string(bytes.substr(0, need)));
    unsigned char code = b.size() == 1 ? static_cast<unsigned char>(b[0]) : 0;
    if (code < 128 || b == "?") return taken("", need);
    return taken(b, need);
}

} // namespace

DecodedKey decodeKey(std::string_view bytes, int idleMs) {
    if (bytes.empty()) return {};
    bool waitMore = idleMs < keySequenceWaitMs;
    unsigned char c = static_cast<unsigned char>(bytes[0]);
    if (c == keyEsc) {
        if (bytes.size() == 1) return waitMore ? DecodedKey{} : taken(keyText(keyEsc), 1);
        unsigned char next = static_cast<unsigned char>(bytes[1]);
        if (next == '[' || next == 'O') return escapeSequence(bytes, waitMore);
        if (int alt = altKey(next)) return taken(keyText(alt), 2);
        // Esc and then another key: the Esc alone, the next key on its own.
        return taken(keyText(keyEsc), 1);
    }
    if (c == keyDel) return taken(keyText(keyBackspace), 1);
    if (c == '\n') return taken(keyText(keyEnter), 1);
    if (c < 128) return taken(std::string(1, static_cast<char>(c)), 1);
    return utf8Character(bytes, waitMore);
}

std::vector<int> decodeKeyNumbers(std::string_view bytes) {
    std::vector<int> keys;
    while (!bytes.empty()) {
        DecodedKey d = decodeKey(bytes, keySequenceWaitMs);
        if (!d.key.empty()) keys.push_back(keyNumber(d.key));
        bytes.remove_prefix(d.length);
    }
    return keys;
}
