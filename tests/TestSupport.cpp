#include "TestSupport.h"

#include <algorithm>
#include <cstdio>
#include <random>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace dblist::test {

namespace {

// std::fstream cannot open every Windows name with MinGW's library; the C
// library's wide functions can.
std::FILE* OpenFile(const std::filesystem::path& path, bool write) {
#ifdef _WIN32
    return ::_wfopen(path.c_str(), write ? L"wb" : L"rb");
#else
    return std::fopen(path.c_str(), write ? "wb" : "rb");
#endif
}

// The line of text that starts at lineStart, its line break included, as a
// string literal would write it; a long one is cut to the part around byte
// at, where the texts part.
std::string ShownLine(std::string_view text, std::size_t lineStart, std::size_t at) {
    const std::size_t Break = text.find('\n', at);
    const std::size_t LineEnd = Break == std::string_view::npos ? text.size() : Break + 1;
    constexpr std::size_t Before = 40, Width = 120;
    const std::size_t From = at - lineStart > Before ? at - Before : lineStart;
    const std::size_t To = std::min(LineEnd, From + Width);
    std::string Shown = From > lineStart ? "...\"" : "\"";
    for (const char Byte : text.substr(From, To - From)) {
        const auto Code = static_cast<unsigned char>(Byte);
        if (Byte == '\r' || Byte == '\n')
            Shown += Byte == '\r' ? "\\r" : "\\n";
        else if (Byte == '"' || Byte == '\\')
            Shown += {'\\', Byte};
        else if (Code >= 0x20 && Code < 0x7F)
            Shown += Byte;
        else {
            char Escaped[8];
            std::snprintf(Escaped, sizeof Escaped, "\\x%02X", Code);
            Shown += Escaped;
        }
    }
    Shown += To < LineEnd ? "\"..." : "\"";
    return To == text.size() ? Shown + " (the end)" : Shown;
}

} // namespace

::testing::AssertionResult SameText(const char* actualExpression, const char* expectedExpression,
                                    std::string_view actual, std::string_view expected) {
    if (actual == expected)
        return ::testing::AssertionSuccess();
    const std::size_t At = static_cast<std::size_t>(
        std::mismatch(actual.begin(), actual.end(), expected.begin(), expected.end()).first -
        actual.begin());
    const std::size_t LineStart = At == 0 ? 0 : actual.rfind('\n', At - 1) + 1;
    const auto Line =
        std::count(actual.begin(), actual.begin() + static_cast<std::ptrdiff_t>(At), '\n') + 1;
    return ::testing::AssertionFailure()
           << actualExpression << " and " << expectedExpression << " differ first in line " << Line
           << ", at byte " << At - LineStart + 1 << " of the line (" << actual.size() << " and "
           << expected.size() << " bytes in all):\n    actual: " << ShownLine(actual, LineStart, At)
           << "\n  expected: " << ShownLine(expected, LineStart, At);
}

TBytes ReadBytes(const std::filesystem::path& path) {
    TBytes Bytes;
    if (std::FILE* In = OpenFile(path, false)) {
        std::uint8_t Buffer[65536];
        for (std::size_t Got; (Got = std::fread(Buffer, 1, sizeof Buffer, In)) > 0;)
            Bytes.insert(Bytes.end(), Buffer, Buffer + Got);
        std::fclose(In);
    }
    return Bytes;
}

std::string ReadText(const std::filesystem::path& path) {
    const TBytes Bytes = ReadBytes(path);
    return {Bytes.begin(), Bytes.end()};
}

void WriteBytes(const std::filesystem::path& path, const TBytes& bytes) {
    std::FILE* Out = OpenFile(path, true);
    ASSERT_NE(Out, nullptr) << "cannot write " << path;
    // An empty vector's data may be null, which fwrite must not be given.
    const std::size_t Put = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), Out);
    ASSERT_EQ(std::fclose(Out), 0);
    ASSERT_EQ(Put, bytes.size()) << "cannot write " << path;
}

// Through the system's own calls: the C++ library's may be built with
// 32-bit offsets.
void WriteSparseFile(const std::filesystem::path& path, std::int64_t size) {
#ifdef _WIN32
    const HANDLE File = ::CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(File, INVALID_HANDLE_VALUE) << "cannot write " << path;
    DWORD Returned = 0;
    ::DeviceIoControl(File, FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &Returned, nullptr);
    LARGE_INTEGER End;
    End.QuadPart = size;
    const bool Sized = ::SetFilePointerEx(File, End, nullptr, FILE_BEGIN) && ::SetEndOfFile(File);
    ::CloseHandle(File);
    ASSERT_TRUE(Sized) << "cannot size " << path;
#else
    const int File = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(File, 0) << "cannot write " << path;
    const bool Sized = ::ftruncate(File, size) == 0;
    ::close(File);
    ASSERT_TRUE(Sized) << "cannot size " << path;
#endif
}

TBytes RandomBytes(std::size_t count, std::uint32_t seed) {
    std::mt19937 Random(seed);
    TBytes Bytes(count);
    for (auto& Byte : Bytes)
        Byte = static_cast<std::uint8_t>(Random());
    return Bytes;
}

TBytes CountingBytes(std::size_t count) {
    TBytes Bytes(count);
    for (std::size_t At = 0; At < count; ++At)
        Bytes[At] = static_cast<std::uint8_t>(At);
    return Bytes;
}

std::string ReferenceDbLines(const TBytes& bytes, const std::vector<std::size_t>& blockSizes) {
    std::vector<std::size_t> Blocks = blockSizes;
    if (Blocks.empty())
        for (std::size_t Left = bytes.size(); Left > 0; Left -= std::min<std::size_t>(Left, 4000))
            Blocks.push_back(std::min<std::size_t>(Left, 4000));
    std::string Text;
    std::size_t Start = 0;
    for (const std::size_t Count : Blocks) {
        for (std::size_t Position = 1; Position <= Count; ++Position) {
            if (Position % 10 == 1)
                Text += "\r\nDB ";
            char Hex[8];
            std::snprintf(Hex, sizeof Hex, "%03X", bytes[Start + Position - 1]);
            Text += Hex;
            Text += Position % 10 == 0 || Position == Count ? "h" : "h,";
        }
        Start += Count;
    }
    return Text;
}

std::string PathText(const std::filesystem::path& path) {
    const std::u8string Text = path.u8string();
    return {Text.begin(), Text.end()};
}

std::filesystem::path PathFrom(const std::string& text) {
#ifdef _WIN32
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
#else
    return std::filesystem::path(text);
#endif
}

std::filesystem::path ProgramBeside(const std::string& name) {
#ifdef _WIN32
    wchar_t Self[MAX_PATH];
    ::GetModuleFileNameW(nullptr, Self, MAX_PATH);
    return std::filesystem::path(Self).parent_path() / (name + ".exe");
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
#endif
}

#ifdef _WIN32

TStandardOutputTo::TStandardOutputTo(const std::filesystem::path& path) {
    const HANDLE File = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(File, INVALID_HANDLE_VALUE) << "cannot write " << path;
    Saved = reinterpret_cast<std::intptr_t>(::GetStdHandle(STD_OUTPUT_HANDLE));
    ::SetStdHandle(STD_OUTPUT_HANDLE, File);
}

TStandardOutputTo::~TStandardOutputTo() {
    ::CloseHandle(::GetStdHandle(STD_OUTPUT_HANDLE));
    ::SetStdHandle(STD_OUTPUT_HANDLE, reinterpret_cast<HANDLE>(Saved));
}

bool TStandardOutputTo::Write(const std::string& text) {
    DWORD Put = 0;
    return ::WriteFile(::GetStdHandle(STD_OUTPUT_HANDLE), text.data(),
                       static_cast<DWORD>(text.size()), &Put, nullptr) &&
           Put == text.size();
}

#else

TStandardOutputTo::TStandardOutputTo(const std::filesystem::path& path) {
    std::fflush(stdout);
    Saved = ::dup(STDOUT_FILENO);
    const int File = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    EXPECT_GE(File, 0) << "cannot write " << path;
    ::dup2(File, STDOUT_FILENO);
    ::close(File);
}

TStandardOutputTo::~TStandardOutputTo() {
    ::dup2(static_cast<int>(Saved), STDOUT_FILENO);
    ::close(static_cast<int>(Saved));
}

bool TStandardOutputTo::Write(const std::string& text) {
    return ::write(STDOUT_FILENO, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

#endif

void TScratchTest::SetUp() {
    std::random_device Seed;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        Folder = std::filesystem::temp_directory_path() / ("dblist-test-" + std::to_string(Seed()));
        if (std::filesystem::create_directory(Folder))
            return;
    }
    FAIL() << "cannot make a scratch folder";
}

void TScratchTest::TearDown() {
    std::error_code Ignored;
    std::filesystem::remove_all(Folder, Ignored);
}

} // namespace dblist::test
