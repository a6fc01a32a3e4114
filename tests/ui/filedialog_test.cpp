/*
 * Checks the file dialog from its parts upwards: splitting names, listing a folder, browsing
 * folders, checking a typed directory, and the dialog that joins them. Tests build a small tree on
 * disk, feed scripted keys and compare the returned strings, the shared data directory, the
 * settings file Default.def and the screen. Where a script runs out, KeysExhausted stops the
 * program at its next wait for a key, so the dialog or error box can be read as it stands. The
 * order matters: the shared directory and the script must be set before the dialog is called.
 */
#include "support/fixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/keys.h"
#include "ui/errordialog.h"
#include "ui/filedialog.h"

namespace fs = std::filesystem;

namespace {
// Makes the parent folders too, so touching OLD/SITE0.DAT also creates OLD. The content matters to
// no listing, hence the default.
void touch(const fs::path& p, const std::string& bytes = "x\r\n") {
    fs::create_directories(p.parent_path());
    writeBytes(p.string(), bytes);
}

// Keeps only the displayed text, in the order given, so one comparison checks both the choice of
// entries and their sorting.
std::vector<std::string> items(const std::vector<DirectoryEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries)
        out.push_back(e.item);
    return out;
}

// A background of dots, against which anything the dialog draws outside its frame, or fails to
// restore, can be seen.
void fillScreen() {
    setColor(2, 0);
    for (int r = 1; r <= 25; ++r) {
        locate(r, 1);
        print(std::string(80, '.'));
    }
}
} // namespace

// The split is at the first point, so "a.b.c" gives "a" and ".b.c". The base is cut to 8
// characters and the extension to 4 with its point: "ab.dataa" gives ".dat".
TEST(SplitFileName, BaseAndExtension) {
    struct Case {
        const char* name;
        const char* base;
        const char* ext;
    } cases[] = {{"SITE1.DAT", "SITE1", ".DAT"},
                 {"VERYLONGNAME.dat", "VERYLONG", ".dat"},
                 {"noext", "noext", ""},
                 {"toolongbasename", "toolongb", ""},
                 {"", "", ""},
                 {"a.b.c", "a", ".b.c"},
                 {"ab.dataa", "ab", ".dat"},
                 {"ABCDEFGH.DAT", "ABCDEFGH", ".DAT"}};
    for (const auto& c : cases) {
        // Filled beforehand, so a result that should be empty proves the function wrote it and did
        // not just leave the argument alone.
        std::string base = "old", ext = "old";
        splitFileName(c.name, base, ext);
        EXPECT_EQ(base, c.base) << c.name;
        EXPECT_EQ(ext, c.ext) << c.name;
    }
}

// Gives each test a fresh DATA folder with two data files, a text file and a subfolder OLD that
// holds a data file of its own.
class FileDialogTest : public InTempDir {
  protected:
    fs::path data;
    void SetUp() override {
        // Comes first because the tree is built under the base class's folder.
        InTempDir::SetUp();
        data = dir / "DATA";
        touch(data / "SITE1.DAT");
        touch(data / "SITE2.DAT");
        touch(data / "NOTES.TXT");
        touch(data / "OLD" / "SITE0.DAT");
    }
    // The folder with its final slash, the form in which the browser and the dialog hand a
    // directory back.
    std::string dataDir() const { return data.string() + "/"; }
};

TEST_F(FileDialogTest, ListingShowsParentSubdirectoriesThenMatchingFiles) {
    // File names are padded to 8 columns before the extension, so SITE1 gets three blanks.
    // SITE0.DAT is missing because the listing does not go down into OLD.
    EXPECT_EQ(items(listDirectory(data.string(), ".DAT")),
              (std::vector<std::string>{"<..>", "<OLD>", "SITE1   .DAT", "SITE2   .DAT"}));
    // Extension compared without regard to case; without an extension the program's own kinds stay hidden.
    touch(data / "site3.dat");
    // Of the two new files only this one shows when no extension is asked for; pic.PIC is held
    // back as NOTES.TXT is.
    touch(data / "RESULT.INF");
    touch(data / "pic.PIC");
    // A final slash on the folder and a lower-case extension must make no difference to the
    // result.
    EXPECT_EQ(items(listDirectory(data.string() + "/", ".dat")),
              (std::vector<std::string>{"<..>", "<OLD>", "SITE1   .DAT", "SITE2   .DAT", "site3   .dat"}));
    EXPECT_EQ(items(listDirectory(data.string(), "")),
              (std::vector<std::string>{"<..>", "<OLD>", "RESULT  .INF", "SITE1   .DAT", "SITE2   .DAT",
                                        "site3   .dat"}));
    // Even asking for TXT never lists help texts.
    EXPECT_EQ(items(listDirectory(data.string(), ".TXT")), (std::vector<std::string>{"<..>", "<OLD>"}));
}

// Puts names that are hard to show or to pass on into one folder, so the expected list states
// exactly which are kept.
TEST_F(FileDialogTest, ListingCopesWithAwkwardEntries) {
    fs::path odd = dir / "ODD";
    fs::create_directories(odd / "My Folder");
    fs::create_directories(odd / "a-very-long-folder-name-indeed-longer-than-forty-columns");
    fs::create_directories(odd / "locked");
    touch(odd / "a b.dat");                                        // blank inside: listed
    touch(odd / "verylongname.dat");                               // does not fit the name fields: skipped
    touch(odd / "x.tar.dat");                                      // two dots: skipped
    touch(odd / ".hidden.dat");                                    // hidden: skipped
    touch(odd / "evil;rm.dat");                                    // shell syntax: skipped
    touch(odd / "$(id).dat");                                      // skipped
    touch(odd / "\xc3\xa9t\xc3\xa9.dat");                          // non-ASCII bytes: listed as they are
    fs::create_symlink(odd / "missing.dat", odd / "dead.dat");     // broken link: skipped
    fs::create_directory_symlink(odd / "My Folder", odd / "link"); // link to a folder: a folder
    // Without any rights the folder is still listed by name, since only its parent is read for
    // that.
    chmod((odd / "locked").c_str(), 0);
    // Folders come before files, and sorting ignores case: "locked" stands before "My Folder",
    // which a comparison of bytes would turn round.
    EXPECT_EQ(items(listDirectory(odd.string(), ".dat")),
              (std::vector<std::string>{"<..>", "<a-very-long-folder-name-indeed-longer-than-forty-columns>",
                                        "<link>", "<locked>", "<My Folder>", "a b     .dat",
                                        "\xc3\xa9t\xc3\xa9   .dat"}));
    // An unreadable or missing folder gives no items at all.
    if (geteuid() != 0) {
        EXPECT_TRUE(listDirectory((odd / "locked").string(), "").empty());
    }
    EXPECT_TRUE(listDirectory((dir / "nowhere").string(), "").empty());
    // The path of a plain file counts as a missing folder.
    EXPECT_TRUE(listDirectory((odd / "a b.dat").string(), "").empty());
    // Gives the rights back, since an ordinary user cannot open or list a folder with mode 0.
    chmod((odd / "locked").c_str(), 0755);
}

TEST_F(FileDialogTest, ListingOfHundredsOfFilesIsComplete) {
    fs::path many = dir / "MANY";
    // The numbers run from 1000 to 1299, all of four digits, so order by name is also order by
    // number.
    for (int i = 0; i < 300; ++i)
        touch(many / ("F" + std::to_string(1000 + i) + ".DAT"));
    auto list = listDirectory(many.string(), ".DAT");
    // 300 files and the parent entry. ASSERT is needed because the lines below index up to 300.
    ASSERT_EQ(list.size(), 301u);
    EXPECT_EQ(list[1].item, "F1000   .DAT");
    EXPECT_EQ(list[300].item, "F1299   .DAT");
    // The browser pages through them: End, Enter picks the last.
    useHeadless("{End}{Enter}");
    // The extension going in is the filter for the list; the empty base shows that the browser
    // filled it.
    std::string d = many.string(), base, ext = ".DAT";
    browseDirectory(d, base, ext);
    EXPECT_EQ(base, "F1299");
}

TEST_F(FileDialogTest, BrowserChoosesFileAndSetsAllThree) {
    useHeadless("{Down}{Down}{Enter}"); // <..>, <OLD>, SITE1.DAT
    // Passed without the final slash, which the browser adds on return.
    std::string d = data.string(), base = "", ext = ".DAT";
    browseDirectory(d, base, ext);
    EXPECT_EQ(d, dataDir());
    EXPECT_EQ(base, "SITE1");
    EXPECT_EQ(ext, ".DAT");

    // A base of full length leaves no padding to strip. It sorts before SITE1, so the same two
    // steps down now reach it.
    touch(data / "ABCDEFGH.DAT");
    useHeadless("{Down}{Down}{Enter}");
    d = dataDir();
    base = "";
    browseDirectory(d, base, ext);
    EXPECT_EQ(base, "ABCDEFGH");
    EXPECT_EQ(ext, ".DAT");
}

// The directory follows the user even when Esc ends the browser, while base and extension change
// only when a file is chosen.
TEST_F(FileDialogTest, BrowserWalksIntoSubdirectoryAndBack) {
    // Into OLD, then "<..>" back to DATA, then Esc: the browsed directory, base and extension untouched.
    useHeadless("{Down}{Enter}{Enter}{Esc}");
    std::string d = dataDir(), base = "KEEP", ext = ".DAT";
    browseDirectory(d, base, ext);
    EXPECT_EQ(d, dataDir());
    EXPECT_EQ(base, "KEEP");

    // "<..>" in DATA/OLD lists DATA.
    useHeadless("{Enter}");
    d = (data / "OLD").string();
    // Enter on the parent entry shows DATA and the browser waits there for another key, so its
    // heading can be read.
    EXPECT_THROW(browseDirectory(d, base, ext), KeysExhausted);
    EXPECT_NE(row(2).find(" Dir of " + data.string() + " "), std::string::npos) << row(2);

    useHeadless("{Down}{Esc}");
    // Set afresh, because the run above was broken off by an exception.
    d = dataDir();
    browseDirectory(d, base, ext);
    EXPECT_EQ(d, dataDir());

    // Walking into OLD and leaving with Esc gives OLD.
    useHeadless("{Down}{Enter}{Esc}");
    // Starts from DATA, where the previous run left d.
    browseDirectory(d, base, ext);
    EXPECT_EQ(d, dataDir() + "OLD/");
}

TEST_F(FileDialogTest, BrowserOfMissingDirectoryReturnsAtOnce) {
    // With no keys at hand a browser that waited for one would throw, so a plain return proves it
    // did not open.
    useHeadless("");
    std::string d = (dir / "nowhere").string(), base = "B", ext = ".E";
    browseDirectory(d, base, ext);
    // The directory still gets its final slash, although there was nothing to show.
    EXPECT_EQ(d, (dir / "nowhere").string() + "/");
    EXPECT_EQ(base, "B");
}

TEST_F(FileDialogTest, RelativeDirectoryParentBecomesAbsolute) {
    fs::create_directories(dir / "rel" / "sub");
    useHeadless("{Enter}{Esc}"); // "<..>" of rel/sub
    std::string d = "rel/sub", base, ext;
    browseDirectory(d, base, ext);
    // The result is built from the current folder, whose path has its symbolic links resolved, so
    // the expected one is made canonical as well.
    EXPECT_EQ(d, (fs::canonical(dir) / "rel").string() + "/");
}

// The codes fall into three groups: 0 for a folder that can be used, 76 for one that cannot be
// found or is no folder, and 64 for text that is refused as it stands. The path through ".." leads
// to a real folder and still gives 64, so the text is judged before the disk is asked.
TEST_F(FileDialogTest, CheckDirectoryCodes) {
    touch(dir / "plain.dat");
    fs::create_directories(dir / "With Space");
    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {"", 0},
        {dataDir(), 0},
        {data.string(), 0},
        {(dir / "data").string(), 0}, // case-insensitive
        {(dir / "With Space").string(), 0},
        {(dir / "missing").string(), 76},
        {(dir / "plain.dat").string(), 76},
        {(dir / "missing" / "deeper").string(), 76},
        {dataDir() + "../DATA", 64},
        {dataDir() + "$(touch pwned)", 64},
        {dataDir() + "`touch pwned`", 64},
        {dataDir() + "a;touch pwned", 64},
        {dataDir() + "'q'", 64},
        {dataDir() + "\"q\"", 64},
        {dataDir() + "x|y", 64},
        {dataDir() + "x && y", 64},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checkDirectory(c.path), c.code) << c.path;
    // Had one of the paths been run as a command, "touch pwned" would have left this file in the
    // current folder or in DATA.
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    EXPECT_FALSE(fs::exists(data / "pwned"));
}

TEST_F(FileDialogTest, CheckDirectoryRefusesUnreadableFolder) {
    fs::create_directories(dir / "locked");
    chmod((dir / "locked").c_str(), 0);
    std::string locked = (dir / "locked").string();
    // Run without privileges because root could open the folder despite its mode and the answer
    // would then be 0.
    EXPECT_EQ(runUnprivileged([&] { return checkDirectory(locked); }), 76);
    chmod((dir / "locked").c_str(), 0755);
}

TEST_F(FileDialogTest, DialogDrawsFrameAndFields) {
    fillScreen();
    shared().dataDirectory = data.string(); // without its final slash
    std::string name = "SITE1.DAT";
    // Goes in as the way the dialog is to behave and comes back as the key that ended it. 0 and 1
    // give different help lines at the bottom of the frame.
    int status = 0;
    useHeadless("");
    EXPECT_THROW(selectFile(name, " Load DATA file ", status), KeysExhausted);
    EXPECT_EQ(rowSpan(5, 5, 9), "╔════");
    EXPECT_EQ(rowSpan(5, 10, 42), " Load DATA file : Path definition");
    EXPECT_EQ(rowSpan(7, 5, 18), "║ Directory: │");
    // The directory field begins in column 20, and the slash missing from the setting has been
    // added.
    EXPECT_EQ(rowSpan(7, 20, 20 + static_cast<int>(dataDir().size()) - 1), dataDir());
    EXPECT_EQ(rowSpan(10, 19, 28), "[SITE1   ]");
    EXPECT_EQ(rowSpan(10, 53, 58), " .DAT ");
    EXPECT_EQ(rowSpan(13, 5, 72), "║ <F1>=Help <F2>=New file <F8>=Brouwse   <Esc>=Exit <Enter>=OK   ║██");
    // The shadow starts two columns in from the frame's left side and ends two past its right, in
    // columns 7 to 72.
    EXPECT_EQ(rowSpan(15, 5, 72), "..██████████████████████████████████████████████████████████████████");
    for (int r : {1, 4, 16, 25})
        EXPECT_EQ(rowSpan(r, 1, 80), std::string(80, '.')) << r;
    // Beside the dialog nothing may change: frame and shadow together take columns 5 to 72.
    for (int r = 5; r <= 15; ++r) {
        EXPECT_EQ(rowSpan(r, 1, 4), "....") << r;
        EXPECT_EQ(rowSpan(r, 73, 80), "........") << r;
    }

    // This form of the dialog offers no F2 for a new file.
    status = 1;
    useHeadless("");
    EXPECT_THROW(selectFile(name, " Save DATA file ", status), KeysExhausted);
    EXPECT_EQ(rowSpan(13, 5, 72), "║  <F1>=Help  <F8>=Brouwse         <Esc>=Exit   <Enter>=OK       ║██");
}

// Three ways out in turn: Enter accepts and writes the settings file, Esc drops every edit, and F2
// accepts the directory without touching the file.
TEST_F(FileDialogTest, EnterSavesDirectoryAndNameEscLeavesEverything) {
    shared().dataDirectory = dataDir();
    std::string name = "SITE1.DAT";
    int status = 0;
    useHeadless("{Enter}");
    selectFile(name, " Load DATA file ", status);
    EXPECT_EQ(status, 13);
    EXPECT_EQ(name, "SITE1.DAT");
    auto lines = splitLines(fileBytes("Default.def"));
    // Guards the two index accesses below: the directory is on the first line, the name on the
    // second.
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], dataDir());
    EXPECT_EQ(lines[1], "SITE1.DAT");

    // Esc after editing the name and the directory: nothing changes, not even the file.
    std::string before = fileBytes("Default.def");
    // X replaces the selected base name, Up goes to the directory, and OLD is appended there, so
    // both fields differ from their start when Esc is pressed.
    useHeadless("X{Up}{End}OLD{Esc}");
    // Reset because the first call left the ending key, 13, in it.
    status = 0;
    selectFile(name, " Load DATA file ", status);
    EXPECT_EQ(status, 27);
    EXPECT_EQ(name, "SITE1.DAT");
    EXPECT_EQ(shared().dataDirectory, dataDir());
    EXPECT_EQ(fileBytes("Default.def"), before);

    // Entry status 14 keeps the settings file; F2 asks for a new file.
    useHeadless("{Up}{End}OLD{F2}");
    status = 14;
    selectFile(name, " Save DATA file ", status);
    EXPECT_EQ(status, 260);
    // The typed OLD gets its final slash, and the shared directory changes although the file does
    // not.
    EXPECT_EQ(shared().dataDirectory, dataDir() + "OLD/");
    EXPECT_EQ(fileBytes("Default.def"), before);
}

TEST_F(FileDialogTest, EnterOnEmptyNameOpensBrowser) {
    shared().dataDirectory = dataDir();
    std::string name = "";
    int status = 0;
    // Enter with no name browses; the list picks SITE2.DAT; Enter then confirms.
    useHeadless("{Enter}{Down}{Down}{Down}{Enter}{Enter}");
    selectFile(name, " Load DATA file ", status);
    EXPECT_EQ(status, 13);
    EXPECT_EQ(name, "SITE2.DAT");

    // F8 browses too, and the fields show the choice after the browser closes.
    name = "X.DAT";
    useHeadless("{F8}{Down}{Down}{Enter}");
    EXPECT_THROW(selectFile(name, " Load DATA file ", status), KeysExhausted);
    EXPECT_EQ(rowSpan(10, 20, 27), "SITE1   ");
    // Row 2 belongs to the browser's heading and lies above the dialog, so it is blank again only
    // if the screen was restored.
    EXPECT_EQ(rowSpan(2, 1, 80).find("Dir of"), std::string::npos); // browser gone
}

TEST_F(FileDialogTest, EachFieldOpensWithItsTextSelected) {
    // A name typed over the one shown replaces it (typing DIGNE over QUAKES once gave DIGNES); a cursor key
    // first keeps the text and edits it as usual.
    struct Case {
        std::string keys;
        const char* name;
        std::string directory;
    } cases[] = {{"DIGNE{Enter}", "DIGNE.DAT", dataDir()},
                 {"{End}2{Enter}", "QUAKES2.DAT", dataDir()},
                 {"{Down}TXT{Enter}", "QUAKES.TXT", dataDir()},
                 {"{Up}" + dataDir() + "OLD/{Enter}", "QUAKES.DAT", dataDir() + "OLD/"},
                 {"{Up}{End}OLD{Enter}", "QUAKES.DAT", dataDir() + "OLD/"},
                 // Back in a field, its text is selected again.
                 {"X{Down}{Up}DIGNE{Enter}", "DIGNE.DAT", dataDir()}};
    // The dialog starts on the base name; Up leads to the directory and Down to the extension. In
    // the last case X replaces QUAKES, and coming back selects the X, so DIGNE replaces it and no
    // X is left over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // Set for each case, since a confirmed dialog stores its directory here and the next case
        // would start from it.
        shared().dataDirectory = dataDir();
        std::string name = "QUAKES.DAT";
        int status = 0;
        useHeadless(c.keys);
        selectFile(name, " Load DATA file ", status);
        EXPECT_EQ(status, 13);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(shared().dataDirectory, c.directory);
    }
}

// The name has no extension, so that field opens empty. "dat" becomes ".dat" and keeps its case,
// as the file may exist under just that name.
TEST_F(FileDialogTest, ExtensionWithoutPointGetsOne) {
    shared().dataDirectory = dataDir();
    std::string name = "SITE1";
    int status = 0;
    useHeadless("{Down}dat{Enter}");
    selectFile(name, " Save DATA file ", status);
    EXPECT_EQ(name, "SITE1.dat");
}

TEST_F(FileDialogTest, LongDirectoryScrollsAndIsNeverCut) {
    fs::path deep = dir / "a-folder-name-that-is-long" / "and-another-one-that-is-longer" / "data";
    fs::create_directories(deep / "sub");
    shared().dataDirectory = deep.string() + "/";
    // The field shows 47 characters. With a shorter path nothing would scroll and the test would
    // prove nothing.
    ASSERT_GT(shared().dataDirectory.size(), 47u);
    std::string name = "SITE1.DAT";
    int status = 0;
    // Appends behind the visible part, so a directory cut to the window on entry would lose its
    // end and fail below.
    useHeadless("{Up}{End}sub{Enter}");
    selectFile(name, " Load DATA file ", status);
    EXPECT_EQ(status, 13);
    EXPECT_EQ(shared().dataDirectory, (deep / "sub").string() + "/");
    EXPECT_EQ(splitLines(fileBytes("Default.def"))[0], (deep / "sub").string() + "/");
    // The field shows 47 characters and the frame is intact.
    EXPECT_EQ(rowSpan(7, 20, 66), shared().dataDirectory.substr(0, 47));
    // The blanked closing bracket and a space, then the inner line, the frame and its shadow, each
    // still in its column.
    EXPECT_EQ(rowSpan(7, 67, 72), "  │║██");
}

TEST_F(FileDialogTest, BadTypedDirectoryShowsErrorAndRunsNothing) {
    struct Case {
        std::string directory;
        const char* message;
    } cases[] = {
        {dataDir() + "$(touch pwned)/", " Invalid path/file ! "},
        {dataDir() + "missing/", " Invalid path/file ! "},
        {dataDir() + "SITE1.DAT/", " Invalid path/file ! "},
        {dataDir() + "../DATA/", " Invalid path/file ! "},
    };
    for (const auto& c : cases) {
        // Both keys need a usable directory, Enter to accept the file and F8 to list the folder,
        // so both must stop at the same message.
        for (const char* key : {"{Enter}", "{F8}"}) {
            shared().dataDirectory = c.directory;
            std::string name = "SITE1.DAT";
            int status = 0;
            useHeadless(key);
            // One key is scripted, so the exception comes from the error box waiting to be
            // answered.
            EXPECT_THROW(selectFile(name, " Load DATA file ", status), KeysExhausted);
            // The message takes 21 columns, 25 to 45.
            EXPECT_EQ(rowSpan(11, 25, 24 + static_cast<int>(std::string(c.message).size())), c.message)
                << c.directory << " " << key;
        }
    }
    EXPECT_FALSE(fs::exists(data / "pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // Browsing must not leave a listing in a file behind it.
    EXPECT_FALSE(fs::exists("dirfile.lst"));

    // After the message the user retypes the directory and confirms.
    shared().dataDirectory = dataDir() + "missing/";
    std::string name = "SITE1.DAT";
    int status = 0;
    // Enter, a key for the message, then in the directory field: remove "missing/" and confirm.
    useHeadless("{Enter}x{End}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Bksp}{Enter}");
    selectFile(name, " Load DATA file ", status);
    EXPECT_EQ(status, 13);
    EXPECT_EQ(shared().dataDirectory, dataDir());
}

TEST_F(FileDialogTest, BadFileNameIsRefused) {
    shared().dataDirectory = dataDir();
    std::string name = "";
    int status = 0;
    // The slash would turn the name into a path, so the name field refuses it although the
    // directory itself is good.
    useHeadless("a/b{Enter}");
    EXPECT_THROW(selectFile(name, " Save DATA file ", status), KeysExhausted);
    EXPECT_EQ(rowSpan(11, 25, 45), " Invalid path/file ! ");
}

TEST_F(FileDialogTest, CommaInTypedDirectoryOrNameIsRefusedWithItsReason) {
    // Both exist, so nothing but the comma stands in the way.
    touch(dir / "NORTH,2" / "SITE1.DAT");
    // Also serves the last check below, where the listing leaves this file out.
    touch(data / "SI,TE.DAT");
    struct Case {
        std::string directory;
        const char* name;
    } cases[] = {{(dir / "NORTH,2").string() + "/", "SITE1.DAT"}, {dataDir(), "SI,TE.DAT"}};
    for (const auto& c : cases) {
        for (const char* key : {"{Enter}", "{F8}"}) {
            if (std::string(key) == "{F8}" && std::string(c.name) == "SI,TE.DAT") continue; // F8 browses
            shared().dataDirectory = c.directory;
            std::string name = c.name;
            int status = 0;
            useHeadless(key);
            EXPECT_THROW(selectFile(name, " Load DATA file ", status), KeysExhausted);
            EXPECT_EQ(rowSpan(11, 25, 45), " Invalid path/file ! ") << c.directory << c.name << key;
            EXPECT_NE(row(17).find("A comma cannot be part of a directory or file name"), std::string::npos)
                << row(17);
            // The refusal comes before the settings are saved, so the file is not even created.
            EXPECT_FALSE(std::filesystem::exists("Default.def"));
        }
    }
    // Once the box is answered, the line below it goes too.
    fillScreen();
    shared().dataDirectory = dataDir();
    std::string name = "SI,TE.DAT";
    int status = 0;
    // Enter brings up the box and the blank answers it; the script then runs out with the dialog
    // waiting again.
    useHeadless("{Enter} ");
    EXPECT_THROW(selectFile(name, " Load DATA file ", status), KeysExhausted);
    // Row 17 lies below the dialog, which ends in row 15, so the dots must be back once the reason
    // is removed.
    EXPECT_EQ(row(17), std::string(80, '.'));
    // The browser offers no such name either.
    EXPECT_EQ(items(listDirectory(data.string(), ".DAT")),
              (std::vector<std::string>{"<..>", "<OLD>", "SITE1   .DAT", "SITE2   .DAT"}));
}

TEST_F(FileDialogTest, FailedWriteOfSettingsIsShown) {
    // Installed for the whole process, so a failed save inside the dialog opens the error box.
    setSettingsWriteReporter(showErrorDialog);
    writeBytes("Default.def", "old\r\n");
    // Read-only, which makes the save on Enter fail.
    chmod("Default.def", 0444);
    shared().dataDirectory = dataDir();
    std::string name = "SITE1.DAT";
    int status = 0;
    useHeadless("{Enter}");
    EXPECT_THROW(selectFile(name, " Load DATA file ", status), KeysExhausted);
    // Taken out again so that later tests do not open a box. EXPECT_THROW lets the test go on
    // after a failure, so this line is reached then too.
    setSettingsWriteReporter(nullptr);
    EXPECT_NE(row(13).find("75"), std::string::npos) << row(13);
    // The failed save must leave the old settings whole, not emptied or half written.
    EXPECT_EQ(fileBytes("Default.def"), "old\r\n");
}
