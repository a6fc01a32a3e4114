// Terminal bytes to key numbers, without a terminal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/keydecoder.h"
#include "platform/keys.h"

namespace {

// One row pairs the raw bytes of a terminal with the key numbers they must give, in order. An
// empty list means that the bytes are used up without giving a key.
struct Case {
    const char* what;
    std::string bytes;
    std::vector<int> keys;
};

// The whole string counts as finished input, so a lone Esc at its end gives 27 at once instead of
// waiting for more. Some literals are split, as in "\x1b" "5", because a hex escape takes in every
// hex digit that follows it: unsplit, the 5, or a letter from a to f, would become part of the
// escape.
TEST(KeyDecoder, BytesThatArriveTogetherGiveTheProgramKeys) {
    // Two rows show where a bad sequence ends. In ESC [99~x the sequence runs to its final ~ and
    // only x is left. In ESC [123456789x the parameters 1 to 8 are dropped with the start, and the
    // 9 and the x then count as typed keys.
    const Case cases[] = {
        {"cursor keys, VT form", "\x1b[A\x1b[B\x1b[C\x1b[D", {keyUp, keyDown, keyRight, keyLeft}},
        {"cursor keys, application form", "\x1bOA\x1bOB\x1bOC\x1bOD", {keyUp, keyDown, keyRight, keyLeft}},
        {"Home and End in every form",
         "\x1b[H\x1bOH\x1b[1~\x1b[7~\x1b[F\x1bOF\x1b[4~\x1b[8~",
         {keyHome, keyHome, keyHome, keyHome, keyEnd, keyEnd, keyEnd, keyEnd}},
        {"editing and page keys", "\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {keyInsert, keyDelete, keyPgUp, keyPgDn}},
        {"F1-F4 of xterm", "\x1bOP\x1bOQ\x1bOR\x1bOS", {259, 260, 261, 262}},
        {"F1-F10 of the console",
         "\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~",
         {259, 260, 261, 262, 263, 264, 265, 266, 267, 268}},
        {"Shift+Tab", "\x1b[Z", {215}},
        {"Alt+letters, either case",
         "\x1bm\x1bM\x1bx\x1bq\x1bp\x1b"
         "a\x1bl\x1bz",
         {250, 250, 245, 216, 225, 230, 238, 244}},
        {"Enter, Tab, Backspace and their other forms", "\r\n\t\b\x7f", {13, 13, 9, 8, 8}},
        {"Ctrl+C stays 3", "\x03", {3}},
        {"letters and digits are themselves", "aZ5 ", {'a', 'Z', '5', ' '}},
        {"a lone Esc, and Esc before a key that is no letter", "\x1b", {27}},
        {"Esc then a digit: both keys",
         "\x1b"
         "5",
         {27, '5'}},
        {"Esc Esc: two Escs", "\x1b\x1b", {27, 27}},
        {"Esc then [ with nothing after it: the Esc", "\x1b[", {27}},
        {"an unknown sequence is dropped, the next key is not", "\x1b[99~x\x1b[1;5Py", {'x', 'y'}},
        {"a sequence that never ends is dropped after its parameters", "\x1b[123456789x", {'9', 'x'}},
        {"accented letters become their CP437 byte", "\xc3\xa9\xc3\xa7\xc2\xb0", {130, 135, 248}},
        {"box and Greek characters too", "\xe2\x95\x90\xce\xb1", {205, 224}},
        {"a character CP437 lacks is no key",
         "\xe2\x82\xac"
         "a",
         {'a'}},
        {"broken UTF-8 is no key and loses nothing after it",
         "\xc3"
         "a\x80"
         "b\xe2\x82"
         "c\xf8"
         "d",
         {'a', 'b', 'c', 'd'}},
        {"overlong and surrogate forms are no key",
         "\xc0\xa9\xe0\x80\xa9\xed\xa0\x80"
         "e",
         {'e'}},
        // CP437 shows control codes as glyphs; typing the glyph must not act as the control key.
        {"glyphs of control codes are no keys", "\xe2\x86\x90\xe2\x99\xa5\xe2\x99\xaa\xe2\x8c\x82", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodeKeyNumbers(c.bytes), c.keys) << c.what;
}

// The terminal hands over bytes as they come; a sequence's start waits for its end only while the terminal
// may still be sending it.
TEST(KeyDecoder, AnIncompleteKeyWaitsOnlyUntilTheTerminalIsDone) {
    // The length is the number of bytes the caller must remove from the front of its input; 0
    // means keep them and ask again later. A key of -1 alone does not tell waiting from dropping:
    // ESC [1 gives length 0 while the terminal is busy, but length 3 after 1000 ms, when the bytes
    // are thrown away.
    struct Timed {
        const char* bytes;
        int idleMs;
        size_t length;
        int key; // -1: no key
    };
    // The wait ends at exactly keySequenceWaitMs, not one millisecond later. After it, ESC [ gives
    // Esc but uses both bytes, so the bracket is not typed as a key. ESC 5 needs no wait, since no
    // sequence starts that way: only the Esc is taken and the 5 stays for the next call.
    const Timed cases[] = {
        {"\x1b", 0, 0, -1},
        {"\x1b", keySequenceWaitMs - 1, 0, -1},
        {"\x1b", keySequenceWaitMs, 1, keyEsc},
        {"\x1b[", 0, 0, -1},
        {"\x1b[", 1000, 2, keyEsc},
        {"\x1b[1", 0, 0, -1},
        {"\x1b[1", 1000, 3, -1},
        {"\x1b[15", 0, 0, -1},
        {"\x1b[15~", 0, 5, keyF5},
        {"\x1bO", 0, 0, -1},
        {"\xc3", 0, 0, -1},
        {"\xc3", 1000, 1, -1},
        {"\xe2\x95", 0, 0, -1},
        {"\x1b"
         "5",
         0, 1, keyEsc},
        {"\x1bm", 0, 2, keyAltM},
        {"\x03", 0, 1, 3},
        {"", 1000, 0, -1},
    };
    for (const Timed& t : cases) {
        DecodedKey d = decodeKey(t.bytes, t.idleMs);
        EXPECT_EQ(d.length, t.length) << testing::PrintToString(std::string(t.bytes)) << " idle " << t.idleMs;
        // A dropped or waiting input has an empty key, which must not be passed on to keyNumber.
        EXPECT_EQ(d.key.empty() ? -1 : keyNumber(d.key), t.key)
            << testing::PrintToString(std::string(t.bytes)) << " idle " << t.idleMs;
    }
}

// Byte by byte, each read as soon as it arrives, the keys are those of the bytes read together.
TEST(KeyDecoder, ByteByByteGivesTheSameKeys) {
    // No bare Esc may stand at the end of this text: with an idle time of 0 it would stay pending
    // for good.
    const std::string typed = "\x1b[15~a\x1bOP\xc3\xa9\x1bm\x1b[99~\x1b[3~\r";
    std::vector<int> keys;
    std::string pending;
    for (char c : typed) {
        pending += c;
        DecodedKey d = decodeKey(pending, 0);
        // The loop tests the length, not the key, because a dropped sequence such as ESC [99~ has
        // a length but no key and must still be erased. Otherwise it would block all keys behind
        // it.
        while (d.length > 0) {
            if (!d.key.empty()) keys.push_back(keyNumber(d.key));
            pending.erase(0, d.length);
            d = decodeKey(pending, 0);
        }
    }
    EXPECT_TRUE(pending.empty());
    EXPECT_EQ(keys, decodeKeyNumbers(typed));
    // The written-out list is needed as well, since both ways of reading could agree on the same
    // wrong keys.
    EXPECT_EQ(keys, (std::vector<int>{keyF5, 'a', keyF1, 130, keyAltM, keyDelete, keyEnter}));
}

} // namespace
