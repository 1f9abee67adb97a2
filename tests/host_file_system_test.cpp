// The machine's file system as every host has it: what exists, standard
// output, and the file name in a path.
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
    EXPECT_SAME_TEXT(ReadText(Path("stdout.txt")), Header("a.bin") + "\r\nDB 001h,002h\r\n; more");
}

TEST(ExtractFileName, ByTheHostsPathRule) {
    const struct {
        const char *Path, *Name;
    } Cases[] = {
        {"a.bin", "a.bin"},
        {"", ""},
#ifdef _WIN32
        {"C:\\dir\\a.bin", "a.bin"},
        {"C:a.bin", "a.bin"},
        {"\\\\server\\share\\名字.bin", "名字.bin"},
        {"dir/sub/a.bin", "a.bin"}, // '/' separates folders as '\' does
        {"Z:/tmp/a.bin", "a.bin"},
        {"C:\\dir/sub\\a.bin", "a.bin"},
        // 表 ends in the byte of '\' in code page 936; as UTF-8 it holds none.
        {"dir\\表\\x表.bin", "x表.bin"},
        {"dir\\", ""},
#else
        {"/dir/sub/a.bin", "a.bin"},
        {"dir/a\\b:c.bin", "a\\b:c.bin"}, // '\' and ':' belong to the name
        {"dir/", ""},
#endif
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ExtractFileName(Case.Path), Case.Name) << Case.Path;
}

} // namespace
} // namespace dblist::test
