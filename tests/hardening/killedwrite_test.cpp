// Every writer of a user's file, killed at each system call it makes in turn: afterwards the file is the
// whole old one or the whole new one, never a mixture, a part or nothing. The writer runs in a child that the
// test traces (ptrace), so the kill lands between any two steps, with no hook inside the code under test.
#include "support/fixtures.h"

#include <functional>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>

#include "data/datafile.h"
#include "data/datalines.h"
#include "data/datasets.h"
#include "platform/files.h"
#include "platform/graphics.h"
#include "platform/settings.h"
#include "results/resultsfile.h"
#include "results/tensorlist.h"
#include "shell/datafiledialogs.h"

namespace {

enum class Outcome { killed, finished, failed, untraceable };

// Runs write in a traced child and kills it on entry to its k-th system call (counted from the first one
// write makes). finished: the writer returned 0 before that call; failed: it returned an error.
Outcome runKilledAt(int k, const std::function<int()>& write) {
    pid_t pid = fork();
    if (pid == 0) {
        if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(90);
        raise(SIGSTOP);
        _exit(write() == 0 ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) return Outcome::untraceable;
    ptrace(PTRACE_SETOPTIONS, pid, nullptr,
           reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL));
    int calls = 0, signal = 0;
    for (;;) {
        ptrace(PTRACE_SYSCALL, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(signal)));
        signal = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) return WEXITSTATUS(status) == 0 ? Outcome::finished : Outcome::failed;
        if (WIFSIGNALED(status)) return Outcome::failed;
        if (!WIFSTOPPED(status)) continue;
        if (WSTOPSIG(status) == (SIGTRAP | 0x80)) {
            // Kill on the entry of call k, before the kernel runs it.
            __ptrace_syscall_info info{};
            if (ptrace(PTRACE_GET_SYSCALL_INFO, pid, reinterpret_cast<void*>(sizeof info), &info) <= 0) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return Outcome::untraceable;
            }
            if (info.op == PTRACE_SYSCALL_INFO_ENTRY && ++calls == k) {
                kill(pid, SIGKILL);
                waitpid(pid, &status, 0);
                return Outcome::killed;
            }
        } else {
            signal = WSTOPSIG(status); // the child's own signal goes on to it
        }
    }
}

struct KilledWrite : InTempDir {
    // Kills write at every step; the file at path must be oldBytes or newBytes after each, newBytes at the
    // end.
    void killAtEveryStep(const std::string& path, const std::string& oldBytes, const std::string& newBytes,
                         const std::function<int()>& write) {
        ASSERT_NE(oldBytes, newBytes);
        int killedOld = 0, killedNew = 0;
        for (int k = 1; k < 20000; ++k) {
            // The same start every time: a temporary left by the last kill would change the steps.
            for (auto& e : std::filesystem::directory_iterator("."))
                std::filesystem::remove_all(e.path());
            writeBytes(path, oldBytes);
            Outcome o = runKilledAt(k, write);
            if (o == Outcome::untraceable) GTEST_SKIP() << "ptrace is not allowed here";
            ASSERT_NE(o, Outcome::failed) << "the write failed by itself at step " << k;
            std::string now = fileBytes(path);
            if (o == Outcome::finished) {
                EXPECT_EQ(now, newBytes) << "the finished write";
                // The kill before the rename leaves the old file, the one at the exit the new: both must be
                // seen.
                EXPECT_GT(killedOld, 2) << "too few steps seen to trust the tracing";
                EXPECT_GT(killedNew, 0);
                std::printf("%d system calls: %d kills left the old file, %d the new\n", k - 1, killedOld,
                            killedNew);
                return;
            }
            if (now == oldBytes)
                ++killedOld;
            else if (now == newBytes)
                ++killedNew;
            else
                FAIL() << "killed at system call " << k << ", the file holds neither version: " << now.size()
                       << " bytes";
        }
        FAIL() << "the write never finished";
    }
};

Settings settingsWith(const std::string& name, float cone) {
    Settings s;
    s.dataDirectory = "/home/geo/data/";
    s.dataFileName = name;
    s.coneAngle = cone;
    return s;
}

TEST_F(KilledWrite, SettingsFile) {
    std::string oldBytes = fixture::joined(settingsLines(settingsWith("OLD.DAT", 15)));
    Settings next = settingsWith("NEWSITE.DAT", 22.5f);
    std::string newBytes = fixture::joined(settingsLines(next));
    killAtEveryStep(settingsFileName, oldBytes, newBytes, [&] { return writeSettings(next); });
}

TEST_F(KilledWrite, DataFileSaveOfAnEditedPage) {
    std::string oldBytes = fixture::file("SITE.DAT", 60, "012");
    writeBytes("SITE.DAT", oldBytes);
    DataFile file;
    ASSERT_EQ(readDataFile("SITE.DAT", file), 0);
    DataFileHeader header;
    headerFromFile(file, header);
    header[3] = "Renamed area";
    int count = loadedLineCount(file);
    DataPage page;
    pageFromFile(file, count, 0, page);
    for (int i = 1; i <= 48; i += 5)
        page[i] = withColumn(page[i], 58, '7');
    DataFileHeader expectedHeader = header;
    std::string newBytes = dataFileBytes(file, "SITE.DAT", expectedHeader, page, count, 0);
    killAtEveryStep("SITE.DAT", oldBytes, newBytes, [&] {
        std::string name = "SITE.DAT";
        DataFileHeader h = header;
        DataPage p = page;
        return saveDataFile(name, h, p, count, true, 0) ? 0 : 1;
    });
}

TEST_F(KilledWrite, IndexRuleRewrite) {
    std::string oldBytes = fixture::file("SITE.DAT", 30, "0");
    writeBytes("SITE.DAT", oldBytes);
    DataFile file;
    ASSERT_EQ(readDataFile("SITE.DAT", file), 0);
    std::string newBytes;
    for (size_t i = 0; i < file.lines.size(); ++i)
        newBytes += (i >= static_cast<size_t>(headerLineCount) ? indexRuleLine(file.lines[i], 'I', 45)
                                                               : file.lines[i]) +
                    file.ends[i];
    killAtEveryStep("SITE.DAT", oldBytes, newBytes, [] {
        return rewriteDataLines("SITE.DAT", 500,
                                [](const std::string& l) { return indexRuleLine(l, 'I', 45); });
    });
}

TEST_F(KilledWrite, ResultsIndexIntoTheDataFile) {
    std::string oldBytes = fixture::file("SITE.DAT", 40, "0");
    writeBytes("SITE.DAT", oldBytes);
    DataFile file;
    ASSERT_EQ(readDataFile("SITE.DAT", file), 0);
    ResultsRequest r;
    r.mode = "A";
    r.targetName = "SITE.DAT";
    r.count = 40;
    r.lineNumbers.push_back(0);
    r.classes.push_back(0);
    for (int i = 1; i <= 40; ++i) {
        r.lineNumbers.push_back(i);
        r.classes.push_back(1 + i % 4);
    }
    r.classValues = {"", "3", "X", "X", "7"};
    std::string newBytes = resultsFileBytes(r, file);
    killAtEveryStep("SITE.DAT", oldBytes, newBytes,
                    [&] { return writeResultsFile(r, "SITE.DAT", "SITE.DAT"); });
}

// A picture of the graphics screen written over an earlier one.
TEST_F(KilledWrite, ScreenPictureFile) {
    Framebuffer before, after;
    before.pixels.fill(1);
    after.pixels.fill(2);
    for (int x = 0; x < graphicsWidth; ++x)
        after.pixels[static_cast<size_t>(240 * graphicsWidth + x)] = 14;
    std::string oldBytes = framebufferPngBytes(before), newBytes = framebufferPngBytes(after);
    killAtEveryStep("KESTRA01.png", oldBytes, newBytes,
                    [&] { return writePictureFile(after, "KESTRA01.png", false); });
}

// The tensor list grows by a complete copy: a kill leaves every whole entry and no cut-off one.
TEST_F(KilledWrite, TensorListEntry) {
    TensorTexts t;
    t[1] = "10/020";
    t[2] = "30/120";
    t[3] = "58/270";
    t[9] = ".5";
    std::string entries;
    for (int i = 0; i < 40; ++i)
        entries +=
            tensorEntryLine("Dieder method", 66, 66, t, 48, 11.3f, "entry " + std::to_string(i)) + "\r\n";
    std::string oldBytes = "SITE.DAT          Date of creation :01-02-2024\r\n" + entries;
    std::string newBytes =
        oldBytes + tensorEntryLine("Shear: mode 5", 25, 66, t, 12.5f, 3.25f, "new") + "\r\n";
    killAtEveryStep("SITE.kes", oldBytes, newBytes, [&] {
        TensorTexts copy = t;
        return appendTensorEntry("", "SITE.DAT", "Shear: mode 5", 25, 66, copy, 12.5f, 3.25f, "new");
    });
}

} // namespace
