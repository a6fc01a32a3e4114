/*
 * Chooses the fault plane among the two nodal planes of each focal mechanism and lets the user
 * confirm the choice before it is written. The data list is grouped into events, the inversion
 * finds stress, friction and chosen planes together, and a box reports them. Only after
 * confirmation are the choices turned into codes per datum; the list itself is not changed.
 */
#include "optimisation/instabilityscreen.h"

#include <array>
#include <cstdio>

#include "geometry/common.h"
#include "geometry/orientationtext.h"
#include "inversion/bootstrap.h"
#include "inversion/instability.h"
#include "platform/console.h"
#include "platform/keys.h"
#include "ui/box.h"

namespace {
std::string axisOf(const double v[3]) {
    double plunge = 0, azimuth = 0;
    axisOrientation(v, plunge, azimuth);
    return axisText(static_cast<float>(plunge), static_cast<float>(azimuth));
}
} // namespace

std::vector<int> instabilityPlaneCodes(const FaultDataList& list) {
    std::vector<std::array<int, 2>> members;
    // members runs parallel to events: members[e] holds the list indexes of the two planes of
    // event e, which lead the choices back to the data at the end.
    const std::vector<FocalEvent> events = focalEvents(list, &members);
    const InstabilityResult r = instabilityInversion(events);
    std::vector<std::string> lines;
    char text[96];
    if (!r.solved) {
        beep();
        std::snprintf(text, sizeof text, "%d focal mechanisms (two nodal planes on an",
                      static_cast<int>(events.size()));
        lines.push_back(text);
        // Two failures share this branch: 3 mechanisms are too few, while 4 or more can still
        // leave the stress undetermined.
        lines.push_back(events.size() < 4 ? "odd line and the next): at least 4 are needed"
                                          : "odd line and the next) that leave the stress");
        lines.push_back(events.size() < 4 ? "for the stress. Nothing is written."
                                          : "undetermined. Nothing is written.");
    } else {
        int decided = 0;
        // Each comparison adds 1 or 0. The limit is repeated in the text of the box below, so
        // change both together.
        for (const EventChoice& e : r.events)
            decided += e.margin > 0.1;
        std::snprintf(text, sizeof text, "%d focal mechanisms, %d clearly decided",
                      static_cast<int>(events.size()), decided);
        lines.push_back(text);
        lines.push_back("(instabilities of the two planes > .1 apart)");
        lines.push_back("S1 " + axisOf(r.tensor.S1) + "  S2 " + axisOf(r.tensor.S2) + "  S3 " +
                        axisOf(r.tensor.S3) + "  R " +
                        trim(numberText(roundTo(static_cast<float>(r.tensor.R), 2))));
        lines.push_back("Friction mu " + trim(numberText(roundTo(static_cast<float>(r.mu), 2))) +
                        " (of .2 to 1), mean instability " +
                        trim(numberText(roundTo(static_cast<float>(r.meanInstability), 2))));
        lines.push_back("Index: 1 fault plane, 2 auxiliary plane");
    }
    saveScreen("pictureI.pic");
    setColor(15, 1);
    const size_t inner = 52;
    std::vector<std::string> rows = {boxRule("╔", "═", "╗", "═ Fault planes by instability ", inner)};
    for (const std::string& l : lines)
        rows.push_back(boxRow(" " + l, inner));
    rows.push_back(boxRow(
        r.solved ? " Any key: write the index   Esc: nothing written" : " Press a key to continue", inner));
    rows.push_back(boxRule("╚", "═", "╝", "", inner));
    printBox(8, 13, rows);
    const int key = keyNumber(waitKey());
    restoreScreen("pictureI.pic");
    // An unsolved inversion returns empty whatever key was pressed; a solved one is refused only
    // by Esc.
    if (!r.solved || key == keyEsc) return {};
    // Slot 0 is unused, and a datum in no mechanism keeps code 0.
    std::vector<int> codes(static_cast<size_t>(list.count()) + 1, 0);
    for (size_t e = 0; e < events.size(); ++e)
        for (int k = 0; k < 2; ++k)
            codes[static_cast<size_t>(members[e][k])] = k == r.events[e].chosen ? 1 : 2;
    // If chosen is 1 for an event, its first plane has received 2 and its second 1.
    return codes;
}
