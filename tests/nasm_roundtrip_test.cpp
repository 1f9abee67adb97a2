// A listing is only worth its bytes if an assembler gives them back: assemble
// listings with NASM and compare with the source.
#include "Listing.h"
#include "Process.h"
#include "TestSupport.h"

namespace dblist::test {
namespace {

class NasmRoundTrip : public TScratchTest {
  protected:
    // NASM turns listing.asm back into bytes, without a warning, and they are
    // source's. Its output goes to a file of the test's own: NASM removes
    // its output file when it fails.
    void ExpectAssemblesTo(const TBytes& source) {
        const TProcessResult Nasm = RunProgram(
            DBLIST_NASM,
            {"-f", "bin", "-o", Path("back.bin").string(), Path("listing.asm").string()}, Folder);
        ASSERT_EQ(Nasm.ExitCode, 0) << Nasm.Err;
        EXPECT_EQ(Nasm.Err, "") << "no warnings";
        EXPECT_TRUE(ReadBytes(Path("back.bin")) == source);
    }
};

TEST_F(NasmRoundTrip, AssembledListingGivesBackTheSource) {
    for (const std::size_t Size : {0u, 1u, 9u, 10u, 4001u, 65'537u, 300'007u}) {
        SCOPED_TRACE(std::to_string(Size) + " bytes");
        const TBytes Source = RandomBytes(Size, static_cast<std::uint32_t>(Size) + 11);
        WriteBytes(Path("source.bin"), Source);
        // The real clock and locale: whatever they write must stay a comment.
        WriteListing(Path("source.bin").string(), Path("listing.asm").string());
        ExpectAssemblesTo(Source);
    }
}

TEST_F(NasmRoundTrip, HostileFileNamesStayInTheHeaderComment) {
    // Names a POSIX system allows that would end the comment line early and
    // make the rest of the name assembler source: extra bytes, an included
    // file, or a listing that no longer assembles.
    const struct {
        std::string Name, Shown;
    } Cases[] = {
        {"a\r\nDB 041h,042h\r\n;.bin", "a??DB 041h,042h??;.bin"},
        {"b\nincbin \"listing.asm\"\n", "b?incbin \"listing.asm\"?"},
        {"c\n%include \"x.asm\"", "c?%include \"x.asm\""},
        {"d\rtimes 9 db 0", "d?times 9 db 0"},
        {"e\vf\fg\th\x01\x1f\x7f.bin", "e?f?g?h???.bin"},
        {"\x1b[2J\x1b]0;title\a.bin", "?[2J?]0;title?.bin"},
    };
    const TBytes Source = CountingBytes(23);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Shown);
        WriteBytes(Path(Case.Name), Source);
        WriteListing(File(Case.Name), File("listing.asm"),
                     {&HostFileSystem(), [] { return std::string("1/2/2026"); }, {}});
        const std::string Listing = ReadText(Path("listing.asm"));
        const std::string Header = ";;Source File: " + Case.Shown + " Generate Date: 1/2/2026\r\n";
        EXPECT_SAME_TEXT(Listing.substr(0, Listing.find('\n') + 1), Header);
        EXPECT_SAME_TEXT(Listing.substr(Header.size()), ReferenceDbLines(Source));
        ExpectAssemblesTo(Source);
        std::filesystem::remove(Path(Case.Name));
    }
}

} // namespace
} // namespace dblist::test
