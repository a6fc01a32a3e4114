// The real program where it cannot or should not draw: no terminal, a terminal that cannot place the cursor,
// a terminal too small; and Ctrl+C as a key.
#include "support/fixtures.h"
#include "support/tmux.h"

#include <csignal>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <thread>

class TerminalEndToEnd : public InTempDir {};

TEST_F(TerminalEndToEnd, WithoutAUsableTerminalItRefusesToStart) {
    struct Case {
        const char* name;
        std::string command;
        const char* says; // what the line names
    } cases[] = {
        {"stdin not a terminal", std::string(KESTRA_BINARY) + " </dev/null", "needs a terminal"},
        {"stdout not a terminal", std::string(KESTRA_BINARY) + " >out", "needs a terminal"},
        {"dumb terminal", std::string("env TERM=dumb ") + KESTRA_BINARY, "\"dumb\" cannot place the cursor"},
        {"no terminal type", std::string("env -u TERM ") + KESTRA_BINARY, "TERM is not set"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove("err");
        TmuxSession tmux(dir.string(), "timeout 5 " + c.command + " 2>err; echo rc=$?:DONE$((40+2))");
        // The marker is computed by the shell, so it shows only once the program has ended.
        ASSERT_TRUE(tmux.waitFor(":DONE42", 8000)) << c.name << tmux.screen();
        EXPECT_NE(tmux.screen().find("rc=2:DONE42"), std::string::npos) << c.name << tmux.screen();
        std::string err = fileBytes("err");
        EXPECT_EQ(err.rfind("kestra: ", 0), 0u) << c.name << ": " << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << c.name << ": " << err;
        EXPECT_NE(err.find(c.says), std::string::npos) << c.name << ": " << err;
        EXPECT_FALSE(std::filesystem::exists("Default.def")) << c.name;
    }
}

TEST_F(TerminalEndToEnd, KeysTypedWhileTheScreenDoesNotFitAreDropped) {
    TmuxSession tmux(dir.string(), KESTRA_BINARY, 70, 20);
    ASSERT_TRUE(tmux.waitFor("Please enlarge the terminal to 80 x 25")) << tmux.screen();
    tmux.keys("Space");
    tmux.keys("Down");
    tmux.keys("Enter");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    tmux.resize(100, 31);
    ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The title the user has not yet seen is still there, waiting for its key.
    EXPECT_NE(tmux.screen().find("Hit a key to continue"), std::string::npos) << tmux.screen();
    EXPECT_EQ(tmux.screen().find("Set default values"), std::string::npos) << tmux.screen();
    tmux.keys("Space");
    ASSERT_TRUE(tmux.waitFor("Set default values")) << tmux.screen();
    tmux.signalProgram("TERM");
}

TEST_F(TerminalEndToEnd, CtrlCIsAKeyThatAsksBeforeEnding) {
    TmuxSession tmux(dir.string(), KESTRA_BINARY);
    ASSERT_TRUE(tmux.waitFor("Hit a key to continue")) << tmux.screen();
    tmux.keys("C-c");
    ASSERT_TRUE(tmux.waitFor("Set default values")) << tmux.screen();
    tmux.keys("C-c"); // leaves the dialog as Esc does
    ASSERT_TRUE(tmux.waitFor("Main Menu")) << tmux.screen();
    tmux.keys("C-c");
    ASSERT_TRUE(tmux.waitFor("Exit KESTRA")) << tmux.screen();
    tmux.keys("C-c"); // Esc in the exit dialog leaves, keeping the pictures
    ASSERT_TRUE(tmux.waitFor("$ ")) << tmux.screen();
    EXPECT_TRUE(std::filesystem::exists("Default.def"));
    EXPECT_TRUE(std::filesystem::exists("Picture.pic"));
}

// A terminal that disappears without a hangup reaching the program (it is not the terminal's foreground job):
// the program ends instead of asking the dead terminal for keys for ever at full speed.
TEST_F(TerminalEndToEnd, ATerminalThatGoesAwayEndsTheProgram) {
    int master = -1, slave = -1;
    ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
    struct winsize size {
        25, 80, 0, 0
    };
    ioctl(master, TIOCSWINSZ, &size);
    pid_t child = fork();
    if (child == 0) {
        dup2(slave, 0), dup2(slave, 1), dup2(slave, 2);
        close(master), close(slave);
        setenv("TERM", "xterm-256color", 1);
        execl(KESTRA_BINARY, "kestra", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(slave);
    // Read what it draws until the title is up, then close the terminal.
    std::string shown;
    char buffer[4096];
    for (int i = 0; i < 50 && shown.find("Hit a key") == std::string::npos; ++i) {
        pollfd p{master, POLLIN, 0};
        if (poll(&p, 1, 100) == 1) {
            ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0) shown.append(buffer, static_cast<size_t>(n));
        }
    }
    EXPECT_NE(shown.find("Hit a key"), std::string::npos);
    close(master);
    bool ended = false;
    for (int i = 0; i < 50 && !ended; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ended = waitpid(child, nullptr, WNOHANG) == child;
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    EXPECT_TRUE(ended);
}
