#include "storage/filewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>

#include "model/errors.h"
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
        ws.Filename = dataPath("tiny.kdt");
        form1::Button2Click(ws);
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
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
}

}  // namespace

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
// it, and only files named as this program names its own temporary files whose process is
// gone and which no process holds.
TEST(FileWrite, NextSaveRemovesWhatAKilledSaveLeft) {
    TempDir dir;
    TinyProject p;
    const std::string target = (dir / "p.kdt").string();
    killedWhile([&] {
        AtomicFile f(target);
        f.write("half a project");
        ::raise(SIGKILL);
    });
    ASSERT_EQ(namesIn(dir.path()).size(), 1u);
    const std::string left = namesIn(dir.path())[0];
    EXPECT_TRUE(left.starts_with(".p.kdt.tmp")) << left;

    const std::string dead = std::to_string(endedPid());
    const std::string alive = std::to_string(::getpid());
    const Names stale = {".other.kdt.tmp" + dead + "-3", ".vantrel-export-" + dead + "-0.xlsx"};
    const Names kept = {
        ".a.kdt.tmp" + alive + "-7",             // a save still running
        ".vantrel-export-" + alive + "-1.xlsx",  // an export still running
        ".held.kdt.tmp" + dead + "-1",           // held by a process elsewhere
        "notes.kdt.tmp" + dead + "-1",           // not hidden: not ours
        ".notes.tmp",                            // no process number
        ".vantrel-export-x" + dead + "-1.xlsx",  // not the form
        ".dir.kdt.tmp" + dead + "-2",            // a folder
    };
    for (const auto& name : stale) writeBytes(dir / name, "x");
    for (const auto& name : kept)
        if (name.starts_with(".dir"))
            fs::create_directory(dir / name);
        else
            writeBytes(dir / name, "x");
    const int held = ::open((dir / kept[2]).c_str(), O_RDONLY);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    writeProject(p.ws.doc, target);
    ::close(held);
    Names expected = kept;
    expected.push_back("p.kdt");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(namesIn(dir.path()), expected);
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
