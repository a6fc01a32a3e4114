#pragma once
// The tensor list of a data file: data file name without its last four characters + ".kes", one line per
// stored tensor, appended only, never rewritten.
#include <array>
#include <string>
#include <vector>

// The current tensor of a program, elements 0-10: 1-3 the S1, S2, S3 axes (plunge/azimuth texts, "25/310"),
// 9 the ratio R, 10 the value listed under "Phi"; the other elements belong to the owning program.
using TensorTexts = std::array<std::string, 11>;

// A tensor text (the part of an entry between "<" and ">"): S1 at 1-6, S2 8-13, S3 15-20, R 22-25, Phi 27-30.
constexpr size_t tensorTextAxisAt[4] = {0, 0, 7, 14}; // 0-based, S1-S3 at 1-3
constexpr size_t tensorTextAxisWidth = 6;
constexpr size_t tensorTextRAt = 21;
constexpr size_t tensorTextPhiAt = 26;
constexpr size_t tensorTextRatioWidth = 4;

// count characters of text from the 0-based position from; empty when text ends before it.
inline std::string tensorTextPart(const std::string& text, size_t from, size_t count = std::string::npos) {
    return from < text.size() ? text.substr(from, count) : std::string();
}
// The three axis texts of a tensor text into texts[1..3].
template <class Texts> void axisTextsFrom(const std::string& text, Texts& texts) {
    for (int k = 1; k <= 3; ++k)
        texts[k] = tensorTextPart(text, tensorTextAxisAt[k], tensorTextAxisWidth);
}

// The list's file name for a data file name (SITE.DAT gives SITE.kes).
std::string tensorListName(const std::string& fileName);

// The entry line (without line end), built column by column: label 1-13, "  n=", count 18-22, "<", the tensor
// text 24-53, ">", the deviations from 55, the initial count from 66 and the first 10 characters of the
// remark. Empty elements 9 and 10 are set to "0" in the caller's array.
std::string tensorEntryLine(const std::string& label, int count, int initialCount, TensorTexts& tensorTexts,
                            float deviation1, float deviation2, const std::string& remark);

// Appends the entry to directory + tensorListName(fileName), writing the date line first when the file is new
// or empty. Returns the error code (0 on success).
[[nodiscard]] int appendTensorEntry(const std::string& directory, const std::string& fileName,
                                    const std::string& label, int count, int initialCount,
                                    TensorTexts& tensorTexts, float deviation1, float deviation2,
                                    const std::string& remark);

// The whole entries of the list of fileName (line 1 skipped, each cut to 76 characters). Returns the error
// code: 101 when the list is missing or cannot be read.
[[nodiscard]] int readTensorEntries(const std::string& directory, const std::string& fileName,
                                    std::vector<std::string>& entries);

// The whole entries of the bytes of a list (the pure part of readTensorEntries).
std::vector<std::string> tensorListEntries(const std::string& bytes);

// "LAST" or "PREVIOUS": the tensor text of the last or the one-before-last entry with its closing ">", and
// its initial count; choice is empty when there is no such entry.
void latestTensorEntry(const std::vector<std::string>& entries, const std::string& kind, std::string& choice,
                       int& initialCount);

// The pure part of the menu kinds: the menu items for the entries (line 1 already skipped), given the
// incoming choice and position; stoppedEarly tells that reading stopped before the last entry.
struct TensorMenu {
    std::vector<std::string> items; // 0-based; each "nnn " + entry, or the <PREVIOUS> / <NEXT> items
    int matches = 0;                // matching entries read
};
TensorMenu tensorMenuItems(const std::vector<std::string>& entries, const std::string& kind,
                           const std::string& choice, int position);

// Menu item index (1-based) chosen: the tensor text and its initial count, or "PREVIOUS" / "NEXT" with the
// new paging position.
void chooseTensorItem(const TensorMenu& menu, int index, std::string& choice, int& position,
                      int& initialCount);
