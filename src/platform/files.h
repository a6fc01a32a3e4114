#pragma once
// File services. Names are matched without regard to letter case: every open, delete and rename goes through
// resolveFileName. OS failures come back as the program's error codes: 53 file not found, 76 path not found,
// 64 bad file name, 75 access denied, 61 disk full, 58 file exists, 0 success.
#include <functional>
#include <string>
#include <vector>

constexpr int errFileNotFound = 53;
constexpr int errPathNotFound = 76;
constexpr int errBadFileName = 64;
constexpr int errAccessDenied = 75;
constexpr int errDiskFull = 61;
constexpr int errFileExists = 58;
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
// The errno behind the last failure when that failure gave the program's error code `code`, else 0 (also for
// the program's own reasons, e.g. not a regular file): lets a message name the system's reason without
// showing a stale one.
int lastOsErrorFor(int code);
// A failure in words, for one line of a message: what was being done, the file and the system's reason
// ("cannot read /dev/zero: not a regular file", "cannot write d.csv: No space left on device").
std::string fileErrorText(const std::string& doing, const std::string& path, int code);

// Whether two names lead to one file: device and inode, links followed and names resolved ignoring case.
// False when either does not exist. Text comparison cannot tell "./DIGNE.DAT" or a link from DIGNE.DAT.
bool sameFile(const std::string& a, const std::string& b);
// Whether anything at all holds the name (in any letter case): a file, folder, FIFO or link, even a dangling
// one.
bool nameTaken(const std::string& path);
// The identity of a regular file (not followed through a link), to tell later whether a name still holds
// the file this program wrote.
struct FileIdentity {
    unsigned long long device = 0, inode = 0;
    bool operator==(const FileIdentity&) const = default;
};
bool fileIdentity(const std::string& path, FileIdentity& id);

// Opens a file the user named (flags as for open) only when it is a regular file, without ever waiting on a
// FIFO or device: the descriptor, or minus the error code (64 for anything but a regular file).
[[nodiscard]] int openRegularFile(const std::string& path, int flags);
// Whole file as bytes; only a regular file is read. Returns the error code (0 on success).
[[nodiscard]] int readFileBytes(const std::string& path, std::string& bytes);
// Splits bytes into lines; CR LF and LF both end a line; a last line without line end is kept.
std::vector<std::string> splitLines(const std::string& bytes);
// The same, with the end of each line ("\r\n", "\n", or "" for a last line without one) in ends.
void splitLines(const std::string& bytes, std::vector<std::string>& lines, std::vector<std::string>& ends);
// How a file is rewritten. The new contents go to a temporary file of this writer's own in the target's
// folder (the visible `temporary` name only where nothing holds it, otherwise that name with a random part;
// created with O_EXCL and O_NOFOLLOW, nothing removed to make room), are synced to disk, and only then does
// that complete file take the target's name. No failure, second writer or planted name leaves the target
// incomplete; on failure the target is untouched and only this writer's temporary is removed. The target
// keeps its permissions; only a regular file (or a free name) is ever replaced, and a read-only one is
// refused.
struct AtomicWriteOptions {
    std::string temporary{};              // preferred temporary name; empty: target + ".TMP"
    bool followLink = true;               // a link at the name: its target is rewritten, the link kept
                                          // (false, for private files: the link itself is replaced)
    bool newOnly = false;                 // the name must be free, and taken meanwhile fails with 58
    std::function<void()> beforeRename{}; // runs between the sync and the rename (tests)
    FileIdentity* written = nullptr;      // receives the identity of the file written
};
[[nodiscard]] int writeFileAtomically(const std::string& path, const std::vector<std::string>& pieces,
                                      const AtomicWriteOptions& how = {});
// The same, for the callers that name their temporary and follow links.
[[nodiscard]] int writeChunksAtomically(const std::string& path, const std::string& tmpPath,
                                        const std::vector<std::string>& pieces,
                                        const std::function<void()>& beforeRename = {});
// The lines (each followed by CR LF) written so to path, through path + tmpSuffix where that name is free.
[[nodiscard]] int writeLinesAtomically(const std::string& path, const std::vector<std::string>& lines,
                                       const std::string& tmpSuffix = ".TMP");
// Creates a temporary file: preferred when nothing holds that name, else a variant with a random part; never
// follows a link and never removes anything. The descriptor (and the name in created) or minus the error
// code.
[[nodiscard]] int createTemporaryFile(const std::string& preferred, std::string& created,
                                      unsigned mode = 0666);
// Writes all bytes to an open descriptor: 0, or the error code (61 for a full disk).
[[nodiscard]] int writeAllBytes(int fd, const std::string& bytes);
// Test hook: called by writeFileAtomically after each piece written to the temporary file (step = its
// number), after the flush (step = -1) and after the rename (step = -2). Lets tests kill the process at every
// step.
void setAtomicWriteHook(void (*hook)(int step));
// Test hook: while err is not 0, every write to a file fails with that errno (ENOSPC: a full disk), so a
// failure can be shown whoever runs the tests.
void setInjectedWriteError(int err);
// Appends lines (CR LF) to a file, creating it; a last line without its line end is ended first. A write that
// fails (a full disk) is taken back, so the file keeps ending on a whole line. Returns the error code.
[[nodiscard]] int appendLines(const std::string& path, const std::vector<std::string>& lines);
// Appends lines by writing a complete new copy of the file through the atomic writer: killed or out of disk,
// the file is the old one or the old one with every new line. A file that exists but cannot be read is left
// alone (its error code returned). Writers take turns by a lock on the file's folder, so two instances
// appending at once both keep their lines.
[[nodiscard]] int appendLinesByCopy(const std::string& path, const std::vector<std::string>& lines);
[[nodiscard]] int deleteFile(const std::string& path);
[[nodiscard]] int renameFile(const std::string& from, const std::string& to);
// Where the installation files are: the start directory when it has them, else the installed share folder.
std::string installationFile(const std::string& relative);
