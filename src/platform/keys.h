#pragma once
// Key texts and key numbers. A key arrives as a text: one character for an ordinary key, a zero byte and the
// scan code for an extended key. Programs turn it into a number: the character code, or scan code + 200.
#include <string>

// An extended key's number: 200 + its scan code.
constexpr int extendedCode(int scanCode) {
    return 200 + scanCode;
}

enum KeyCode : int {
    // ordinary keys: the character code
    keyBackspace = 8,
    keyTab = 9,
    keyEnter = 13,
    keyEsc = 27,
    keyDel = 127, // what most terminals send for the Backspace key
    // extended keys
    keyShiftTab = extendedCode(15),
    keyAltQ = extendedCode(16), // Alt+Q .. Alt+P: 216..225 (the top letter row)
    keyAltA = extendedCode(30), // Alt+A .. Alt+L: 230..238
    keyAltL = extendedCode(38),
    keyAltC = extendedCode(46),
    keyAltZ = extendedCode(44), // Alt+Z .. Alt+M: 244..250
    keyAltM = extendedCode(50),
    keyF1 = extendedCode(59), // F1-F10 follow one another: 259..268
    keyF2,
    keyF3,
    keyF4,
    keyF5,
    keyF6,
    keyF7,
    keyF8,
    keyF9,
    keyF10,
    keyHome = extendedCode(71),
    keyUp = extendedCode(72),
    keyPgUp = extendedCode(73),
    keyLeft = extendedCode(75),
    keyRight = extendedCode(77),
    keyEnd = extendedCode(79),
    keyDown = extendedCode(80),
    keyPgDn = extendedCode(81),
    keyInsert = extendedCode(82),
    keyDelete = extendedCode(83),
    keyF11 = extendedCode(133),
    keyF12 = extendedCode(134),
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
