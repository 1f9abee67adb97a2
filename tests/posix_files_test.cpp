// What only a POSIX system shows: devices, pipes, running programs and
// symbolic links, and file names that may hold '\' and ':'.
#include "ListingTestSupport.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace dblist::test {
namespace {

using PosixFilesTest = WriteListingTest;

std::string Self() {
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

TEST_F(PosixFilesTest, SourceOpenedForReadingOnly) {
    // A running program cannot be opened for writing, not even by root: its
    // listing is made all the same.
    WriteListing(Self(), File("self.asm"), FixedClock());
    const auto Size = static_cast<std::int64_t>(std::filesystem::file_size(Self()));
    const std::string Listing = ReadText(Path("self.asm"));
    EXPECT_EQ(Listing.back(), 'h');
    EXPECT_GE(static_cast<std::int64_t>(Listing.size()), EstimateListingSize(Size));
}

TEST_F(PosixFilesTest, DevicesAndRunningProgramsFail) {
    WriteBytes(Path("a.bin"), {1, 2, 3});
    std::vector<TFailureCase> Cases = {
        {"device as source", "/dev/zero", File("out.asm"), 5, "File access denied", "/dev/zero"},
        {"full device as listing", File("a.bin"), "/dev/full", 101, "Disk full", "/dev/full"},
    };
    // Under an emulator this file is only read, and writing it would wreck
    // the running test.
    if (ProgramEmulator[0] == '\0')
        Cases.push_back(
            {"running program as listing", File("a.bin"), Self(), 32, "I/O error 32", Self()});
    ExpectFailures(Cases);
}

TEST_F(PosixFilesTest, NoListingIsMadeForADeviceOrPipe) {
    ASSERT_EQ(::mkfifo(File("pipe").c_str(), 0600), 0);
    // Refused at once, without waiting for a writer to open the pipe.
    for (const std::string& Source : {std::string("/dev/zero"), File("pipe")}) {
        const EInOutError Error =
            RaisedBy([&] { WriteListing(Source, File("new.asm"), FixedClock()); });
        EXPECT_EQ(Error.ErrorCode(), 5) << Source;
        EXPECT_FALSE(std::filesystem::exists(Path("new.asm"))) << Source;
    }
}

TEST_F(PosixFilesTest, SameFileThroughASymbolicLink) {
    WriteBytes(Path("a.bin"), {9, 8, 7});
    std::filesystem::create_symlink(Path("a.bin"), Path("soft.bin"));
    const EInOutError Error =
        RaisedBy([&] { WriteListing(File("a.bin"), File("soft.bin"), FixedClock()); });
    EXPECT_EQ(Error.ErrorCode(), 32);
    EXPECT_EQ(ReadBytes(Path("a.bin")), (TBytes{9, 8, 7}));
}

TEST_F(PosixFilesTest, CancellingRemovesNoDeviceAndNoLinkedFile) {
    // A device of its own, like /dev/null: root could remove it by mistake.
    if (::mknod(File("null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device here";
    WriteBytes(Path("a.bin"), RandomBytes(600'000, 3));
    WriteBytes(Path("target.asm"), {});
    std::filesystem::create_symlink(Path("target.asm"), Path("link.asm"));
    TListingEnvironment Environment = FixedClock();
    Environment.Progress = [](std::int64_t, std::int64_t) { return false; };
    for (const char* Listing : {"null", "link.asm"}) {
        EXPECT_EQ(WriteListing(File("a.bin"), File(Listing), Environment),
                  TListingOutcome::Cancelled);
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Path(Listing))))
            << Listing;
    }
    EXPECT_TRUE(std::filesystem::is_character_file(Path("null")));
    EXPECT_TRUE(std::filesystem::exists(Path("target.asm")));
}

TEST_F(PosixFilesTest, FileNameBytesAreWrittenAsTheyAre) {
    for (const char* Name : {"back\\slash:colon.bin", "名字.bin", "\xB1\x5C.bin"})
        EXPECT_EQ(Convert({1}, Name), Header(Name) + "\r\nDB 001h") << Name;
}

} // namespace
} // namespace dblist::test
