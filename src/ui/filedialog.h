#pragma once
// The file-selection dialog (directory, base name, extension) and the directory browser behind F8.
#include <string>
#include <vector>

// Base = text before the first "." cut to 8 characters; extension = "." and up to 3 characters after it.
void splitFileName(const std::string& name, std::string& base, std::string& extension);
// 0 when a base and an extension (".DAT", or empty) as the dialog confirms them make a usable file name,
// else 64.
int checkFileName(const std::string& base, const std::string& ext);

// Outcomes left in status: 13 a name was confirmed, 27 cancelled, 260 (F2) new file requested. On entry
// status 0 offers F2 in the key line; 14 leaves the settings file untouched.
void selectFile(std::string& name, const std::string& title, int& status);

// Lists the subdirectories and the files with the extension; changes all three on a file choice, only the
// directory otherwise.
void browseDirectory(std::string& directory, std::string& base, std::string& extension);

// One entry of a directory listing as the browser shows it.
struct DirectoryEntry {
    std::string item; // "<..>", "<NAME>" or "NAME    .EXT" (base padded to 8 columns, CP437 bytes)
    bool isDirectory = false;
    std::string name; // the file's name on disk (files only)
};
// The browser's items for a folder: "<..>" first, then subdirectories, then files with the extension (empty =
// all but the program's own kinds), sorted by name ignoring case. Unreadable folders give no items.
std::vector<DirectoryEntry> listDirectory(const std::string& directory, const std::string& extension);

// The error code for a typed directory: 0 when it is an existing readable folder, else 76 (missing or not a
// folder, no permission) or 64 (a name the program refuses: "..", quotes, shell syntax).
int checkDirectory(const std::string& directory);
