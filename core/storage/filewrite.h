#pragma once

#include <string>
#include <string_view>

namespace vantrel {

// Reasons of this program's own, beside the errno values, that systemReason puts in words.
inline constexpr int kNotRegularFile = -1;  // a pipe, a socket or a device
inline constexpr int kOwnerNotKept = -2;    // the replaced file's owner or group cannot be kept

// Japanese text for an errno value (or a reason above), for every file message of the program.
std::string systemReason(int error);
// The folder a path names its file in: "." for a bare name, "/" for a file at the root.
std::string folderOf(const std::string& path);

// The file a write to `path` lands in: a symbolic link is followed to the file it points to
// (also when that file does not exist yet), so that saving onto a link replaces the linked
// file and leaves the link a link. Other paths come back unchanged.
std::string resolveWriteTarget(const std::string& path);

// 0 when the existing file `path` may be replaced by its user, else the errno to report:
// EISDIR for a folder, kNotRegularFile for a pipe, a socket or a device, which are never
// replaced.
// Beyond access(), a regular file without any write bit, or one whose owner has taken away
// their own write bit, is taken as protected also for a user whom permissions do not stop.
// A path that does not exist yet is writable as far as this check goes.
int writeProtection(const std::string& path);

// The extended attribute that marks a temporary file as this program's own; its value is the
// file's own name. It comes off when the file is put in place.
inline constexpr const char* kTemporaryFileMarker = "user.vantrel.temporary";

// Removes the temporary files that an earlier run of the program left in `dir` when it was
// killed while saving or exporting, and only what it can prove it made:
// - named exactly as this program names its temporary files: ".vantrel-export-<pid>-<n>.xlsx",
//   or ".NAME.tmp<pid>-<n>" where NAME is a file of the folder or `targetName` (long names
//   shortened as AtomicFile does), the numbers without leading zeros and the pid in the
//   system's range;
// - whose process is gone (a process in another pid namespace is kept off by the lock and
//   the age);
// - a regular file of the user with no other link, unchanged for a minute;
// - carrying the marker attribute with its own name (a file system without extended
//   attributes keeps every temporary file);
// - locked by no process, neither flock nor a record lock (fcntl, lockf).
// Errors are ignored; a file that cannot be examined stays.
void removeStaleTemporaryFiles(const std::string& dir, const std::string& targetName = {});

// A file written beside its target under a temporary name (".NAME.tmp<pid>-<n>"; for a name
// too long for that, NAME is cut and followed by "~" and a hash of the whole name) and
// renamed over the target by commit(). The target is checked first (writeProtection) and a
// symbolic link is written through. The temporary file is made readable by the user alone
// (never by more than the target), given the owner and group of the file it replaces, marked
// and locked until it is in place; an object dropped without commit() removes it and leaves
// the target as it was. Failures throw FileError
// "ファイル「<path>」に書き込めません: <reason>" naming the path the caller gave; a file whose
// owner or group the process cannot give the replacement (another user's file, for a user
// other than root) is refused with kOwnerNotKept rather than taken over.
class AtomicFile {
public:
    explicit AtomicFile(const std::string& path);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    void write(std::string_view bytes);
    // Gives the file the permission bits of an existing target (a new one 0666 less the
    // umask), flushes it to disk and renames it over the target.
    void commit();

    const std::string& temporaryPath() const { return tmp_; }

private:
    [[noreturn]] void fail(int error);
    void discard();

    std::string shown_;   // the path as given, for messages
    std::string target_;  // the file that is replaced
    std::string dir_;
    std::string tmp_;
    int fd_ = -1;
};

// Writes bytes through an AtomicFile.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// Creates a locked, marked, empty temporary file ".vantrel-export-<pid>-<n>.xlsx" (mode 0600)
// in `dir` for a workbook that another writer fills by name, and moves it into place.
// Throws FileError.
class TemporaryWorkbookFile {
public:
    explicit TemporaryWorkbookFile(const std::string& dir);
    ~TemporaryWorkbookFile();  // removes the file unless it was moved into place
    TemporaryWorkbookFile(TemporaryWorkbookFile&& other) noexcept;
    TemporaryWorkbookFile(const TemporaryWorkbookFile&) = delete;
    TemporaryWorkbookFile& operator=(const TemporaryWorkbookFile&) = delete;
    TemporaryWorkbookFile& operator=(TemporaryWorkbookFile&&) = delete;

    const std::string& path() const { return path_; }
    // Puts the file at `target` (a link is written through): renamed there when it lies on
    // the same file system, else copied into a temporary file beside the target that is then
    // renamed. An existing target keeps its permission bits, owner and group (kOwnerNotKept
    // when the process may not give them); a new one gets 0666 less the umask; a protected
    // one is refused.
    // Returns 0, or the errno of the failure: then the target keeps its old content and no
    // partial file is left.
    int moveTo(const std::string& target);

private:
    std::string path_;
    int fd_ = -1;  // holds the lock
};

}  // namespace vantrel
