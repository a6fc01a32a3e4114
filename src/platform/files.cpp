/*
 * Wraps POSIX file calls so that names match in any letter case and failures arrive as the
 * program's own codes. Public functions resolve the name first, then open, rename or delete. Those
 * returning a descriptor give the code negated, the others give it positive, hence the sign
 * changes between them. Translating an errno also remembers it per thread, so the error box can
 * ask for the system's reason afterwards. Rewrites build a complete temporary file and rename it
 * over the target, while appending works on the file itself.
 */
#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// Finds an entry of folder whose name equals name ignoring case; "" when none.
std::string matchInFolder(const std::string& folder, const std::string& name) {
    std::error_code ec;
    fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    // An exact match wins before the folder is scanned. When several entries differ from name in
    // case alone, the first one the directory yields is taken.
    if (fs::exists(dir / name, ec)) return name;
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (strcasecmp(entry.c_str(), name.c_str()) == 0) return entry;
    }
    return "";
}
} // namespace

// Builds the path from the left, matching each part in the folder resolved so far: for
// "/Data/X.txt", "Data" is looked up in "/", and "X.txt" then in the folder found.
std::string resolveFileName(const std::string& path) {
    if (path.empty()) return path;
    std::string result;
    size_t start = 0;
    if (path[0] == '/') {
        result = "/";
        start = 1;
    }
    while (start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Empty parts, "." and ".." are copied unchanged, so doubled slashes and relative steps
        // survive.
        if (!part.empty() && part != "." && part != "..") {
            std::string found = matchInFolder(result, part);
            result += found.empty() ? part : found;
        } else {
            result += part;
        }
        if (slash == std::string::npos) break;
        result += '/';
        start = slash + 1;
    }
    return result;
}

bool fileExists(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(resolveFileName(path), ec);
}

namespace {

thread_local int lastOsError = 0;

// Translates without remembering, which lets lastOsErrorFor compare codes without disturbing the
// stored errno.
int codeOfErrno(int err) {
    switch (err) {
    case 0:
        return 0;
    case ENOENT:
        return errFileNotFound;
    case ENOTDIR:
        return errPathNotFound;
    case ENAMETOOLONG:
    case EINVAL:
    case EISDIR:
        return errBadFileName;
    case EACCES:
    case EPERM:
    case EROFS:
        return errAccessDenied;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        return errDiskFull;
    default:
        return errDeviceIo;
    }
}

} // namespace

int errorCodeFromErrno(int err) {
    // Zero does not erase the remembered error; lastOsErrorFor sorts out stale ones by comparing
    // codes.
    if (err != 0) lastOsError = err;
    return codeOfErrno(err);
}

int lastOsErrorFor(int code) {
    // After EROFS, code 75 gives EROFS back, while code 53 gives 0.
    return lastOsError != 0 && codeOfErrno(lastOsError) == code ? lastOsError : 0;
}

int readFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::string real = resolveFileName(path);
    // A missing folder on the way is "path not found", a missing file "file not found".
    int fd = openRegularFile(real, O_RDONLY);
    if (fd < 0) {
        // The system reports ENOENT for a missing file and for a missing folder alike, so the
        // parent is checked to tell them apart.
        if (-fd == errFileNotFound) {
            std::error_code ec;
            fs::path parent = fs::path(real).parent_path();
            if (!parent.empty() && !fs::is_directory(parent, ec)) return errPathNotFound;
        }
        return -fd;
    }
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        return errDeviceIo;
    }
    char buf[65536];
    size_t n;
    // Cleared so that a read error which sets no errno is recorded as EIO, not as some earlier
    // failure.
    errno = 0;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    int err = 0;
    if (std::ferror(f)) {
        errorCodeFromErrno(errno ? errno : EIO); // kept for the error box
        err = errDeviceIo;
    }
    std::fclose(f);
    return err;
}

// Joining each line with its end gives the bytes back exactly. "a\r\nb" yields lines "a" and "b"
// with ends "\r\n" and ""; empty input yields no lines, and a final line end adds no empty one.
void splitLines(const std::string& bytes, std::vector<std::string>& lines, std::vector<std::string>& ends) {
    lines.clear();
    ends.clear();
    size_t start = 0;
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        if (nl == std::string::npos) {
            lines.push_back(bytes.substr(start));
            ends.push_back("");
            break;
        }
        size_t end = nl;
        // end > start keeps the look back inside this line, also for an empty line at the very
        // beginning. A CR not directly before the LF stays in the text.
        bool cr = end > start && bytes[end - 1] == '\r';
        if (cr) --end;
        lines.push_back(bytes.substr(start, end - start));
        ends.push_back(cr ? "\r\n" : "\n");
        start = nl + 1;
    }
}

std::vector<std::string> splitLines(const std::string& bytes) {
    std::vector<std::string> lines, ends;
    splitLines(bytes, lines, ends);
    return lines;
}

int openRegularFile(const std::string& path, int flags) {
    // Without O_NONBLOCK opening a FIFO waits for its other end, for ever.
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    // ENXIO is what a FIFO without a reader gives when opened for writing without waiting, so it
    // counts as not being a regular file.
    if (fd < 0) return errno == ENXIO ? -errBadFileName : -errorCodeFromErrno(errno);
    struct stat st {};
    // Checks the opened descriptor, not the path, so the file tested is the file later used.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -errBadFileName;
    }
    // Non-blocking mode was needed for the opening alone; callers get a descriptor that reads and
    // writes normally.
    int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

int createTemporaryFile(const std::string& tmpPath) {
    // Removing a link removes the link, never its target.
    ::unlink(tmpPath.c_str());
    int fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        // Something that could not be removed holds the name (a folder): the path cannot be used.
        if (errno == EEXIST) return -errBadFileName;
        // With O_CREAT a missing file is no error, so ENOENT points to a missing folder on the
        // way.
        return errno == ENOENT ? -errPathNotFound : -errorCodeFromErrno(errno);
    }
    return fd;
}

namespace {
void (*atomicWriteHook)(int) = nullptr;
} // namespace

// write may take fewer bytes than offered: if 4096 of 10000 are accepted, the next call offers the
// remaining 5904. An interrupted call is repeated, and a write of 0 bytes ends as disk full
// instead of looping for ever.
int writeAllBytes(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w < 0) {
            if (errno == EINTR) continue;
            return errorCodeFromErrno(errno);
        }
        if (w == 0) return errorCodeFromErrno(ENOSPC);
        done += static_cast<size_t>(w);
    }
    return 0;
}

void setAtomicWriteHook(void (*hook)(int step)) {
    atomicWriteHook = hook;
}

// tmpPath must be on the same file system as path, because rename cannot cross from one to
// another. The first error is kept and skips the remaining steps, except that the descriptor is
// still closed and the temporary removed.
int writeChunksAtomically(const std::string& path, const std::string& tmpPath,
                          const std::vector<std::string>& pieces, const std::function<void()>& beforeRename) {
    std::string target = resolveFileName(path);
    std::string tmp = resolveFileName(tmpPath);
    // A rename would replace a read-only file as easily as any other; its protection must hold, for root too.
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0))
        return errorCodeFromErrno(EACCES);
    // Only a regular file is ever replaced: a FIFO, device or folder under that name stays as it is.
    if (::stat(target.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return errBadFileName;
    // Created after the checks above, so a refused target leaves no temporary behind.
    int fd = createTemporaryFile(tmp);
    if (fd < 0) return -fd;
    int err = 0;
    for (size_t i = 0; i < pieces.size() && !err; ++i) {
        err = writeAllBytes(fd, pieces[i]);
        if (atomicWriteHook) atomicWriteHook(static_cast<int>(i + 1));
    }
    // The new file must be on disk before it takes the old one's name.
    if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errorCodeFromErrno(errno);
    // Closing can report a write failure that did not show earlier, so it is checked before the
    // rename.
    if (::close(fd) != 0 && !err) err = errorCodeFromErrno(errno);
    if (!err && atomicWriteHook) atomicWriteHook(-1);
    // The new content is complete here while path still has the old one. The rename can still fail
    // afterwards, so the callback must not assume success.
    if (!err && beforeRename) beforeRename();
    if (!err && std::rename(tmp.c_str(), target.c_str()) != 0) err = errorCodeFromErrno(errno);
    if (err)
        ::unlink(tmp.c_str());
    else if (atomicWriteHook)
        atomicWriteHook(-2);
    return err;
}

int writeLinesAtomically(const std::string& path, const std::vector<std::string>& lines,
                         const std::string& tmpSuffix) {
    std::vector<std::string> pieces;
    pieces.reserve(lines.size());
    for (const auto& l : lines)
        pieces.push_back(l + "\r\n");
    // Resolved before the suffix is added, so the temporary is named after the existing file and
    // sits beside it.
    std::string target = resolveFileName(path);
    return writeChunksAtomically(target, target + tmpSuffix, pieces);
}

int appendLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string target = resolveFileName(path);
    // A last line without its line end (cut off, or saved so by an editor) is ended first, so the first new
    // line starts a line of its own instead of running on in that one and being lost with it.
    bool unended = false;
    int fd = openRegularFile(target, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return -fd;
    // The first descriptor is write-only, so the last byte needs a second one. A newly created
    // file has size 0 and gets no extra line end; if reading is not permitted, the lines are
    // appended without this check.
    int in = openRegularFile(target, O_RDONLY);
    if (in >= 0) {
        char last = 0;
        off_t size = ::lseek(in, 0, SEEK_END);
        unended = size > 0 && ::pread(in, &last, 1, size - 1) == 1 && last != '\n';
        ::close(in);
    }
    FILE* f = ::fdopen(fd, "ab");
    if (!f) {
        ::close(fd);
        return errDeviceIo;
    }
    if (unended) std::fwrite("\r\n", 1, 2, f);
    for (const auto& l : lines) {
        std::fwrite(l.data(), 1, l.size(), f);
        std::fwrite("\r\n", 1, 2, f);
    }
    int err = std::ferror(f) ? errorCodeFromErrno(errno) : 0;
    // Output is buffered, so a full disk may first show when fclose flushes. Part of the lines may
    // already be in the file on failure.
    if (std::fclose(f) != 0 && !err) err = errorCodeFromErrno(errno);
    return err;
}

void deleteFilesWithSuffix(const std::string& folder, const std::string& suffix) {
    std::error_code ec;
    fs::path dir = folder.empty() ? fs::path(".") : fs::path(folder);
    // Names are collected first and deleted afterwards, so the folder does not change while it is
    // being listed.
    std::vector<fs::path> victims;
    for (fs::directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        // The length test keeps the pointer inside the name: for "PLOT.tmp" and ".TMP" the
        // comparison starts at offset 4.
        if (n.size() >= suffix.size() &&
            strcasecmp(n.c_str() + n.size() - suffix.size(), suffix.c_str()) == 0 && it->is_regular_file(ec))
            victims.push_back(it->path());
    }
    for (const auto& v : victims)
        fs::remove(v, ec);
}

int deleteFile(const std::string& path) {
    if (::unlink(resolveFileName(path).c_str()) != 0) return errorCodeFromErrno(errno);
    return 0;
}

int renameFile(const std::string& from, const std::string& to) {
    if (std::rename(resolveFileName(from).c_str(), resolveFileName(to).c_str()) != 0)
        return errorCodeFromErrno(errno);
    return 0;
}

#ifndef KESTRA_SHARE_DIR
// The build can define another folder; this is the default.
#define KESTRA_SHARE_DIR "/usr/local/share/kestra"
#endif

std::string installationFile(const std::string& relative) {
    std::string local = resolveFileName(relative);
    std::error_code ec;
    if (fs::exists(local, ec)) return local;
    std::string installed = resolveFileName(std::string(KESTRA_SHARE_DIR) + "/" + relative);
    if (fs::exists(installed, ec)) return installed;
    // With neither file present the local path is returned, so the caller's open reports it as
    // missing.
    return local;
}
