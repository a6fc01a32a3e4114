#pragma once
// Test helpers: a fresh temporary working folder per test, headless keys, file bytes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/headless.h"
#include "platform/settings.h"

// Runs each test in its own empty folder (the program's start directory) with a headless console and fresh
// shared state; the folder is removed afterwards.
class InTempDir : public testing::Test {
  protected:
    std::filesystem::path dir;
    std::filesystem::path oldDir;
    void SetUp() override {
        oldDir = std::filesystem::current_path();
        char tmpl[] = "/tmp/kestra-test-XXXXXX";
        dir = mkdtemp(tmpl);
        std::filesystem::current_path(dir);
        programState() = ProgramState{};
        setInjectedWriteError(0);
        setAtomicWriteHook(nullptr);
        useHeadless();
        // a test that ended inside a picture (its keys ran out) would leave the next one in graphics mode
        if (graphicsActive()) leaveGraphics();
        setColor(7, 0);
        resetScrollWindow();
        clearScreen();
    }
    void TearDown() override {
        std::filesystem::current_path(oldDir);
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
};

// Every file write fails with err while this lives (ENOSPC: a full disk).
struct WriteFailure {
    explicit WriteFailure(int err) { setInjectedWriteError(err); }
    ~WriteFailure() { setInjectedWriteError(0); }
    WriteFailure(const WriteFailure&) = delete;
    WriteFailure& operator=(const WriteFailure&) = delete;
};

inline std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}
// Runs fn in a child process with the rights of the unprivileged user "nobody", so permission checks bind
// even when the tests run as root; returns fn's result (or -1 when the child could not run it). The test
// folder is opened to that user first.
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
inline int runUnprivileged(const std::function<int()>& fn) {
    chmod(".", 0755);
    pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(255);
        _exit(fn() & 0xff);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

// The text of a screen row as UTF-8, for readable assertions.
inline std::string row(int r) {
    return rowUtf8(r);
}
// Columns c1..c2 of a row as UTF-8.
inline std::string rowSpan(int r, int c1, int c2) {
    return rowUtf8(r).empty() ? "" : utf8FromCp437(rowText(r).substr(c1 - 1, c2 - c1 + 1));
}
