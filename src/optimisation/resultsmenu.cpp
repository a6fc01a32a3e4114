/*
 * Menu that hands the results of the last processing to the data file writer or to the export.
 * Each choice builds arrays from the processed list and scores and passes them on with a mode
 * letter; the two plane selections first obtain codes that replace the categories. Weights changed
 * by the writer are copied back into the live list, and the return value tells the caller that the
 * results on show no longer match the data.
 */
#include "optimisation/resultsmenu.h"

#include "optimisation/instabilityscreen.h"
#include "optimisation/reportscreens.h"
#include "optimisation/resultsdata.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "results/exportscreen.h"
#include "results/resultsscreen.h"
#include "ui/menubox.h"

namespace {

// True when the writer took data out (weights set to 0): the shown results then count data that no longer
// count.
bool write(const ProcessedResults& r, FaultDataList& list, const ResultsArrays& a, const std::string& note,
           const std::string& mode) {
    // A working copy, because the writer may set weights to 0 and a is constant.
    std::vector<float> weights = a.weights;
    saveResults(r.fileName, a.count, a.lineNumbers, a.classes, a.planeDips, a.planeDipDirections,
                a.shearPlunges, a.shearAzimuths, a.typeCodes, weights, note, mode);
    bool changed = false;
    // Weights go back by position, so entry i must belong to datum i. That holds for arrays built
    // over the whole list, not for a selection of it.
    for (int i = 1; i <= list.count() && i < static_cast<int>(weights.size()); ++i) {
        // The comparison has to precede the assignment. If the writer turns weights 1, 1 into 1,
        // 0, datum 2 gets weight 0 and the result is true.
        changed = changed || list[i].weight != weights[i];
        list[i].weight = weights[i];
    }
    return changed;
}

} // namespace

bool resultsMenu(const ProcessedResults& r, FaultDataList& list, float& fctDiff) {
    const std::vector<std::string> lines = {" Saving results to data file ",
                                            "  <A>: Set CURRENT index ",
                                            "  <B>: Set RESULT  index ",
                                            "  <M>: Select MOVEMENT planes for focal mechanisms      ",
                                            "  <I>: Select fault planes by INSTABILITY (friction)    ",
                                            "  <C>: Fault class + theoretical shear to KESTRA file   ",
                                            "  <D>: Fault plane + theoretical shear to PRAXIMO file  ",
                                            "  <X>: Exit                                       "};
    saveScreen("picture.pic");
    const MenuBoxResult menu =
        menuBox({.colours = {3, 0}, .place = {5, 10, 7, 60}, .lines = lines, .itemCount = 7});
    const std::string& chosen = menu.chosenText;
    bool dataChanged = false;
    // X matches none of the branches below, so it ends like Esc: the screen is restored and false
    // is returned.
    if (!menu.escaped()) {
        // The menu letter itself is the writer's mode.
        if (chosen == "A" || chosen == "B") {
            dataChanged = write(r, list, resultsArrays(r.list, r.scores), "", chosen);
        } else if (chosen == "C") {
            // The writer changes no weight in this mode, so the shorter selection needs no mapping back.
            const ResultsArrays a = scoredResultsArrays(r.list, r.scores);
            std::vector<float> weights = a.weights;
            saveResults(r.fileName, a.count, a.lineNumbers, a.classes, a.planeDips, a.planeDipDirections,
                        a.shearPlunges, a.shearAzimuths, a.typeCodes, weights, theoreticalShearNote(r.fields),
                        "C");
        } else if (chosen == "M") {
            // The separation also stores the difference the user typed in fctDiff, even if nothing
            // is written afterwards.
            std::vector<int> codes = focalPlaneSeparation(r.list, r.scores, r.options.alphaMax, fctDiff);
            // no data: the separation beeped, nothing to write
            if (!codes.empty()) dataChanged = write(r, list, resultsArrays(r.list, r.scores, codes), "", "M");
        } else if (chosen == "I") {
            // the codes go the way those of M go, through the same writer and its questions
            std::vector<int> codes = instabilityPlaneCodes(r.list);
            // An empty result means there is nothing to write, and the list keeps its weights.
            if (!codes.empty()) dataChanged = write(r, list, resultsArrays(r.list, r.scores, codes), "", "M");
        } else if (chosen == "D") {
            const ResultsArrays a = resultsArrays(r.list, r.scores);
            // Element 0 is a filler, as in the other arrays. These arrays cover the whole list, so
            // index i is the same datum in both.
            std::vector<int> types(static_cast<size_t>(a.count) + 1, 0);
            for (int i = 1; i <= a.count; ++i)
                types[i] = r.list[i].dataType;
            // The export works on a local name that is not read again, so the name in r stays as
            // it is.
            std::string name = r.fileName;
            exportData(name, r.areaName, types, a.planeDips, a.planeDipDirections, a.shearPlunges,
                       a.shearAzimuths, a.weights, a.count);
        }
    }
    restoreScreen("Picture.pic");
    return dataChanged;
}
