#include "storage/filewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <vector>

#include "model/errors.h"

namespace vantrel {

namespace {

constexpr std::string_view kProjectTmpMark = ".tmp";               // ".NAME.tmp<pid>-<n>"
constexpr std::string_view kWorkbookTmpStem = ".vantrel-export-";  // ".vantrel-export-<pid>-<n>.xlsx"
constexpr std::string_view kWorkbookTmpEnd = ".xlsx";

std::atomic<unsigned> serial{0};

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Digits only, at least one; the value, or -1.
long long digitsValue(std::string_view s) {
    if (s.empty() || s.size() > 18) return -1;
    long long v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

// "<pid>-<n>": the pid, or -1.
long long pidOfTag(std::string_view tag) {
    const std::size_t dash = tag.find('-');
    if (dash == std::string_view::npos || digitsValue(tag.substr(dash + 1)) < 0) return -1;
    return digitsValue(tag.substr(0, dash));
}

// The pid a temporary file name of this program carries, or -1 for any other name.
long long pidOfTemporaryName(std::string_view name) {
    if (name.size() > kWorkbookTmpStem.size() + kWorkbookTmpEnd.size() &&
        name.starts_with(kWorkbookTmpStem) && name.ends_with(kWorkbookTmpEnd))
        return pidOfTag(name.substr(kWorkbookTmpStem.size(),
                                    name.size() - kWorkbookTmpStem.size() - kWorkbookTmpEnd.size()));
    if (name.size() < 2 || name[0] != '.') return -1;
    const std::size_t mark = name.rfind(kProjectTmpMark);
    if (mark == std::string_view::npos || mark < 2) return -1;
    return pidOfTag(name.substr(mark + kProjectTmpMark.size()));
}

bool processAlive(long long pid) {
    if (pid <= 0 || pid > 0x7fffffff) return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

// Opens a fresh file with O_EXCL under the name `makeName()` gives, locks it and returns its
// descriptor, or -1 with errno set.
template <class MakeName>
int createLocked(std::string& name, MakeName&& makeName, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = makeName();
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);  // marks the file as in use for removeStaleTemporaryFiles
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string projectTmpName(const std::string& dir, const std::string& base) {
    return dir + "/." + base + std::string(kProjectTmpMark) + std::to_string(::getpid()) + "-" +
           std::to_string(serial++);
}

std::string workbookTmpName(const std::string& dir) {
    return dir + "/" + std::string(kWorkbookTmpStem) + std::to_string(::getpid()) + "-" +
           std::to_string(serial++) + std::string(kWorkbookTmpEnd);
}

int writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        p += n;
        left -= std::size_t(n);
    }
    return 0;
}

void syncFolder(const std::string& dir) {
    // The rename reaches the disk with the folder; a failure here loses nothing.
    const int dirFd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

// Gives the file `fd` the permission bits of an existing regular `target`.
void keepModeOf(const std::string& target, int fd) {
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::fchmod(fd, st.st_mode & 07777);
}

mode_t currentUmask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

}  // namespace

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string systemReason(int error) {
    switch (error) {
        case kNotRegularFile:
            return "通常のファイルではありません";
        case ENOENT:
            return "ファイルまたはフォルダーが見つかりません";
        case EACCES:
        case EPERM:
            return "アクセスが拒否されました";
        case EROFS:
            return "読み取り専用の場所です";
        case ENOSPC:
            return "ディスクの空き容量が足りません";
        case EDQUOT:
            return "ディスクの使用量の上限を超えました";
        case EFBIG:
            return "ファイルが大きすぎます";
        case EISDIR:
            return "フォルダーです";
        case ENOTDIR:
            return "パスの途中にフォルダーでないものがあります";
        case ENAMETOOLONG:
            return "パスが長すぎます";
        case ELOOP:
            return "シンボリックリンクが循環しています";
        case EEXIST:
            return "同じ名前のファイルがあります";
        case EBUSY:
        case ETXTBSY:
            return "使用中です";
        case EIO:
            return "入出力エラーが起きました";
        case ENOMEM:
            return "メモリーが足りません";
        case EMFILE:
        case ENFILE:
            return "開いているファイルが多すぎます";
        default:
            return "システムエラー (errno " + std::to_string(error) + ")";
    }
}

std::string resolveWriteTarget(const std::string& path) {
    std::string p = path;
    for (int hop = 0; hop < 40; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
        std::vector<char> buf(std::size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.c_str(), buf.data(), buf.size());
        if (n < 0 || std::size_t(n) >= buf.size()) return p;
        std::string link(buf.data(), std::size_t(n));
        // A relative link is read from the folder that holds it.
        p = link[0] == '/' ? link : folderOf(p) + "/" + link;
    }
    return p;  // a loop: the write fails with ELOOP
}

int writeProtection(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode)) return kNotRegularFile;
    if (::access(path.c_str(), W_OK) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISREG(st.st_mode) &&
        ((st.st_mode & 0222) == 0 || (st.st_uid == ::geteuid() && !(st.st_mode & S_IWUSR))))
        return EACCES;
    return 0;
}

void removeStaleTemporaryFiles(const std::string& dir) {
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (!d) return;
    const int dirFd = ::dirfd(d);
    while (const dirent* e = ::readdir(d)) {
        const long long pid = pidOfTemporaryName(e->d_name);
        if (pid < 0 || processAlive(pid)) continue;
        const int fd = ::openat(dirFd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        // Only the user's own regular files, and only when no process holds them.
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(dirFd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(d);
}

// ---- AtomicFile ----------------------------------------------------------------------------

AtomicFile::AtomicFile(const std::string& path) : shown_(path), target_(resolveWriteTarget(path)) {
    dir_ = folderOf(target_);
    const std::string base = nameOf(target_);
    if (base.empty()) fail(EISDIR);
    if (const int e = writeProtection(target_)) fail(e);
    removeStaleTemporaryFiles(dir_);
    fd_ = createLocked(
        tmp_, [&] { return projectTmpName(dir_, base); }, 0666);
    if (fd_ < 0) {
        const int e = errno;
        tmp_.clear();
        fail(e);
    }
}

AtomicFile::~AtomicFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
}

void AtomicFile::fail(int error) {
    throw FileError("ファイル「" + shown_ + "」に書き込めません: " + systemReason(error));
}

void AtomicFile::write(std::string_view bytes) {
    if (const int e = writeAll(fd_, bytes)) fail(e);
}

void AtomicFile::commit() {
    keepModeOf(target_, fd_);
    if (::fsync(fd_) != 0) fail(errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) fail(errno);
    if (::rename(tmp_.c_str(), target_.c_str()) != 0) fail(errno);
    tmp_.clear();
    syncFolder(dir_);
}

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    AtomicFile f(path);
    f.write(bytes);
    f.commit();
}

// ---- TemporaryWorkbookFile -----------------------------------------------------------------

TemporaryWorkbookFile::TemporaryWorkbookFile(const std::string& dir) {
    const std::string where = dir.empty() ? "." : dir;
    removeStaleTemporaryFiles(where);
    fd_ = createLocked(
        path_, [&] { return workbookTmpName(where); }, 0600);
    if (fd_ < 0) {
        const int e = errno;
        path_.clear();
        throw FileError("フォルダー「" + where + "」に一時ファイルを作れませんでした（" + systemReason(e) +
                        "）");
    }
    // Readable as a normal document would be once it is moved into place.
    ::fchmod(fd_, 0666 & ~currentUmask());
}

TemporaryWorkbookFile::~TemporaryWorkbookFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.empty()) ::unlink(path_.c_str());
}

TemporaryWorkbookFile::TemporaryWorkbookFile(TemporaryWorkbookFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_) {
    other.path_.clear();
    other.fd_ = -1;
}

int TemporaryWorkbookFile::moveTo(const std::string& targetPath) {
    const std::string target = resolveWriteTarget(targetPath);
    const std::string dir = folderOf(target);
    if (nameOf(target).empty()) return EISDIR;
    if (const int e = writeProtection(target)) return e;
    removeStaleTemporaryFiles(dir);

    // The workbook was written by name: reopen it to flush what its writer left in the cache.
    const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    ::fsync(in);
    keepModeOf(target, in);
    if (::rename(path_.c_str(), target.c_str()) == 0) {
        ::close(in);
        path_.clear();
        syncFolder(dir);
        return 0;
    }
    if (errno != EXDEV) {
        const int e = errno;
        ::close(in);
        return e;
    }

    // Another file system: copy into a temporary file beside the target, then rename it over.
    std::string beside;
    const int out = createLocked(
        beside, [&] { return workbookTmpName(dir); }, 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    struct stat st {};
    ::fchmod(out, ::fstat(in, &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask()));
    int err = 0;
    std::vector<char> buf(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        if ((err = writeAll(out, std::string_view(buf.data(), std::size_t(n))))) break;
    }
    ::close(in);
    if (!err && ::fsync(out) != 0) err = errno;
    if (::close(out) != 0 && !err) err = errno;
    if (!err && ::rename(beside.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(beside.c_str());
        return err;
    }
    syncFolder(dir);
    return 0;
}

}  // namespace vantrel
