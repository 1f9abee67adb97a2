// What only Windows shows: share modes, the read-only attribute and the
// system's own error codes.
#include "ListingTestSupport.h"

#include <windows.h>

#include <optional>

namespace dblist::test {
namespace {

using Win32FilesTest = WriteListingTest;

// A handle of another program's, opened with the given share mode, for
// reading and writing unless it says otherwise.
class THeldOpen {
  public:
    THeldOpen(const std::filesystem::path& path, DWORD shareMode,
              DWORD access = GENERIC_READ | GENERIC_WRITE)
        : Handle(::CreateFileW(path.c_str(), access, shareMode, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~THeldOpen() {
        if (Handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(Handle);
    }
    HANDLE Handle;
};

TEST_F(Win32FilesTest, SourceHeldWithoutSharingIsASharingViolation) {
    WriteBytes(Path("a.bin"), {1, 2, 3});
    const THeldOpen Other(Path("a.bin"), 0);
    ASSERT_NE(Other.Handle, INVALID_HANDLE_VALUE);
    // No listing is made before the source opens.
    ExpectFailures({{"held without sharing", File("a.bin"), File("out.asm"), 32, "I/O error 32",
                     File("a.bin"), true}});
}

TEST_F(Win32FilesTest, SourceHeldBySomeoneSharingItConverts) {
    WriteBytes(Path("a.bin"), {1, 2, 3});
    const THeldOpen Other(Path("a.bin"), FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_NE(Other.Handle, INVALID_HANDLE_VALUE);
    WriteListing(File("a.bin"), File("out.asm"), FixedClock());
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Header("a.bin") + "\r\nDB 001h,002h,003h");
}

TEST_F(Win32FilesTest, ReadOnlySourceConverts) {
    WriteBytes(Path("a.bin"), {0xFF});
    ASSERT_TRUE(::SetFileAttributesW(Path("a.bin").c_str(), FILE_ATTRIBUTE_READONLY));
    WriteListing(File("a.bin"), File("out.asm"), FixedClock());
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Header("a.bin") + "\r\nDB 0FFh");
    ::SetFileAttributesW(Path("a.bin").c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST_F(Win32FilesTest, ListingHeldWithoutSharingIsASharingViolation) {
    WriteBytes(Path("a.bin"), {1});
    WriteBytes(Path("out.asm"), {'x'});
    const THeldOpen Other(Path("out.asm"), 0);
    ExpectFailures({{"listing held", File("a.bin"), File("out.asm"), 32, "I/O error 32",
                     File("out.asm"), false}});
}

TEST_F(Win32FilesTest, ListingBeingWrittenTakesNoSecondConversion) {
    // Held as a conversion holds its listing: open for writing, others may
    // only read it.
    WriteBytes(Path("a.bin"), {1});
    WriteBytes(Path("out.asm"), {'k', 'e', 'e', 'p'});
    auto Held = HostFileSystem().OpenListing(File("out.asm"));
    ExpectFailures({{"listing being written", File("a.bin"), File("out.asm"), 32, "I/O error 32",
                     File("out.asm"), true}});
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), "keep");
    Held->Close();
    EXPECT_SAME_TEXT(Convert({1}), Header("a.bin") + "\r\nDB 001h");
}

TEST_F(Win32FilesTest, AListingHeldOpenIsNotReplacedAndRefusedBeforeConverting) {
    // Whatever another program holds the listing open for, it cannot be
    // replaced under it: refused at once, not after a whole conversion.
    WriteBytes(Path("a.bin"), CountingBytes(25));
    WriteBytes(Path("out.asm"), {'k', 'e', 'e', 'p'});
    TListingOptions Whole;
    Whole.ReplaceWhole = true;
    const struct {
        const char* What;
        DWORD Share, Access;
    } Holders[] = {
        // A viewer that keeps the file open: writing it would do, replacing
        // it would fail at the end.
        {"read, shared for reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ},
        {"written, shared for reading and writing", FILE_SHARE_READ | FILE_SHARE_WRITE,
         GENERIC_READ | GENERIC_WRITE},
        {"shared for reading", FILE_SHARE_READ, GENERIC_READ},
        {"not shared", 0, GENERIC_READ},
    };
    for (const auto& Holder : Holders) {
        {
            const THeldOpen Other(Path("out.asm"), Holder.Share, Holder.Access);
            ASSERT_NE(Other.Handle, INVALID_HANDLE_VALUE) << Holder.What;
            TListingEnvironment Environment = FixedClock();
            int Reads = 0;
            Environment.Progress = [&](std::int64_t, std::int64_t) { return ++Reads > 0; };
            const EInOutError Error =
                RaisedBy([&] { WriteListing(File("a.bin"), File("out.asm"), Environment, Whole); });
            EXPECT_EQ(Error.ErrorCode(), 32) << Holder.What;
            EXPECT_EQ(Error.FileName(), File("out.asm")) << Holder.What;
            EXPECT_EQ(Reads, 0) << Holder.What;
        }
        EXPECT_SAME_TEXT(ReadText(Path("out.asm")), "keep") << Holder.What;
        EXPECT_FALSE(std::filesystem::exists(PathFrom(ListingReplacementPath(File("out.asm")))));
    }
    WriteListing(File("a.bin"), File("out.asm"), FixedClock(), Whole);
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")),
                     Header("a.bin") + ReferenceDbLines(CountingBytes(25)));
}

TEST_F(Win32FilesTest, AListingHeldWhenItIsReplacedIsASharingViolation) {
    // A program that lets others delete the listing too, or that opens it
    // only once the conversion runs, passes the look before converting; the
    // system then refuses the replace with "access denied". (Wine replaces
    // a read-only file, so the access denied that stays one is not shown.)
    WriteBytes(Path("a.bin"), CountingBytes(200000));
    TListingOptions Whole;
    Whole.ReplaceWhole = true;
    const struct {
        const char* What;
        DWORD Share, Access;
        bool During;
    } Holders[] = {
        {"read, shared for everything", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
         GENERIC_READ, false},
        {"held to delete, shared for everything",
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, DELETE, false},
        {"read, shared for everything, from the start of the conversion",
         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, GENERIC_READ, true},
        {"read, shared for reading and writing, from the start of the conversion",
         FILE_SHARE_READ | FILE_SHARE_WRITE, GENERIC_READ, true},
    };
    for (const auto& Holder : Holders) {
        WriteBytes(Path("out.asm"), {'k', 'e', 'e', 'p'});
        {
            std::optional<THeldOpen> Other;
            const auto Hold = [&] {
                ASSERT_NE(Other.emplace(Path("out.asm"), Holder.Share, Holder.Access).Handle,
                          INVALID_HANDLE_VALUE)
                    << Holder.What;
            };
            if (!Holder.During)
                Hold();
            TListingEnvironment Environment = FixedClock();
            Environment.Progress = [&](std::int64_t, std::int64_t) {
                if (!Other)
                    Hold();
                return true;
            };
            const EInOutError Error =
                RaisedBy([&] { WriteListing(File("a.bin"), File("out.asm"), Environment, Whole); });
            EXPECT_EQ(Error.ErrorCode(), 32) << Holder.What;
            EXPECT_EQ(Error.FileName(), File("out.asm")) << Holder.What;
            EXPECT_TRUE(Other) << Holder.What;
        }
        EXPECT_SAME_TEXT(ReadText(Path("out.asm")), "keep") << Holder.What;
        EXPECT_FALSE(std::filesystem::exists(PathFrom(ListingReplacementPath(File("out.asm")))))
            << Holder.What;
    }
}

TEST_F(Win32FilesTest, AListingThatIsASymbolicLinkStaysOne) {
    // A link of the system's own: Wine shows no Unix link as one.
    WriteBytes(Path("a.bin"), CountingBytes(25));
    std::filesystem::create_directory(Path("elsewhere"));
    WriteBytes(Path("elsewhere\\real.asm"), {'o', 'l', 'd'});
    const bool Made =
        ::CreateSymbolicLinkW(Path("out.asm").c_str(), Path("elsewhere\\real.asm").c_str(),
                              SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE) != 0;
    const DWORD Error = ::GetLastError();
    const auto IsLink = [&] {
        const DWORD Attributes = ::GetFileAttributesW(Path("out.asm").c_str());
        return Attributes != INVALID_FILE_ATTRIBUTES &&
               (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
    };
    if (!Made)
        GTEST_SKIP() << "CreateSymbolicLinkW failed (error " << Error
                     << "): listings that are links are not tested here";
    if (!IsLink())
        GTEST_SKIP() << "CreateSymbolicLinkW succeeded, but out.asm is no reparse point: "
                        "listings that are links are not tested here";

    // Replaced whole: the part beside the file the link leads to, which
    // takes the listing; the link stays.
    TListingEnvironment Environment = FixedClock();
    Environment.Progress = [&](std::int64_t, std::int64_t) {
        EXPECT_TRUE(
            std::filesystem::exists(PathFrom(ListingReplacementPath(File("elsewhere\\real.asm")))));
        EXPECT_FALSE(std::filesystem::exists(PathFrom(ListingReplacementPath(File("out.asm")))));
        return true;
    };
    TListingOptions Whole;
    Whole.ReplaceWhole = true;
    WriteListing(File("a.bin"), File("out.asm"), Environment, Whole);
    EXPECT_SAME_TEXT(ReadText(Path("elsewhere\\real.asm")),
                     Header("a.bin") + ReferenceDbLines(CountingBytes(25)));
    EXPECT_TRUE(IsLink());
    for (const char* Left : {"out.asm", "elsewhere\\real.asm"})
        EXPECT_FALSE(std::filesystem::exists(PathFrom(ListingReplacementPath(File(Left))))) << Left;

    // Written in place and cancelled: neither the link nor its file is
    // removed.
    Environment.Progress = [](std::int64_t, std::int64_t) { return false; };
    EXPECT_EQ(WriteListing(File("a.bin"), File("out.asm"), Environment),
              TListingOutcome::Cancelled);
    EXPECT_TRUE(IsLink());
    EXPECT_TRUE(std::filesystem::exists(Path("elsewhere\\real.asm")));
}

TEST_F(Win32FilesTest, FullDiskReadsDiskFull) {
    // Wine shows the host's /dev/full as Z:\dev\full; the system reports
    // its own full-disk code there, which the program reads as "Disk full".
    const char Full[] = "Z:\\dev\\full";
    if (::GetFileAttributesW(L"Z:\\dev") == INVALID_FILE_ATTRIBUTES)
        GTEST_SKIP() << "no full device to write to here";
    WriteBytes(Path("a.bin"), {1, 2, 3});
    ExpectFailures({{"full disk", File("a.bin"), Full, 101, "Disk full", Full, false}});
}

TEST_F(Win32FilesTest, AMissingFolderIsNamedBesideTheSystemsReason) {
    WriteBytes(Path("a.bin"), {1});
    const struct {
        const char* What;
        std::string Source, Listing, Folder;
    } Cases[] = {
        {"source", File("no\\a.bin"), File("out.asm"), File("no")},
        {"listing", File("a.bin"), File("no\\more\\out.asm"), File("no\\more")},
    };
    for (const auto& Case : Cases) {
        const EInOutError Error =
            RaisedBy([&] { WriteListing(Case.Source, Case.Listing, FixedClock()); });
        EXPECT_EQ(Error.ErrorCode(), ErrorPathNotFound) << Case.What;
        EXPECT_TRUE(
            Error.SystemReason().ends_with(": the folder " + Case.Folder + " does not exist"))
            << Case.What << ": " << Error.SystemReason();
    }
}

TEST_F(Win32FilesTest, NulDeviceTakesTheListing) {
    WriteBytes(Path("a.bin"), CountingBytes(4001));
    WriteListing(File("a.bin"), "NUL", FixedClock());
    // Written as it is, also when the listing is to be replaced whole.
    TListingOptions Whole;
    Whole.ReplaceWhole = true;
    EXPECT_EQ(WriteListing(File("a.bin"), "NUL", FixedClock(), Whole), TListingOutcome::Written);
    EXPECT_FALSE(std::filesystem::exists(ListingReplacementPath("NUL")));
    const EInOutError Error = RaisedBy([&] { WriteListing("NUL", File("out.asm"), FixedClock()); });
    EXPECT_EQ(Error.ErrorCode(), 5) << "a device is no source";
}

TEST_F(Win32FilesTest, HeaderNameInTheAnsiCodePage) {
    // The tests run under the Western code page (LC_ALL=en_US.UTF-8 for Wine):
    // "é" is the one byte 0xE9 there, and a character it lacks becomes '?'.
    ASSERT_EQ(::GetACP(), 1252u);
    EXPECT_SAME_TEXT(Convert({1}, "caf\xC3\xA9.bin"), Header("caf\xE9.bin") + "\r\nDB 001h");
    EXPECT_SAME_TEXT(Convert({2}, "名.bin"), Header("?.bin") + "\r\nDB 002h");
}

} // namespace
} // namespace dblist::test
