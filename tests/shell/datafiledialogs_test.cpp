// Loading and saving the current data file through its dialogs: the error shown, the file dialog again, and
// the file left as it was when the save fails.
#include <sys/stat.h>

#include "data/datafile.h"
#include "data/datalines.h"
#include "platform/files.h"
#include "shell/datafiledialogs.h"
#include "support/fixtures.h"

namespace {

DataFile parsed(const std::string& bytes) {
    DataFile f;
    parseDataFile(bytes, f);
    return f;
}

class DataFileDialogs : public InTempDir {};

// A file of lines ended by CR alone is not of this format: loading it says so instead of loading a file
// without data.
TEST_F(DataFileDialogs, CrOnlyLineEndsShowTheInvalidFormat) {
    std::string cr;
    for (char c : fixture::file("SITE.DAT", 3))
        if (c != '\n') cr += c;
    writeBytes("CR.DAT", cr);
    // The loader shows the invalid-format error, then the file dialog again (left with Esc).
    struct Recording : HeadlessBackend {
        std::vector<std::string> shown;
        std::string pollKey(int waitMs) override {
            std::string box;
            for (int r = 10; r <= 16; ++r)
                box += row(r) + "\n";
            shown.push_back(box);
            return HeadlessBackend::pollKey(waitMs);
        }
    };
    static Recording backend;
    backend = Recording{};
    addKeys(backend, "{Enter}{Esc}");
    setConsoleBackend(&backend);
    shared().dataDirectory = dir.string() + "/";
    std::string name = "CR.DAT";
    DataFileHeader h;
    DataPage p;
    int count = 0, status = -1;
    loadDataFile(name, h, p, count, false, status, 0);
    EXPECT_EQ(status, loadCancelled);
    EXPECT_EQ(count, 0);
    ASSERT_FALSE(backend.shown.empty());
    EXPECT_NE(backend.shown[0].find("Datafile of invalid format !"), std::string::npos) << backend.shown[0];
    for (const std::string& screen : backend.shown)
        EXPECT_EQ(screen.find("Data file is empty"), std::string::npos) << screen;
}

TEST_F(DataFileDialogs, FileNotFoundNamesTheFileLookedFor) {
    shared().dataDirectory = "data/";
    std::filesystem::create_directory("data");
    writeBytes("data/DIGNE.DAT", fixture::file("DIGNE.DAT", 3));
    std::string name = "DIGNES.DAT";
    DataFileHeader h;
    DataPage p;
    int count = 0, status = -1;
    useHeadless("");
    EXPECT_THROW(loadDataFile(name, h, p, count, false, status, 0), KeysExhausted);
    EXPECT_NE(row(11).find(" File not found ! "), std::string::npos) << row(11);
    EXPECT_EQ(rowSpan(12, 23, 37), "data/DIGNES.DAT");
}

TEST_F(DataFileDialogs, SilentSaveReadsTheLoadedFileAndWritesTheEdit) {
    shared().dataDirectory = dir.string() + "/";
    std::string bytes = fixture::file("SITE.DAT", 3);
    writeBytes("site.dat", bytes); // found ignoring case
    std::string name = "SITE.DAT";
    DataFileHeader h;
    DataPage p;
    int count = 0, status = -1;
    loadDataFile(name, h, p, count, false, status, 0);
    ASSERT_EQ(status, loadLoaded);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(h[3], "Test area");
    EXPECT_EQ(shared().inputMode, 11);
    p[2][57] = '5';
    EXPECT_TRUE(saveDataFile(name, h, p, count, true, 0));
    DataFile f = parsed(fileBytes("site.dat"));
    EXPECT_EQ(f.dataLine(2)[57], '5');
    EXPECT_EQ(f.dataLine(1), parsed(bytes).dataLine(1));
}

// A save the user asks for (F4: the file dialog, then R in "File already exists") says what it wrote on the
// bottom row when the program next waits for a key.
TEST_F(DataFileDialogs, AskedSaveSaysWhatItWrote) {
    shared().dataDirectory = dir.string() + "/";
    writeBytes("SITE.DAT", fixture::file("SITE.DAT", 3));
    std::string name = "SITE.DAT";
    DataFileHeader h;
    DataPage p;
    int count = 0, status = -1;
    loadDataFile(name, h, p, count, false, status, 0);
    ASSERT_EQ(status, loadLoaded);
    p[1][57] = '4';
    useHeadless("{Enter}R");
    EXPECT_TRUE(saveDataFile(name, h, p, count, false, 0));
    EXPECT_EQ(parsed(fileBytes("SITE.DAT")).dataLine(1)[57], '4');
    EXPECT_THROW(waitKey(), KeysExhausted);
    EXPECT_EQ(row(25).substr(0, 31), " SITE.DAT saved (3 data lines) ") << row(25);
}

// A silent save that cannot replace the file shows the error dialog and leaves the file as it was.
TEST_F(DataFileDialogs, FailedSilentSaveShowsTheErrorAndKeepsTheFile) {
    const std::pair<const char*, void (*)()> blockers[] = {
        {"full disk", [] { setInjectedWriteError(ENOSPC); }},
        {"read-only file", [] { chmod("SITE.DAT", 0444); }},
    };
    for (const auto& [what, block] : blockers) {
        shared().dataDirectory = dir.string() + "/";
        std::string bytes = fixture::file("SITE.DAT", 3);
        writeBytes("SITE.DAT", bytes);
        std::string name = "SITE.DAT";
        DataFileHeader h;
        DataPage p;
        int count = 0, status = -1;
        loadDataFile(name, h, p, count, false, status, 0);
        ASSERT_EQ(status, loadLoaded) << what;
        block();
        HeadlessBackend& keys = useHeadless("{Enter}{Enter}{Enter}");
        p[1][57] = '6';
        EXPECT_FALSE(saveDataFile(name, h, p, count, true, 0)) << what;
        EXPECT_GE(keys.beeps, 1) << what; // the error dialog was shown
        EXPECT_EQ(fileBytes("SITE.DAT"), bytes) << what;
        setInjectedWriteError(0);
        chmod("SITE.DAT", 0644);
    }
}

} // namespace
