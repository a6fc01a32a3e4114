#pragma once
// Bytes from the terminal to the program's keys, without a terminal: escape sequences of the VT and xterm
// forms, Esc + letter as Alt+letter, UTF-8 characters as their CP437 byte. Time is a parameter, so a lone Esc
// is told from the start of a sequence without waiting here.
#include <string>
#include <string_view>
#include <vector>

// How long a terminal may take between the bytes of one key (ms); an Esc with nothing after it for this long
// is the Esc key.
constexpr int keySequenceWaitMs = 25;

struct DecodedKey {
    std::string key;   // the key text (keys.h); "" when the bytes make no key the program knows
    size_t length = 0; // bytes taken; 0 when the bytes so far may begin a longer key: wait for more
};

// The key at the start of bytes. idleMs is how long nothing has arrived after the last byte: from
// keySequenceWaitMs on, the bytes are taken as they stand. Empty bytes give length 0.
DecodedKey decodeKey(std::string_view bytes, int idleMs);

// The key numbers (keys.h) of bytes that all arrived at once, in order; bytes that make no key give none.
std::vector<int> decodeKeyNumbers(std::string_view bytes);
