// Names the user or another program may have filled with something other than a plain file: a FIFO is never
// waited on, a link planted at a temporary or picture name is never written through.
#include "support/fixtures.h"

#include <csignal>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/settings.h"

namespace fs = std::filesystem;

namespace {
// Runs fn in a child that an alarm ends after two seconds; fn's result, or -1 when the child hung.
int withinTwoSeconds(const std::function<int()>& fn) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(2);
        _exit(fn() & 0xff);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool isLink(const std::string& name) {
    std::error_code ec;
    return fs::is_symlink(fs::symlink_status(name, ec));
}
} // namespace

using SpecialFiles = InTempDir;

TEST_F(SpecialFiles, FifoUnderAnyUserNamedFileIsRefusedAtOnce) {
    struct Case {
        const char* name;
        const char* fifo;
        std::function<int()> open;
        int expected;
    } cases[] = {
        {"read", "SITE.DAT",
         [] {
             std::string bytes;
             return readFileBytes("site.dat", bytes);
         },
         errBadFileName},
        {"settings", "Default.def",
         [] {
             Settings s;
             return readSettings(s);
         },
         errBadFileName},
        {"append", "SITE.INF", [] { return appendLines("SITE.INF", {"block"}); }, errBadFileName},
        {"replace", "SITE.DAT", [] { return writeLinesAtomically("SITE.DAT", {"new"}); }, errBadFileName},
        // Ctrl+P's picture: its temporary's name is held, so another one is used; nothing waits.
        {"screen picture temporary", "KESTRA01.png.tmp",
         [] { return writePictureFile(Framebuffer{}, "KESTRA01.png", true); }, 0},
        // A picture that cannot be read leaves the screen as it is.
        {"picture", "Fifo.pic",
         [] {
             print("kept");
             restoreScreen("Fifo.pic");
             return rowSpan(1, 1, 4) == "kept" ? 0 : 1;
         },
         0},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(mkfifo(c.fifo, 0644), 0) << c.name;
        EXPECT_EQ(withinTwoSeconds(c.open), c.expected) << c.name;
        struct stat st {};
        EXPECT_EQ(lstat(c.fifo, &st), 0) << c.name;
        EXPECT_TRUE(S_ISFIFO(st.st_mode)) << c.name << ": the FIFO stays what it was";
        fs::remove(c.fifo);
    }
    EXPECT_FALSE(fs::exists("SITE.DAT.TMP"));
}

TEST_F(SpecialFiles, LinkAtTemporaryOrPictureNameIsReplacedNeverFollowed) {
    struct Case {
        const char* name;
        const char* link;   // planted by someone else, pointing at "victim"
        const char* target; // the name the program writes
        std::function<int()> write;
    } cases[] = {
        {"data file temporary", "DIGNE.TMP", "DIGNE.DAT",
         [] { return writeLinesAtomically("DIGNE.DAT", {"new"}, ".TMP"); }},
        {"data file temporary, other case", "digne.dat.tmp", "DIGNE.DAT",
         [] { return writeLinesAtomically("DIGNE.DAT", {"new"}, ".tmp"); }},
        {"settings temporary", "Default.def.tmp", "Default.def", [] { return writeSettings(Settings{}); }},
        {"picture", "Picture.pic", "Picture.pic",
         [] {
             saveScreen("Picture.pic");
             return 0;
         }},
        {"screen picture temporary", "KESTRA01.png.tmp", "KESTRA01.png",
         [] { return writePictureFile(Framebuffer{}, "KESTRA01.png", true); }},
        {"picture temporary", "Picture.pic.tmp", "Picture.pic",
         [] {
             saveScreen("Picture.pic");
             return 0;
         }},
    };
    for (const auto& c : cases) {
        writeBytes("victim", "precious\r\n");
        if (std::string(c.link) == "DIGNE.TMP") writeBytes("DIGNE.DAT", "old\r\n");
        fs::create_symlink("victim", c.link);
        EXPECT_EQ(c.write(), 0) << c.name;
        EXPECT_EQ(fileBytes("victim"), "precious\r\n") << c.name;
        EXPECT_FALSE(isLink(c.target)) << c.name;
        EXPECT_TRUE(fs::is_regular_file(c.target)) << c.name;
        EXPECT_NE(fileBytes(c.target), "precious\r\n") << c.name;
        for (const char* n : {c.link, c.target, "victim"})
            fs::remove(n);
    }
}

// A data file the user keeps behind a link (in another folder, say) is rewritten where it lies: the link
// stays a link, the file keeps its permissions; a link to nothing makes no file anywhere.
TEST_F(SpecialFiles, LinkedDataFileIsRewrittenAtItsTargetWithItsMode) {
    fs::create_directory("store");
    writeBytes("store/digne.dat", "old\r\n");
    chmod("store/digne.dat", 0600);
    fs::create_symlink("store/digne.dat", "DIGNE.DAT");
    ASSERT_EQ(writeLinesAtomically("DIGNE.DAT", {"new"}), 0);
    EXPECT_TRUE(isLink("DIGNE.DAT"));
    EXPECT_EQ(fileBytes("store/digne.dat"), "new\r\n");
    struct stat st {};
    ASSERT_EQ(stat("store/digne.dat", &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(std::distance(fs::directory_iterator("store"), fs::directory_iterator()), 1)
        << "no temporary left in the target's folder";

    fs::create_symlink("store/gone.dat", "GONE.DAT");
    EXPECT_EQ(writeLinesAtomically("GONE.DAT", {"new"}), errBadFileName);
    EXPECT_FALSE(fs::exists("store/gone.dat"));
    EXPECT_TRUE(isLink("GONE.DAT"));
}

TEST_F(SpecialFiles, PictureComesBackFromMemoryWhenItsFileCannotBeWrittenOrHasGone) {
    auto draw = [](const std::string& text) {
        setColor(14, 1);
        locate(3, 10);
        print(text);
        locate(20, 5);
    };
    // No picture file can be written (a full disk).
    draw("under the box");
    {
        WriteFailure full(ENOSPC);
        saveScreen("PictureE.pic");
    }
    EXPECT_FALSE(fs::exists("PictureE.pic"));
    setColor(7, 0);
    clearScreen();
    restoreScreen("PictureE.pic");
    EXPECT_EQ(rowSpan(3, 10, 22), "under the box");
    EXPECT_EQ(screenBuffer().at(3, 10).fg, 14);
    EXPECT_EQ(cursorRow(), 20);

    // Written, then deleted behind the program's back (another copy leaving with "X").
    draw("second screen");
    saveScreen("Picture.pic");
    ASSERT_TRUE(fs::exists("Picture.pic"));
    fs::remove("Picture.pic");
    clearScreen();
    restoreScreen("PICTURE.PIC");
    EXPECT_EQ(rowSpan(3, 10, 22), "second screen");
}
