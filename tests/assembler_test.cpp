// Named listings as assembler programs take them in: NASM and YASM through
// %include, MASM (llvm-ml, 32 and 64 bits) through INCLUDE. The data must
// come back byte for byte, the name must point at its first byte and the
// length must count them, for an empty source too.
#include "Listing.h"
#include "Process.h"
#include "TestSupport.h"

namespace dblist::test {
namespace {

// The wrapper puts a marker byte first and the length twice after the data:
// as the listing says it, and as the distance from the name to the end.
std::string NasmWrapper(const std::string& listing) {
    return "DB 0AAh\n%include \"" + listing + "\"\nblob_end:\nDD blob_len\nDD blob_end - blob\n";
}

std::string MasmWrapper(const std::string& listing) {
    return ".data\nDB 0AAh\nINCLUDE " + listing +
           "\nblob_end:\nDD blob_len\nDD blob_end - blob\nEND\n";
}

std::uint32_t Little32(const TBytes& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                      static_cast<std::uint32_t>(bytes[at + 3]) << 24);
}

void AppendLittle32(TBytes& bytes, std::uint32_t value) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> Shift));
}

// The raw data of the one section of a COFF object, as llvm-ml writes it.
TBytes CoffSectionData(const TBytes& object) {
    if (object.size() < 20 + 40 || Little32(object, 0) >> 16 != 1) // one section
        return {};
    const std::size_t Size = Little32(object, 20 + 16), At = Little32(object, 20 + 20);
    if (At + Size > object.size())
        return {};
    return TBytes(object.begin() + static_cast<std::ptrdiff_t>(At),
                  object.begin() + static_cast<std::ptrdiff_t>(At + Size));
}

struct TAssembler {
    const char* What;
    std::vector<std::string> Arguments; // before the output and input files
    bool Masm;
};

class AssemblerTest : public TScratchTest {
  protected:
    // Assembles the wrapper around listing.asm; the bytes it defines.
    TBytes Assemble(const TAssembler& assembler) {
        const std::string Listing = Path("listing.asm").string();
        const std::string Wrapper = assembler.Masm ? MasmWrapper(Listing) : NasmWrapper(Listing);
        WriteBytes(Path("wrapper.asm"), TBytes(Wrapper.begin(), Wrapper.end()));
        std::filesystem::remove(Path("out.bin"));
        std::vector<std::string> Arguments = assembler.Arguments;
        if (assembler.Masm)
            Arguments.insert(Arguments.end(), {"/c", "/Fo", Path("out.bin").string()});
        else
            Arguments.insert(Arguments.end(), {"-f", "bin", "-o", Path("out.bin").string()});
        Arguments.push_back(Path("wrapper.asm").string());
        const TProcessResult Result =
            RunProgram(Arguments[0], {Arguments.begin() + 1, Arguments.end()}, Folder);
        EXPECT_EQ(Result.ExitCode, 0) << assembler.What << ": " << Result.Err;
        EXPECT_EQ(Result.Out + Result.Err, "") << assembler.What << ": no warnings";
        if (!std::filesystem::exists(Path("out.bin")))
            return {};
        return assembler.Masm ? CoffSectionData(ReadBytes(Path("out.bin")))
                              : ReadBytes(Path("out.bin"));
    }
};

TEST_F(AssemblerTest, NamedListingGivesBackTheBytesAndTheirLength) {
    const TAssembler Assemblers[] = {
        {"NASM", {DBLIST_NASM}, false},
        {"YASM", {DBLIST_YASM}, false},
        {"llvm-ml 64-bit", {DBLIST_LLVM_ML, "-m64"}, true},
        {"llvm-ml 32-bit", {DBLIST_LLVM_ML, "-m32"}, true},
    };
    for (const std::size_t Size : {0u, 1u, 10u, 11u, 4001u, 256'001u}) {
        const TBytes Source = RandomBytes(Size, static_cast<std::uint32_t>(Size) + 21);
        WriteBytes(Path("source.bin"), Source);
        TListingOptions Options;
        Options.Name = "blob";
        // The real clock and locale: whatever they write must stay a comment.
        WriteListing(Path("source.bin").string(), Path("listing.asm").string(), {}, Options);
        TBytes Expected{0xAA};
        Expected.insert(Expected.end(), Source.begin(), Source.end());
        AppendLittle32(Expected, static_cast<std::uint32_t>(Size));
        AppendLittle32(Expected, static_cast<std::uint32_t>(Size));
        for (const auto& Assembler : Assemblers)
            EXPECT_TRUE(Assemble(Assembler) == Expected)
                << Assembler.What << ", " << Size << " bytes";
    }
}

} // namespace
} // namespace dblist::test
