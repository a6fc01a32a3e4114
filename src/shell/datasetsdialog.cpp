/*
 * Asks on a cleared screen which data sets of the current data file are to be worked on: the file
 * is read, its lines are counted per set, a question is put for each set that holds data, and the
 * answers go as flags to buildDataList with the same count.
 */
#include "shell/datasetsdialog.h"

#include "data/datafile.h"
#include "data/datasets.h"
#include "geometry/common.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/settings.h"
#include "ui/errordialog.h"
#include "ui/keywait.h"

void selectDataSets(int count, FaultDataList& list) {
    list.clear();
    setColor(0, 7);
    clearScreen();
    locate(1, 1);
    print("   Selection of data sets for further processing according to their index");
    locate(2, 1);
    print(" ");
    std::string rule;
    for (int i = 0; i < 75; ++i)
        rule += cp437("─");
    print(rule);

    DataFile file;
    const std::string path = shared().dataDirectory + shared().dataFileName;
    int err = readDataFile(path, file);
    if (err) {
        showErrorDialog(err, path);
        return;
    }
    std::array<int, 10> counts = dataSetCounts(file, count);
    int highest = 0;
    // highest ends as the last set with data, which ends the table: with data in sets 0 and 3
    // alone, rows 4 to 7 are written, and sets 1 and 2 show their zero without a question.
    for (int s = 0; s <= 9; ++s)
        if (counts[s] > 0) highest = s;
    std::array<bool, 10> used{};
    for (int s = 0; s <= highest; ++s) {
        int r = 4 + s;
        locate(r, 1);
        print(" Data set " + numberItem(static_cast<float>(s)));
        locate(r, 20);
        print("Number of data =" + numberItem(static_cast<float>(counts[s])));
        if (counts[s] == 0) continue;
        locate(r, 41);
        print("   Use it ? <Y/N> : (Y) ");
        std::string yes = "Y", no = "N", esc = "X", none = "";
        std::string answer = waitForChoice(yes, no, esc, none);
        print(answer);
        used[s] = answer != "N";
    }
    buildDataList(file, count, used, list);
}
