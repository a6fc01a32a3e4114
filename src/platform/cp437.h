#pragma once
// Every program text is code page 437: one byte is one screen column and one file column.
#include <string>

// UTF-8 source literal -> CP437 bytes. Characters CP437 lacks become '?'.
std::string cp437(const std::string& utf8);
// CP437 byte -> Unicode code point as shown on screen (bytes 1-31 and 127 as their glyphs, 0 as blank).
char32_t cp437ToUnicode(unsigned char byte);
// CP437 bytes -> UTF-8 (for messages to the terminal outside the screen, and for tests).
std::string utf8FromCp437(const std::string& bytes);
// Appends a code point below 0x10000 as UTF-8.
void appendUtf8(std::string& out, unsigned codePoint);
