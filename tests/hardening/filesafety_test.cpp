// Files that no name, link, second writer or full disk can damage: what another file holds at the temporary's
// name, two writers of one file at once, a file reached by a second name, and failures told in words.
#include "support/fixtures.h"

#include <cerrno>
#include <csignal>
#include <functional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "data/datafile.h"
#include "data/datalines.h"
#include "platform/files.h"
#include "platform/settings.h"
#include "results/tensorlist.h"
#include "shell/batch.h"
#include "shell/importcli.h"

namespace fs = std::filesystem;

namespace {

// Lists the current folder without going into subfolders; a link appears under its own name.
// Comparing two such sets shows a temporary left behind as well as a file that has vanished.
std::set<std::string> folderEntries() {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator("."))
        names.insert(e.path().filename().string());
    return names;
}

// Serves both as the input of the imports and as the bytes that must still be there afterwards, so
// tests compare the file with it directly.
const char* const table = "dip,dipdir,plunge,trend,sense\n60,90,60,90,N\n45,200,40,230,I\n";

} // namespace

using FileSafety = InTempDir;

// Whatever holds the visible temporary name, in any letter case, is no file of the writer's: it is neither
// removed nor written through, and the write still completes.
TEST_F(FileSafety, TemporaryNameHeldByAnotherFileIsLeftAlone) {
    // `target` is the file the write must produce, `held` the name that was taken beforehand. None
    // of the plants creates its own target, which the comparison of the folder at the end relies
    // on.
    struct Case {
        const char* name;
        const char* target;
        std::function<void()> plant; // puts something at the temporary's name
        std::function<int()> write;
        const char* held; // what must still be there afterwards
    } cases[] = {
        {"data file named like the export's temporary", "site.csv",
         [] { writeBytes("SITE.TMP", fixture::file("SITE.TMP", 2)); },
         [] {
             std::ostringstream out, err;
             return runExportCsv("SITE.TMP", "site.csv", false, out, err);
         },
         "SITE.TMP"},
        {"input table named like the import's temporary", "FIELD.DAT", [] { writeBytes("FIELD.TMP", table); },
         [] {
             std::ostringstream out, err;
             return runImport({"FIELD.TMP", "FIELD.DAT", "", false, false, false}, out, err);
         },
         "FIELD.TMP"},
        {"FIFO at the temporary", "SITE.DAT", [] { mkfifo("SITE.TMP", 0644); },
         [] { return replaceFileContents("SITE.DAT", "new\r\n"); }, "SITE.TMP"},
        {"link to another file at the settings' temporary", "Default.def",
         [] {
             // If the settings were written through the link, these bytes would change; they are
             // checked after the write.
             writeBytes("victim", "precious\r\n");
             fs::create_symlink("victim", "default.DEF.tmp");
         },
         [] { return writeSettings(Settings{}); }, "default.DEF.tmp"},
    };
    for (const auto& c : cases) {
        // Each case starts from an empty folder, so what an earlier one planted or wrote cannot
        // take part.
        for (const auto& e : fs::directory_iterator("."))
            fs::remove_all(e.path());
        c.plant();
        // Taken after planting, so the planted files belong to what must remain.
        const auto before = folderEntries();
        struct stat heldBefore {};
        // lstat looks at the entry itself. With stat the planted link would be reported as the
        // regular file it points to.
        ASSERT_EQ(lstat(c.held, &heldBefore), 0) << c.name;
        // Only a regular file is read: opening the FIFO for reading would block, as nothing writes
        // to it.
        const std::string heldBytes = S_ISREG(heldBefore.st_mode) ? fileBytes(c.held) : "";
        EXPECT_EQ(c.write(), 0) << c.name;
        struct stat heldAfter {};
        ASSERT_EQ(lstat(c.held, &heldAfter), 0) << c.name << ": removed";
        // The inode shows a file that was swapped for another with the same name and content,
        // which comparing bytes would miss.
        EXPECT_EQ(heldAfter.st_ino, heldBefore.st_ino) << c.name;
        EXPECT_EQ((heldAfter.st_mode & S_IFMT), (heldBefore.st_mode & S_IFMT)) << c.name;
        if (S_ISREG(heldBefore.st_mode)) {
            EXPECT_EQ(fileBytes(c.held), heldBytes) << c.name;
        }
        if (fs::exists("victim")) {
            EXPECT_EQ(fileBytes("victim"), "precious\r\n") << c.name;
        }
        // symlink_status does not follow links. If the planted link had been renamed onto the
        // target, a check that follows links would still find a regular file behind it.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.target))) << c.name;
        // Nothing left behind but the target.
        auto after = folderEntries();
        // The target is the one entry allowed to be new; with it taken out, the two sets must be
        // equal.
        after.erase(c.target);
        EXPECT_EQ(after, before) << c.name;
    }
}

namespace {
// Two copies of the program writing one file: the second runs whole (or is killed in the middle) while the
// first waits between syncing its temporary and renaming it.
std::function<void()> secondWriter;
// The hook receives nothing but a step number, so the second writer and this flag are kept outside
// it. The flag is true while the second writer runs.
bool inSecond = false;
// Step -1 is the point between sync and rename. The second writer runs in the same process and
// passes the same hook, so without inSecond it would start itself again without end.
void pauseFirst(int step) {
    if (step != -1 || inSecond || !secondWriter) return;
    inSecond = true;
    secondWriter();
    inSecond = false;
}
int killAtStep = 0;
void killSecond(int step) {
    // SIGKILL cannot be caught, so the writer gets no chance to tidy up, as in a crash or a power
    // cut.
    if (step == killAtStep) ::kill(::getpid(), SIGKILL);
}
// The second writer in a child killed at its first piece.
void killedSecond(const std::function<int()>& write) {
    // Forked so that the kill hits a copy of the process. The child sets its own hook; the
    // parent's pauseFirst stays in place for the first writer, which is still waiting.
    pid_t pid = fork();
    if (pid == 0) {
        killAtStep = 1;
        setAtomicWriteHook(killSecond);
        // _exit ends the child without the test program's exit handlers and without flushing
        // output buffers copied from the parent.
        _exit(write());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Proves that the kill took place. A write that ran to its end would exit normally and leave
    // nothing to test.
    EXPECT_TRUE(WIFSIGNALED(status));
}
} // namespace

TEST_F(FileSafety, TwoWritersOfOneFileEachMoveOnlyTheirOwnCompleteFile) {
    // `bytes` gives the exact content that version v must leave in the file, so a mixture of two
    // versions matches neither.
    struct Writer {
        const char* name;
        const char* path;
        std::function<int(int)> write; // writes version v
        std::function<std::string(int)> bytes;
    };
    auto settingsOf = [](int v) {
        Settings s;
        s.dataFileName = "V" + std::to_string(v) + ".DAT";
        return s;
    };
    auto screenOf = [](int v) {
        setColor(7, 0);
        clearScreen();
        print("version " + std::to_string(v));
    };
    // Filled for versions 1 and 2 by the loop below; entry 0 is unused. The lambdas of the table
    // refer to this array, so it may be filled after the table is built.
    std::string pictureBytes[3];
    const Writer writers[] = {
        {"data file", "SITE.DAT",
         [](int v) { return replaceFileContents("SITE.DAT", fixture::file("SITE.DAT", 40 * v)); },
         [](int v) { return fixture::file("SITE.DAT", 40 * v); }},
        {"settings", settingsFileName, [&](int v) { return writeSettings(settingsOf(v)); },
         [&](int v) { return fixture::joined(settingsLines(settingsOf(v))); }},
        {"screen picture", "Picture.pic",
         [&](int v) {
             screenOf(v);
             saveScreen("Picture.pic");
             return 0;
         },
         [&](int v) { return pictureBytes[v]; }},
    };
    // The bytes of a picture are not worked out here but recorded: each version is saved once
    // under another name, with no hook set, and read back.
    for (int v = 1; v <= 2; ++v) {
        screenOf(v);
        saveScreen("Probe.pic");
        pictureBytes[v] = fileBytes("Probe.pic");
        fs::remove("Probe.pic");
    }
    for (const auto& w : writers) {
        for (bool killed : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (killed ? ", second killed" : ", second whole"));
            for (const auto& e : fs::directory_iterator("."))
                fs::remove_all(e.path());
            // An old file at the target lets the killed case show that a writer that dies before
            // its rename has changed nothing.
            writeBytes(w.path, "old\r\n");
            std::string seenAfterSecond;
            // Runs inside the first writer's hook, so seenAfterSecond is the target after the
            // second writer has ended and before the first one renames.
            secondWriter = [&] {
                if (killed) {
                    killedSecond([&] { return w.write(2); });
                } else {
                    EXPECT_EQ(w.write(2), 0);
                }
                seenAfterSecond = fileBytes(w.path);
            };
            setAtomicWriteHook(pauseFirst);
            EXPECT_EQ(w.write(1), 0);
            // Both are cleared before the next round: its own writes must not meet this hook, and
            // the lambda refers to variables that end with this pass of the loop.
            setAtomicWriteHook(nullptr);
            secondWriter = nullptr;
            // Killed, the second writer never reached its rename and the old file is still there.
            // Whole, its version 2 stands until the first writer renames version 1 over it.
            EXPECT_EQ(seenAfterSecond, killed ? "old\r\n" : w.bytes(2));
            EXPECT_EQ(fileBytes(w.path), w.bytes(1)) << "the first writer's whole file, renamed last";
            // A killed process cannot remove its temporary, so the folder is checked only when
            // both writers ran to the end.
            if (!killed) {
                EXPECT_EQ(folderEntries(), std::set<std::string>{w.path}) << "no temporary left";
            }
        }
    }
}

// Files compared as files: every name of one file is that file, and only that file.
TEST_F(FileSafety, SameFileByIdentityNotByName) {
    // The two files have the same bytes on purpose: a comparison by content would wrongly take
    // OTHER.DAT for DIGNE.DAT.
    writeBytes("DIGNE.DAT", "data\r\n");
    writeBytes("OTHER.DAT", "data\r\n");
    fs::create_directory("sub");
    // A relative link is resolved from the folder that holds it, hence the ../ although the file
    // lies in the current folder.
    fs::create_symlink("../DIGNE.DAT", "sub/link.dat");
    fs::create_hard_link("DIGNE.DAT", "sub/hard.dat");
    struct Case {
        const char* other;
        bool same;
    } cases[] = {{"DIGNE.DAT", true},        {"./DIGNE.DAT", true},  {"digne.dat", true},
                 {"sub/../DIGNE.DAT", true}, {"sub/link.dat", true}, {"SUB/HARD.DAT", true},
                 {"OTHER.DAT", false},       {"missing.dat", false}, {"sub", false}};
    for (const auto& c : cases)
        EXPECT_EQ(sameFile("DIGNE.DAT", c.other), c.same) << c.other;
    // Identity needs an existing file: even two equal names are not the same file when nothing is
    // there.
    EXPECT_FALSE(sameFile("missing.dat", "missing.dat"));
}

TEST_F(FileSafety, CommandLineNeverWritesOverItsInput) {
    writeBytes("DIGNE.DAT", fixture::file("DIGNE.DAT", 3));
    writeBytes("ok.csv", table);
    // Kept once before the cases; both inputs are compared after each of them, including the one
    // that the case did not name.
    const std::string data = fileBytes("DIGNE.DAT");
    struct Case {
        const char* name;
        std::function<int(std::ostream&, std::ostream&)> run;
    } cases[] = {
        {"export onto the data file",
         [](auto& o, auto& e) { return runExportCsv("DIGNE.DAT", "DIGNE.DAT", true, o, e); }},
        {"export onto it by another name",
         [](auto& o, auto& e) { return runExportCsv("DIGNE.DAT", "./digne.dat", true, o, e); }},
        {"import onto the table",
         [](auto& o, auto& e) {
             return runImport({"ok.csv", "ok.csv", "", false, false, true}, o, e);
         }},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(c.run(out, err), 2) << c.name;
        // rfind with position 0 tests whether the message starts with the program's name.
        EXPECT_EQ(err.str().rfind("kestra: ", 0), 0u) << c.name << ": " << err.str();
        EXPECT_EQ(fileBytes("DIGNE.DAT"), data) << c.name;
        EXPECT_EQ(fileBytes("ok.csv"), table) << c.name;
    }
}

// A failure says what was being done, on which file, and the system's reason, not an internal number.
TEST_F(FileSafety, FailuresAreToldInWords) {
    writeBytes("DIGNE.DAT", fixture::file("DIGNE.DAT", 3));
    writeBytes("ok.csv", table);
    fs::create_directory("folder.dat");
    // `says` is the whole error output, compared exactly, so an extra line or an added error
    // number fails as well.
    struct Case {
        const char* name;
        std::function<int(std::ostream&, std::ostream&)> run;
        const char* says;
    } cases[] = {
        {"device", [](auto& o, auto& e) { return runExportCsv("/dev/zero", "a.csv", false, o, e); },
         "kestra: cannot read /dev/zero: not a regular file\n"},
        {"missing", [](auto& o, auto& e) { return runExportCsv("nonexist", "a.csv", false, o, e); },
         "kestra: cannot read nonexist: No such file or directory\n"},
        {"folder", [](auto& o, auto& e) { return runExportCsv("folder.dat", "a.csv", false, o, e); },
         "kestra: cannot read folder.dat: Is a directory\n"},
        {"full disk",
         [](auto& o, auto& e) {
             // Lives until the lambda returns, so the failing writes are confined to this case and
             // to the export inside it.
             WriteFailure full(ENOSPC);
             return runExportCsv("DIGNE.DAT", "d.csv", false, o, e);
         },
         "kestra: cannot write d.csv: No space left on device\n"},
        {"missing folder",
         [](auto& o, auto& e) {
             return runImport({"ok.csv", "nodir/E.DAT", "", false, false, false}, o, e);
         },
         "kestra: cannot write nodir/E.DAT: No such file or directory\n"},
        {"batch, missing data file",
         [](auto& o, auto& e) {
             BatchOptions b;
             b.file = "nonexist";
             return runBatch(b, o, e);
         },
         "kestra: cannot read data file nonexist: No such file or directory\n"},
    };
    for (const auto& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(c.run(out, err), 2) << c.name;
        EXPECT_EQ(err.str(), c.says) << c.name;
    }
}

// The disk fills in the middle of an entry: the tensor list and the information file still end on their last
// whole line, with no cut-off entry for the next reader.
// Two instances adding to one tensor list at the same time: every entry of both is kept.
TEST_F(FileSafety, TwoInstancesAppendingToTheTensorListKeepEveryEntry) {
    TensorTexts t;
    t[1] = "10/020", t[2] = "30/120", t[3] = "58/270";
    // The list exists before the fork, so both writers add to a file that is already there.
    ASSERT_EQ(appendTensorEntry("", "SITE.DAT", "Dieder method", 6, 6, t, 48, 11.3f, "first"), 0);
    const int perWriter = 40;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = fork();
        if (writers[w] == 0) {
            // The number of failed appends becomes the exit status. It is at most 40, so it fits
            // in the 8 bits that a status keeps.
            int failed = 0;
            for (int i = 0; i < perWriter; ++i)
                failed += appendTensorEntry("", "SITE.DAT", "Dieder method", 6, 6, t, 48, 11.3f,
                                            "w" + std::to_string(w) + "-" + std::to_string(i)) != 0;
            _exit(failed);
        }
    }
    for (pid_t pid : writers) {
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    const std::string bytes = fileBytes("SITE.kes");
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < perWriter; ++i)
            EXPECT_NE(bytes.find("w" + std::to_string(w) + "-" + std::to_string(i) + "\r\n"),
                      std::string::npos)
                << w << " " << i;
}

TEST_F(FileSafety, FullDiskLeavesNoCutOffEntry) {
    struct Case {
        const char* name;
        const char* path;
        std::function<int()> append;
    } cases[] = {
        {"tensor list", "SITE.kes",
         [] {
             TensorTexts t;
             t[1] = "10/020";
             t[2] = "30/120";
             t[3] = "58/270";
             return appendTensorEntry("", "SITE.DAT", "Dieder method", 66, 66, t, 48, 11.3f, "cut");
         }},
        {"information file", "SITE.INF",
         [] {
             return appendLines("SITE.INF", {std::string(70, '*'), "Dieder method  n= 66  <48/113 42"});
         }},
    };
    // The old content ends on a whole line, and it must come through the failed append byte for
    // byte.
    const std::string oldBytes = "SITE.DAT          Date of creation :01-02-2024\r\n"
                                 "Dieder method  n= 66  <10/020 30/120 58/270 .5   0   > 48.1 ±11.3 66\r\n";
    for (const auto& c : cases) {
        writeBytes(c.path, oldBytes);
        // A file size limit holds for the whole process and could not be raised again once the
        // hard limit is lowered, so a child takes it on.
        pid_t pid = fork();
        if (pid == 0) {
            // Room for a few more bytes only: the write stops inside the new entry.
            std::signal(SIGXFSZ, SIG_IGN);
            // The limit is on the length of a file: the old bytes fit, with 20 more. The new entry
            // is longer, and with SIGXFSZ ignored the write returns an error instead of ending the
            // process.
            rlimit rl{oldBytes.size() + 20, oldBytes.size() + 20};
            setrlimit(RLIMIT_FSIZE, &rl);
            _exit(c.append());
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << c.name;
        // The append's own result, passed on as the child's exit status.
        EXPECT_EQ(WEXITSTATUS(status), errDiskFull) << c.name;
        EXPECT_EQ(fileBytes(c.path), oldBytes) << c.name;
        EXPECT_EQ(folderEntries(), std::set<std::string>{c.path}) << c.name;
        // The next case expects its own file to be alone in the folder.
        fs::remove(c.path);
    }
}
