#include "platform/files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <strings.h>
#include <sys/file.h>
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

// The last failure: the program's code and the OS error behind it (0 for the program's own reasons), so a
// message names the system's reason without showing a stale one.
thread_local int lastOsError = 0;
thread_local int lastOsCode = 0;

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
    case EEXIST:
        return errFileExists;
    default:
        return errDeviceIo;
    }
}

// A failure reported as code, for the OS reason err (0: the program's own, e.g. not a regular file).
int failure(int code, int err) {
    lastOsError = err;
    lastOsCode = code;
    return code;
}

} // namespace

int errorCodeFromErrno(int err) {
    if (err != 0) failure(codeOfErrno(err), err);
    return codeOfErrno(err);
}

int lastOsErrorFor(int code) {
    return lastOsError != 0 && lastOsCode == code ? lastOsError : 0;
}

std::string fileErrorText(const std::string& doing, const std::string& path, int code) {
    std::string reason;
    if (int err = lastOsErrorFor(code)) {
        reason = std::strerror(err);
    } else {
        switch (code) {
        case errFileNotFound:
            reason = std::strerror(ENOENT);
            break;
        case errPathNotFound:
            reason = "no such folder";
            break;
        case errBadFileName:
            reason = "not a regular file";
            break;
        case errAccessDenied:
            reason = std::strerror(EACCES);
            break;
        case errDiskFull:
            reason = std::strerror(ENOSPC);
            break;
        case errFileExists:
            reason = std::strerror(EEXIST);
            break;
        case errNotDataFile:
            reason = "not a data file";
            break;
        case errEmptyDataFile:
            reason = "the file is empty";
            break;
        default:
            reason = "error " + std::to_string(code);
        }
    }
    return doing + " " + path + ": " + reason;
}

bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(resolveFileName(a).c_str(), &sa) != 0 || ::stat(resolveFileName(b).c_str(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool nameTaken(const std::string& path) {
    struct stat st {};
    return ::lstat(resolveFileName(path).c_str(), &st) == 0;
}

bool fileIdentity(const std::string& path, FileIdentity& id) {
    struct stat st {};
    if (::lstat(resolveFileName(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    id = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)};
    return true;
}

int readFileBytes(const std::string& path, std::string& bytes) {
    bytes.clear();
    std::string real = resolveFileName(path);
    // A missing folder on the way is "path not found", a missing file "file not found".
    int fd = openRegularFile(real, O_RDONLY);
    if (fd < 0) {
        if (-fd == errFileNotFound) {
            std::error_code ec;
            fs::path parent = fs::path(real).parent_path();
            if (!parent.empty() && !fs::is_directory(parent, ec)) return failure(errPathNotFound, ENOENT);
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
    int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) return errno == ENXIO ? -failure(errBadFileName, 0) : -errorCodeFromErrno(errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -failure(errBadFileName, S_ISDIR(st.st_mode) ? EISDIR : 0);
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl != -1) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

namespace {
void (*atomicWriteHook)(int) = nullptr;

// A random part for a temporary's name, so that no other writer, of this program or another, picks it.
std::string randomPart() {
    static std::random_device device;
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string part;
    for (int i = 0; i < 8; ++i)
        part += digits[device() % 36];
    return part;
}

// The random part goes before the last extension ("SITE.TMP" gives "SITE.k3j9x0qa.TMP"), so the name still
// tells what it is.
std::string uniqueVariant(const std::string& name) {
    size_t slash = name.rfind('/');
    size_t dot = name.rfind('.');
    size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    if (dot == std::string::npos || dot <= leaf) return name + "." + randomPart();
    return name.substr(0, dot) + "." + randomPart() + name.substr(dot);
}

bool sameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// True while name is still the file open on fd: a file somebody else has put at that name is not ours.
bool stillOurs(const std::string& name, int fd) {
    struct stat mine {
    }, there{};
    return ::fstat(fd, &mine) == 0 && ::lstat(name.c_str(), &there) == 0 && sameInode(mine, there);
}

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
}

// The rename itself is only durable once the folder's entry is on disk.
void syncFolder(const std::string& path) {
    int dir = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return;
    static_cast<void>(::fsync(dir));
    ::close(dir);
}
} // namespace

int createTemporaryFile(const std::string& preferred, std::string& created, unsigned mode) {
    // The visible name where nothing holds it in any letter case; otherwise a name of this writer's own.
    // Nothing is ever removed to make room, and O_EXCL with O_NOFOLLOW means no link is followed.
    const bool visible = !nameTaken(preferred);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = visible && attempt == 0 ? preferred : uniqueVariant(preferred);
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        static_cast<mode_t>(mode));
        if (fd >= 0) {
            created = name;
            return fd;
        }
        if (errno == ENOENT) return -failure(errPathNotFound, ENOENT);
        if (errno != EEXIST) return -errorCodeFromErrno(errno);
    }
    return -errorCodeFromErrno(EEXIST);
}

namespace {
int injectedWriteError = 0;
} // namespace

void setInjectedWriteError(int err) {
    injectedWriteError = err;
}

int writeAllBytes(int fd, const std::string& bytes) {
    if (injectedWriteError) return errorCodeFromErrno(injectedWriteError);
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

int writeFileAtomically(const std::string& path, const std::vector<std::string>& pieces,
                        const AtomicWriteOptions& how) {
    std::string target = resolveFileName(path);
    std::string preferred = how.temporary.empty() ? target + ".TMP" : how.temporary;
    struct stat st {};
    bool replacing = false;
    if (::lstat(target.c_str(), &st) == 0) {
        if (how.newOnly) return errorCodeFromErrno(EEXIST);
        if (S_ISLNK(st.st_mode) && how.followLink) {
            // A linked file is rewritten where it lies, and the link stays; a link to nothing is refused, so
            // no file appears at a place the user never named.
            char* real = ::realpath(target.c_str(), nullptr);
            if (!real) return failure(errBadFileName, errno);
            target = real;
            std::free(real);
            preferred = target + ".TMP";
            if (::lstat(target.c_str(), &st) != 0) return errorCodeFromErrno(errno);
        }
        if (S_ISLNK(st.st_mode)) {
            replacing = false; // a private file's name: the rename replaces the link, never its target
        } else if (!S_ISREG(st.st_mode)) {
            // Only a regular file is ever replaced: a FIFO, device or folder under that name stays as it is.
            return failure(errBadFileName, S_ISDIR(st.st_mode) ? EISDIR : 0);
        } else {
            replacing = true;
        }
    } else if (errno != ENOENT) {
        return errorCodeFromErrno(errno);
    }
    // A rename would replace a read-only file as easily as any other; its protection must hold, for root too.
    if (replacing &&
        ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(target.c_str(), W_OK) != 0))
        return errorCodeFromErrno(EACCES);

    std::string tmp;
    int fd = createTemporaryFile(preferred, tmp, replacing ? 0600 : 0666);
    if (fd < 0) return -fd;
    int err = 0;
    if (replacing) {
        // The new file keeps the old one's permissions and, where allowed, its owner.
        if (::fchmod(fd, st.st_mode & 07777) != 0) err = errorCodeFromErrno(errno);
        if (!err && (st.st_uid != ::geteuid() || st.st_gid != ::getegid()))
            static_cast<void>(::fchown(fd, st.st_uid, st.st_gid));
    }
    for (size_t i = 0; i < pieces.size() && !err; ++i) {
        err = writeAllBytes(fd, pieces[i]);
        if (atomicWriteHook) atomicWriteHook(static_cast<int>(i + 1));
    }
    // The new file must be on disk before it takes the old one's name.
    if (!err && ::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) err = errorCodeFromErrno(errno);
    if (!err && atomicWriteHook) atomicWriteHook(-1);
    if (!err && how.beforeRename) how.beforeRename();
    // Only this writer's own complete file is moved: a temporary swapped meanwhile is left alone.
    const bool ours = stillOurs(tmp, fd);
    if (!err && !ours) err = failure(errDeviceIo, EBUSY);
    if (!err) {
        if (how.newOnly) {
            // Fails on a name taken meanwhile, where a plain rename would replace what holds it; a file
            // system without that rename takes a hard link, which fails the same way.
            if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) != 0) {
                if (errno != EINVAL && errno != ENOSYS)
                    err = errorCodeFromErrno(errno);
                else if (::link(tmp.c_str(), target.c_str()) != 0)
                    err = errorCodeFromErrno(errno);
                else
                    ::unlink(tmp.c_str());
            }
        } else if (std::rename(tmp.c_str(), target.c_str()) != 0) {
            err = errorCodeFromErrno(errno);
        }
    }
    if (err) {
        if (ours) ::unlink(tmp.c_str());
    } else {
        syncFolder(target);
        struct stat written {};
        if (how.written && ::fstat(fd, &written) == 0)
            *how.written = {static_cast<unsigned long long>(written.st_dev),
                            static_cast<unsigned long long>(written.st_ino)};
        if (atomicWriteHook) atomicWriteHook(-2);
    }
    if (::close(fd) != 0 && !err) err = errorCodeFromErrno(errno);
    return err;
}

int writeChunksAtomically(const std::string& path, const std::string& tmpPath,
                          const std::vector<std::string>& pieces, const std::function<void()>& beforeRename) {
    return writeFileAtomically(path, pieces, {.temporary = tmpPath, .beforeRename = beforeRename});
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

namespace {
// An exclusive lock on the folder of a file for as long as it lives: two instances appending to one file by
// copy take turns, so neither renames its copy over an entry the other has just added.
struct FolderLock {
    int fd = -1;
    explicit FolderLock(const std::string& file) {
        std::string folder = std::filesystem::path(file).parent_path().string();
        fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0)
            while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
            }
    }
    ~FolderLock() {
        if (fd >= 0) ::close(fd); // the lock goes with the descriptor
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};
} // namespace

int appendLinesByCopy(const std::string& path, const std::vector<std::string>& lines) {
    FolderLock lock(resolveFileName(path));
    std::string bytes;
    // A file that exists but cannot be read is never replaced by the new lines alone.
    int err = readFileBytes(path, bytes);
    if (err != 0 && err != errFileNotFound) return err;
    if (!bytes.empty() && bytes.back() != '\n') bytes += "\r\n";
    for (const auto& l : lines)
        bytes += l + "\r\n";
    std::string target = resolveFileName(path);
    return writeFileAtomically(target, {bytes}, {.temporary = target + ".TMP"});
}

int appendLines(const std::string& path, const std::vector<std::string>& lines) {
    std::string target = resolveFileName(path);
    int fd = openRegularFile(target, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0) return -fd;
    struct stat st {};
    off_t size = ::fstat(fd, &st) == 0 ? st.st_size : -1;
    // A last line without its line end (cut off, or saved so by an editor) is ended first, so the first new
    // line starts a line of its own instead of running on in that one and being lost with it.
    bool unended = false;
    if (size > 0) {
        // Opened for appending only: the last byte is read through a second descriptor.
        char last = 0;
        int in = openRegularFile(target, O_RDONLY);
        if (in >= 0) {
            unended = ::pread(in, &last, 1, size - 1) == 1 && last != '\n';
            ::close(in);
        }
    }
    std::string bytes = unended ? "\r\n" : "";
    for (const auto& l : lines)
        bytes += l + "\r\n";
    int err = writeAllBytes(fd, bytes);
    // A block cut off by a full disk is taken back, so the file ends on a whole line as before.
    if (err && size >= 0) static_cast<void>(::ftruncate(fd, size));
    if (::close(fd) != 0 && !err) err = errorCodeFromErrno(errno);
    return err;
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
