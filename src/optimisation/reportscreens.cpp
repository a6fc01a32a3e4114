/*
 * Interactive text screens that show or store the scores of a processing. The line texts and plane
 * codes come from the pure report functions; the code here adds menus, prompts, paging and
 * colours, and appends the report to disk. Data and scores are both indexed from 1, so element 0
 * of a score vector is not used. The paged views share one layout: headings in rows 1 to 3, a
 * window in rows 4 to 22 that is cleared between pages, and a footer from row 23, with X at a page
 * wait ending the display.
 */
#include "optimisation/reportscreens.h"

#include "geometry/common.h"
#include "graphics/mohrscreen.h"
#include "optimisation/search.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "ui/editfield.h"
#include "ui/errordialog.h"
#include "ui/menubox.h"
#include <filesystem>

namespace {

const std::string rule(80, '\xC4'); // "─"

// Waits for a key; true when it is X.
bool waitForEnd() {
    int key = keyNumberUpper(waitKey());
    return key == 'X';
}

// Both rows are included. Callers pass 4 and 22, which leaves the headings and the footer standing
// between pages.
void clearWindow(int top, int bottom) {
    for (int r = top; r <= bottom; ++r) {
        locate(r, 1);
        print(std::string(80, ' '));
    }
}

} // namespace

// comment is the starting text of the field as well as the place of the answer. It is replaced
// before the file is written, so a failed append still leaves the new text with the caller.
void writeInformation(const std::string& dataFileName, const TensorTexts& fields, const std::string& modeText,
                      const FaultDataList& list, const std::vector<DatumScore>& scores,
                      const CategoryStatistics& statistics, const OptimisationOptions& options,
                      std::string& comment) {
    std::vector<std::string> lines = {" Saving results to Info file ", "     <A>: General results          ",
                                      "     <B>: Detailed results         ",
                                      "     <C>: Classified fractures     ",
                                      "     <X>: Exit                     "};
    // The first line is the heading, so five lines give four items.
    MenuBoxResult chosen =
        menuBox({.colours = {3, 0}, .place = {6, 22, 4, 37}, .lines = lines, .itemCount = 4});
    const std::string& key = chosen.chosenText;
    // The size test comes before key[0] is read. X is a single letter too, but lies outside A to C
    // and so leaves here like Esc.
    if (chosen.escaped() || key.size() != 1 || key[0] < 'A' || key[0] > 'C') return;
    setColor(0, 3);
    locate(16, 22);
    print("Comment ");
    // Whatever key ends it, the comment typed is kept.
    comment = editFieldScrolling(
                  {.row = 16, .column = 30, .width = 40, .maxLength = 74, .background = 3, .text = comment})
                  .text;
    // The message is padded to 51 characters, columns 22 to 72, and so wipes the prompt and the
    // whole input field, which ends at column 69.
    setColor(16, 3);
    locate(16, 22);
    print("    Sending to info file " + std::string(26, ' '));
    setColor(0, 7);
    std::string path = resolveFileName(informationFileName(shared().dataDirectory, dataFileName));
    // Appending keeps the reports already in the file. A result of 0 means success; any other code
    // goes both to the dialog and to the note on the bottom row.
    int err = appendLines(
        path, informationReport(fields, comment, modeText, list, scores, statistics, options, key[0]));
    if (err != 0) showErrorDialog(err);
    const std::string shown = std::filesystem::path(path).filename().string();
    noteOnBottomRow(err != 0 ? fileErrorText("cannot write", shown, err) : shown + ": report appended");
}

// Makes one pass over the whole list per title: pass 0 takes every datum with a non-zero weight,
// passes 1 to 4 only those whose category equals the pass number. A pass that finds nothing does
// not wait, so its empty page is replaced at once by the next.
void listFractures(const FaultDataList& list, const std::vector<DatumScore>& scores,
                   const std::string& regime) {
    const char* titles[] = {" All fractures", " Conjugated (Neoformed?)",
                            " Activated but not conjugated (Delta > Delta Max)",
                            " Non activated (Omega < Omega Min)", " Rejected (Alpha > Alpha Max)"};
    for (int k = 0; k <= 4; ++k) {
        setColor(0, 7);
        clearScreen();
        locate(1, 1);
        print(" Fracture plane  Striae       Theoretical Shear  Alpha  Omega  Delta  Fonction ");
        locate(2, 1);
        print(rule);
        locate(3, 1);
        print(titles[k]);
        // The regime of the tensor beside the title, right-aligned.
        std::string r = trim(regime);
        // A regime of 28 characters starts at column 52, just clear of the longest title, which
        // ends at column 49. A longer one is left out rather than printed over the title.
        if (!r.empty() && r.size() <= 28) {
            locate(3, 80 - static_cast<int>(r.size()));
            print(r);
        }
        locate(23, 1);
        print(rule);
        locate(24, 1);
        print(" Alpha: Slip deviation   Omega: Internal Friction  Delta: Conjugacy deviation  ");
        locate(25, 1);
        print("   <Hit a Key to Continue, X to end>");
        int shown = 0, rowAt = 4;
        for (int i = 1; i <= list.count(); ++i) {
            // The score vector may be shorter than the list; a datum beyond its end is shown with
            // a default score.
            const DatumScore& s = i < static_cast<int>(scores.size()) ? scores[i] : DatumScore{};
            if (list[i].weight == 0 || (k > 0 && s.category != k)) continue;
            // The wait comes before the 19th datum, not after the 18th, so a list of exactly 18
            // asks for one key and not two.
            if (shown > 0 && shown % 18 == 0) {
                if (waitForEnd()) return;
                clearWindow(4, 22);
                rowAt = 4;
            }
            for (const std::string& line : fractureLines(list[i], s, true)) {
                // The window has 19 rows for 18 data, which leaves one row for a datum broken over
                // two lines. Further lines are dropped so that the footer is not overwritten.
                if (rowAt > 22) break;
                locate(rowAt++, 1);
                print(line.substr(0, 80));
            }
            ++shown;
        }
        if (shown > 0 && waitForEnd()) return;
    }
}

// fctDiff is offered as the default and replaced by the answer, so the next call starts from it.
// The codes are complete before the table is drawn; X only cuts the display short and the full set
// is still returned.
std::vector<int> focalPlaneSeparation(const FaultDataList& list, const std::vector<DatumScore>& scores,
                                      float alphaMax, float& fctDiff) {
    if (list.count() == 0) {
        beep();
        return {};
    }
    setColor(0, 7);
    clearScreen();
    locate(2, 1);
    print(" Minimal difference between values of the function ?");
    fctDiff = textValue(editFieldUntilEnter({.row = 2,
                                             .column = 55,
                                             .width = 4,
                                             .text = numberText(fctDiff),
                                             .characters = FieldCharacters::figures})
                            .text);
    FocalSeparation sep = separateFocalPlanes(list, scores, alphaMax, fctDiff);

    setColor(0, 7);
    clearScreen();
    locate(1, 1);
    print("    Separation between movement and auxilliary planes for focal mechanisms");
    locate(2, 1);
    print(" n      Index     Alpha     Function  Label  Function difference");
    locate(3, 1);
    print(rule);
    locate(23, 1);
    print(rule);
    locate(24, 1);
    print(" 1 = movement plane, 2 = auxilliary plane, 3 = rejected, 4 = not differentiated");
    locate(25, 1);
    print(" <Hit a Key to Continue, X to end>  : SDsup =" + numberItem(alphaMax) +
          "   FctDiff =" + numberItem(fctDiff));
    bool stopped = false;
    int rowAt = 4;
    for (size_t p = 0; p < sep.pairs.size() && !stopped; ++p) {
        // Nine pairs of two rows fill rows 4 to 21 of the window.
        if (p > 0 && p % 9 == 0) {
            if (waitForEnd()) {
                stopped = true;
                break;
            }
            clearWindow(4, 22);
            rowAt = 4;
        }
        const FocalPair& pair = sep.pairs[p];
        // Neighbouring pairs alternate between two colours so that the two rows of a pair read
        // together. Codes 3 and 4 override this with colours of their own.
        int colour = p % 2 == 0 ? 5 : 1;
        for (int side = 0; side < 2; ++side) {
            int i = side == 0 ? pair.first : pair.second;
            int c = side == 0 ? pair.firstCode : pair.secondCode;
            // No bounds test here: the indexes come from the separation, which pairs scored data
            // only.
            const DatumScore& s = scores[i];
            TabLines t;
            t.text(numberItem(static_cast<float>(i)));
            t.at(10, numberItem(static_cast<float>(list[i].lineNumber)));
            t.at(20, numberItem(roundTo(s.alpha, 1)));
            t.at(30, numberItem(roundTo(s.value, 2)));
            t.at(40, numberItem(static_cast<float>(c)));
            if (side == 0) t.at(50, numberItem(roundTo(pair.difference, 2)));
            setColor(c == 3 ? 4 : c == 4 ? 2 : colour, 7);
            locate(rowAt++, 1);
            print(t.lines[0].substr(0, 80));
        }
    }
    // After X the user has already answered, so no second key is asked for.
    if (!stopped) waitKey();
    setColor(0, 7);
    resetScrollWindow();
    clearScreen();
    return sep.codes;
}

// Copies the scores into arrays of n + 1 elements, since the diagram data are indexed from 1 like
// the list. Data without a score get the values of a default one.
void mohrOfResults(const std::string& title, const FaultDataList& list, const std::vector<DatumScore>& scores,
                   const OptimisationOptions& options, const StressMagnitudes& magnitudes, int choice,
                   const std::array<bool, 5>& shown, const StereogramTensor* tensor) {
    MohrData data;
    data.n = list.count();
    data.weights.assign(data.n + 1, 0);
    data.sigmaN.assign(data.n + 1, 0);
    data.tau.assign(data.n + 1, 0);
    data.categories.assign(data.n + 1, 0);
    for (int i = 1; i <= data.n; ++i) {
        const DatumScore& s = i < static_cast<int>(scores.size()) ? scores[i] : DatumScore{};
        // The stored weight is tested first, so a datum taken out stays at 0 whatever weighting
        // the options ask for.
        data.weights[i] = list[i].weight == 0 ? 0 : datumWeight(list[i], options);
        data.sigmaN[i] = s.Nmag, data.tau[i] = s.Tmag, data.categories[i] = s.category;
    }
    showMohrDiagram(title, data, options.cohesion, options.frictionAngle, magnitudes.sigma1,
                    magnitudes.sigma2, magnitudes.sigma3, choice, shown, tensor);
}
