// The machine's file system as every host has it: what exists, and standard
// output.
#include "ListingTestSupport.h"

namespace dblist::test {
namespace {

using HostFileSystemTest = TScratchTest;

TEST_F(HostFileSystemTest, FileExistsForFilesAndDirectoryExistsForFolders) {
    WriteBytes(Path("a.bin"), {});
    std::filesystem::create_directory(Path("folder"));
    const struct {
        const char* Name;
        bool File, Folder;
    } Cases[] = {
        {"a.bin", true, false},
        {"folder", false, true},
        {"none.bin", false, false},
        {"no/none.bin", false, false},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(HostFileSystem().FileExists(File(Case.Name)), Case.File) << Case.Name;
        EXPECT_EQ(HostFileSystem().DirectoryExists(File(Case.Name)), Case.Folder) << Case.Name;
    }
}

TEST_F(HostFileSystemTest, StandardOutputStaysUsableAfterAListing) {
    // Standard output is the caller's: after the listing, more can be
    // written to it.
    WriteBytes(Path("a.bin"), {1, 2});
    {
        TStandardOutputTo Captured(Path("stdout.txt"));
        WriteListing(File("a.bin"), *HostFileSystem().StandardOutput(), FixedClock());
        EXPECT_TRUE(Captured.Write("\r\n; more")) << "standard output was closed";
    }
    EXPECT_EQ(ReadText(Path("stdout.txt")), Header("a.bin") + "\r\nDB 001h,002h\r\n; more");
}

} // namespace
} // namespace dblist::test
