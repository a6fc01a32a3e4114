#pragma once
// Runs a check in a child process whose address space may grow only by a given number of bytes beyond what
// it holds at the start, as a machine short of memory would let it. The child's end tells: the check's
// answer, or a crash or abort (a lack of memory the code did not survive).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <string>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace memorylimit {

// An address-space limit means nothing to a build whose sanitizer reserves terabytes of shadow memory.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool available = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool available = false;
#else
constexpr bool available = true;
#endif
#else
constexpr bool available = true;
#endif

inline size_t addressSpaceBytes() {
    std::ifstream statm("/proc/self/statm");
    size_t pages = 0;
    statm >> pages;
    return pages * static_cast<size_t>(sysconf(_SC_PAGESIZE));
}

// "passed", "failed" (the check said no), or how the child ended otherwise.
inline std::string runLimited(size_t extraBytes, const std::function<bool()>& check) {
    pid_t pid = fork();
    if (pid == 0) {
        alarm(20); // a hang ends the child
        size_t limit = addressSpaceBytes() + extraBytes;
        rlimit rl{limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0) _exit(3);
        bool ok = check();
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        int code = WEXITSTATUS(status);
        return code == 0 ? "passed" : code == 1 ? "failed" : "exit " + std::to_string(code);
    }
    return WIFSIGNALED(status) ? "signal " + std::to_string(WTERMSIG(status)) : "ended oddly";
}

} // namespace memorylimit
