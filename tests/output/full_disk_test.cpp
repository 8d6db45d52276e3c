// A disk that fills up while the workbook is written, wherever the workbook library keeps its
// rows: the export fails with a message naming the workbook, and the old file stays.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "model/columns.h"
#include "model/errors.h"
#include "output/builtworkbook.h"
#include "output/workbook_dump.h"
#include "support/recording_ui.h"
#include "window/export.h"

namespace vantrel {
namespace {

using test::TempDir;
using test::WorkbookDump;

// "old" while the file holds the old text, else its size.
std::string oldOrSize(const std::string& path) {
    std::ifstream in(path);
    const std::string content{std::istreambuf_iterator<char>(in), {}};
    return content == "old" ? content : "replaced by " + std::to_string(content.size()) + " bytes";
}

// The names in a folder, sorted, each followed by a space.
std::string namesIn(const std::string& dir) {
    std::set<std::string> sorted;
    for (auto& e : std::filesystem::directory_iterator(dir)) sorted.insert(e.path().filename().string());
    std::string names;
    for (const std::string& n : sorted) names += n + " ";
    return names;
}

bool writeFile(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == ssize_t(text.size());
    ::close(fd);
    return ok;
}

// Runs `body` in a child process with mounts of its own, so that it can mount small file
// systems that go away with it. Returns what the body returned, or nullopt with `why` set
// when this machine gives no mount namespace (neither root nor user namespaces).
std::optional<std::string> withOwnMounts(const std::function<std::string()>& body, std::string& why) {
    int fds[2];
    if (::pipe(fds) != 0) {
        why = "no pipe";
        return std::nullopt;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        std::string out;
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWNS) != 0) {
            // Not root: a user namespace of its own, with the user as its root.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 || !writeFile("/proc/self/setgroups", "deny") ||
                !writeFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !writeFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
                out = std::string("!unshare: ") + std::strerror(errno);
        }
        if (out.empty() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            out = std::string("!mount --make-rprivate /: ") + std::strerror(errno);
        if (out.empty()) out = body();
        (void)!::write(fds[1], out.data(), out.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, std::size_t(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return "the child process died: " + out;
    if (out.starts_with("!")) {
        why = out.substr(1);
        return std::nullopt;
    }
    return out;
}

// Mounts a tmpfs of `size` at `dir` and fills it up to `leave` bytes; "" or what went wrong.
std::string mountSmallDisk(const std::string& dir, const char* size, std::size_t leave) {
    std::filesystem::create_directories(dir);
    if (::mount("tmpfs", dir.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) != 0)
        return std::string("mount tmpfs: ") + std::strerror(errno);
    const int fd = ::open((dir + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return std::string("filler: ") + std::strerror(errno);
    const std::string block(1024, 'f');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    struct stat st {};
    ::fstat(fd, &st);
    (void)!::ftruncate(fd, st.st_size > off_t(leave) ? st.st_size - off_t(leave) : 0);
    ::close(fd);
    return {};
}

std::string exportTo(Workspace& ws, const std::string& target) {
    try {
        return mainwindow::exportWorkbook(ws, target) ? "ok" : "no";
    } catch (const std::exception& e) {
        return e.what();
    }
}

class FullDisk : public ::testing::Test {
protected:
    void SetUp() override {
        ws.setUi(&ui);
        ASSERT_TRUE(test::startWith(ws, test::kSmallProject));
    }
    TempDir dir;
    Workspace ws;
    testing::RecordingUi ui;
};

// The temporary folder is full: the export beside its target does not need it, and a workbook
// built in it for a later save fails, naming that folder.
TEST_F(FullDisk, AFullTemporaryFolder) {
    const std::string target = dir / "out.xlsx", tmp = dir / "tmp";
    std::string why;
    const auto said = withOwnMounts(
        [&] {
            if (std::string e = mountSmallDisk(tmp, "64k", 0); !e.empty()) return "!" + e;
            ::setenv("TMPDIR", tmp.c_str(), 1);
            std::string out = exportTo(ws, target) + "\n";
            try {
                BuiltWorkbook built;
                buildWorkbook(ws, built);
                out += "built";
            } catch (const std::exception& e) {
                out += e.what();
            }
            return out + "\n" + namesIn(tmp);
        },
        why);
    if (!said) GTEST_SKIP() << "needs a mount namespace to mount a small tmpfs: " << why;
    EXPECT_EQ(*said,
              "ok\n一時フォルダー「" + tmp +
                  "」のエクセルファイルを書き込めませんでした（ディスクの空き容量が足りません）\nfiller ");
    const WorkbookDump d(target);
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d("拾出表", "M2.value"), "1500");
    EXPECT_EQ(d("盤回路(容量確認)", "A1.value"), "No.");
}

// The target's own disk is full: the message names the target, the old file stays and no
// temporary file is left beside it.
TEST_F(FullDisk, AFullTargetDisk) {
    const std::string small = dir / "small", target = small + "/out.xlsx";
    std::string why;
    const auto said = withOwnMounts(
        [&] {
            if (std::string e = mountSmallDisk(small, "1m", 8192); !e.empty()) return "!" + e;
            std::ofstream(target) << "old";
            return exportTo(ws, target) + "\n" + oldOrSize(target) + "\n" + namesIn(small);
        },
        why);
    if (!said) GTEST_SKIP() << "needs a mount namespace to mount a small tmpfs: " << why;
    EXPECT_EQ(*said, "エクセルファイル「" + target +
                         "」を書き込めませんでした（ディスクの空き容量が足りません）\nold\nfiller out.xlsx ");
}

// Without mounting: a file size limit stops the library's row files of a long take-off while
// the packed workbook would still fit under it.
TEST_F(FullDisk, RowsThatCannotBeKept) {
    const std::string target = dir / "out.xlsx";
    Table& t = ws.takeoff;
    const int own = ws.takeoffCount, entries = 400;
    t.setRowCount(entries + 35);
    for (int r = own + 1; r <= entries; ++r) t.copyRowFrom(r, t, (r - 1) % own + 1);
    ws.takeoffCount = entries;
    for (int r = 1; r <= entries; ++r) t.setCell(pk::remarks, r, std::string(5000, 'x'));
    ASSERT_EQ(exportTo(ws, target), "ok");
    const rlim_t limit = 2 * std::filesystem::file_size(target);
    ASSERT_GT(entries * 5000u, 2 * limit);  // the take-off's rows alone pass the limit
    std::ofstream(target) << "old";

    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = limit;
    setrlimit(RLIMIT_FSIZE, &small);
    ::testing::internal::CaptureStderr();
    const std::string said = exportTo(ws, target);
    const std::string printed = ::testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(said, "エクセルファイル「" + target + "」を書き込めませんでした（ファイルが大きすぎます）");
    EXPECT_EQ(printed, "");
    EXPECT_EQ(oldOrSize(target), "old");
    EXPECT_EQ(namesIn(dir.path), "out.xlsx ");
}

}  // namespace
}  // namespace vantrel
