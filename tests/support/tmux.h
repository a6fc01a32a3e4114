#pragma once
// Drives the real program in a tmux pane the way a user would: keys in with send-keys, screen out with
// capture-pane. Each session gets its own tmux server socket, so tests can run in parallel.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

class TmuxSession {
  public:
    // Starts `command` in a shell in folder `dir`, in a pane of the given size.
    TmuxSession(const std::string& dir, const std::string& command, int width = 100, int height = 30) {
        socket_ = "kestra-e2e-" + std::to_string(getpid()) + "-" + std::to_string(counter()++);
        run("new-session -d -s main -x " + std::to_string(width) + " -y " + std::to_string(height) + " -c '" +
            dir + "' 'bash --norc --noprofile'");
        run("set-option -t main remain-on-exit on");
        // A plain prompt makes the shell recognisable after the program ends.
        type("export PS1='$ ' TERM=xterm-256color; clear; echo READY$((2+3))", true);
        waitFor("READY5", 5000);
        type(command, true);
    }
    ~TmuxSession() { run("kill-server"); }

    void resize(int width, int height) {
        run("resize-window -t main -x " + std::to_string(width) + " -y " + std::to_string(height));
    }
    // Literal text; with enter, the Enter key after it.
    void type(const std::string& text, bool enter = false) {
        run("send-keys -t main -l " + quote(text));
        if (enter) keys("Enter");
    }
    // tmux key names: Enter Escape F1 Up Down C-c ...
    void keys(const std::string& names) { run("send-keys -t main " + names); }
    std::string screen() { return capture("capture-pane -p -t main"); }
    // Waits until the pane shows text; returns false after timeoutMs.
    bool waitFor(const std::string& text, int timeoutMs = 5000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (screen().find(text) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // From the title screen of a program with a settings file to the data-file screen showing base + ".DAT",
    // typed into the load dialog the way a user does; false as soon as a step does not show.
    bool openDataFile(const std::string& base) {
        if (!waitFor("Hit a key to continue")) return false;
        keys("Space");
        if (!waitFor("Main Menu")) return false;
        keys("Enter");
        if (!waitFor("Load DATA file")) return false;
        type(base);
        keys("Down");
        type(".DAT");
        keys("Enter");
        return waitFor("File: " + base + ".DAT");
    }
    // Sends a signal to the program running in the pane (the child of the pane's shell).
    void signalProgram(const std::string& sig) {
        std::string shellPid = capture("display-message -p -t main '#{pane_pid}'");
        while (!shellPid.empty() && (shellPid.back() == '\n' || shellPid.back() == '\r'))
            shellPid.pop_back();
        std::string cmd = "pkill -" + sig + " -P " + shellPid + " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        (void)rc;
    }
    // The terminal modes of the pane's shell, as stty reports them.
    std::string sttyOfPane() {
        // The marker is computed by the shell, so it shows only once the shell runs the line.
        type("stty -a | tr ' ' '\\n' | grep -E '^-?(echo|icanon)$' | tr '\\n' ' '; echo :MODES$((6*7))",
             true);
        if (!waitFor(":MODES42", 5000)) return "(no shell) " + screen();
        return screen();
    }

  private:
    std::string socket_;
    static int& counter() {
        static int n = 0;
        return n;
    }
    static std::string quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) {
            if (c == '\'')
                q += "'\\''";
            else
                q += c;
        }
        return q + "'";
    }
    void run(const std::string& args) {
        std::string cmd = "tmux -L " + socket_ + " " + args + " >/dev/null 2>&1";
        int rc = std::system(cmd.c_str());
        (void)rc;
    }
    std::string capture(const std::string& args) {
        std::string cmd = "tmux -L " + socket_ + " " + args + " 2>/dev/null";
        std::string out;
        if (FILE* p = popen(cmd.c_str(), "r")) {
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, p)) > 0)
                out.append(buf, n);
            pclose(p);
        }
        return out;
    }
};
