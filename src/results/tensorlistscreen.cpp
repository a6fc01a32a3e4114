/*
 * Hands a stored tensor to the calling program, either directly as the latest entry or through a
 * menu from which the user picks. Both ways start from the same list of entries; the menu way
 * builds its items, shows them and lets chooseTensorItem fill the caller's results.
 */
#include "results/tensorlistscreen.h"

#include <vector>

#include "platform/keys.h"
#include "platform/settings.h"
#include "results/tensorlist.h"
#include "ui/errordialog.h"
#include "ui/menubox.h"

void readTensorList(const std::string& directory, const std::string& fileName, const std::string& kind,
                    std::string& choice, int& position, int& initialCount) {
    std::vector<std::string> entries;
    if (int code = readTensorEntries(directory, fileName, entries); code != 0) {
        showErrorDialog(code);
        programState().fileNotOpened = true;
        choice.clear();
        return;
    }
    if (kind == "LAST" || kind == "PREVIOUS") {
        latestTensorEntry(entries, kind, choice, initialCount);
        return;
    }

    TensorMenu menu = tensorMenuItems(entries, kind, choice, position);
    // The incoming choice is an input of tensorMenuItems, so it is cleared only afterwards; the
    // early returns below then leave it empty.
    choice.clear();
    if (menu.items.empty()) return;
    int n = static_cast<int>(menu.items.size());
    std::vector<std::string> lines;
    lines.push_back("    Calculation method     S1     S2     S3     R    Phi  Deviation  nt");
    for (const auto& item : menu.items)
        lines.push_back(item);
    int visible = std::min(n, 18);
    // The menu opens on its last item: 25 items give visible 18 and offset 7, so highlighted row
    // 18 is item 7 + 18 = 25.
    int highlight = visible, offset = n - visible;
    MenuBoxResult chosen = menuBox({.colours = {3, 0},
                                    .place = {2, 1, visible, 76},
                                    .lines = lines,
                                    .itemCount = n,
                                    .highlightRow = highlight,
                                    .scrollOffset = offset});
    if (chosen.escaped() || chosen.chosenText.empty()) return;
    int keyCode = chosen.keyCode;
    int index = (keyCode >= 1 && keyCode <= n) ? keyCode : chosen.scrollOffset + chosen.highlightRow;
    if (index < 1 || index > n) return;
    chooseTensorItem(menu, index, choice, position, initialCount);
}
