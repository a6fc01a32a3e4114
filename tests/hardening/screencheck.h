#pragma once
// The screen check of the soak and the screen fuzzers: no NaN or infinity printed where numbers go.
#include <cctype>
#include <cstring>
#include <string>

#include "platform/console.h"

// True when a screen row shows a NaN or an infinity as C++ prints them: "nan", "NaN" or "inf" as a word of
// its own, not "info" nor the ".inf" of a file name. The random keys never type a lowercase "n" or "a", so no
// typed text spells them. The file dialog is the one place where "inf" is honest text (the information file's
// extension in its fields), so there only NaN counts.
inline bool showsNonNumber(const std::string& text, bool fileDialogUp = false) {
    static const char* words[] = {"nan", "NaN", "inf"};
    auto letter = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (const char* w : words) {
        if (fileDialogUp && std::strcmp(w, "inf") == 0) continue;
        size_t n = std::strlen(w);
        for (size_t at = text.find(w); at != std::string::npos; at = text.find(w, at + 1)) {
            bool before = at > 0 && (letter(text[at - 1]) || text[at - 1] == '.');
            bool after = at + n < text.size() && letter(text[at + n]);
            if (!before && !after) return true;
        }
    }
    return false;
}

inline bool fileDialogOnScreen() {
    for (int r = 1; r <= 25; ++r) {
        std::string t = rowText(r);
        if (t.find("Extension:") != std::string::npos || t.find(": Path definition") != std::string::npos ||
            t.find(" Dir of ") != std::string::npos)
            return true;
    }
    return false;
}
