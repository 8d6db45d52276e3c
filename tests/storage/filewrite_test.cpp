#include "storage/filewrite.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <functional>

#include "model/errors.h"
#include "output/builtworkbook.h"
#include "storage/encoding.h"
#include "storage/projectfile.h"
#include "storage_support.h"
#include "window/views.h"

using namespace vantrel;
using namespace vantrel::testing;

namespace {

using Names = std::vector<std::string>;

Names namesIn(const fs::path& dir) {
    Names names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

unsigned modeOf(const fs::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 07777;
}

struct TinyProject : StartedWorkspace {
    TinyProject() {
        ws.fileName = dataPath("tiny.kdt");
        mainwindow::loadProject(ws);
    }
};

// A pid that belonged to a process that has ended.
pid_t endedPid() {
    const pid_t pid = fork();
    if (pid == 0) _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Runs `work` in a child process, which `work` ends with kill -9 (no destructor runs).
template <class F>
void killedWhile(F&& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            work();
        } catch (...) {
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

// Puts the temporary-file marker with `value` on `path`; false where the file system keeps
// no extended attributes.
bool marked(const fs::path& path, const std::string& value) {
    if (!fs::exists(path)) writeBytes(path, "");
    return ::setxattr(path.c_str(), kTemporaryFileMarker, value.data(), value.size(), 0) == 0;
}

// Sets the file's times two minutes back: a file nobody has written for a while.
void age(const fs::path& path) {
    timespec times[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// Another process holding a flock, an fcntl record lock and a lockf lock, one on each file.
class HeldLocks {
public:
    explicit HeldLocks(const std::vector<std::string>& files) {
        int ready[2];
        EXPECT_EQ(::pipe(ready), 0);
        pid_ = fork();
        if (pid_ == 0) {
            const int a = ::open(files[0].c_str(), O_RDWR);
            const int b = ::open(files[1].c_str(), O_RDWR);
            const int c = ::open(files[2].c_str(), O_RDWR);
            struct flock record {};
            record.l_type = F_WRLCK;
            record.l_whence = SEEK_SET;
            const bool ok =
                ::flock(a, LOCK_EX) == 0 && ::fcntl(b, F_SETLK, &record) == 0 && ::lockf(c, F_LOCK, 0) == 0;
            (void)!::write(ready[1], ok ? "y" : "n", 1);
            ::pause();
            _exit(0);
        }
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        EXPECT_EQ(answer, 'y');
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~HeldLocks() { release(); }
    void release() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

// When set, runs inside every rename() of this test program just before it: the moment a
// save puts its file in place, as another process would see it.
std::function<void(const std::string& from)> beforeRename;

}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    if (beforeRename) beforeRename(from);
    return ::renameat(AT_FDCWD, from, AT_FDCWD, to);
}

namespace {}  // namespace

// A file its user may not write is refused whoever runs the program (also root, whom
// permissions do not stop), and it stays exactly as it was.
TEST(FileWrite, ProtectedTargetsAreRefusedAndLeftAlone) {
    TempDir dir;
    TinyProject p;
    for (const unsigned mode : {0444u, 0464u, 0400u}) {
        const fs::path target = dir / "p.kdt";
        writeBytes(target, "old");
        ::chmod(target.c_str(), mode);
        EXPECT_EQ(writeProtection(target.string()), EACCES) << std::oct << mode;
        try {
            writeProject(p.ws.doc, target.string());
            ADD_FAILURE() << "wrote onto mode " << std::oct << mode;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "ファイル「" + target.string() + "」に書き込めません: アクセスが拒否されました");
        }
        EXPECT_EQ(readBytes(target), "old");
        EXPECT_EQ(modeOf(target), mode);
        EXPECT_EQ(namesIn(dir.path()), Names{"p.kdt"});
        fs::remove(target);
    }
    writeBytes(dir / "free.kdt", "x");
    ::chmod((dir / "free.kdt").c_str(), 0640);
    EXPECT_EQ(writeProtection((dir / "free.kdt").string()), 0);
    EXPECT_EQ(writeProtection((dir / "new.kdt").string()), 0);
}

// Saving onto a link replaces the linked file, atomically in its own folder; the link stays.
TEST(FileWrite, SavingOntoALinkWritesTheLinkedFile) {
    TempDir dir;
    TinyProject p;
    const std::string expected = projectFileBytes(p.ws.doc, false);
    fs::create_directory(dir / "real");
    fs::create_directory(dir / "links");
    writeBytes(dir / "real" / "p.kdt", "old");
    ::chmod((dir / "real" / "p.kdt").c_str(), 0640);
    fs::create_symlink("../real/p.kdt", dir / "links" / "relative.kdt");
    fs::create_symlink(dir / "links" / "relative.kdt", dir / "links" / "chain.kdt");
    fs::create_symlink("../real/new.kdt", dir / "links" / "dangling.kdt");

    for (const char* link : {"relative.kdt", "chain.kdt"}) {
        writeBytes(dir / "real" / "p.kdt", "old");
        writeProject(p.ws.doc, (dir / "links" / link).string());
        EXPECT_EQ(readBytes(dir / "real" / "p.kdt"), expected) << link;
        EXPECT_EQ(modeOf(dir / "real" / "p.kdt"), 0640u) << link;
    }
    writeProject(p.ws.doc, (dir / "links" / "dangling.kdt").string());
    EXPECT_EQ(readBytes(dir / "real" / "new.kdt"), expected);

    for (const char* link : {"relative.kdt", "chain.kdt", "dangling.kdt"})
        EXPECT_TRUE(fs::is_symlink(dir / "links" / link)) << link;
    EXPECT_EQ(namesIn(dir / "real"), (Names{"new.kdt", "p.kdt"}));  // no temporary file left

    // A protected file behind a link is refused like one named directly.
    ::chmod((dir / "real" / "p.kdt").c_str(), 0444);
    EXPECT_THROW(writeProject(p.ws.doc, (dir / "links" / "chain.kdt").string()), FileError);
    EXPECT_EQ(readBytes(dir / "real" / "p.kdt"), expected);
}

// A save killed halfway leaves its temporary file; the next save into that folder removes
// it, and nothing it cannot prove a killed run of this program left: the exact form of name
// (for a file of the folder), a process that is gone, the user's own regular file unchanged
// for a minute, this program's marker, and no lock of any kind.
TEST(FileWrite, NextSaveRemovesOnlyWhatAKilledSaveLeft) {
    TempDir dir;
    TinyProject p;
    if (!marked(dir / "probe", "probe")) GTEST_SKIP() << "no extended attributes in " << dir.path();
    fs::remove(dir / "probe");
    const std::string target = (dir / "p.kdt").string();
    killedWhile([&] {
        AtomicFile f(target);
        f.write("half a project");
        ::raise(SIGKILL);
    });
    ASSERT_EQ(namesIn(dir.path()).size(), 1u);
    const std::string left = namesIn(dir.path())[0];
    EXPECT_TRUE(left.starts_with(".p.kdt.tmp")) << left;
    age(dir / left);
    writeBytes(dir / "thesis.docx", "my thesis");
    writeBytes(dir / "other.kdt", "x");

    enum class How { File, Unmarked, WrongMark, Fresh, Locked, Folder, HardLink, OtherUser };
    struct Case {
        std::string name;
        How how;
        bool removed;
    };
    const std::string dead = std::to_string(endedPid());
    const std::string alive = std::to_string(::getpid());
    const std::string pastMax = std::to_string(std::stoll(readBytes("/proc/sys/kernel/pid_max")));
    std::vector<Case> cases = {
        {".other.kdt.tmp" + dead + "-3", How::File, true},
        {".vantrel-export-" + dead + "-0.xlsx", How::File, true},
        {".thesis.docx.tmp" + dead + "-3", How::Unmarked, false},  // another program's, same form
        {".other.kdt.tmp" + dead + "-4", How::WrongMark, false},   // a copy under another name
        {".other.kdt.tmp0-1", How::File, false},
        {".other.kdt.tmp" + pastMax + "-1", How::File, false},
        {".other.kdt.tmp0" + dead + "-1", How::File, false},
        {".other.kdt.tmp" + dead + "-01", How::File, false},
        {".vantrel-export-0" + dead + "-1.xlsx", How::File, false},
        {".other.kdt.tmp" + alive + "-7", How::File, false},         // a save still running
        {".vantrel-export-" + alive + "-1.xlsx", How::File, false},  // an export still running
        {".gone.kdt.tmp" + dead + "-1", How::File, false},           // no such file in the folder
        {".other.kdt.tmp" + dead + "-5", How::Fresh, false},         // a save in a process not seen here
        {".other.kdt.tmp" + dead + "-60", How::Locked, false},       // flock
        {".other.kdt.tmp" + dead + "-61", How::Locked, false},       // fcntl
        {".other.kdt.tmp" + dead + "-62", How::Locked, false},       // lockf
        {".other.kdt.tmp" + dead + "-7", How::Folder, false},
        {".other.kdt.tmp" + dead + "-8", How::HardLink, false},
        {"other.kdt.tmp" + dead + "-1", How::File, false},  // not hidden
        {".vantrel-export-x" + dead + "-1.xlsx", How::File, false},
    };
    if (::geteuid() == 0) cases.push_back({".other.kdt.tmp" + dead + "-9", How::OtherUser, false});
    for (const Case& c : cases) {
        const fs::path path = dir / c.name;
        if (c.how == How::Folder)
            fs::create_directory(path);
        else
            writeBytes(path, "x");
        if (c.how != How::Unmarked) {
            ASSERT_TRUE(marked(path, c.how == How::WrongMark ? "." + c.name : c.name));
        }
        if (c.how == How::HardLink) fs::create_hard_link(path, dir / "kept-link");
        if (c.how == How::OtherUser) {
            ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
        }
        if (c.how != How::Fresh) age(path);
    }
    // Every kind of lock, each held by another process on a file of its own.
    std::vector<std::string> locked;
    for (const Case& c : cases)
        if (c.how == How::Locked) locked.push_back((dir / c.name).string());
    HeldLocks locks(locked);

    writeProject(p.ws.doc, target);
    locks.release();
    EXPECT_FALSE(fs::exists(dir / left));
    for (const Case& c : cases) EXPECT_EQ(fs::exists(dir / c.name), !c.removed) << c.name;
}

// Up to the rename a live save holds its temporary file locked: another run of the program
// that takes the saving process for gone (it runs in another pid namespace) and finds the file
// old still leaves it, and the save completes.
TEST(FileWrite, ALiveSaveKeepsItsTemporaryFileUntilItIsInPlace) {
    TempDir dir;
    TinyProject p;
    const std::string target = (dir / "p.kdt").string();
    writeBytes(target, "old");
    int seen = 0;
    beforeRename = [&](const std::string& from) {
        if (from.find(".p.kdt.tmp") == std::string::npos) return;
        ++seen;
        age(from);  // as if the save had taken long
        const pid_t child = fork();
        if (child == 0) {
            // Where the test may, the other run sees no saving process at all.
            if (::geteuid() == 0 && ::unshare(CLONE_NEWPID) == 0) {
                const pid_t inner = fork();
                if (inner > 0) {
                    int status = 0;
                    ::waitpid(inner, &status, 0);
                    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 9);
                }
            }
            removeStaleTemporaryFiles(dir.path().string(), "p.kdt");
            const int fd = ::open(from.c_str(), O_RDONLY);
            _exit(fd < 0 ? 1 : ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 2 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "1: removed, 2: not locked";
    };
    EXPECT_NO_THROW(writeProject(p.ws.doc, target));
    beforeRename = nullptr;
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(readBytes(target), projectFileBytes(p.ws.doc, false));
}

// Root replacing another user's file keeps its owner and group; a user who may not give the
// replacement the owner's name is refused rather than taking the file over.
TEST(FileWrite, ReplacedFilesKeepTheirOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    TempDir dir;
    TinyProject p;
    const uid_t nobody = 65534;
    const gid_t nogroup = 65534;
    struct stat st {};
    const auto ownedByNobody = [&](const fs::path& file) {
        writeBytes(file, "old");
        ASSERT_EQ(::chown(file.c_str(), nobody, nogroup), 0);
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    };
    const fs::path project = dir / "theirs.kdt";
    ownedByNobody(project);
    writeProject(p.ws.doc, project.string());
    ASSERT_EQ(::stat(project.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, nogroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(readBytes(project), projectFileBytes(p.ws.doc, false));

    // The workbook, renamed from its own folder or copied from another file system.
    std::vector<std::string> from = {dir.path().string()};
    if (fs::is_directory("/dev/shm")) from.push_back("/dev/shm");
    for (const std::string& where : from) {
        const fs::path book = dir / "theirs.xlsx";
        ownedByNobody(book);
        TemporaryWorkbookFile workbook(where);
        writeBytes(workbook.path(), "workbook");
        ASSERT_EQ(workbook.moveTo(book.string()), 0) << where;
        ASSERT_EQ(::stat(book.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, nobody) << where;
        EXPECT_EQ(st.st_gid, nogroup) << where;
        EXPECT_EQ(st.st_mode & 07777, 0640u) << where;
        EXPECT_EQ(readBytes(book), "workbook") << where;
    }

    // A user who may write root's file but not give it away: refused, nothing changed.
    const fs::path shared = dir / "shared.kdt";
    writeBytes(shared, "old");
    ::chmod(shared.c_str(), 0666);
    ::chmod(dir.path().c_str(), 0777);
    const pid_t child = fork();
    if (child == 0) {
        if (::setgid(nogroup) != 0 || ::setuid(nobody) != 0) _exit(3);
        try {
            writeProject(p.ws.doc, shared.string());
        } catch (const FileError& e) {
            _exit(std::string(e.what()) == "ファイル「" + shared.string() +
                                               "」に書き込めません: " + systemReason(kOwnerNotKept)
                      ? 0
                      : 2);
        }
        _exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "1: saved, 2: another message";
    EXPECT_EQ(readBytes(shared), "old");
    ASSERT_EQ(::stat(shared.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
    EXPECT_EQ(namesIn(dir.path()), (Names{"shared.kdt", "theirs.kdt", "theirs.xlsx"}));

    // A file its group may write, in its owner's group: a member of that group saves it and
    // the file keeps its group and bits, so its owner still reads and writes it.
    const fs::path team = dir / "team.kdt";
    writeBytes(team, "old");
    ASSERT_EQ(::chown(team.c_str(), nobody, nogroup), 0);
    ASSERT_EQ(::chmod(team.c_str(), 0664), 0);
    const uid_t member = 54321;
    const pid_t saver = fork();
    if (saver == 0) {
        const gid_t groups[] = {nogroup};
        if (::setgroups(1, groups) != 0 || ::setgid(member) != 0 || ::setuid(member) != 0) _exit(3);
        try {
            writeProject(p.ws.doc, team.string());
        } catch (const FileError&) {
            _exit(1);
        }
        _exit(0);
    }
    ::waitpid(saver, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "1: refused";
    EXPECT_EQ(readBytes(team), projectFileBytes(p.ws.doc, false));
    ASSERT_EQ(::stat(team.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, member);
    EXPECT_EQ(st.st_gid, nogroup);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// Any name the file system takes can be saved: the temporary name of a long one is
// shortened, and the clean-up still knows it for that file's.
TEST(FileWrite, LongNamesAreSavedAndTheirLeftoversRemoved) {
    TempDir dir;
    TinyProject p;
    const std::size_t nameMax = std::size_t(::pathconf(dir.path().c_str(), _PC_NAME_MAX));
    std::string japanese;
    while (japanese.size() + 3 + 4 <= nameMax) japanese += "電";  // 3 bytes each
    const std::vector<std::string> names = {
        std::string(232 - 4, 'a') + ".kdt",
        std::string(244 - 4, 'b') + ".kdt",
        std::string(nameMax - 4, 'c') + ".kdt",
        japanese + ".kdt",
    };
    const bool canMark = marked(dir / "probe", "probe");
    fs::remove(dir / "probe");
    for (const std::string& name : names) {
        const fs::path target = dir / name;
        writeBytes(target, "old");
        killedWhile([&] {
            AtomicFile f(target.string());
            f.write("half a project");
            ::raise(SIGKILL);
        });
        ASSERT_EQ(namesIn(dir.path()).size(), 2u) << name.size();
        for (const std::string& n : namesIn(dir.path()))
            if (n != name) age(dir / n);
        writeProject(p.ws.doc, target.string());
        EXPECT_EQ(readBytes(target), projectFileBytes(p.ws.doc, false)) << name.size();
        if (canMark) {
            EXPECT_EQ(namesIn(dir.path()), Names{name}) << name.size();
        }
        fs::remove_all(dir.path());
        fs::create_directory(dir.path());
    }
}

// What a save or an export writes is readable by no more people than the target, from its
// first byte: a killed save leaves nothing others may read, and the file in place has the
// target's bits, or 0666 less the umask when it is new.
TEST(FileWrite, TemporaryFilesAreNeverWiderThanTheTarget) {
    TempDir dir;
    TinyProject p;
    struct Case {
        const char* name;
        unsigned mode;  // of the existing target; 0 when it is new
        mode_t umask;
        unsigned expected;
    };
    const Case cases[] = {
        {"private.kdt", 0600, 022, 0600},
        {"group.kdt", 0640, 022, 0640},
        {"new.kdt", 0, 027, 0640},
        {"open.kdt", 0, 0, 0666},
    };
    const mode_t oldMask = ::umask(022);
    for (const Case& c : cases) {
        const fs::path target = dir / c.name;
        if (c.mode) {
            writeBytes(target, "old");
            ::chmod(target.c_str(), c.mode);
        }
        ::umask(c.umask);
        killedWhile([&] {
            AtomicFile f(target.string());
            f.write("half a project");
            ::raise(SIGKILL);
        });
        int left = 0;
        for (const std::string& name : namesIn(dir.path())) {
            if (!name.starts_with(std::string(".") + c.name)) continue;
            ++left;
            EXPECT_EQ(modeOf(dir / name) & ~c.expected, 0u)
                << c.name << " " << std::oct << modeOf(dir / name);
            EXPECT_EQ(modeOf(dir / name) & 077, 0u) << c.name << " " << std::oct << modeOf(dir / name);
            fs::remove(dir / name);
        }
        EXPECT_EQ(left, 1) << c.name;
        writeProject(p.ws.doc, target.string());
        EXPECT_EQ(modeOf(target), c.expected) << c.name;
        EXPECT_LT(::getxattr(target.c_str(), kTemporaryFileMarker, nullptr, 0), 0) << c.name;

        // The workbook is written by name into its temporary file, then moved into place.
        const fs::path book = dir / (std::string(c.name) + ".xlsx");
        if (c.mode) {
            writeBytes(book, "old");
            ::chmod(book.c_str(), c.mode);
        }
        TemporaryWorkbookFile workbook(dir.path().string());
        EXPECT_EQ(modeOf(workbook.path()), 0600u) << c.name;
        EXPECT_EQ(workbook.moveTo(book.string()), 0) << c.name;
        EXPECT_EQ(modeOf(book), c.expected) << c.name;
        EXPECT_LT(::getxattr(book.c_str(), kTemporaryFileMarker, nullptr, 0), 0) << c.name;
    }
    ::umask(oldMask);
}

// A pipe, a socket or a device as the target is refused like a folder, for the save and the
// export alike, also behind a link, and the node stays what it was.
TEST(FileWrite, SpecialFilesAreRefusedAndLeftAlone) {
    TempDir dir;
    TinyProject p;
    std::vector<std::string> nodes;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0666), 0);
    nodes.push_back("pipe");
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    const std::string sockPath = (dir / "socket").string();
    ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, sockPath.c_str());
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    nodes.push_back("socket");
    if (::geteuid() == 0) {  // the system's null device, made here
        ASSERT_EQ(::mknod((dir / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
        nodes.push_back("null");
    }
    fs::create_symlink("pipe", dir / "link");
    nodes.push_back("link");

    const std::string reason = "通常のファイルではありません";
    for (const std::string& node : nodes) {
        const std::string path = (dir / node).string();
        struct stat before {};
        ASSERT_EQ(::lstat(path.c_str(), &before), 0);
        try {
            writeProject(p.ws.doc, path);
            ADD_FAILURE() << "saved onto " << node;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "ファイル「" + path + "」に書き込めません: " + reason);
        }
        EXPECT_EQ(systemReason(writeProtection(path)), reason) << node;
        {
            TemporaryWorkbookFile workbook(dir.path().string());
            EXPECT_EQ(systemReason(workbook.moveTo(path)), reason) << node;
        }
        struct stat after {};
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino) << node;
        EXPECT_EQ(after.st_mode, before.st_mode) << node;
    }
    ::close(sock);
    std::sort(nodes.begin(), nodes.end());
    EXPECT_EQ(namesIn(dir.path()), nodes);  // no temporary file left
}

// A file name reaches every file message with its control bytes escaped as cell texts are:
// an escape sequence, a bell or a line break in a name cannot act in the message.
TEST(FileMessages, NamesShowControlBytesEscaped) {
    TempDir dir;
    TinyProject p;
    const std::string odd = "a\x1b[31m\x07\n";
    const std::string shownOdd = "a\\x1b[31m\\x07\\x0a";
    const std::string base = dir.path().string() + "/";
    writeBytes(dir / (odd + ".xlsx"), "old");
    ::chmod((dir / (odd + ".xlsx")).c_str(), 0444);
    struct Case {
        std::function<void()> run;
        std::string expected;
    };
    const Case cases[] = {
        {[&] { readFileBytes(base + odd + ".kdt"); },
         "ファイル「" + base + shownOdd + ".kdt」を開けません: ファイルまたはフォルダーが見つかりません"},
        {[&] { writeProject(p.ws.doc, base + odd + "/p.kdt"); },
         "ファイル「" + base + shownOdd +
             "/p.kdt」に書き込めません: ファイルまたはフォルダーが見つかりません"},
        {[&] { parseProject("x\r\n", base + odd + ".kdt"); },
         "ファイル「" + base + shownOdd + ".kdt」の 1 行目: 整数(器具登録表の全行数)が必要ですが「x」でした"},
        {[&] { decodeFileText("\x81", odd); },
         "ファイル「" + shownOdd + "」の 1 行目: Shift_JIS(CP932) として読めない文字があります"},
        {[&] { TemporaryWorkbookFile(base + odd); },
         "フォルダー「" + base + shownOdd +
             "」に一時ファイルを作れませんでした（ファイルまたはフォルダーが見つかりません）"},
        {[&] { BuiltWorkbook::besideTarget(base + odd + ".xlsx"); },
         "エクセルファイル「" + base + shownOdd +
             ".xlsx」を保存できませんでした（アクセスが拒否されました）"},
    };
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << "no error for " << c.expected;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), c.expected);
        }
    }
    fs::create_directory(base + "in" + odd);
    BuiltWorkbook built(base + "in" + odd);
    EXPECT_EQ(built.shownName(), "一時フォルダー「" + base + "in" + shownOdd + "」のエクセルファイル");
}

TEST(FileRead, OnlyRegularFilesUpToTheLimit) {
    TempDir dir;
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
    writeBytes(dir / "eleven.kdt", "01234567890");
    {  // a sparse file just over the limit costs no disk
        std::ofstream big(dir / "big.kdt", std::ios::binary);
        big.seekp(std::streamoff(kMaxReadBytes));
        big.put('x');
    }
    struct Case {
        std::string path;
        std::uint64_t limit;
        const char* reason;
    };
    const Case cases[] = {
        {(dir / "pipe").string(), kMaxReadBytes, "通常のファイルではありません"},  // no writer: must not wait
        {"/dev/zero", kMaxReadBytes, "通常のファイルではありません"},
        {dir.path().string(), kMaxReadBytes, "フォルダーです"},
        {(dir / "big.kdt").string(), kMaxReadBytes,
         "ファイルが大きすぎます（読み込めるのは 1 GiB までです）"},
        {(dir / "eleven.kdt").string(), 10, "ファイルが大きすぎます（読み込めるのは 10 バイト までです）"},
    };
    for (const Case& c : cases) {
        try {
            readFileBytes(c.path, c.limit);
            ADD_FAILURE() << "read " << c.path;
        } catch (const FileError& e) {
            EXPECT_EQ(std::string(e.what()), "ファイル「" + c.path + "」を開けません: " + c.reason);
        }
    }
    EXPECT_EQ(readFileBytes((dir / "eleven.kdt").string(), 11), "01234567890");
}

// Every file message gives its reason in Japanese, also for a failure without a text of its own.
TEST(FileWrite, ReasonsAreJapanese) {
    EXPECT_EQ(systemReason(ENOSPC), "ディスクの空き容量が足りません");
    EXPECT_EQ(systemReason(EFBIG), "ファイルが大きすぎます");
    EXPECT_EQ(systemReason(EPROTO), "システムエラー (errno 71)");
}
