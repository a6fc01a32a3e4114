#pragma once
// The help viewer (a small hypertext of text files in the "Help/" folder), the help index and the
// replace-confirmation used before a file is overwritten.
#include <string>
#include <vector>

// One help text split into screen lines of at most 71 characters; element 0 is the title.
struct HelpPage {
    std::vector<std::string> lines;
    int itemCount = 0;
};

// Reads "Help/" + fileName (maxLines 0 = 200). A missing file shows error 103, sets the file-not-opened flag
// and returns false.
bool loadHelpPage(const std::string& fileName, int maxLines, HelpPage& page);
// The topic file of a topic text: its first 8 characters + ".txt".
std::string topicFileName(const std::string& topic);

void helpViewer(const std::string& fileName, int maxLines);
void helpMenu();
// "Y" when directory + fileName may be written (new, empty or Replace chosen), "N" on Cancel or when it
// cannot be written, "" after Esc. Creates nothing: the writer makes the file.
std::string confirmReplace(const std::string& directory, const std::string& fileName);
