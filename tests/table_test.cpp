// A table's parts that its programs do not show: the paths below a root,
// the names that paths make, what is read for a build's dependencies, and
// failures part-way that leave the table and its header as they were.
#include "EInOutError.h"
#include "FakeFileSystem.h"
#include "Table.h"
#include "TablePaths.h"
#include "TableSymbols.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TEST(TablePaths, BelowTheRootByName) {
    const struct {
        std::string Path, Root;
        std::optional<std::string> Below;
    } Cases[] = {
        {"assets/a.txt", "assets", "a.txt"},
        {"./assets//sub/./b.txt", "assets/", "sub/b.txt"},
        {"assets", "assets", ""},
        {"a.txt", ".", "a.txt"},
        {"x/../assets/a.txt", "assets", "a.txt"},
        {"../up/a.txt", "../up", "a.txt"},
        {"../a.txt", ".", std::nullopt},
        {"assets/../../a.txt", ".", std::nullopt},
        {"other/a.txt", "assets", std::nullopt},
        {"assetsx/a.txt", "assets", std::nullopt},
        {"assets", "assets/sub", std::nullopt},
        {"/srv/data/a.txt", "/srv", "data/a.txt"},
        {"/srv/a.txt", "/other", std::nullopt},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(PathBelowRoot(Case.Path, Case.Root), Case.Below)
            << Case.Path << " below " << Case.Root;
}

// A relative path and an absolute one meet in the current folder.
TEST(TablePaths, RelativeAndAbsoluteMeetInTheCurrentFolder) {
    const std::string Here = CurrentFolder();
    EXPECT_EQ(PathBelowRoot(Here + "/assets/a.txt", "assets"), "a.txt");
    EXPECT_EQ(PathBelowRoot("assets/a.txt", Here), "assets/a.txt");
}

TEST(TableSymbols, EachPathHasANameOfItsOwn) {
    const struct {
        std::vector<std::string> Paths;
        std::vector<std::string> Names;
    } Cases[] = {
        {{"a-b.txt", "a_b.txt"}, {"t_a_b_txt", "t_a_b_txt_1"}},
        {{"sub/deeper/big.bin", "1.txt"}, {"t_sub_deeper_big_bin", "t_1_txt"}},
        // Runs of other bytes, UTF-8 among them, make one '_', none at the ends.
        {{"--x--y--",
          "gr\xc3\xbc\xc3\x9f"
          "e.txt",
          "..."},
         {"t_x_y", "t_gr_e_txt", "t_file"}},
        // The table's own names are taken.
        {{"data", "entries", "find"}, {"t_data_0", "t_entries_1", "t_find_2"}},
        // So is each file's _len.
        {{"a", "a.len"}, {"t_a", "t_a_len_1"}},
        {{"a.len", "a"}, {"t_a_len", "t_a_1"}},
        // A suffix that another path's name already holds takes another.
        {{"x", "x-1", "x_1"}, {"t_x", "t_x_1", "t_x_1_2"}},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(TableFileSymbols("t", Case.Paths), Case.Names)
            << ::testing::PrintToString(Case.Paths);
}

class TableFilesTest : public TScratchTest {
  protected:
    void SetUp() override {
        TScratchTest::SetUp();
        std::filesystem::create_directories(Path("assets/sub"));
        WriteBytes(Path("assets/b.bin"), {1, 2});
        WriteBytes(Path("assets/sub/c.bin"), {3});
        WriteBytes(Path("assets/a.bin"), {4});
        WriteBytes(Path("t.c"), {'o', 'l', 'd'});
        WriteBytes(Path("t.h"), {'o', 'l', 'd'});
        Options.Name = "t";
        Options.Format.Format = TOutputFormat::C;
        Options.Output = File("t.c");
    }
    TTableOptions Options;
};

// Every file and folder, for a dependency file: a folder changes its time
// as a file is added or removed.
TEST_F(TableFilesTest, EveryFileAndFolderReadIsGiven) {
    const std::vector<std::string> Read =
        WriteTable(HostFileSystem(), {File("assets"), File("t.h")}, [this] {
            TTableOptions Own = Options;
            Own.Root = PathText(Folder);
            Own.Header = File("out.h");
            return Own;
        }());
    const std::vector<std::string> Expected = {
        File("assets"),          File("assets") + "/a.bin",     File("assets") + "/b.bin",
        File("assets") + "/sub", File("assets") + "/sub/c.bin", File("t.h")};
    EXPECT_EQ(Read, Expected);
}

TEST_F(TableFilesTest, AFailurePartWayLeavesTheTableAndItsHeaderBe) {
    const struct {
        TFakeFileSystem::TStep Step;
        std::string Named;
    } Cases[] = {
        {TFakeFileSystem::TStep::ListFolder, File("assets")},
        {TFakeFileSystem::TStep::Open, File("assets") + "/a.bin"},
        {TFakeFileSystem::TStep::Read, File("assets") + "/a.bin"},
    };
    for (const auto& Case : Cases) {
        TFakeFileSystem Files(HostFileSystem());
        Files.ReplacesThrough = true;
        Files.FailingStep = Case.Step;
        Files.FailingCode = ErrorAccessDenied;
        try {
            WriteTable(Files, {File("assets")}, Options);
            ADD_FAILURE() << "written despite the failure";
        } catch (const EInOutError& Error) {
            EXPECT_EQ(Error.FileName(), Case.Named);
            EXPECT_EQ(Error.ErrorCode(), ErrorAccessDenied);
        }
        EXPECT_EQ(ReadText(Path("t.c")), "old");
        EXPECT_EQ(ReadText(Path("t.h")), "old");
        EXPECT_FALSE(std::filesystem::exists(Path("t.c") += ListingReplacementSuffix));
        EXPECT_FALSE(std::filesystem::exists(Path("t.h") += ListingReplacementSuffix));
    }
}

} // namespace
} // namespace dblist::test
