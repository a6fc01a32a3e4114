// The tensor list: entries placed column by column, read back by the last entry or through the paged menu.
#include "platform/files.h"
#include "results/tensorlist.h"
#include "results/tensorlistscreen.h"
#include "support/fixtures.h"

namespace {

// Fills just the slots these tests need: 1 to 3 for the axes, 9 for R and 10 for Phi. The
// arguments stay text because the entry line copies them as typed, for example ".35" without a
// leading zero.
TensorTexts axes(const std::string& s1, const std::string& s2, const std::string& s3,
                 const std::string& r = "", const std::string& phi = "") {
    TensorTexts t;
    t[1] = s1;
    t[2] = s2;
    t[3] = s3;
    t[9] = r;
    t[10] = phi;
    return t;
}

// Only the part after the last dot is replaced, so "A.B.DAT" keeps its inner dot, and a name
// without an extension simply gains one.
TEST(TensorListName, ExtensionReplaced) {
    struct Case {
        std::string data, list;
    } cases[] = {
        {"SITE.DAT", "SITE.kes"}, {"site.dat", "site.kes"}, {"A.B.DAT", "A.B.kes"}, {"SITE", "SITE.kes"}};
    for (const auto& c : cases)
        EXPECT_EQ(tensorListName(c.data), c.list) << c.data;
}

// Pins the column layout that the reading code depends on: label in 0 to 12, the opening bracket
// at 22, S1 from 23, R from 44, Phi from 49, the closing bracket at 53 and the initial count from
// 65.
TEST(TensorEntry, DiederColumns) {
    TensorTexts t = axes("82/123", "05/014", "07/284", ".35", "12");
    std::string l = tensorEntryLine("Dieder method", 25, 30, t, 12.34f, 4.56f, "first try of the day");
    EXPECT_EQ(l.substr(0, 13), "Dieder method");
    EXPECT_EQ(l.substr(13, 9), "  n= 25  ");
    EXPECT_EQ(l.substr(22, 32), "<82/123 05/014 07/284 .35  12  >");
    EXPECT_EQ(l.substr(54, 5), " 12.3");
    // The expected text is converted because the plus-minus sign is one byte in code page 437 but
    // two in UTF-8, which would shift the columns after it.
    EXPECT_EQ(l.substr(60, 4), cp437("±4.6"));
    // The remark is cut to ten characters: "first try " includes the blank before "of".
    EXPECT_EQ(l.substr(65), "30 first try ");
}

TEST(TensorEntry, ShearColumnsAndEmptyRatioAndPhi) {
    TensorTexts t = axes("10/200", "75/345", "08/108");
    std::string l = tensorEntryLine("Shear: mode 5", 25, 25, t, 7.25f, -3.04f, "");
    EXPECT_EQ(l.substr(0, 22), "Shear: mode 5  n= 25  ");
    // Empty R and Phi are replaced by "0" in the array passed in, so the caller sees the change
    // after the call.
    EXPECT_EQ(t[9], "0"); // set in the caller's array
    EXPECT_EQ(t[10], "0");
    EXPECT_EQ(l.substr(44, 10), "0    0   >");
    // The second figure has no plus-minus sign here and keeps its own: -3.04 rounds to -3.0 and is
    // written as "-3", without the trailing zero. 7.25 rounds up to 7.3.
    EXPECT_EQ(l.substr(54, 11), " 7.3 -3    ");
    EXPECT_EQ(l.substr(65), "25 ");
}

// Each field starts at its fixed column and overwrites what the one before left there. S1 may run
// from 23 to 29, so seven of its characters survive and even the separating blank is lost; R keeps
// five, from 44 to 48.
TEST(TensorEntry, OverlongFieldsAreCutByTheNext) {
    TensorTexts t = axes("82/1234567", "05/014", "07/284", "0.123456", "1");
    std::string l = tensorEntryLine("LABEL: a very long label", 5, 5, t, 0, 0, "");
    EXPECT_EQ(l.substr(0, 17), "LABEL: a very  n=");
    EXPECT_EQ(l.substr(23, 7), "82/1234");
    EXPECT_EQ(l.substr(44, 5), "0.123");
}

std::vector<std::string> entries(int n, const std::string& label = "Shear: mode 5") {
    std::vector<std::string> e;
    for (int i = 1; i <= n; ++i) {
        // Phi and the used count both follow i, so every entry differs and the paging checks can
        // tell neighbours apart.
        TensorTexts t = axes("10/200", "75/345", "08/108", ".5", std::to_string(i));
        e.push_back(tensorEntryLine(label, i, 40, t, 1, 2, ""));
    }
    return e;
}

TEST(TensorMenuPaging, FortyFiveEntries) {
    auto e = entries(45);
    TensorMenu m = tensorMenuItems(e, "ALL", "", 0);
    // A page holds at most 30 items, including the paging item. Position 0 opens the last page: 29
    // entries, 17 to 45, below a <PREVIOUS> item that takes number 16. Item numbers count from 1,
    // so item 17 is e[16].
    ASSERT_EQ(m.items.size(), 30u);
    EXPECT_EQ(m.matches, 45);
    EXPECT_EQ(m.items[0], "16  <PREVIOUS>");
    EXPECT_EQ(m.items[1], "17  " + e[16]);
    EXPECT_EQ(m.items[29], "45  " + e[44]);

    // After <PREVIOUS> the caller reads again at position max(45 - 28, 30) = 30.
    m = tensorMenuItems(e, "ALL", "PREVIOUS", 30);
    ASSERT_EQ(m.items.size(), 30u);
    EXPECT_EQ(m.items[0], "1   " + e[0]);
    EXPECT_EQ(m.items[28], "29  " + e[28]);
    EXPECT_EQ(m.items[29], "30  <NEXT>");
}

TEST(TensorMenuPaging, KindsSelectByLabel) {
    auto e = entries(2, "Dieder method");
    auto s = entries(3, "Shear: mode 2");
    auto l = entries(1, "LABEL: mine");
    e.insert(e.end(), s.begin(), s.end());
    e.insert(e.end(), l.begin(), l.end());
    EXPECT_EQ(tensorMenuItems(e, "DIEDER", "", 0).matches, 2);
    EXPECT_EQ(tensorMenuItems(e, "SHEAR", "", 0).matches, 3);
    EXPECT_EQ(tensorMenuItems(e, "LABEL", "", 0).matches, 1);
    EXPECT_EQ(tensorMenuItems(e, "ALL", "", 0).matches, 6);
    // Numbering runs over the matching entries alone: the first shear entry is third in the list
    // but gets number 1. The sum is the four-character number field plus the 13-character label.
    EXPECT_EQ(tensorMenuItems(e, "SHEAR", "", 0).items[0].substr(0, 4 + 13), "1   Shear: mode 2");
}

class TensorListFile : public InTempDir {};

TEST_F(TensorListFile, FirstEntryCreatesTheListWithItsDateLine) {
    TensorTexts t = axes("82/123", "05/014", "07/284", ".35", "12");
    ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Dieder method", 25, 30, t, 12.34f, 4.56f, "r"), 0);
    ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Shear: mode 5", 24, 31, t, 1, 2, "r2"), 0);
    std::vector<std::string> lines = splitLines(fileBytes("SITE.kes"));
    // The date line is written once, when the list is created; the second call only adds its
    // entry, giving 1 + 2 lines.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, 36), "SITE.DAT          Date of creation :");
    EXPECT_EQ(lines[0].size(), 46u); // mm-dd-yyyy
    EXPECT_EQ(lines[0][38], '-');
    EXPECT_EQ(lines[0][41], '-');
    EXPECT_EQ(lines[2].substr(0, 13), "Shear: mode 5");
    // Looked up in the raw bytes because the split lines no longer contain their line ends.
    EXPECT_NE(fileBytes("SITE.kes").find("\r\n"), std::string::npos);
}

TEST_F(TensorListFile, LastReadsTheTensorTextAndTheInitialCount) {
    TensorTexts t = axes("82/123", "05/014", "07/284", ".35", "12");
    ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Dieder method", 25, 30, t, 12.34f, 4.56f, ""), 0);
    TensorTexts u = axes("11/111", "22/222", "33/333", ".7", "3");
    ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Shear: mode 5", 24, 123, u, 1, 2, "remark"), 0);
    std::string choice;
    int position = 0, initial = -1;
    readTensorList("", "SITE.DAT", "LAST", choice, position, initial);
    // The text starts after the opening bracket but keeps the closing one, unlike the menu's
    // result, which ends before it.
    EXPECT_EQ(choice, "11/111 22/222 33/333 .7   3   >");
    EXPECT_EQ(initial, 123);
    // Passed as the kind of reading, PREVIOUS means the entry before the last one, not a page of
    // the menu.
    readTensorList("", "SITE.DAT", "PREVIOUS", choice, position, initial);
    EXPECT_EQ(choice, "82/123 05/014 07/284 .35  12  >");
    EXPECT_EQ(initial, 30);
}

TEST_F(TensorListFile, DamagedListsReadTheWholeEntries) {
    TensorTexts t = axes("82/123", "05/014", "07/284", ".35", "12");
    std::string whole = tensorEntryLine("Dieder method", 25, 30, t, 12.34f, 4.56f, "") + "\r\n";
    TensorTexts u = axes("11/111", "22/222", "33/333", ".7", "3");
    std::string trimmedEntry = tensorEntryLine("Shear: mode 5", 24, 31, u, 1, 2, "");
    // Drops the blank that follows the count when the remark is empty, so the line ends right at
    // "31" and must still count as whole.
    trimmedEntry.pop_back();
    struct Case {
        std::string bytes;
        std::string choice;
        int initial;
    } cases[] = {
        {"head\r\n" + whole + "Shear: mode 5  n= 24  <11/1", "82/123 05/014 07/284 .35  12  >", 30},
        {"head\r\n" + whole + "garbage\r\n", "82/123 05/014 07/284 .35  12  >", 30},
        // a whole last entry whose line end an editor stripped (with the blank after its count)
        {"head\r\n" + whole + tensorEntryLine("Shear: mode 5", 24, 31, u, 1, 2, ""),
         "11/111 22/222 33/333 .7   3   >", 31},
        {"head\r\n" + whole + trimmedEntry, "11/111 22/222 33/333 .7   3   >", 31},
        {"", "", -1},                                                   // empty
        {"SITE.DAT          Date of creation :01-01-2020\r\n", "", -1}, // date line only
        {"head\r\nShear: mode 5  n= 24  <11/111 22/2", "", -1},         // last entry cut short
        {"head\r\n\x01\x02garbage\xFF\r\n\r\n", "", -1},                // garbage and an empty line
    };
    for (const auto& c : cases) {
        writeBytes("SITE.kes", c.bytes);
        // A stale value shows that choice is cleared when no whole entry is found. The count is
        // expected to remain at the -1 passed in.
        std::string choice = "old";
        int position = 0, initial = -1;
        readTensorList("", "SITE.DAT", "LAST", choice, position, initial);
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(initial, c.initial);
    }
}

TEST_F(TensorListFile, MissingListShowsError101AndChoosesNothing) {
    // The Enter closes the error message. The returned backend is kept because it counts the
    // beeps.
    HeadlessBackend& keys = useHeadless("{Enter}");
    std::string choice = "old";
    int position = 0, initial = -1;
    readTensorList("", "NONE.DAT", "LAST", choice, position, initial);
    EXPECT_EQ(choice, "");
    EXPECT_EQ(keys.beeps, 1);
    EXPECT_FALSE(std::filesystem::exists("NONE.kes"));
}

TEST_F(TensorListFile, MenuReturnsTheHighlightedTensorOrNothingOnEsc) {
    for (int i = 1; i <= 3; ++i) {
        TensorTexts t = axes("0" + std::to_string(i) + "/100", "05/014", "07/284", ".5", "1");
        ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Shear: mode 5", 20, 40 + i, t, 1, 2, ""), 0);
    }
    useHeadless("{Enter}");
    std::string choice;
    int position = 0, initial = -1;
    readTensorList("", "SITE.DAT", "ALL", choice, position, initial);
    EXPECT_EQ(choice, "03/100 05/014 07/284 .5   1   "); // the last item starts highlighted
    EXPECT_EQ(initial, 43);

    // Starting from the third and last item, two steps up reach the first entry, whose count is 40
    // + 1.
    useHeadless("{Up}{Up}{Enter}");
    readTensorList("", "SITE.DAT", "ALL", choice, position, initial);
    EXPECT_EQ(choice.substr(0, 6), "01/100");
    EXPECT_EQ(initial, 41);

    useHeadless("{Esc}");
    readTensorList("", "SITE.DAT", "ALL", choice, position, initial);
    // Esc must clear the tensor text left by the previous call, or the caller would take it for a
    // new choice.
    EXPECT_EQ(choice, "");
}

TEST_F(TensorListFile, MenuTakesTheTensorFromItsColumnsWhateverTheLabel) {
    TensorTexts t = axes("11/111", "22/222", "33/333", ".7", "3");
    // The label and the remark contain brackets on purpose: the first '<' is at column 7, so a
    // search for brackets would return part of the label instead of the text from column 23.
    ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "LABEL: <a>b>c", 20, 57, t, 1, 2, "<x>"), 0);
    std::string choice;
    int position = 0, initial = -1;
    for (const char* kind : {"LABEL", "ALL"}) {
        SCOPED_TRACE(kind);
        useHeadless("{Enter}");
        readTensorList("", "SITE.DAT", kind, choice, position, initial);
        EXPECT_EQ(choice, "11/111 22/222 33/333 .7   3   ");
        EXPECT_EQ(initial, 57);
    }
}

TEST_F(TensorListFile, AnUnendedLastEntryIsInTheMenu) {
    TensorTexts t = axes("11/111", "22/222", "33/333", ".7", "3");
    TensorTexts u = axes("44/044", "05/014", "07/284", ".5", "1");
    // The last entry has no line end, and its remark follows the count directly. It must be listed
    // all the same, and its count read as 42.
    writeBytes("SITE.kes", "head\r\n" + tensorEntryLine("Shear: mode 5", 20, 41, t, 1, 2, "") + "\r\n" +
                               tensorEntryLine("Shear: mode 5", 20, 42, u, 1, 2, "end"));
    useHeadless("{Enter}");
    std::string choice;
    int position = 0, initial = -1;
    readTensorList("", "SITE.DAT", "SHEAR", choice, position, initial);
    EXPECT_EQ(choice, "44/044 05/014 07/284 .5   1   "); // the last item starts highlighted
    EXPECT_EQ(initial, 42);
}

TEST_F(TensorListFile, PagingAndDigitKeysThroughTheMenu) {
    // 45 entries; entry i has S1 "10/200" and initial count 100 + i, except entry 20 whose S1 starts with 5.
    for (int i = 1; i <= 45; ++i) {
        TensorTexts t = axes(i == 20 ? "55/100" : "10/200", "05/014", "07/284", ".5", "1");
        ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Shear: mode 5", 20, 100 + i, t, 1, 2, ""), 0);
    }
    std::string choice;
    int position = 0, initial = -1;
    // A letter selects the paging item and closes the menu at once, with no Enter in the script.
    // Choice and position then carry the request into the next call, so these three readings
    // depend on their order and on sharing both variables.
    useHeadless("P");
    readTensorList("", "SITE.DAT", "ALL", choice, position, initial);
    EXPECT_NE(row(2).find("    Calculation method     S1     S2     S3     R    Phi  Deviation  nt"),
              std::string::npos)
        << row(2);
    EXPECT_EQ(choice, "PREVIOUS");
    EXPECT_EQ(position, 30); // 45 - 28 = 17, at least 30

    useHeadless("N");
    readTensorList("", "SITE.DAT", "ALL", choice, position, initial);
    EXPECT_EQ(choice, "NEXT");
    EXPECT_EQ(position, 58); // 30 read, + 28

    // A digit looks for the start of S1, not for an item number: item 5 would give count 105, but
    // entry 20 gives 100 + 20. Entry 20 lies on both pages, 1 to 29 and 17 to 45, so the key finds
    // it on either.
    useHeadless("5");
    readTensorList("", "SITE.DAT", "ALL", choice, position, initial);
    EXPECT_EQ(choice.substr(0, 6), "55/100");
    EXPECT_EQ(initial, 120);
}

} // namespace
