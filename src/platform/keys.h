#pragma once
// Key texts and key numbers. A key arrives as a text: one character for an ordinary key, a zero byte and the
// scan code for an extended key. Programs turn it into a number: the character code, or scan code + 200.
#include <string>

enum KeyCode : int {
    keyBackspace = 8,
    keyTab = 9,
    keyEnter = 13,
    keyEsc = 27,
    keyDel = 127, // what most terminals send for the Backspace key
    keyShiftTab = 215,
    keyAltQ = 216, // Alt+Q .. Alt+P: 216..225 (the top letter row)
    keyAltA = 230, // Alt+A .. Alt+L: 230..238
    keyAltZ = 244, // Alt+Z .. Alt+M: 244..250
    keyAltM = 250,
    keyF1 = 259,
    keyF2,
    keyF3,
    keyF4,
    keyF5,
    keyF6,
    keyF7,
    keyF8,
    keyF9,
    keyF10, // 259..268
    keyHome = 271,
    keyUp = 272,
    keyPgUp = 273,
    keyLeft = 275,
    keyRight = 277,
    keyEnd = 279,
    keyDown = 280,
    keyPgDn = 281,
    keyInsert = 282,
    keyDelete = 283,
    keyF11 = 333,
    keyF12 = 334,
};

// The text of an extended key with the given scan code (code - 200).
inline std::string extendedKey(int scanCode) {
    return std::string(1, '\0') + static_cast<char>(scanCode);
}
// The text of a key number: ordinary keys below 256 as one character, numbers from 200 up as extended keys.
inline std::string keyText(int code) {
    if (code >= 200) return extendedKey(code - 200);
    return std::string(1, static_cast<char>(code));
}
// The number of a key text, without upper-casing: "" gives 0.
inline int keyNumber(const std::string& key) {
    if (key.empty()) return 0;
    if (key.size() >= 2 && key[0] == '\0') return 200 + static_cast<unsigned char>(key[1]);
    return static_cast<unsigned char>(key[0]);
}
// The same after upper-casing an ordinary letter, as most screens read keys.
inline int keyNumberUpper(const std::string& key) {
    int n = keyNumber(key);
    if (n >= 'a' && n <= 'z') n -= 32;
    return n;
}
