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

} // namespace

// Where two texts first differ: the line's number and both lines.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
    const auto [Expected, Actual] =
        std::mismatch(expected.begin(), expected.end(), actual.begin(), actual.end());
    const auto At = static_cast<std::size_t>(Expected - expected.begin());
    const std::size_t LineStart = expected.rfind('\n', At == 0 ? 0 : At - 1);
    const std::size_t From = LineStart == std::string::npos || At == 0 ? 0 : LineStart + 1;
    const auto LineOf = [From](const std::string& text) {
        return From >= text.size() ? std::string("(end)")
                                   : text.substr(From, text.find('\n', From) - From);
    };
    return "first difference at character " + std::to_string(At) + ", line " +
           std::to_string(std::count(expected.begin(),
                                     expected.begin() + static_cast<std::ptrdiff_t>(From), '\n') +
                          1) +
           ":\n  expected: " + LineOf(expected) + "\n  actual:   " + LineOf(actual) +
           (Actual == actual.end() && Expected != expected.end() ? "\n  (actual ends here)" : "");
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
