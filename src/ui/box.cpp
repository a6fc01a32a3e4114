/*
 * Prints tables of UTF-8 rows as CP437, one screen line per row, and composes rules and rows for
 * boxes, padding by characters because "═" takes three bytes but one column.
 */
#include "ui/box.h"

#include "platform/console.h"
#include "platform/cp437.h"

namespace {

// Screen columns of a UTF-8 text: every character is one.
size_t columns(const std::string& utf8) {
    size_t n = 0;
    // Bytes of the form 10xxxxxx continue a character, so "║" (E2 95 91) counts once.
    for (unsigned char ch : utf8)
        n += (ch & 0xC0) != 0x80;
    return n;
}

} // namespace

void printBox(int top, int column, const std::vector<std::string>& rows) {
    for (const std::string& r : rows) {
        locate(top++, column);
        print(cp437(r));
    }
}

void printShadowedBox(int top, int column, const std::vector<std::string>& rows) {
    printBox(top, column, rows);
    if (rows.empty()) return;
    locate(top + static_cast<int>(rows.size()), column + 2);
    // 219 is already a CP437 code, so this row goes to print() without cp437().
    print(std::string(columns(rows.front()), static_cast<char>(219))); // "█"
}

std::string boxRule(const char* left, const char* fill, const char* right, const std::string& title,
                    size_t inner) {
    std::string rule = std::string(" ") + left + title;
    for (size_t i = columns(title); i < inner; ++i)
        rule += fill;
    return rule + right + " ";
}

std::string boxRow(const std::string& text, size_t inner) {
    const size_t n = columns(text);
    return " ║" + text + std::string(n < inner ? inner - n : 0, ' ') + "║ ";
}
