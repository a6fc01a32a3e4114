#include "ui/help.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "geometry/common.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keys.h"
#include "platform/settings.h"
#include "ui/errordialog.h"
#include "ui/menubox.h"

namespace {
constexpr int helpLineWidth = 71;

// Tabs to blanks (stops every 8 columns), other control bytes to blanks, so any file shows as plain columns.
std::string cleanLine(const std::string& line) {
    std::string out;
    for (unsigned char c : line) {
        if (c == '\t') {
            do
                out += ' ';
            while (out.size() % 8 != 0);
        } else {
            out += (c < 32) ? ' ' : static_cast<char>(c);
        }
    }
    return out;
}

bool isExit(const std::string& choice) {
    return upperCase(choice) == "EXIT";
}

struct HelpLevel {
    std::string fileName;
    int maxLines;
    int highlightRow = 0, scrollOffset = 0;
};

// Shows one level; false when its file is missing. The level keeps its position for the next showing.
bool showLevel(HelpLevel& level, MenuBoxResult& chosen) {
    HelpPage page;
    if (!loadHelpPage(level.fileName, level.maxLines, page)) return false;
    chosen = menuBox({.colours = {1, 15},
                      .place = {1, 1, 20, 73},
                      .lines = page.lines,
                      .itemCount = page.itemCount,
                      .mode = menuModeKeys,
                      .highlightRow = level.highlightRow,
                      .scrollOffset = level.scrollOffset});
    level.highlightRow = chosen.highlightRow;
    level.scrollOffset = chosen.scrollOffset;
    return true;
}

// A topic names a file in the help folder only; anything that could leave it is no topic.
bool usableTopic(const std::string& topic) {
    return !topic.empty() && topic.find('/') == std::string::npos && topic.find('\0') == std::string::npos;
}
// The levels a topic may open below the first.
constexpr int helpDepth = 4;

// Shows a level and, until it is left, opens each topic chosen in it one level deeper; the deepest level
// opens no further topic.
void browseLevel(const std::string& fileName, int maxLines, int depth) {
    HelpLevel level{fileName, maxLines};
    MenuBoxResult chosen;
    if (!showLevel(level, chosen) || depth == helpDepth) return;
    while (!chosen.escaped() && !isExit(chosen.chosenText)) {
        if (usableTopic(chosen.chosenText))
            browseLevel(topicFileName(chosen.chosenText), maxLines, depth + 1);
        if (!showLevel(level, chosen)) break;
    }
}
} // namespace

std::string topicFileName(const std::string& topic) {
    return topic.substr(0, 8) + ".txt";
}

bool loadHelpPage(const std::string& fileName, int maxLines, HelpPage& page) {
    page = HelpPage{};
    if (maxLines <= 0) maxLines = 200;
    std::string bytes;
    int code =
        fileName.empty() ? errFileNotFound : readFileBytes(installationFile("Help/" + fileName), bytes);
    if (code != 0) {
        showErrorDialog(errHelpMissing);
        programState().fileNotOpened = true;
        return false;
    }
    std::vector<std::string> screenLines;
    for (const std::string& raw : splitLines(bytes)) {
        if (static_cast<int>(screenLines.size()) >= maxLines) break;
        std::string rest = cleanLine(raw);
        screenLines.push_back(rest.substr(0, helpLineWidth));
        while (static_cast<int>(rest.size()) > helpLineWidth &&
               static_cast<int>(screenLines.size()) < maxLines) {
            rest = leftTrim(rest.substr(helpLineWidth));
            if (rest.empty()) break;
            screenLines.push_back(rest.substr(0, helpLineWidth));
        }
    }
    page.itemCount = static_cast<int>(screenLines.size());
    page.lines = screenLines;
    if (page.lines.empty()) page.lines.push_back("");
    page.lines.push_back(""); // the page ends with one empty item
    return true;
}

void helpViewer(const std::string& fileName, int maxLines) {
    saveScreen("Help1.pic");
    browseLevel(fileName, maxLines, 1);
    restoreScreen("Help1.pic");
}

void helpMenu() {
    saveScreen("Help.pic");
    const std::vector<std::string> lines{"Help Options for KESTRA program",
                                         "<EXIT> help",
                                         "<INTRODUCTION> to the KESTRA program",
                                         "<STRUCTURE> of KESTRA program",
                                         "<FILE> organisation and structure",
                                         "setting of <DEFAULT> values",
                                         "<DATA-BASE> structure and updating",
                                         "<GRAPHICS> capture and printing",
                                         "<PROGRAMS> ",
                                         "<REFERENCES>",
                                         "<APPLICATIONS>",
                                         "<READ-ME> first",
                                         "<WhatsNew> in the last KESTRA version"};
    MenuBoxOptions menu{
        .colours = {1, 15}, .place = {3, 10, 12, 60}, .lines = lines, .itemCount = 12, .mode = menuModeKeys};
    for (;;) {
        MenuBoxResult chosen = menuBox(menu);
        menu.highlightRow = chosen.highlightRow;
        menu.scrollOffset = chosen.scrollOffset;
        if (chosen.escaped() || isExit(chosen.chosenText)) break;
        helpViewer(topicFileName(chosen.chosenText), 100);
    }
    restoreScreen("Help.pic");
}

std::string confirmReplace(const std::string& directory, const std::string& fileName) {
    std::string path = resolveFileName(directory + fileName);
    // Looked at, never opened: creating the file here would make an empty one wherever a link points, and
    // opening a FIFO would wait for ever.
    int code = 0;
    struct stat st {};
    off_t size = 0;
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode))
            code = errBadFileName;
        else if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0)
            code = errorCodeFromErrno(EACCES);
        size = st.st_size;
    } else {
        struct stat link {};
        std::error_code ec;
        std::string parent = directory.empty() ? "." : resolveFileName(directory);
        if (::lstat(path.c_str(), &link) == 0)
            code = errBadFileName; // a link to nothing: no file is made where it points
        else if (!std::filesystem::is_directory(parent, ec))
            code = errPathNotFound;
    }
    if (code) {
        // A file that cannot be written is answered "N" with the message; it never restarts the program.
        if (fileNameError(code)) {
            handleFileError(code);
        } else {
            showErrorDialog(code);
            programState().fileNotOpened = true;
        }
        return "N";
    }
    if (size <= 0) return "Y";

    const std::vector<std::string> lines{" File already exists ", "  <C>: Cancel              ",
                                         "  <R>: Replace             "};
    MenuBoxResult chosen = menuBox(
        {.colours = {4, 15}, .place = {13, 22, 2, 30}, .lines = lines, .itemCount = 2, .mode = menuModeKeys});
    if (chosen.escaped()) return "";
    return chosen.chosenText == "R" ? "Y" : "N";
}
