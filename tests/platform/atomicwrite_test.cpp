// A rewritten file is always the whole old one or the whole new one: killed at any step, on a full disk, or
// onto a target that cannot be replaced.
#include "support/fixtures.h"

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "platform/files.h"

namespace {
// Set in the child after the fork, so the parent's copy stays 0.
int killAtStep = 0;
void killHook(int step) {
    // SIGKILL cannot be caught, so no destructor, cleanup or buffer flush runs, just as in a
    // sudden crash.
    if (step == killAtStep) ::kill(::getpid(), SIGKILL);
}

// The tag opens every line, so a file mixing old and new content matches neither expected text.
std::vector<std::string> numberedLines(const std::string& tag, int n) {
    std::vector<std::string> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(tag + " line " + std::to_string(i) + std::string(60, '.'));
    return v;
}
std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (auto& l : lines)
        s += l + "\r\n";
    return s;
}
// Runs the write in a child process; returns the child's wait status.
int writeInChild(const std::string& path, const std::vector<std::string>& lines, int step,
                 rlim_t sizeLimit = RLIM_INFINITY) {
    // The hook, the signal setting and the size limit are changed in the child alone and end with
    // it.
    pid_t pid = fork();
    if (pid == 0) {
        if (sizeLimit != RLIM_INFINITY) {
            // Going over the limit normally kills the process with SIGXFSZ. Ignored, the write
            // fails with an error instead, which the writer can report.
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit rl{sizeLimit, sizeLimit};
            setrlimit(RLIMIT_FSIZE, &rl);
        }
        killAtStep = step;
        setAtomicWriteHook(step ? killHook : nullptr);
        int err = writeLinesAtomically(path, lines);
        // Hands the error code to the parent as exit status, without running the exit handlers or
        // flushing the stdio buffers copied from the parent.
        _exit(err);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return status;
}
} // namespace

using AtomicWrite = InTempDir;

TEST_F(AtomicWrite, KilledAtEveryStepLeavesOldOrNewFile) {
    auto oldLines = numberedLines("old", 30);
    auto newLines = numberedLines("new", 40);
    std::vector<int> steps;
    for (int i = 1; i <= 40; ++i)
        steps.push_back(i);
    steps.push_back(-1); // flushed, before the rename
    steps.push_back(-2); // after the rename
    for (int step : steps) {
        // Restored for each step, because a completed rename would leave the new file in place for
        // the next one.
        writeBytes("SITE.DAT", joined(oldLines));
        int status = writeInChild("SITE.DAT", newLines, step);
        // A step the writer never reaches would let the child exit normally, and fails here.
        ASSERT_TRUE(WIFSIGNALED(status)) << "step " << step;
        std::string now = fileBytes("SITE.DAT");
        if (step == -2)
            EXPECT_EQ(now, joined(newLines)) << "step " << step;
        else
            EXPECT_EQ(now, joined(oldLines)) << "step " << step;
    }
}

TEST_F(AtomicWrite, FullDiskKeepsOldFileAndReportsError) {
    auto oldLines = numberedLines("old", 5);
    writeBytes("SITE.DAT", joined(oldLines));
    // 500 lines of at least 72 bytes come to over 36,000, far above the limit of 4096, so the
    // write fails partway.
    int status = writeInChild("SITE.DAT", numberedLines("new", 500), 0, 4096);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), errDiskFull);
    EXPECT_EQ(fileBytes("SITE.DAT"), joined(oldLines));
    EXPECT_FALSE(std::filesystem::exists("SITE.DAT.TMP"));
}

TEST_F(AtomicWrite, UnreplaceableTargetKeepsOldFile) {
    // A folder cannot be replaced by a file: rename fails after the temporary file is complete.
    std::filesystem::create_directory("SITE.DAT");
    writeBytes("SITE.DAT/inside", "keep");
    EXPECT_NE(writeLinesAtomically("SITE.DAT", numberedLines("new", 3)), 0);
    EXPECT_EQ(fileBytes("SITE.DAT/inside"), "keep");
    EXPECT_FALSE(std::filesystem::exists("SITE.DAT.TMP"));
}

TEST_F(AtomicWrite, NamesResolveIgnoringCase) {
    writeBytes("Site.Dat", "old\r\n");
    ASSERT_EQ(writeLinesAtomically("SITE.DAT", {"new"}), 0);
    EXPECT_EQ(fileBytes("Site.Dat"), "new\r\n");
    // The existing spelling is kept; no second file appears beside it.
    EXPECT_FALSE(std::filesystem::exists("SITE.DAT"));
}

TEST_F(AtomicWrite, ReadOnlyTargetIsRefusedAndKept) {
    writeBytes("SITE.DAT", "old\r\n");
    // A rename needs write permission on the folder, not on the file it replaces, so the refusal
    // has to come from the writer's own check.
    chmod("SITE.DAT", 0444);
    EXPECT_EQ(writeLinesAtomically("SITE.DAT", {"new"}), errAccessDenied);
    EXPECT_EQ(fileBytes("SITE.DAT"), "old\r\n");
    EXPECT_FALSE(std::filesystem::exists("SITE.DAT.TMP"));
    chmod("SITE.DAT", 0644);
    EXPECT_EQ(writeLinesAtomically("SITE.DAT", {"new"}), 0);
    EXPECT_EQ(fileBytes("SITE.DAT"), "new\r\n");
}

namespace {
void plantPicture(int step) {
    if (step == -1) writeBytes("KESTRA01.png", "another copy's picture");
}
} // namespace

// A new file only (Ctrl+P's pictures): a name taken between the check and the rename is not replaced.
TEST_F(AtomicWrite, NewFileOnlyNeverReplacesANameTakenMeanwhile) {
    setAtomicWriteHook(plantPicture);
    EXPECT_EQ(writeFileAtomically("KESTRA01.png", {"mine"}, {.newOnly = true}), errFileExists);
    setAtomicWriteHook(nullptr);
    EXPECT_EQ(fileBytes("KESTRA01.png"), "another copy's picture");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator()),
              1);
    EXPECT_EQ(writeFileAtomically("KESTRA02.png", {"mine"}, {.newOnly = true}), 0);
    EXPECT_EQ(fileBytes("KESTRA02.png"), "mine");
}
