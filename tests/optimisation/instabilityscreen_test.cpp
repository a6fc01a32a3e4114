// Choice I of the results menu: the box of the fault planes by instability, the codes it hands to the
// results writer, and the menu that offers it.
#include "optimisation/instabilityscreen.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/datafile.h"
#include "data/datasets.h"
#include "data/tableimport.h"
#include "geometry/common.h"
#include "geometry/slipgeometry.h"
#include "inversion/focalsynthetic.h"
#include "optimisation/resultsmenu.h"
#include "support/fixtures.h"

namespace {

// The catalogue through the program's import of mechanisms: both planes of each event on lines 2k - 1, 2k.
// bytes gets the data file.
FaultDataList listOf(const focal::Catalogue& c, std::string* bytes = nullptr) {
    std::string table = "strike,dip,rake\n";
    for (const FocalEvent& e : c.events) {
        // Only the first plane of each event goes into the table; the import works out the second,
        // so 60 rows become 120 data.
        const double* n = e.normal[0];
        // The normal is a unit vector with x east, y north and z up: (0.5, 0, 0.866) gives dip 30
        // and dip direction 90. A normal pointing down would give a dip above 90.
        const double dip = std::acos(n[2]) * 180 / focal::pi;
        double dipDirection = std::atan2(n[0], n[1]) * 180 / focal::pi;
        // atan2 returns -180 to 180, so western directions are brought into 0 to 360.
        if (dipDirection < 0) dipDirection += 360;
        const double rake = rakeOfSlip(dip, dipDirection, {e.slip[0][0], e.slip[0][1], e.slip[0][2]});
        char row[64];
        // Strike is the dip direction less 90, written as plus 270 so that fmod never sees a
        // negative number: 30 gives 300, 120 gives 30.
        std::snprintf(row, sizeof row, "%.2f,%.2f,%.2f\n", std::fmod(dipDirection + 270, 360), dip, rake);
        table += row;
    }
    ImportOptions options;
    options.fileName = "Q.DAT";
    options.kind = ImportKind::mechanisms;
    DataFile file;
    const std::string imported = importTable(table, options).bytes;
    if (bytes) *bytes = imported;
    EXPECT_EQ(dataFileFromBytes(imported, file), 0);
    // Every flag is on, so that no datum is dropped by the selection and list positions stay in
    // step with the events.
    std::array<bool, 10> used;
    used.fill(true);
    FaultDataList list;
    buildDataList(file, file.dataLineCount(), used, list);
    return list;
}

class InstabilityScreen : public InTempDir {};

} // namespace

TEST_F(InstabilityScreen, TheBoxAndTheCodesOfAKnownTensor) {
    const focal::Tensor t = focal::makeTensor(80, 120, 5, 300, 0.4);
    focal::Catalogue cat = focal::make(t, 0.6, 60, 5, 8);
    FaultDataList list = listOf(cat);
    ASSERT_EQ(list.count(), 120);
    // the box as it waits for its key
    useHeadless("");
    // With no keys queued the first wait throws, which leaves the box on the screen for the row
    // checks below.
    EXPECT_THROW(instabilityPlaneCodes(list), KeysExhausted);
    EXPECT_EQ(trim(row(8)), "╔═ Fault planes by instability ══════════════════════╗");
    EXPECT_EQ(rowSpan(9, 14, 35), "║ 60 focal mechanisms,");
    EXPECT_EQ(rowSpan(11, 14, 18), "║ S1 ");
    EXPECT_NE(row(12).find("Friction mu "), std::string::npos) << row(12);
    EXPECT_NE(row(13).find("Index: 1 fault plane, 2 auxiliary plane"), std::string::npos);
    EXPECT_NE(row(14).find("Esc: nothing written"), std::string::npos);

    // The box is still there after the exception; without clearing it, the check for an empty row
    // 8 further down would fail.
    clearScreen();
    useHeadless("{Enter}");
    std::vector<int> codes = instabilityPlaneCodes(list);
    // Codes are numbered from 1 like the data, with entry 0 unused: 120 data give 121 entries.
    ASSERT_EQ(codes.size(), 121u);
    int right = 0;
    for (int e = 0; e < 60; ++e) {
        const int first = codes[2 * e + 1], second = codes[2 * e + 2];
        ASSERT_TRUE((first == 1 && second == 2) || (first == 2 && second == 1)) << e;
        // cat.fault holds 0 or 1 for the plane of the event that slipped, so code 1 on the second
        // plane counts as right when cat.fault is 1.
        right += (first == 1 ? 0 : 1) == cat.fault[e];
    }
    EXPECT_GE(right, 54) << "the fault plane taken for nine events in ten";
    // the screen is as it was
    EXPECT_EQ(trim(row(8)), "");

    // Leaving by Esc is told from a result by the empty vector.
    useHeadless("{Esc}");
    EXPECT_TRUE(instabilityPlaneCodes(list).empty());
}

TEST_F(InstabilityScreen, TooFewMechanismsWriteNothing) {
    // Three events are one short of the minimum, so the box shows a message and any codes are
    // withheld.
    focal::Catalogue cat = focal::make(focal::makeTensor(10, 30, 75, 180, 0.5), 0.6, 3, 0, 1);
    FaultDataList list = listOf(cat);
    useHeadless("");
    EXPECT_THROW(instabilityPlaneCodes(list), KeysExhausted);
    EXPECT_NE(row(9).find("3 focal mechanisms"), std::string::npos) << row(9);
    EXPECT_NE(row(10).find("at least 4 are needed"), std::string::npos) << row(10);
    useHeadless("{Enter}");
    EXPECT_TRUE(instabilityPlaneCodes(list).empty());
    // six copies of one mechanism: enough of them, but they fix no stress
    FaultDataList copies;
    // Data 1 and 2 alternate under line numbers 1 to 12, which keeps each odd line paired with the
    // next even one.
    for (int k = 0; k < 12; ++k) {
        FaultDatum d = list[1 + k % 2];
        d.lineNumber = k + 1;
        copies.add(d);
    }
    clearScreen();
    useHeadless("");
    // Six mechanisms pass the check on their number, so this refusal comes from the later one on
    // the stress itself.
    EXPECT_THROW(instabilityPlaneCodes(copies), KeysExhausted);
    EXPECT_NE(row(9).find("6 focal mechanisms"), std::string::npos) << row(9);
    EXPECT_NE(row(10).find("leave the stress"), std::string::npos) << row(10);
    useHeadless("{Enter}");
    EXPECT_TRUE(instabilityPlaneCodes(copies).empty());
}

TEST_F(InstabilityScreen, TheResultsMenuOffersItWithinTheScreen) {
    FaultDataList list;
    std::vector<DatumScore> scores{DatumScore{}};
    CategoryStatistics statistics;
    OptimisationOptions options;
    TensorTexts fields;
    StressMagnitudes magnitudes;
    ProcessedResults r{"Q.DAT", "", list, scores, statistics, options, fields, magnitudes};
    float fctDiff = 0;
    useHeadless("");
    EXPECT_THROW(resultsMenu(r, list, fctDiff), KeysExhausted);
    int at = 0, exitAt = 0;
    // Screen rows count from 1, so 0 in at or exitAt means the text was not found.
    for (int k = 1; k <= 25; ++k) {
        if (row(k).find("<I>: Select fault planes by INSTABILITY (friction)") != std::string::npos) at = k;
        if (row(k).find("<X>: Exit") != std::string::npos) exitAt = k;
    }
    ASSERT_GT(at, 0);
    EXPECT_NE(row(at - 1).find("<M>: Select MOVEMENT planes"), std::string::npos);
    EXPECT_GT(exitAt, at);
    // Exit must stay above row 25, the last of the screen, even with the added choice.
    EXPECT_LT(exitAt, 25);
}

TEST_F(InstabilityScreen, TheCodesGoIntoTheIndexColumnAsThoseOfM) {
    const focal::Tensor t = focal::makeTensor(10, 30, 75, 180, 0.5);
    focal::Catalogue cat = focal::make(t, 0.6, 40, 5, 4);
    std::string bytes;
    FaultDataList list = listOf(cat, &bytes);
    // The menu writes its index codes into the data file named in r, so the file has to exist in
    // the temporary directory first.
    writeBytes("Q.DAT", bytes);
    // Default scores are enough here, since the codes come from the planes and slips in the list.
    std::vector<DatumScore> scores(static_cast<size_t>(list.count()) + 1);
    CategoryStatistics statistics;
    OptimisationOptions options;
    TensorTexts fields;
    StressMagnitudes magnitudes;
    FaultDataList shown = list;
    ProcessedResults r{"Q.DAT", "", shown, scores, statistics, options, fields, magnitudes};
    float fctDiff = 0;
    // I, a key on the box, then the class dialog of M: class 1 (the plane taken) index 1, class 2 index 2
    useHeadless("I{Enter}1{Down}2{Enter}");
    EXPECT_TRUE(resultsMenu(r, list, fctDiff)) << "the other planes lose their weight";
    DataFile file;
    ASSERT_EQ(readDataFile("Q.DAT", file), 0);
    ASSERT_EQ(file.dataLineCount(), 80);
    int right = 0;
    for (int e = 0; e < 40; ++e) {
        // The first data line is lines[20], so event e has its planes on 20 + 2e and 21 + 2e; the
        // index is the character at offset 57.
        const char first = file.lines[20 + 2 * e][57], second = file.lines[21 + 2 * e][57];
        ASSERT_TRUE((first == '1' && second == '2') || (first == '2' && second == '1')) << e;
        // The list counts from 1: for event 0 with its first plane taken, datum 2 is the one to
        // lose its weight.
        right += (first == '1' ? 0 : 1) == cat.fault[e];
        // the weight of the plane not taken is 0 for what follows
        EXPECT_EQ(list[2 * e + (first == '1' ? 2 : 1)].weight, 0) << e;
    }
    // 36 of 40 is the same nine in ten asked of the codes themselves.
    EXPECT_GE(right, 36);
}
