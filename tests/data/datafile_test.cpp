// Loading and saving data files: fields as the columns give them, and no byte of the file changed that nobody
// edited, whatever the file holds and whatever fails.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "data/datafile.h"
#include "data/datalines.h"
#include "platform/files.h"
#include "support/fixtures.h"

namespace {

using fixture::Line;

DataFile parsed(const std::string& bytes) {
    DataFile f;
    parseDataFile(bytes, f);
    return f;
}

// Loads page pageNumber of bytes, saves it back unedited (or after edit) and returns the saved bytes.
std::string savedBytes(const std::string& bytes, int pageNumber,
                       const std::function<void(DataPage&)>& edit = {},
                       const std::string& name = "SITE.DAT") {
    DataFile f = parsed(bytes);
    DataFileHeader h;
    headerFromFile(f, h);
    DataPage p;
    int count = loadedLineCount(f);
    pageFromFile(f, count, pageNumber, p);
    if (edit) edit(p);
    return dataFileBytes(f, name, h, p, count, pageNumber);
}

TEST(CompiledFields, FixedWidthRule) {
    struct Case {
        std::string field;
        float first, second;
    } cases[] = {
        {"05/120 ", 5, 120}, {"5/120  ", 5, 0}, {"45/12  ", 45, 0}, {"X      ", 0, 0},
        {"XX/XXX ", 0, 0},   {"       ", 0, 0}, {"ab/cde ", 0, 0},  {"99/999 ", 99, 999},
        {"30-045 ", 30, 45}, {"3", 0, 0},       {"30/0457", 30, 0},
    };
    for (const auto& c : cases) {
        float a = -1, b = -1;
        readCompiledField(c.field, a, b);
        EXPECT_EQ(a, c.first) << c.field;
        EXPECT_EQ(b, c.second) << c.field;
    }
}

TEST(Header, FieldsFromTheirColumns) {
    DataFile f = parsed(fixture::joined(fixture::header("SITE.DAT")));
    DataFileHeader h;
    headerFromFile(f, h);
    EXPECT_EQ(h[1], "PRJ");
    EXPECT_EQ(h[3], "Test area");
    EXPECT_EQ(h[4], ""); // "X" loads as empty
    EXPECT_EQ(h[7], "2W");
    EXPECT_EQ(h[8], "N 45.50");
    EXPECT_EQ(h[9], "E 6.25");
    EXPECT_EQ(h[16], "11");
    EXPECT_EQ(loadedLineCount(f), 0);
}

TEST(Header, ShortHeaderLoadsWhatIsThere) {
    std::vector<std::string> lines = fixture::header("SITE.DAT");
    lines.resize(5);
    DataFile f = parsed(fixture::joined(lines));
    DataFileHeader h;
    headerFromFile(f, h);
    EXPECT_EQ(h[3], "Test area");
    EXPECT_EQ(h[16], "");
    EXPECT_EQ(loadedLineCount(f), 0);
}

// A CR ends a line: it is no part of a field. Kept, it would be written just before the line feed of a
// rewritten line and read back as that line's CR LF, the field changed by a save that did not touch it.
TEST(Header, CarriageReturnEndsAField) {
    std::vector<std::string> lines = fixture::header("SITE.DAT");
    lines[4] += "\r\r"; // the area name in a line ended CR CR LF
    std::string longitude = "E 6.25";
    longitude.resize(21, ' ');
    lines[8] = lines[8].substr(0, 59) + longitude + "\r Geologist"; // the longitude's 22nd character a CR
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l + "\n";
    DataFile f = parsed(bytes);
    DataFileHeader h;
    headerFromFile(f, h);
    EXPECT_EQ(h[3], "Test area");
    EXPECT_EQ(h[9], "E 6.25");

    // Latitude edited: line 9 is written anew, the longitude reads back as it was shown.
    h[8] = "N 45.6";
    DataPage page;
    std::string saved = dataFileBytes(f, "SITE.DAT", h, page, 0, 0);
    DataFileHeader back;
    headerFromFile(parsed(saved), back);
    for (int i = 1; i <= 16; ++i)
        EXPECT_EQ(back[i], h[i]) << "field " << i;
}

TEST(Header, Line9IsWrittenWithTabsToColumns40And60) {
    DataFileHeader h;
    h[7] = "3E";
    h[8] = "N 44.1";
    h[9] = "E 5.2";
    std::string l = headerLine(9, h, "A.DAT");
    EXPECT_EQ(l.substr(0, 39), " Magnetic N, lat., long.  : 3E         ");
    EXPECT_EQ(l.substr(39, 6), "N 44.1");
    EXPECT_EQ(l.substr(59), "E 5.2");
    EXPECT_EQ(headerLine(1, h, "site.dat"), "Geological fracture Datafile : SITE.DAT");
}

TEST(Pages, PageOneHoldsLines49To96AndLine48InElement0) {
    DataFile f = parsed(fixture::file("SITE.DAT", 120));
    DataPage p;
    pageFromFile(f, loadedLineCount(f), 1, p);
    EXPECT_EQ(p[0].substr(0, 4), "  48");
    EXPECT_EQ(p[1].substr(0, 4), "  49");
    EXPECT_EQ(p[48].substr(0, 4), "  96");
    pageFromFile(f, loadedLineCount(f), 2, p);
    EXPECT_EQ(p[24].substr(0, 4), " 120");
    EXPECT_EQ(p[25], "");
}

TEST(Saving, UneditedFileIsWrittenBackByteForByte) {
    // Every oddity a field file may carry: LF-only and CR LF lines mixed, a tab, CP437 bytes, a line shorter
    // than column 60, letters in a compiled field, an unknown code, header "X" values, a last line without
    // line end.
    std::vector<std::string> h = fixture::header("SITE.DAT");
    std::string bytes = fixture::joined(h);
    Line a;
    a.remarks = "calcite \x82\x8A fibres \xB0\xDB";
    Line b;
    b.number = 2;
    b.ori1c = "4a/12b";
    b.code = "ZZ";
    bytes += fixture::text(a) + "\n";
    bytes += fixture::text(b) + "\tafter tab\r\n";
    bytes += "   3     20/300  10/310  N C 1  0"; // shorter than column 37, no line end
    EXPECT_EQ(savedBytes(bytes, 0), bytes);
}

TEST(Saving, EditedLineChangesOnlyItsColumnAndKeepsItsLineEnd) {
    std::string bytes = fixture::joined(fixture::header("SITE.DAT"));
    Line a, b;
    b.number = 2;
    std::string la = fixture::text(a), lb = fixture::text(b);
    bytes += la + "\n" + lb + "\r\n";
    std::string out = savedBytes(bytes, 0, [](DataPage& p) { p[1][57] = '7'; });
    std::string expected = fixture::joined(fixture::header("SITE.DAT"));
    la[57] = '7';
    expected += la + "\n" + lb + "\r\n";
    EXPECT_EQ(out, expected);
}

TEST(Saving, IndexTypedOnALineWithoutEnteredOrientationsIsKept) {
    std::string bytes = fixture::joined(fixture::header("SITE.DAT"));
    Line a;
    a.ori1 = "       ";
    a.ori2 = "       ";
    std::string la = fixture::text(a);
    bytes += la + "\r\n";
    std::string out = savedBytes(bytes, 0, [](DataPage& p) { p[1][57] = '4'; });
    la[57] = '4';
    EXPECT_EQ(out, fixture::joined(fixture::header("SITE.DAT")) + la + "\r\n");
}

TEST(Saving, BlankPageSlotNeverBlanksTheFileLine) {
    std::string bytes = fixture::file("SITE.DAT", 3);
    std::string out = savedBytes(bytes, 0, [](DataPage& p) { p[2] = std::string(70, ' '); });
    EXPECT_EQ(out, bytes);
}

TEST(Saving, EditOnPageTwoLeavesOtherPagesAlone) {
    std::string bytes = fixture::file("SITE.DAT", 100);
    std::string out = savedBytes(bytes, 1, [](DataPage& p) { p[48][57] = '9'; }); // data line 96
    DataFile before = parsed(bytes), after = parsed(out);
    ASSERT_EQ(after.dataLineCount(), 100);
    for (int w = 1; w <= 100; ++w) {
        std::string expected = before.dataLine(w);
        if (w == 96) expected[57] = '9';
        EXPECT_EQ(after.dataLine(w), expected) << w;
    }
}

TEST(Saving, LinesBeyond500AreCarriedUnchanged) {
    std::string bytes = fixture::file("BIG.DAT", 600, "0123");
    DataFile f = parsed(bytes);
    EXPECT_EQ(loadedLineCount(f), 500);
    EXPECT_EQ(savedBytes(bytes, 10, {}, "BIG.DAT"), bytes); // page 10 holds lines 481-500 (and not 501-528)
    std::string edited = savedBytes(
        bytes, 10, [](DataPage& p) { p[20][57] = '8'; }, "BIG.DAT");
    DataFile out = parsed(edited);
    ASSERT_EQ(out.dataLineCount(), 600);
    EXPECT_EQ(out.dataLine(500)[57], '8');
    EXPECT_EQ(out.dataLine(600), f.dataLine(600));
}

TEST(Saving, HeaderUnderANewNameAndAnEmptyOrigin) {
    std::vector<std::string> h = fixture::header("SITE.DAT");
    h[14] = " Original / rotated data  : X";
    std::string bytes = fixture::joined(h) + fixture::text(Line{}) + "\r\n";
    std::string out = savedBytes(bytes, 0, {}, "copy.dat");
    DataFile f = parsed(out);
    EXPECT_EQ(f.lines[0], "Geological fracture Datafile : COPY.DAT");
    EXPECT_EQ(f.lines[14], " Original / rotated data  : Original data");
    EXPECT_EQ(f.lines[5], " Geologist                : X"); // unchanged field keeps its bytes
    EXPECT_EQ(f.lines[20], fixture::text(Line{}));
}

TEST(Saving, ShortHeaderIsCompletedWithCrLf) {
    std::vector<std::string> h = fixture::header("SITE.DAT");
    h.resize(16);
    std::string out = savedBytes(fixture::joined(h), 0);
    DataFile f = parsed(out);
    ASSERT_EQ(f.lines.size(), 20u);
    EXPECT_EQ(f.lines[19], std::string(78, '-'));
    EXPECT_EQ(f.ends[19], "\r\n");
}

TEST(TemporaryName, ExtensionReplacedNeverTheFileItself) {
    EXPECT_EQ(temporaryName("/d/SITE.DAT"), "/d/SITE.TMP");
    EXPECT_EQ(temporaryName("/d/SITE"), "/d/SITE.TMP");
    EXPECT_EQ(temporaryName("/d.x/SITE"), "/d.x/SITE.TMP");
    EXPECT_EQ(temporaryName("/d/site.tmp"), "/d/site.tmp.TMP");
}

class DataFileOnDisk : public InTempDir {};

TEST_F(DataFileOnDisk, ReadErrors) {
    std::filesystem::create_directory("sub.dat");
    writeBytes("notdata.dat", "Some other text\r\nline\r\n");
    writeBytes("empty.dat", "");
    writeBytes("good.dat", fixture::file("GOOD.DAT", 2));
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {"missing.dat", 53}, {"nodir/x.dat", 76}, {"sub.dat", 64}, {"notdata.dat", 102},
        {"empty.dat", 0},    {"GOOD.DAT", 0},     {"good.dat", 0},
    };
    for (const auto& c : cases) {
        DataFile f;
        EXPECT_EQ(readDataFile(c.path, f), c.code) << c.path;
    }
    DataFile f;
    readDataFile("empty.dat", f);
    EXPECT_EQ(loadedLineCount(f), 0);
}

// Lines ended by CR alone would run together into one header line: such a file is not of this format, and
// says so instead of loading as a file without data. A stray CR before the CR LF of a line still loads.
TEST_F(DataFileOnDisk, CrOnlyLineEndsAreAnInvalidFormat) {
    std::string crlf = fixture::file("SITE.DAT", 3);
    std::string cr, doubled;
    for (char c : crlf) {
        if (c != '\n') cr += c;
        doubled += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    writeBytes("CR.DAT", cr);
    writeBytes("CRCRLF.DAT", doubled);
    DataFile f;
    EXPECT_EQ(readDataFile("CR.DAT", f), 102);
    EXPECT_TRUE(f.lines.empty());
    ASSERT_EQ(readDataFile("CRCRLF.DAT", f), 0);
    EXPECT_EQ(f.dataLineCount(), 3);
}

TEST_F(DataFileOnDisk, WriterReportsAFullDisk) {
    int fd = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(writeAllBytes(fd, std::string(10000, 'x')), errDiskFull);
    ::close(fd);
}

TEST_F(DataFileOnDisk, FailedReplaceLeavesTheFileAsItWas) {
    std::string bytes = fixture::file("SITE.DAT", 5);
    writeBytes("SITE.DAT", bytes);
    {
        WriteFailure full(ENOSPC);
        EXPECT_EQ(replaceFileContents("SITE.DAT", "new"), errDiskFull);
    }
    EXPECT_EQ(fileBytes("SITE.DAT"), bytes);
    // A folder that does not exist.
    EXPECT_EQ(replaceFileContents("nodir/SITE.DAT", "new"), errPathNotFound);
    // A file system that takes no files.
    EXPECT_NE(replaceFileContents("/proc/kestra-test.dat", "new"), 0);
}

TEST_F(DataFileOnDisk, ReadOnlyFolderRefusesTheSave) {
    std::filesystem::create_directory("ro");
    std::string bytes = fixture::file("SITE.DAT", 5);
    writeBytes("ro/SITE.DAT", bytes);
    chmod("ro/SITE.DAT", 0666);
    chmod("ro", 0555);
    EXPECT_EQ(runUnprivileged([] { return replaceFileContents("ro/SITE.DAT", "new"); }), errAccessDenied);
    EXPECT_EQ(fileBytes("ro/SITE.DAT"), bytes);
    EXPECT_FALSE(std::filesystem::exists("ro/SITE.TMP"));
}

TEST_F(DataFileOnDisk, KilledBeforeTheRenameLeavesTheOriginal) {
    std::string bytes = fixture::file("SITE.DAT", 5);
    writeBytes("SITE.DAT", bytes);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        replaceFileContents("SITE.DAT", "replacement", [] { _exit(3); });
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 3);
    EXPECT_EQ(fileBytes("SITE.DAT"), bytes);
    EXPECT_EQ(fileBytes("SITE.TMP"), "replacement");
    // The next save leaves the stale temporary alone (it may be another writer's) and completes.
    EXPECT_EQ(replaceFileContents("SITE.DAT", "second"), 0);
    EXPECT_EQ(fileBytes("SITE.DAT"), "second");
    EXPECT_EQ(fileBytes("SITE.TMP"), "replacement");
}

} // namespace
