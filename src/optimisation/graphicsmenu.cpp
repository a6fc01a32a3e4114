/*
 * Runs the graphics menu on the results of the last processing and opens the stereogram, Mohr or
 * rose screens. Each view asks its own questions first, then turns the processed list and scores
 * into picture data and a tensor symbol, and passes both to its screen. The results are read
 * through const references, so no view changes the processing it draws. Esc reaches the views as
 * an empty string, so one test covers it together with X.
 */
#include "optimisation/graphicsmenu.h"

#include <array>

#include "graphics/rosescreen.h"
#include "graphics/stereogramscreen.h"
#include "optimisation/confidencescreen.h"
#include "optimisation/reportscreens.h"
#include "optimisation/resultsdata.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "ui/menubox.h"

namespace {

// A menu box with hot keys: the key of the item chosen, "" after Esc.
std::string choose(int background, int top, int left, int width, const std::vector<std::string>& lines) {
    // The first line is the title of the box, so the items number one less than the lines; a list
    // of 8 lines has 7 items.
    const int items = static_cast<int>(lines.size()) - 1;
    MenuBoxResult chosen = menuBox(
        {.colours = {background, 0}, .place = {top, left, items, width}, .lines = lines, .itemCount = items});
    return chosen.escaped() ? std::string() : chosen.chosenText;
}

// Two questions decide the picture: what is drawn for the data, then which symbol goes with the
// tensor. Leaving either box returns before anything is computed.
void stereograms(const ProcessedResults& r) {
    std::vector<std::string> objects = {" Objects to be displayed ",
                                        "  <A>: Fault planes with observed slip striae ",
                                        "  <B>: Fault planes with computed shears      ",
                                        "  <C>: Fault planes alone                     ",
                                        "  <D>: Observed striae alone                  ",
                                        "  <E>: Computed shears alone                  ",
                                        "  <F>: Stress symbols only, no fault data     ",
                                        "  <X>: Exit                                   "};
    const std::string object = choose(3, 5, 12, 48, objects);
    // Esc gives an empty string, so the size is tested before the first character is read; X lies
    // above F and falls out by the range test.
    if (object.size() != 1 || object[0] < 'A' || object[0] > 'F') return;
    // With F the second question is skipped and the symbol with parameters is used, because a
    // picture without data and without symbol would be empty.
    int stressChoice = 2;
    if (object != "F") {
        const std::string symbol =
            choose(7, 6, 14, 46,
                   {" Symbol for stress tensor ", "  <H>: with histogram of slip-shear angles  ",
                    "  <P>: with parameters of the tensor        ",
                    "  <N>: No symbols                           ", "  <X>: Exit"});
        if (symbol == "H")
            stressChoice = 1;
        else if (symbol == "P")
            stressChoice = 2;
        else if (symbol == "N")
            stressChoice = 3;
        else
            return;
    }
    // The letter itself is handed on as the kind of picture, so the letters of the box and those
    // resultsPicture understands have to change together.
    const ResultsPicture p = resultsPicture(r.list, r.scores, r.options, object[0]);
    StereogramTensor tensor = resultsTensor(r.fields, r.magnitudes.R, r.statistics.meanAlpha[0]);
    // The confidence of this tensor, when Alt+C computed it.
    if (const ConfidencePlot* c = confidenceForTensor(r.fields[1], r.fields[2], r.fields[3])) {
        tensor.confidence.present = true;
        for (int k = 0; k < 3; ++k) {
            tensor.confidence.points[k] = c->points[k];
            tensor.confidence.centre[k] = c->centre[k];
            tensor.confidence.radius[k] = static_cast<float>(c->radius[k]);
        }
    }
    // The rank rests on the overall mean alpha and on nT, the initial data count, not only on the
    // data still in the list.
    const QualityRank q = resultsQuality(r.list, r.statistics.meanAlpha[0], r.options, r.nT);
    showStereogram(r.fileName, r.areaName, p.data, p.n, tensor, stressChoice, p.lineChoice,
                   r.options.weighting, rankText(q));
}

// Offers only the first two objects of the stereogram box, under the same letters, since both go
// through resultsPicture.
void roses(const ProcessedResults& r) {
    const std::string object = choose(
        3, 5, 12, 48,
        {" Objects to be displayed ", "  <A>: Fault planes with observed slip striae ",
         "  <B>: Fault planes with computed shears      ", "  <X>: Exit                                   "});
    if (object != "A" && object != "B") return;
    const ResultsPicture p = resultsPicture(r.list, r.scores, r.options, object[0]);
    // The answer to the weighting question heads the roses; the optimisation keeps its own option.
    std::string weighting = r.options.weighting;
    const StereogramTensor tensor = resultsTensor(r.fields, r.magnitudes.R, r.statistics.meanAlpha[0]);
    showRoseDiagrams(r.fileName, r.areaName, p.data, p.n, weighting, &tensor, object == "B");
}

// Prepares 1-based arrays for the data selection, then draws the diagram with the categories the
// user kept.
void mohr(const ProcessedResults& r) {
    const int n = r.list.count();
    std::vector<float> weights = resultWeights(r.list, r.options);
    std::vector<int> categories(static_cast<size_t>(n) + 1, 0);
    // The scores may be shorter than the list; a datum without a score keeps category 0.
    for (int i = 1; i <= n && i < static_cast<int>(r.scores.size()); ++i)
        categories[i] = r.scores[i].category;
    std::vector<int> counts;
    std::vector<bool> shownIndexes;
    int selected = 0, maxIndex = 0, choice = 0;
    selectData(n, weights, categories, counts, shownIndexes, selected, maxIndex, choice);
    // Everything is shown unless the selection returns choice 2. Even then, a category beyond the
    // end of the returned flags stays visible, so a short vector hides nothing by accident.
    std::array<bool, 5> shown{true, true, true, true, true};
    if (choice == 2)
        for (int k = 0; k < 5; ++k)
            shown[k] = k < static_cast<int>(shownIndexes.size()) ? static_cast<bool>(shownIndexes[k]) : true;
    const StereogramTensor tensor = resultsTensor(r.fields, r.magnitudes.R, r.statistics.meanAlpha[0]);
    mohrOfResults(r.fileName, r.list, r.scores, r.options, r.magnitudes, choice, shown, &tensor);
}

} // namespace

void graphicsMenu(const ProcessedResults& results) {
    saveScreen("picture.pic");
    // Only S, R and M come back to the menu; X and the empty string of Esc both end in the last
    // branch and leave the loop.
    for (;;) {
        const std::string choice =
            choose(2, 4, 10, 28,
                   {" Graphics ", "     <S>: Stereograms     ", "     <M>: Mohr diagrams   ",
                    "     <R>: Rose diagrams   ", "     <X>: Exit            "});
        if (choice == "S")
            stereograms(results);
        else if (choice == "R")
            roses(results);
        else if (choice == "M")
            mohr(results);
        else {
            restoreScreen("Picture.pic");
            return;
        }
        restoreScreen("Picture.pic");
    }
}
