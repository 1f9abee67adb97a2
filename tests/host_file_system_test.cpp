// The machine's file system as every host has it: what exists, a folder's
// entries, standard output, and the file name in a path.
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

// Sorted here: the system lists in an order of its own.
std::vector<std::pair<std::string, TEntryKind>> SortedEntries(const std::string& folder) {
    std::vector<std::pair<std::string, TEntryKind>> Entries;
    for (const TFolderEntry& Entry : HostFileSystem().ListFolder(folder))
        Entries.emplace_back(Entry.Name, Entry.Kind);
    std::sort(Entries.begin(), Entries.end());
    return Entries;
}

TEST_F(HostFileSystemTest, ListFolderGivesEachEntryOnceWithItsKind) {
    std::filesystem::create_directories(Path("top/sub"));
    WriteBytes(Path("top/a.bin"), {});
    WriteBytes(Path("top/.hidden"), {1});
    const std::string Accented = "gr\xc3\xbc\xc3\x9f"
                                 "e.txt";
    WriteBytes(Path("top/" + Accented), {2});
    WriteBytes(Path("top/sub/inner.bin"), {3});
    constexpr TEntryKind AFile = TEntryKind::File, AFolder = TEntryKind::Folder;
    const std::vector<std::pair<std::string, TEntryKind>> Expected = {
        {".hidden", AFile}, {"a.bin", AFile}, {Accented, AFile}, {"sub", AFolder}};
    EXPECT_EQ(SortedEntries(File("top")), Expected);
    EXPECT_EQ(SortedEntries(File("top/sub")),
              (std::vector<std::pair<std::string, TEntryKind>>{{"inner.bin", AFile}}));
    std::filesystem::create_directory(Path("empty"));
    EXPECT_TRUE(SortedEntries(File("empty")).empty());
}

TEST_F(HostFileSystemTest, ListFolderOfWhatIsNoFolderNamesIt) {
    WriteBytes(Path("a.bin"), {});
    for (const char* Name : {"none", "a.bin", "none/deeper"})
        try {
            HostFileSystem().ListFolder(File(Name));
            ADD_FAILURE() << "listed " << Name;
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.FileName(), File(Name));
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
