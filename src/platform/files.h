#pragma once
// File services. Names are matched without regard to letter case: every open, delete and rename goes through
// resolveFileName. OS failures come back as the program's error codes: 53 file not found, 76 path not found,
// 64 bad file name, 75 access denied, 61 disk full, 0 success.
#include <functional>
#include <string>
#include <vector>

constexpr int errFileNotFound = 53;
constexpr int errPathNotFound = 76;
constexpr int errBadFileName = 64;
constexpr int errAccessDenied = 75;
constexpr int errDiskFull = 61;
constexpr int errDeviceIo = 57;
constexpr int errBadFileNumber = 52;
constexpr int errFileAlreadyOpen = 55;
// The program's own failures.
constexpr int errTooManyLines = 7;
constexpr int errNoMemoryForLine = 8;
constexpr int errNoMemoryForFile = 9;
constexpr int errEmptyDataFile = 10;
constexpr int errNoShell = 100;
constexpr int errTensorListMissing = 101;
constexpr int errNotDataFile = 102;
constexpr int errHelpMissing = 103;
constexpr int errGridMissing = 104;

// The failures of opening a file that the user can mend by naming another (52, 53, 55, 64, 76): the screens
// report them and go on; any other failure restarts the program.
inline bool fileNameError(int code) {
    return code == errBadFileNumber || code == errFileNotFound || code == errFileAlreadyOpen ||
           code == errBadFileName || code == errPathNotFound;
}

// An existing file (or folder) whose name matches ignoring case, each path component resolved; otherwise the
// name as given (the last component unresolved when nothing matches, e.g. for a new file).
std::string resolveFileName(const std::string& path);
bool fileExists(const std::string& path);
// The program's error code of an errno value; a non-zero errno is kept as the last OS error.
int errorCodeFromErrno(int err);
// The errno of the last OS error when it gave the program's error code `code`, else 0: lets the error box
// name the system's reason without showing a stale one.
int lastOsErrorFor(int code);

// Opens a file the user named (flags as for open) only when it is a regular file, without ever waiting on a
// FIFO or device: the descriptor, or minus the error code (64 for anything but a regular file).
[[nodiscard]] int openRegularFile(const std::string& path, int flags);
// Whole file as bytes; only a regular file is read. Returns the error code (0 on success).
[[nodiscard]] int readFileBytes(const std::string& path, std::string& bytes);
// Splits bytes into lines; CR LF and LF both end a line; a last line without line end is kept.
std::vector<std::string> splitLines(const std::string& bytes);
// The same, with the end of each line ("\r\n", "\n", or "" for a last line without one) in ends.
void splitLines(const std::string& bytes, std::vector<std::string>& lines, std::vector<std::string>& ends);
// Writes the lines (each followed by CR LF) to path + tmpSuffix, flushes, then renames it over path, so no
// failure leaves path incomplete. Returns the error code; on failure path is untouched and the temporary
// removed.
[[nodiscard]] int writeLinesAtomically(const std::string& path, const std::vector<std::string>& lines,
                                       const std::string& tmpSuffix = ".TMP");
// The one way a file is rewritten: the pieces are written in turn to tmpPath, flushed to disk, and only then
// is tmpPath renamed over path, so no failure leaves path incomplete. Returns the error code; on failure path
// is untouched and the temporary removed. beforeRename, when given, runs between the flush and the rename.
[[nodiscard]] int writeChunksAtomically(const std::string& path, const std::string& tmpPath,
                                        const std::vector<std::string>& pieces,
                                        const std::function<void()>& beforeRename = {});
// The temporary of a rewrite, created anew: whatever sits at tmpPath (a stale file, a link planted there) is
// removed first and the file is created exclusively, so no link is ever followed. The descriptor or minus the
// error code.
[[nodiscard]] int createTemporaryFile(const std::string& tmpPath);
// Writes all bytes to an open descriptor: 0, or the error code (61 for a full disk).
[[nodiscard]] int writeAllBytes(int fd, const std::string& bytes);
// Test hook: called by writeChunksAtomically after each piece written to the temporary file (step = its
// number), after the flush (step = -1) and after the rename (step = -2). Lets tests kill the process at every
// step.
void setAtomicWriteHook(void (*hook)(int step));
// Appends lines (CR LF) to a file, creating it; a last line without its line end is ended first. Returns the
// error code.
[[nodiscard]] int appendLines(const std::string& path, const std::vector<std::string>& lines);
// Deletes files of a folder whose names end with the suffix, ignoring case; errors are ignored.
void deleteFilesWithSuffix(const std::string& folder, const std::string& suffix);
[[nodiscard]] int deleteFile(const std::string& path);
[[nodiscard]] int renameFile(const std::string& from, const std::string& to);
// Where the installation files are: the start directory when it has them, else the installed share folder.
std::string installationFile(const std::string& relative);
