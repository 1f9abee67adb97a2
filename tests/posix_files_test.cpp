// What only a POSIX system shows: devices, pipes, running programs and
// symbolic links, and file names that may hold '\' and ':'.
#include "FileSizeLimit.h"
#include "ListingTestSupport.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace dblist::test {
namespace {

using PosixFilesTest = WriteListingTest;

std::string Self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// A copy of sleep, running from a file of the test's own: whoever runs the
// tests may write to that file, so opening it for writing fails only because
// it runs.
class TRunningProgram {
  public:
    explicit TRunningProgram(const std::filesystem::path& copy) : Path(copy.string()) {
        std::filesystem::copy_file("/bin/sleep", copy);
        // posix_spawn may return before the child runs the program (an
        // emulator turns its vfork into a fork). The child inherits the
        // pipe's writing end, which closes as the program starts: the reading
        // end's end of file says it runs.
        int Started[2];
        if (::pipe2(Started, O_CLOEXEC) != 0) {
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
            return;
        }
        char* Arguments[] = {Path.data(), const_cast<char*>("60"), nullptr};
        const int Spawned =
            ::posix_spawn(&Child, Path.c_str(), nullptr, nullptr, Arguments, nullptr);
        ::close(Started[1]);
        char Byte;
        while (Spawned == 0 && ::read(Started[0], &Byte, 1) < 0 && errno == EINTR) {
        }
        ::close(Started[0]);
        if (Spawned != 0) {
            ADD_FAILURE() << "cannot run " << Path << ": " << std::strerror(Spawned);
            Child = 0;
        } else if (::waitpid(Child, nullptr, WNOHANG) != 0) {
            ADD_FAILURE() << Path << " ended as soon as it started";
            Child = 0;
        }
    }
    TRunningProgram(const TRunningProgram&) = delete;
    TRunningProgram& operator=(const TRunningProgram&) = delete;
    ~TRunningProgram() {
        if (Child > 0) {
            ::kill(Child, SIGKILL);
            ::waitpid(Child, nullptr, 0);
        }
    }
    std::string Path;

  private:
    pid_t Child = 0;
};

// A link counts as what it leads to, but a folder: a walk must not loop.
TEST_F(PosixFilesTest, ListFolderTellsLinksToFoldersAndSpecialFilesApart) {
    std::filesystem::create_directories(Path("top/folder"));
    WriteBytes(Path("top/file"), {1});
    std::filesystem::create_symlink("file", Path("top/to-file"));
    std::filesystem::create_symlink("folder", Path("top/to-folder"));
    std::filesystem::create_symlink("nowhere", Path("top/dangling"));
    ASSERT_EQ(::mkfifo(Path("top/fifo").c_str(), 0600), 0);
    const struct {
        const char* Name;
        TEntryKind Kind;
    } Expected[] = {
        {"dangling", TEntryKind::Other}, {"fifo", TEntryKind::Other},
        {"file", TEntryKind::File},      {"folder", TEntryKind::Folder},
        {"to-file", TEntryKind::File},   {"to-folder", TEntryKind::LinkToFolder},
    };
    std::vector<TFolderEntry> Entries = HostFileSystem().ListFolder(File("top"));
    std::sort(Entries.begin(), Entries.end(),
              [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
    ASSERT_EQ(Entries.size(), std::size(Expected));
    for (std::size_t At = 0; At < Entries.size(); ++At) {
        EXPECT_EQ(Entries[At].Name, Expected[At].Name);
        EXPECT_EQ(Entries[At].Kind, Expected[At].Kind) << Expected[At].Name;
    }
}

TEST_F(PosixFilesTest, SourceOpenedForReadingOnly) {
    // A running program cannot be opened for writing, not even by root: its
    // listing is made all the same.
    WriteListing(Self(), File("self.asm"), FixedClock());
    EXPECT_SAME_TEXT(ReadText(Path("self.asm")),
                     Header(std::filesystem::path(Self()).filename().string()) +
                         ReferenceDbLines(ReadBytes(Self())));
}

TEST_F(PosixFilesTest, DevicesPipesAndRunningProgramsFail) {
    WriteBytes(Path("a.bin"), {1, 2, 3});
    ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0600), 0);
    // A UNIX socket, which open() does not open at all.
    const int Socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(Socket, 0) << std::strerror(errno);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string SocketPath = File("socket");
    ASSERT_LT(SocketPath.size(), sizeof Address.sun_path) << SocketPath;
    SocketPath.copy(Address.sun_path, SocketPath.size());
    ASSERT_EQ(::bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address), 0)
        << std::strerror(errno);
    const TRunningProgram Running(Path("running"));
    // A device, a pipe or a socket as source is refused at once, without
    // waiting for a writer to open the pipe, and no listing is made for it.
    ExpectFailures({
        {"device as source", "/dev/zero", File("new.asm"), 5, "File access denied", "/dev/zero",
         true},
        {"pipe as source", File("pipe"), File("new.asm"), 5, "File access denied", File("pipe"),
         true},
        {"socket as source", SocketPath, File("new.asm"), 5, "File access denied", SocketPath,
         true},
        {"full device as listing", File("a.bin"), "/dev/full", 101, "Disk full", "/dev/full",
         false},
        {"running program as listing", File("a.bin"), Running.Path, 32, "I/O error 32",
         Running.Path, false},
    });
    ::close(Socket);
}

TEST_F(PosixFilesTest, SameFileThroughASymbolicLink) {
    const TFileSizeLimit Limit(1 << 20);
    WriteBytes(Path("a.bin"), {9, 8, 7});
    std::filesystem::create_symlink(Path("a.bin"), Path("soft.bin"));
    const EInOutError Error =
        RaisedBy([&] { WriteListing(File("a.bin"), File("soft.bin"), FixedClock()); });
    EXPECT_EQ(Error.ErrorCode(), 32);
    EXPECT_EQ(ReadBytes(Path("a.bin")), (TBytes{9, 8, 7}));
}

TEST_F(PosixFilesTest, CancellingRemovesNoDeviceAndNoLinkedFile) {
    WriteBytes(Path("a.bin"), RandomBytes(600'000, 3));
    WriteBytes(Path("target.asm"), {});
    std::filesystem::create_symlink(Path("target.asm"), Path("link.asm"));
    // A device of its own, like /dev/null: root could remove it by mistake.
    // Only root may make one; everyone else checks the link alone.
    const bool DeviceMade = ::mknod(File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    const std::string NoDevice = std::strerror(errno);
    TListingEnvironment Environment = FixedClock();
    Environment.Progress = [](std::int64_t, std::int64_t) { return false; };
    std::vector<const char*> Listings{"link.asm"};
    if (DeviceMade)
        Listings.push_back("null");
    for (const char* Listing : Listings) {
        EXPECT_EQ(WriteListing(File("a.bin"), File(Listing), Environment),
                  TListingOutcome::Cancelled);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Path(Listing))))
            << Listing;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Path("link.asm")));
    EXPECT_TRUE(std::filesystem::exists(Path("target.asm")));
    if (!DeviceMade)
        GTEST_SKIP() << "the device half needs root: making a device failed (" << NoDevice
                     << "); the link half passed";
    EXPECT_TRUE(std::filesystem::is_character_file(Path("null")));
}

TListingOptions Whole() {
    TListingOptions Options;
    Options.ReplaceWhole = true;
    return Options;
}

TEST_F(PosixFilesTest, AReplacedListingKeepsItsPermissionsAndANewOneFollowsTheUmask) {
    WriteBytes(Path("a.bin"), {1});
    const struct {
        std::optional<mode_t> Before;
        mode_t Umask, After;
    } Cases[] = {
        {0640, 022, 0640},         {0604, 077, 0604},       {06664, 022, 06664},
        {std::nullopt, 027, 0640}, {std::nullopt, 0, 0666},
    };
    for (const auto& Case : Cases) {
        std::filesystem::remove(Path("out.asm"));
        if (Case.Before) {
            WriteBytes(Path("out.asm"), {'o', 'l', 'd'});
            ASSERT_EQ(::chmod(File("out.asm").c_str(), *Case.Before), 0);
        }
        const mode_t Saved = ::umask(Case.Umask);
        WriteListing(File("a.bin"), File("out.asm"), FixedClock(), Whole());
        ::umask(Saved);
        struct stat Info;
        ASSERT_EQ(::stat(File("out.asm").c_str(), &Info), 0);
        EXPECT_EQ(Info.st_mode & 07777, Case.After)
            << std::oct << "before " << Case.Before.value_or(0) << ", umask " << Case.Umask;
    }
}

TEST_F(PosixFilesTest, AReplacementThroughLinksIsWrittenBesideTheirTarget) {
    // out.asm -> elsewhere/hop.asm -> ../real.asm, relative to their
    // folders; and a link to a listing that does not exist yet.
    WriteBytes(Path("a.bin"), CountingBytes(25));
    const std::string Listing = Header("a.bin") + ReferenceDbLines(CountingBytes(25));
    std::filesystem::create_directory(Path("elsewhere"));
    WriteBytes(Path("real.asm"), {'o', 'l', 'd'});
    std::filesystem::create_symlink("../real.asm", Path("elsewhere/hop.asm"));
    std::filesystem::create_symlink("elsewhere/hop.asm", Path("out.asm"));
    std::filesystem::create_symlink("made.asm", Path("dangling.asm"));
    const struct {
        const char *Link, *Target;
    } Cases[] = {{"out.asm", "real.asm"}, {"dangling.asm", "made.asm"}};
    for (const auto& Case : Cases) {
        TListingEnvironment Environment = FixedClock();
        Environment.Progress = [&](std::int64_t, std::int64_t) {
            EXPECT_TRUE(std::filesystem::exists(ListingReplacementPath(File(Case.Target))))
                << Case.Link;
            return true;
        };
        WriteListing(File("a.bin"), File(Case.Link), Environment, Whole());
        EXPECT_SAME_TEXT(ReadText(Path(Case.Target)), Listing) << Case.Link;
        EXPECT_TRUE(std::filesystem::is_symlink(Path(Case.Link))) << Case.Link;
        for (const char* Left : {Case.Link, Case.Target, "elsewhere/hop.asm"})
            EXPECT_FALSE(std::filesystem::exists(ListingReplacementPath(File(Left)))) << Left;
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Path("elsewhere/hop.asm")));

    // A loop of links names no file: refused as opening it would be.
    std::filesystem::create_symlink("loop.asm", Path("loop.asm"));
    EXPECT_EQ(RaisedBy([&] {
                  WriteListing(File("a.bin"), File("loop.asm"), FixedClock(), Whole());
              }).ErrorCode(),
              ErrorCantResolveFilename);
}

TEST_F(PosixFilesTest, FileNameBytesAreWrittenAsTheyAre) {
    for (const char* Name : {"back\\slash:colon.bin", "名字.bin", "\xB1\x5C.bin"})
        EXPECT_SAME_TEXT(Convert({1}, Name), Header(Name) + "\r\nDB 001h") << Name;
}

} // namespace
} // namespace dblist::test
