// Random keys through the real program: from the title screen into every screen the keys reach, restarted
// after each exit, until the key budget is spent. The program must not crash, hang or show a NaN, and the
// data files must stay whole. The run happens in a child process locked into a scratch folder (chroot), so
// that random file dialogs cannot write anywhere else, and a watchdog in the parent kills a child whose key
// count stops growing.
//
// KESTRA_SOAK_KEYS sets the budget (default a few thousand), KESTRA_SOAK_SEED replays a run (the seed is
// printed on every run), KESTRA_SOAK_HANG_SECONDS is the watchdog's patience, KESTRA_SOAK_TRACE=n shows the
// top rows every n keys.
#include "support/fixtures.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>
#include <random>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "data/datafile.h"
#include "data/datalines.h"
#include "geometry/common.h"
#include "hardening/screencheck.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "shell/startup.h"

namespace fs = std::filesystem;

namespace {

// What the child tells the parent, in memory both share.
struct SoakReport {
    std::atomic<long> consumed{0};
    std::atomic<long> programRuns{0};
    char message[512];
    char lastKeys[32][8];        // ring of the latest keys, by consumed % 32
    char screen[25][4 * 80 + 1]; // UTF-8 rows
    // Data saved under another file's name, which the user confirmed with Replace: that file now holds the
    // data shown, as many lines as the save announced.
    struct Replaced {
        char name[64];
        long lines;
    } replaced[16];
    std::atomic<int> replacedCount{0};
};

// The keys a user could press, in groups drawn by weight and then evenly within the group. Enter and menu
// letters come often and Esc rarely, so the walk gets deep into the screens.
struct KeyGroup {
    int weight;
    std::vector<std::string> keys;
};
std::vector<KeyGroup> keyGroups() {
    auto chars = [](const std::string& s) {
        std::vector<std::string> v;
        for (char c : s)
            v.push_back(std::string(1, c));
        return v;
    };
    auto codes = [](std::initializer_list<int> list) {
        std::vector<std::string> v;
        for (int c : list)
            v.push_back(keyText(c));
        return v;
    };
    return {
        {16, {keyText(keyEnter)}},
        {18, chars("CXEYNRIKSABDFPLHJMOQTUVWGZ")},
        {6, chars("bcdefghijklmopqrstuvwxyz")},
        {8, chars("0123456789")},
        {3, chars(" ./-,")},
        {6, {keyText(keyEsc)}},
        {3, {keyText(keyTab)}},
        {10, codes({keyF1, keyF2, keyF3, keyF4, keyF5, keyF6, keyF7, keyF8, keyF9, keyF10})},
        {12, codes({keyUp, keyDown, keyLeft, keyRight})},
        {5, codes({keyPgUp, keyPgDn, keyHome, keyEnd})},
        {5, codes({keyInsert, keyDelete, keyBackspace})},
        {1, codes({keyAltM})},
        // Keys the program does not know: control bytes, a high CP437 byte, F11, Alt+X, an odd scan code.
        {4, {"\x01", "\x7f", "\x82", "\x1a", extendedKey(133), extendedKey(45), extendedKey(0x99), "~"}},
    };
}

std::string keyName(const std::string& k) {
    static const std::pair<int, const char*> names[] = {
        {keyEnter, "{Enter}"}, {keyEsc, "{Esc}"},     {keyTab, "{Tab}"},    {keyBackspace, "{Bksp}"},
        {keyF1, "{F1}"},       {keyF2, "{F2}"},       {keyF3, "{F3}"},      {keyF4, "{F4}"},
        {keyF5, "{F5}"},       {keyF6, "{F6}"},       {keyF7, "{F7}"},      {keyF8, "{F8}"},
        {keyF9, "{F9}"},       {keyF10, "{F10}"},     {keyUp, "{Up}"},      {keyDown, "{Down}"},
        {keyLeft, "{Left}"},   {keyRight, "{Right}"}, {keyHome, "{Home}"},  {keyEnd, "{End}"},
        {keyPgUp, "{PgUp}"},   {keyPgDn, "{PgDn}"},   {keyInsert, "{Ins}"}, {keyDelete, "{Del}"},
        {keyAltM, "{AltM}"}};
    int n = keyNumber(k);
    for (auto& [code, name] : names)
        if (code == n) return name;
    if (n >= 32 && n < 127) return k == "{" ? "{{" : k;
    char buf[8];
    std::snprintf(buf, sizeof buf, "<%d>", n);
    return buf;
}

// The headless backend with keys drawn on demand and counted.
struct SoakBackend : HeadlessBackend {
    std::mt19937_64 rng;
    std::vector<KeyGroup> groups = keyGroups();
    int totalWeight = 0;
    long budget;
    long delivered = 0;
    SoakReport* report;
    long traceEvery =
        0; // KESTRA_SOAK_TRACE: print the top rows every so many keys, to see where the walk goes

    SoakBackend(uint64_t seed, long keyBudget, SoakReport* r) : rng(seed), budget(keyBudget), report(r) {
        for (auto& g : groups)
            totalWeight += g.weight;
    }

    std::string drawKey() {
        int pick = static_cast<int>(rng() % static_cast<uint64_t>(totalWeight));
        for (auto& g : groups) {
            if (pick < g.weight) return g.keys[rng() % g.keys.size()];
            pick -= g.weight;
        }
        return keyText(keyEnter);
    }

    std::string shownName;   // the data-file screen's file name as the last check saw it
    std::string lastSaveRow; // the bottom row of the last save noted

    // A save under a name other than the file shown ("F4", a new name, "File already exists", Replace)
    // replaces that file with the data shown, by the user's choice: noted with the count it announced.
    void noteSaveAs() {
        const std::string top = rowUtf8(2), bottom = rowUtf8(25);
        const size_t at = bottom.find(" saved (");
        if (at != std::string::npos && bottom != lastSaveRow &&
            bottom.find(" data lines)") != std::string::npos) {
            lastSaveRow = bottom;
            const std::string name = trim(bottom.substr(0, at));
            const long lines = std::strtol(bottom.c_str() + at + 8, nullptr, 10);
            const int k = report->replacedCount.load();
            if (upperCase(name) != upperCase(shownName) && k < 16) {
                std::snprintf(report->replaced[k].name, sizeof report->replaced[k].name, "%s", name.c_str());
                report->replaced[k].lines = lines;
                report->replacedCount.store(k + 1);
            }
        }
        if (at == std::string::npos) lastSaveRow.clear();
        const size_t file = top.find("File: ");
        if (top.rfind("║ File: ", 0) == 0 && top.find("Area:") != std::string::npos)
            shownName = trim(top.substr(file + 6, top.find("Area:") - file - 6));
    }

    // Checked before every new key, i.e. on the screen the last key left.
    void checkScreen() {
        noteSaveAs();
        copyScreen();
        bool fileDialog = fileDialogOnScreen();
        for (int r = 1; r <= 25; ++r) {
            std::string t = rowText(r);
            if (showsNonNumber(t, fileDialog)) {
                std::snprintf(report->message, sizeof report->message,
                              "a NaN or infinity on row %d after key %ld: %s", r, delivered,
                              rowUtf8(r).c_str());
                _exit(3);
            }
        }
    }

    void copyScreen() {
        for (int r = 1; r <= 25; ++r)
            std::snprintf(report->screen[r - 1], sizeof report->screen[0], "%s", rowUtf8(r).c_str());
    }

    std::string pollKey(int waitMs) override {
        if (keys.empty() && delivered < budget) {
            // A computing loop that polls for a stop key mostly finds none, so computations run too.
            if (waitMs == 0 && rng() % 64 != 0) return "";
            checkScreen();
            keys.push_back(drawKey());
            if (traceEvery > 0 && delivered % traceEvery == 0)
                std::fprintf(stderr, "key %ld %s\n  |%s|\n  |%s|\n", delivered, keyName(keys.back()).c_str(),
                             rowUtf8(1).c_str(), rowUtf8(2).c_str());
        }
        std::string k = HeadlessBackend::pollKey(waitMs);
        if (!k.empty()) {
            std::snprintf(report->lastKeys[delivered % 32], 8, "%s", keyName(k).c_str());
            ++delivered;
            report->consumed.store(delivered);
        }
        return k;
    }
    bool exhausted() const override { return keys.empty() && delivered >= budget; }
};

void writeProcFile(const char* path, const std::string& text) {
    if (FILE* f = std::fopen(path, "w")) {
        std::fputs(text.c_str(), f);
        std::fclose(f);
    }
}

// Locks the process into folder: chroot as root, else inside a user namespace of its own (same user inside).
bool enterJail(const char* folder) {
    if (chroot(folder) == 0) return chdir("/") == 0;
    uid_t uid = getuid();
    gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER) != 0) return false;
    writeProcFile("/proc/self/setgroups", "deny");
    writeProcFile("/proc/self/uid_map", std::to_string(uid) + " " + std::to_string(uid) + " 1");
    writeProcFile("/proc/self/gid_map", std::to_string(gid) + " " + std::to_string(gid) + " 1");
    return chroot(folder) == 0 && chdir("/") == 0;
}

long envNumber(const char* name, long fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtol(v, nullptr, 10) : fallback;
}

// Varied small data files for when the installation has no samples: every type, sense and code, two pages.
std::string generatedDataFile(const std::string& name, int n, uint64_t seed) {
    std::mt19937 rng(static_cast<unsigned>(seed));
    std::vector<std::string> lines = fixture::header(name);
    const char* codes[] = {"NX", "ND", "NS", "IX", "ID", "IS", "FA",
                           "TJ", "CJ", "SA", "DJ", "SJ", "MJ", "XX"};
    for (int i = 1; i <= n; ++i) {
        fixture::Line l;
        l.number = i;
        l.type = "012345"[rng() % 6];
        char buf[16];
        std::snprintf(buf, sizeof buf, "%02u/%03u", unsigned(rng() % 91), unsigned(rng() % 361));
        l.ori1 = l.ori1c = buf;
        std::snprintf(buf, sizeof buf, "%02u/%03u", unsigned(rng() % 91), unsigned(rng() % 361));
        l.ori2 = l.ori2c = buf;
        l.code = codes[rng() % 14];
        l.certainty = "CPSX"[rng() % 4];
        l.weight = "0123"[rng() % 4];
        l.activation = "012"[rng() % 3];
        l.currentIndex = "0012X"[rng() % 5];
        lines.push_back(fixture::text(l));
    }
    return fixture::joined(lines);
}

void copyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::skip_existing, ec);
}

struct DataFileFacts {
    std::string bytes;
    int dataLines;
};

class Soak : public InTempDir {
  protected:
    fs::path jail;
    std::map<std::string, DataFileFacts> originals; // name in /data -> its bytes

    // The program's start directory with the installation files, and /data with the sample data.
    void layOut(uint64_t seed) {
        jail = dir / "jail";
        fs::create_directories(jail / "data");
        fs::create_directories(jail / "tmp");
        fs::path share = fs::path(KESTRA_SOURCE_DIR) / "share" / "kestra";
        std::error_code ec;
        for (auto& e : fs::directory_iterator(share, ec))
            if (e.path().filename() != "samples") copyTree(e.path(), jail / e.path().filename());
        if (!fs::exists(jail / "Help") || fs::is_empty(jail / "Help", ec))
            copyTree(fs::path(KESTRA_SOURCE_DIR) / "tools" / "help-src", jail / "Help");
        for (auto& e : fs::directory_iterator(share / "samples", ec))
            if (e.is_regular_file()) fs::copy_file(e.path(), jail / "data" / e.path().filename(), ec);
        if (fs::is_empty(jail / "data", ec)) {
            writeBytes((jail / "data" / "SITE.DAT").string(), generatedDataFile("SITE.DAT", 70, seed));
            writeBytes((jail / "data" / "small.dat").string(), generatedDataFile("SMALL.DAT", 6, seed + 1));
        }
        std::string first;
        for (auto& e : fs::directory_iterator(jail / "data", ec)) {
            DataFile f;
            if (readDataFile(e.path().string(), f) != 0 || f.lines.empty()) continue;
            originals[e.path().filename().string()] = {fileBytes(e.path().string()), f.dataLineCount()};
            if (first.empty() || e.path().filename().string() < first) first = e.path().filename().string();
        }
        ASSERT_FALSE(originals.empty()) << "no data files to soak";
        // Settings that open the first sample, so Enter leads straight to data.
        Settings s;
        s.dataDirectory = "/data/";
        s.dataFileName = first;
        fs::current_path(jail);
        ASSERT_EQ(writeSettings(s), 0);
        fs::current_path(dir);
    }

    // Every sample is the same bytes or a whole data file with all its data lines; no temporary file is left.
    void checkDataFiles(const SoakReport& report) {
        for (auto& [name, facts] : originals) {
            fs::path p = jail / "data" / name;
            std::string now = fileBytes(p.string());
            if (now == facts.bytes) continue;
            long lines = facts.dataLines;
            for (int k = 0; k < report.replacedCount.load(); ++k)
                if (upperCase(report.replaced[k].name) == upperCase(name)) lines = report.replaced[k].lines;
            DataFile f;
            ASSERT_EQ(readDataFile(p.string(), f), 0) << name << " is no longer a data file";
            ASSERT_FALSE(f.lines.empty()) << name << " was emptied";
            EXPECT_TRUE(isDataFileLine(f.lines[0])) << name;
            EXPECT_EQ(f.dataLineCount(), lines) << name << " lost or gained data lines";
        }
        std::error_code ec;
        for (auto& e : fs::recursive_directory_iterator(jail, ec)) {
            std::string n = upperCase(e.path().filename().string());
            if (n.size() > 4 && n.substr(n.size() - 4) == ".TMP")
                ADD_FAILURE() << "temporary file left behind: " << e.path();
        }
        std::string settings = fileBytes((jail / "Default.def").string());
        if (!settings.empty()) {
            EXPECT_EQ(splitLines(settings).size(), 10u) << "settings file not whole";
        }
    }
};

TEST(SoakScreenCheck, FindsNaNAndInfinityButNotWords) {
    struct Case {
        const char* row;
        bool fileDialog;
        bool flagged;
    } cases[] = {
        {" R = nan ", false, true},      {"S1 -nan/inf", false, true},  {"value: NaN", false, true},
        {"25/-inf", false, true},        {"information", false, false}, {"File: site.inf", false, false},
        {"Finance nanny", false, false}, {" INF NAN", false, false},    {"| -inf   |", true, false},
        {"| nan    |", true, true},
    };
    for (auto& c : cases)
        EXPECT_EQ(showsNonNumber(c.row, c.fileDialog), c.flagged) << c.row;
}

TEST_F(Soak, RandomKeysNeverCrashHangOrDamageData) {
    uint64_t seed = static_cast<uint64_t>(envNumber("KESTRA_SOAK_SEED", 0));
    // CI must judge the same keys every time; elsewhere each run tries new ones.
    if (seed == 0 && std::getenv("CI")) seed = 20261222;
    if (seed == 0) seed = (static_cast<uint64_t>(std::random_device{}()) << 20) ^ std::random_device{}();
    long budget = envNumber("KESTRA_SOAK_KEYS", 5000);
    long hangSeconds = envNumber("KESTRA_SOAK_HANG_SECONDS", 30);
    std::printf("soak seed %llu, %ld keys (replay: KESTRA_SOAK_SEED=%llu)\n",
                static_cast<unsigned long long>(seed), budget, static_cast<unsigned long long>(seed));
    std::fflush(stdout);
    RecordProperty("seed", std::to_string(seed));
    layOut(seed);
    if (HasFatalFailure()) return;

    void* mem = mmap(nullptr, sizeof(SoakReport), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mem, MAP_FAILED);
    auto* report = new (mem) SoakReport{};

    auto started = std::chrono::steady_clock::now();
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!enterJail(jail.c_str())) _exit(90);
        SoakBackend backend(seed, budget, report);
        backend.traceEvery = envNumber("KESTRA_SOAK_TRACE", 0);
        setConsoleBackend(&backend);
        try {
            while (backend.delivered < budget) {
                programState() = ProgramState{};
                runProgram();
                report->programRuns.fetch_add(1);
            }
        } catch (const KeysExhausted&) {
        } catch (const std::exception& e) {
            std::snprintf(report->message, sizeof report->message, "exception after key %ld: %s",
                          backend.delivered, e.what());
            backend.copyScreen();
            _exit(4);
        } catch (...) {
            std::snprintf(report->message, sizeof report->message, "unknown exception after key %ld",
                          backend.delivered);
            backend.copyScreen();
            _exit(4);
        }
        backend.checkScreen();
        _exit(0);
    }

    // The watchdog: the count of keys taken must keep growing.
    long lastCount = -1;
    auto lastChange = std::chrono::steady_clock::now();
    int status = 0;
    bool hung = false;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        long now = report->consumed.load();
        if (now != lastCount) {
            lastCount = now;
            lastChange = std::chrono::steady_clock::now();
        } else if (std::chrono::steady_clock::now() - lastChange > std::chrono::seconds(hangSeconds)) {
            hung = true;
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    long consumed = report->consumed.load();
    std::printf("soak: %ld keys in %.1f s, %ld program runs ended by the exit dialog\n", consumed, seconds,
                report->programRuns.load());

    if (WIFEXITED(status) && WEXITSTATUS(status) == 90) {
        munmap(mem, sizeof(SoakReport));
        GTEST_SKIP()
            << "no chroot here (neither root nor user namespaces); random file dialogs would roam the disk";
    }
    auto history = [&] {
        std::string s = "seed " + std::to_string(seed) + ", last keys:";
        for (long i = std::max(0L, consumed - 32); i < consumed; ++i)
            s += " " + std::string(report->lastKeys[i % 32]);
        s += "\nscreen:\n";
        for (auto& r : report->screen)
            if (r[0]) s += std::string(r) + "\n";
        return s;
    };
    EXPECT_FALSE(hung) << "no key taken for " << hangSeconds << " s after key " << consumed << "; "
                       << history();
    if (!hung) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << (WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                    : "exit " + std::to_string(WEXITSTATUS(status)))
            << ": " << report->message << "\n"
            << history();
        EXPECT_EQ(consumed, budget) << "the run ended before its keys were spent; " << history();
    }
    checkDataFiles(*report);
    munmap(mem, sizeof(SoakReport));
}

} // namespace
