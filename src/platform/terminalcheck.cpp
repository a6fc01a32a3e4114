/*
 * Checks in turn that standard input and output are a terminal, that TERM is set and that its
 * terminfo entry can place the cursor; the first check that fails gives the reason.
 */
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "platform/terminal.h"

bool terminalUsable(std::string& reason) {
    if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) {
        reason = "kestra: needs a terminal (standard input and output must be a terminal)";
        return false;
    }
    const char* term = std::getenv("TERM");
    int err = 0;
    bool addressable = false;
    // Because err is passed, setupterm returns an error for an unknown type instead of printing a
    // message and exiting.
    if (term && *term && std::strcmp(term, "dumb") != 0 && setupterm(term, STDOUT_FILENO, &err) == OK) {
        const char* cup = tigetstr(const_cast<char*>("cup"));
        // tigetstr gives null for an absent capability and -1 for a name that is no string
        // capability.
        addressable = cup != nullptr && cup != reinterpret_cast<const char*>(-1);
        del_curterm(cur_term);
    }
    if (!term || !*term) {
        reason = "kestra: TERM is not set; set it to the terminal's type";
        return false;
    }
    if (!addressable) {
        reason = std::string("kestra: the terminal \"") + term +
                 "\" cannot place the cursor; set TERM to the terminal's type";
        return false;
    }
    return true;
}
