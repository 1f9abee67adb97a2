// Shared fixtures for the tests: a scratch folder, file helpers, and a plain
// reference listing to compare against.
#pragma once

#include "FileSystem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dblist::test {

using TBytes = std::vector<std::uint8_t>;

TBytes ReadBytes(const std::filesystem::path& path);
std::string ReadText(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const TBytes& bytes);
// A file of size bytes that takes no room on the disk: all zeros, written
// only as its length.
void WriteSparseFile(const std::filesystem::path& path, std::int64_t size);
TBytes RandomBytes(std::size_t count, std::uint32_t seed);
// 0, 1, 2, ... wrapping at 256.
TBytes CountingBytes(std::size_t count);

// The DB lines of bytes read block by block, written the plain way, position
// by position: the oracle the fast writer is held to.
std::string ReferenceDbLines(const TBytes& bytes, const std::vector<std::size_t>& blockSizes = {});

// Whether two texts, such as listings of megabytes, are the same. A
// difference is told by the first line that differs: its number and the two
// lines around the first byte that differs, never the whole texts, whose
// diff would take gigabytes. For EXPECT_SAME_TEXT and ASSERT_SAME_TEXT.
::testing::AssertionResult SameText(const char* actualExpression, const char* expectedExpression,
                                    std::string_view actual, std::string_view expected);
#define EXPECT_SAME_TEXT(actual, expected)                                                         \
    EXPECT_PRED_FORMAT2(::dblist::test::SameText, actual, expected)
#define ASSERT_SAME_TEXT(actual, expected)                                                         \
    ASSERT_PRED_FORMAT2(::dblist::test::SameText, actual, expected)

// Paths as the program's file functions take them (UTF-8 on Windows, bytes
// as they are on POSIX), and back.
std::string PathText(const std::filesystem::path& path);
std::filesystem::path PathFrom(const std::string& text);

// The emulator that runs this build's programs, for builds made for another
// processor; empty where they run natively. Under an emulator the kernel runs
// the emulator, not the program: a running program's file is not busy.
#ifdef DBLIST_PROGRAM_EMULATOR
inline constexpr char ProgramEmulator[] = DBLIST_PROGRAM_EMULATOR;
#else
inline constexpr char ProgramEmulator[] = "";
#endif

// A program built beside the running test, such as dblist-cli.
std::filesystem::path ProgramBeside(const std::string& name);

// While alive, the process's standard output goes to a file (on Windows, its
// standard output handle).
class TStandardOutputTo {
  public:
    explicit TStandardOutputTo(const std::filesystem::path& path);
    TStandardOutputTo(const TStandardOutputTo&) = delete;
    TStandardOutputTo& operator=(const TStandardOutputTo&) = delete;
    ~TStandardOutputTo();
    // Writes text to standard output as it now stands; false when it cannot.
    bool Write(const std::string& text);

  private:
    std::intptr_t Saved = -1;
};

// A test with a scratch folder of its own, removed afterwards.
class TScratchTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    std::filesystem::path Path(const std::string& name) const { return Folder / PathFrom(name); }
    // The same as text, for the program's functions.
    std::string File(const std::string& name) const { return PathText(Path(name)); }
    std::filesystem::path Folder;
};

} // namespace dblist::test
