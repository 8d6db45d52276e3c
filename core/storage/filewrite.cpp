#include "storage/filewrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unordered_set>
#include <vector>

#include "model/errors.h"

namespace vantrel {

namespace {

constexpr std::string_view kProjectTmpMark = ".tmp";               // ".NAME.tmp<pid>-<n>"
constexpr std::string_view kWorkbookTmpStem = ".vantrel-export-";  // ".vantrel-export-<pid>-<n>.xlsx"
constexpr std::string_view kWorkbookTmpEnd = ".xlsx";
// The longest "<pid>-<n>": a pid up to 4194304, then an unsigned serial.
constexpr std::size_t kMaxTagChars = 7 + 1 + 10;
// A temporary file whose content changed this recently may belong to a save that is still
// running, in a process this one cannot see (another pid namespace sharing the folder).
constexpr time_t kStaleAfterSeconds = 60;

std::atomic<unsigned> serial{0};

std::string nameOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The longest file name the folder takes, in bytes.
std::size_t nameMaxOf(const std::string& dir) {
    const long n = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    return n > 0 ? std::size_t(n) : 255;
}

std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 14695981039346656037ull;
    for (const char c : s) h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    return h;
}

// ".NAME.tmp", the start of the temporary names for the target NAME. A name too long to take
// ".", ".tmp" and the longest tag within `nameMax` bytes is cut at a character and followed
// by "~" and a hash of the whole name: ".NAM~0123456789abcdef.tmp".
std::string projectTmpStem(std::string_view name, std::size_t nameMax) {
    if (1 + name.size() + kProjectTmpMark.size() + kMaxTagChars <= nameMax)
        return "." + std::string(name) + std::string(kProjectTmpMark);
    constexpr std::size_t kHashChars = 16;
    const std::size_t room = 1 + 1 + kHashChars + kProjectTmpMark.size() + kMaxTagChars;
    std::size_t keep = nameMax > room ? std::min(name.size(), nameMax - room) : 0;
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;  // UTF-8 tail byte
    char hash[kHashChars + 1];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(name)));
    return "." + std::string(name.substr(0, keep)) + "~" + hash + std::string(kProjectTmpMark);
}

// Digits without a leading zero (only "0" itself), at most 10; the value, or -1.
long long unpaddedValue(std::string_view s) {
    if (s.empty() || s.size() > 10 || (s[0] == '0' && s.size() > 1)) return -1;
    long long v = 0;
    for (const char c : s) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
    }
    return v;
}

long long pidMax() {
    static const long long max = [] {
        long long v = 0;
        if (FILE* f = std::fopen("/proc/sys/kernel/pid_max", "r")) {
            if (std::fscanf(f, "%lld", &v) != 1) v = 0;
            std::fclose(f);
        }
        return v > 0 ? v : 4194304;  // the kernel's own limit
    }();
    return max;
}

// "<pid>-<n>" as this program writes it: the pid, or -1.
long long pidOfTag(std::string_view tag) {
    const std::size_t dash = tag.find('-');
    if (dash == std::string_view::npos || unpaddedValue(tag.substr(dash + 1)) < 0 ||
        unpaddedValue(tag.substr(dash + 1)) > 0xffffffffll)
        return -1;
    const long long pid = unpaddedValue(tag.substr(0, dash));
    return pid >= 1 && pid < pidMax() ? pid : -1;  // pids run below pid_max
}

// A name of the form of this program's temporary files: its pid, and for a project's
// temporary file the stem ".NAME.tmp" (empty for a workbook's).
struct TemporaryName {
    long long pid = -1;
    std::string_view stem;
};

TemporaryName parseTemporaryName(std::string_view name) {
    if (name.size() > kWorkbookTmpStem.size() + kWorkbookTmpEnd.size() &&
        name.starts_with(kWorkbookTmpStem) && name.ends_with(kWorkbookTmpEnd))
        return {pidOfTag(name.substr(kWorkbookTmpStem.size(),
                                     name.size() - kWorkbookTmpStem.size() - kWorkbookTmpEnd.size())),
                {}};
    if (name.size() < 2 || name[0] != '.') return {};
    const std::size_t mark = name.rfind(kProjectTmpMark);
    if (mark == std::string_view::npos || mark < 2) return {};
    const std::size_t tag = mark + kProjectTmpMark.size();
    return {pidOfTag(name.substr(tag)), name.substr(0, tag)};
}

bool processAlive(long long pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

// Puts this program's mark on a temporary file it made: the marker attribute holding the
// file's own name, which the clean-up asks for before it removes anything. Where the file
// system keeps no such attribute the file goes unmarked and the clean-up leaves it.
void markTemporary(int fd, const std::string& path) {
    const std::string name = nameOf(path);
    ::fsetxattr(fd, kTemporaryFileMarker, name.data(), name.size(), 0);
}

// Whether the open file carries the mark for the name `name`.
bool carriesMark(int fd, std::string_view name) {
    char value[512];
    const ssize_t n = ::fgetxattr(fd, kTemporaryFileMarker, value, sizeof value);
    return n >= 0 && std::string_view(value, std::size_t(n)) == name;
}

// Whether some process holds a lock on the open file: flock, or a record lock of either
// kind (fcntl, lockf, open file description locks). Leaves this descriptor holding an
// exclusive flock when it returns false.
bool heldElsewhere(int fd) {
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return true;
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    // An open file description lock query sees the record locks of every process, this one
    // included; the classic query is the fallback on kernels without it.
    if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) {
        probe = {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        if (::fcntl(fd, F_GETLK, &probe) != 0) return true;
    }
    return probe.l_type != F_UNLCK;
}

// Opens a fresh file with O_EXCL under the name `makeName()` gives, with `mode` (which the
// umask narrows further), marks it, locks it and returns its descriptor, or -1 with errno set.
template <class MakeName>
int createLocked(std::string& name, MakeName&& makeName, mode_t mode) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = makeName();
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);  // marks the file as in use for removeStaleTemporaryFiles
            markTemporary(fd, name);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string tag() { return std::to_string(::getpid()) + "-" + std::to_string(serial++); }

std::string workbookTmpName(const std::string& dir) {
    return dir + "/" + std::string(kWorkbookTmpStem) + tag() + std::string(kWorkbookTmpEnd);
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

mode_t currentUmask() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// What a write to `target` replaces: an existing regular file, or nothing.
struct Replaced {
    bool exists = false;
    struct stat st {};
};

Replaced replacedFile(const std::string& target) {
    Replaced r;
    r.exists = ::stat(target.c_str(), &r.st) == 0 && S_ISREG(r.st.st_mode);
    return r;
}

// The permission bits the file put in place gets: the replaced file's, else those of a new
// document.
mode_t finalModeOf(const Replaced& r) { return r.exists ? (r.st.st_mode & 07777) : (0666 & ~currentUmask()); }

// Whether the user `uid` belongs to the group `gid`, as its primary group or another one.
bool userInGroup(uid_t uid, gid_t gid) {
    std::vector<char> buf(16384);
    struct passwd pw {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found) return false;
    if (pw.pw_gid == gid) return true;
    int n = 64;
    std::vector<gid_t> groups(std::size_t(n), 0);
    if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) {
        groups.resize(std::size_t(n));
        if (::getgrouplist(pw.pw_name, pw.pw_gid, groups.data(), &n) < 0) return false;
    }
    return std::find(groups.begin(), groups.begin() + n, gid) != groups.begin() + n;
}

// Gives the file `fd` the owner and group of the file it replaces; 0, or kOwnerNotKept when
// the process may not (another user's file, or a group the user is not in). A file its group
// may write, in a group its owner belongs to, is shared with that group on purpose (a team's
// project folder): a member who saves it keeps the group and the bits, so the owner still
// reads and writes it through the group, and the member's name becomes the owner's.
int keepOwner(int fd, const Replaced& r) {
    if (!r.exists) return 0;
    struct stat own {};
    if (::fstat(fd, &own) != 0) return errno;
    if (own.st_uid == r.st.st_uid && own.st_gid == r.st.st_gid) return 0;
    if (::fchown(fd, r.st.st_uid, r.st.st_gid) == 0) return 0;
    const bool sharedWithGroup = (r.st.st_mode & S_IWGRP) && userInGroup(r.st.st_uid, r.st.st_gid);
    if (sharedWithGroup && ::fchown(fd, uid_t(-1), r.st.st_gid) == 0) return 0;
    return kOwnerNotKept;
}

// The last steps of putting a finished temporary file in place, its lock held throughout:
// permission bits, flush, rename, then the mark comes off the file now in place.
int putInPlace(int fd, const std::string& from, const std::string& to, mode_t mode) {
    ::fchmod(fd, mode);
    if (::fsync(fd) != 0) return errno;
    if (::rename(from.c_str(), to.c_str()) != 0) return errno;
    ::fremovexattr(fd, kTemporaryFileMarker);
    syncFolder(folderOf(to));
    return 0;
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
        case kOwnerNotKept:
            return "ほかのユーザーまたはグループのファイルで、所有者とグループを変えずに置き換えることができ"
                   "ません";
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
    if ((st.st_mode & 0222) == 0 || (st.st_uid == ::geteuid() && !(st.st_mode & S_IWUSR))) return EACCES;
    return 0;
}

void removeStaleTemporaryFiles(const std::string& dir, const std::string& targetName) {
    const std::string where = dir.empty() ? "." : dir;
    DIR* d = ::opendir(where.c_str());
    if (!d) return;
    const int dirFd = ::dirfd(d);
    std::vector<std::string> names, candidates;
    while (const dirent* e = ::readdir(d)) {
        names.emplace_back(e->d_name);
        if (parseTemporaryName(names.back()).pid > 0) candidates.push_back(names.back());
    }
    if (candidates.empty()) {
        ::closedir(d);
        return;
    }
    // A project's temporary file is named after a file of the folder or the file being saved.
    const std::size_t nameMax = nameMaxOf(where);
    std::unordered_set<std::string> stems;
    for (const std::string& name : names) stems.insert(projectTmpStem(name, nameMax));
    if (!targetName.empty()) stems.insert(projectTmpStem(targetName, nameMax));

    const time_t now = ::time(nullptr);
    for (const std::string& name : candidates) {
        const TemporaryName t = parseTemporaryName(name);
        if ((!t.stem.empty() && !stems.contains(std::string(t.stem))) || processAlive(t.pid)) continue;
        // Only a regular file is opened at all: opening a device can act on it.
        struct stat seen {};
        if (::fstatat(dirFd, name.c_str(), &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode))
            continue;
        const int fd = ::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        // The user's own file with no other name, untouched for a while, carrying this
        // program's mark and held by no process; and the name still the file examined when it goes.
        struct stat st {};
        const bool ours = ::fstat(fd, &st) == 0 && st.st_dev == seen.st_dev && st.st_ino == seen.st_ino &&
                          st.st_uid == ::geteuid() && st.st_nlink == 1 &&
                          st.st_mtime <= now - kStaleAfterSeconds && carriesMark(fd, name) &&
                          !heldElsewhere(fd);
        struct stat still {};
        if (ours && ::fstatat(dirFd, name.c_str(), &still, AT_SYMLINK_NOFOLLOW) == 0 &&
            still.st_dev == st.st_dev && still.st_ino == st.st_ino)
            ::unlinkat(dirFd, name.c_str(), 0);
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
    removeStaleTemporaryFiles(dir_, base);
    const Replaced replaced = replacedFile(target_);
    const std::string stem = dir_ + "/" + projectTmpStem(base, nameMaxOf(dir_));
    // Readable by the user alone until it is complete, and never by more than the target.
    fd_ = createLocked(
        tmp_, [&] { return stem + tag(); }, finalModeOf(replaced) & 0600);
    if (fd_ < 0) {
        const int e = errno;
        tmp_.clear();
        fail(e);
    }
    if (const int e = keepOwner(fd_, replaced)) {
        discard();
        fail(e);
    }
}

AtomicFile::~AtomicFile() { discard(); }

void AtomicFile::discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!tmp_.empty()) ::unlink(tmp_.c_str());
    tmp_.clear();
}

void AtomicFile::fail(int error) {
    throw FileError("ファイル「" + shownText(shown_) + "」に書き込めません: " + systemReason(error));
}

void AtomicFile::write(std::string_view bytes) {
    if (const int e = writeAll(fd_, bytes)) fail(e);
}

void AtomicFile::commit() {
    // The lock stays on until the file is in place, so no other run takes it for a leftover.
    if (const int e = putInPlace(fd_, tmp_, target_, finalModeOf(replacedFile(target_)))) fail(e);
    tmp_.clear();
    ::close(fd_);
    fd_ = -1;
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
    // The user's alone until it is moved into place with the bits of its target.
    fd_ = createLocked(
        path_, [&] { return workbookTmpName(where); }, 0600);
    if (fd_ < 0) {
        const int e = errno;
        path_.clear();
        throw FileError("フォルダー「" + shownText(where) + "」に一時ファイルを作れませんでした（" +
                        systemReason(e) + "）");
    }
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
    const Replaced replaced = replacedFile(target);
    const mode_t mode = finalModeOf(replaced);

    // The workbook was written by name: reopen it to flush what its writer left in the cache.
    const int in = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return errno;
    struct stat from {
    }, into{};
    if (::fstat(in, &from) == 0 && ::stat(dir.c_str(), &into) == 0 && from.st_dev == into.st_dev) {
        int err = keepOwner(in, replaced);
        if (!err) err = putInPlace(in, path_, target, mode);
        if (err != EXDEV) {  // a bind mount of the same file system also ends in EXDEV
            ::close(in);
            if (!err) path_.clear();
            return err;
        }
    }

    // Another file system: copy into a temporary file beside the target, then rename it over.
    std::string beside;
    const int out = createLocked(
        beside, [&] { return workbookTmpName(dir); }, mode & 0600);
    if (out < 0) {
        const int e = errno;
        ::close(in);
        return e;
    }
    int err = keepOwner(out, replaced);
    std::vector<char> buf(1 << 16);
    while (!err) {
        const ssize_t n = ::read(in, buf.data(), buf.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
            break;
        }
        if (n == 0) break;
        err = writeAll(out, std::string_view(buf.data(), std::size_t(n)));
    }
    ::close(in);
    if (!err) err = putInPlace(out, beside, target, mode);
    if (err) ::unlink(beside.c_str());
    ::close(out);
    return err;
}

}  // namespace vantrel
