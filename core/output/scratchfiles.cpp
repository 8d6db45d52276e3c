/*
 * Replaces the workbook library's scratch-file opener with one that wraps each descriptor in a
 * stdio stream through fopencookie, so every read, write, seek and close on it passes through the
 * functions here. Each file keeps a shared pointer to the State of the ScratchFiles whose Watch
 * was live on the making thread, and records the first errno there. Watched files stay in the
 * State's open set from their making until their close removes them, and the ScratchFiles
 * destructor closes any still left.
 */
#include "output/scratchfiles.h"

#include <fcntl.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <system_error>
#include <vector>

namespace vantrel::detail {

struct ScratchFile;

struct ScratchFiles::State {
    std::atomic<int> error{0};
    std::atomic<int> made{0};
    std::mutex lock;
    std::set<ScratchFile*> open;  // made under a watch and not closed yet
    // Only the first failure is kept: the exchange succeeds only while error is still 0. A zero
    // errno is stored as EIO, so a failure never reads as "none".
    void note(int e) {
        int none = 0;
        error.compare_exchange_strong(none, e != 0 ? e : EIO);
    }
};

// One scratch file: its descriptor, its stream, and where its failures go (none outside a
// watch).
struct ScratchFile {
    int fd;
    FILE* stream = nullptr;
    std::shared_ptr<ScratchFiles::State> state;
    void note(int e) const {
        if (state) state->note(e);
    }
};

namespace {

// Holds the address of the watched ScratchFiles' shared_ptr, so a Watch can restore exactly what
// was there before; null while no Watch is live on this thread.
thread_local const std::shared_ptr<ScratchFiles::State>* watching = nullptr;

// Shared by all threads so no two calls in this process try the same name; the pid in the name
// keeps processes apart.
std::atomic<unsigned> serial{0};

ssize_t readScratch(void* cookie, char* buf, std::size_t size) {
    const auto* f = static_cast<ScratchFile*>(cookie);
    for (;;) {
        const ssize_t n = ::read(f->fd, buf, size);
        if (n >= 0) return n;
        if (errno == EINTR) continue;
        f->note(errno);
        return -1;
    }
}

// stdio takes a short count as the failure.
ssize_t writeScratch(void* cookie, const char* buf, std::size_t size) {
    const auto* f = static_cast<ScratchFile*>(cookie);
    std::size_t done = 0;
    // Loops over partial writes. If 4096 bytes are asked for and ENOSPC comes after 1000, it
    // returns 1000 with the errno noted.
    while (done < size) {
        const ssize_t n = ::write(f->fd, buf + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            f->note(errno);
            break;
        }
        done += std::size_t(n);
    }
    return ssize_t(done);
}

int seekScratch(void* cookie, off64_t* offset, int whence) {
    const auto* f = static_cast<ScratchFile*>(cookie);
    const off_t at = ::lseek(f->fd, off_t(*offset), whence);
    if (at < 0) {
        f->note(errno);
        return -1;
    }
    *offset = at;
    return 0;
}

int closeScratch(void* cookie) {
    auto* f = static_cast<ScratchFile*>(cookie);
    // A file made outside a watch has no state: it is in no open set and its failures go nowhere.
    if (f->state) {
        const std::lock_guard<std::mutex> hold(f->state->lock);
        f->state->open.erase(f);
    }
    const int result = ::close(f->fd);
    if (result != 0) f->note(errno);
    // Freed last, because once its stream is closed nothing else refers to this ScratchFile.
    delete f;
    return result == 0 ? 0 : -1;
}

// A file system without unnamed files (a network share): a named file, removed at once, so
// only a kill between the two calls can leave it (".vantrel-export-<pid>-<n>.part").
int namedThenRemoved(const std::string& dir) {
    // Only EEXIST moves on to the next serial; any other error stops at once, with errno left as
    // open set it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name =
            dir + "/.vantrel-export-" + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".part";
        const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::unlink(name.c_str());
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    errno = EEXIST;
    return -1;
}

std::string folderFor(const char* tmpdir) {
    // The folder the library passes is used as it stands; otherwise the system temporary folder,
    // or "/tmp" when that fails or is empty.
    if (tmpdir && *tmpdir) return tmpdir;
    std::error_code ec;
    std::string where = std::filesystem::temp_directory_path(ec).string();
    return ec || where.empty() ? "/tmp" : where;
}

}  // namespace

ScratchFiles::ScratchFiles() : state_(std::make_shared<State>()) {}

ScratchFiles::~ScratchFiles() {
    // The streams are copied out under the lock and closed after it is released, because
    // closeScratch takes the same non-recursive mutex to erase itself.
    std::vector<FILE*> left;
    {
        const std::lock_guard<std::mutex> hold(state_->lock);
        for (const ScratchFile* f : state_->open) left.push_back(f->stream);
    }
    for (FILE* stream : left) std::fclose(stream);  // each takes itself out of `open`
}

int ScratchFiles::error() const { return state_->error; }
int ScratchFiles::made() const { return state_->made; }

// Watches nest: each saves the previous pointer and its destructor puts it back, so they must end
// in reverse order on the thread that made them.
ScratchFiles::Watch::Watch(const ScratchFiles& files) : previous_(watching) { watching = &files.state_; }

ScratchFiles::Watch::~Watch() { watching = static_cast<const std::shared_ptr<State>*>(previous_); }

}  // namespace vantrel::detail

using vantrel::detail::ScratchFile;

// The workbook library's scratch files (see scratchfiles.h); takes the place of the library's
// own function of this name.
extern "C" FILE* lxw_tmpfile(char* tmpdir) {
    std::shared_ptr<vantrel::detail::ScratchFiles::State> state;
    if (vantrel::detail::watching) state = *vantrel::detail::watching;
    // Counted before the open, so a failed make also counts and its errno is noted below.
    if (state) ++state->made;
    const std::string dir = vantrel::detail::folderFor(tmpdir);
    int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // Falls back to a named file only on these three errors; any other failure of the unnamed open
    // is final.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        fd = vantrel::detail::namedThenRemoved(dir);
    if (fd < 0) {
        if (state) state->note(errno);
        return nullptr;
    }
    auto* file = new ScratchFile{fd, nullptr, state};
    const cookie_io_functions_t io{vantrel::detail::readScratch, vantrel::detail::writeScratch,
                                   vantrel::detail::seekScratch, vantrel::detail::closeScratch};
    FILE* stream = ::fopencookie(file, "w+", io);
    // Without a stream, closeScratch is never attached, so the descriptor and the ScratchFile are
    // released here.
    if (!stream) {
        file->note(errno);
        ::close(fd);
        delete file;
        return nullptr;
    }
    file->stream = stream;
    // Only watched files are tracked; an unwatched one is closed solely by whoever holds its
    // stream.
    if (state) {
        const std::lock_guard<std::mutex> hold(state->lock);
        state->open.insert(file);
    }
    return stream;
}
