#pragma once
// The program run from a script as a user would: the real binary with fixed arguments (the tests' own texts,
// no outside input) in the current folder, its standard output, standard error and exit status.
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

#include "support/fixtures.h"

struct Outcome {
    int status = -1;
    std::string out, err;
};

inline Outcome run(const std::string& arguments) {
    Outcome r;
    std::string command = std::string("'") + KESTRA_BINARY + "' " + arguments + " 2>stderr.txt";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buffer;
    size_t got;
    while ((got = fread(buffer.data(), 1, buffer.size(), p)) > 0)
        r.out.append(buffer.data(), got);
    int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = fileBytes("stderr.txt");
    std::filesystem::remove("stderr.txt");
    return r;
}
