// Names for listed data against the assemblers themselves: a name that
// WhyNotPlainLabel accepts must assemble as a plain label in NASM, YASM and
// MASM (llvm-ml, 64 and 32 bits), defining both symbols over exactly the
// source's bytes; a name it refuses must be misread by at least one of them,
// save what only Microsoft's own MASM refuses (see Ordinary).
#include "AssemblerNames.h"
#include "Listing.h"
#include "Process.h"
#include "TestSupport.h"

#include <algorithm>
#include <map>
#include <sstream>

namespace dblist::test {
namespace {

// Words every assembler programmer would call reserved, all of which must be
// refused: the ones users were seen to pick, instructions old and new,
// registers of every kind and size, directives, size, type and operator
// keywords, standard macros, in the case rules that hold for them.
const char* const Keywords[] = {
    // Seen in use.
    "db",
    "byte",
    "dword",
    "equ",
    "align",
    "rax",
    "mov",
    "times",
    "global",
    "END",
    "proc",
    "include",
    "org",
    "public",
    "SEGMENT",
    "section",
    "__SECT__",
    "cpu",
    "cs",
    // Instructions: 8086 to x87 and MMX.
    "aaa",
    "aad",
    "daa",
    "das",
    "lds",
    "les",
    "into",
    "bound",
    "arpl",
    "hlt",
    "int3",
    "iret",
    "cwd",
    "cbw",
    "xlat",
    "lodsb",
    "stosd",
    "movsb",
    "scasw",
    "cmpsq",
    "loop",
    "loopne",
    "jcxz",
    "jmp",
    "jnz",
    "call",
    "ret",
    "retf",
    "enter",
    "leave",
    "push",
    "pusha",
    "popf",
    "nop",
    "ud2",
    "cmovge",
    "setnle",
    "cpuid",
    "rdtsc",
    "rdmsr",
    "wrmsr",
    "sysenter",
    "syscall",
    "sysret",
    "fld",
    "fstp",
    "fadd",
    "fmulp",
    "fxch",
    "fnstsw",
    "fsincos",
    "f2xm1",
    "fwait",
    "emms",
    "movd",
    "movq",
    "paddb",
    "psubusw",
    "pmaddwd",
    "punpcklbw",
    "packuswb",
    // SSE to SSE4.2, AES, SHA.
    "addps",
    "movaps",
    "shufps",
    "cvtsi2ss",
    "sqrtss",
    "ldmxcsr",
    "prefetchnta",
    "sfence",
    "movdqa",
    "paddq",
    "pshufd",
    "cvttsd2si",
    "maskmovdqu",
    "clflush",
    "lfence",
    "mfence",
    "haddps",
    "lddqu",
    "movddup",
    "pshufb",
    "palignr",
    "pabsd",
    "pmulhrsw",
    "blendvps",
    "dpps",
    "pcmpestri",
    "pcmpistrm",
    "crc32",
    "popcnt",
    "ptest",
    "pminud",
    "roundsd",
    "insertps",
    "aesenc",
    "aesdeclast",
    "pclmulqdq",
    "sha256rnds2",
    "sha1msg1",
    // AVX, AVX2, FMA, BMI.
    "vaddps",
    "vbroadcastss",
    "vperm2f128",
    "vzeroupper",
    "vmovdqu",
    "vinsertf128",
    "vmaskmovps",
    "vtestps",
    "vcvtph2ps",
    "vpbroadcastd",
    "vpermd",
    "vgatherdps",
    "vfmadd231ps",
    "vfnmsub213sd",
    "andn",
    "bextr",
    "blsr",
    "pdep",
    "pext",
    "rorx",
    "shlx",
    "tzcnt",
    "lzcnt",
    // AVX-512 and its mask instructions.
    "vpternlogd",
    "vpcompressd",
    "vexpandps",
    "vpermt2b",
    "vpconflictd",
    "vplzcntq",
    "vrcp14ps",
    "vgetexpps",
    "vfixupimmpd",
    "vrndscaleps",
    "vscalefpd",
    "vpmovm2b",
    "vpmovq2m",
    "kmovw",
    "kandnq",
    "kortestd",
    "kshiftlb",
    "ktestw",
    "vpdpbusd",
    "vpopcntb",
    "vpshldvq",
    "vpmultishiftqb",
    "vcvtne2ps2bf16",
    "vdpbf16ps",
    // System, transactions and newer extensions.
    "xbegin",
    "xend",
    "xabort",
    "xtest",
    "rdrand",
    "rdseed",
    "adcx",
    "adox",
    "clac",
    "stac",
    "xsave",
    "xrstors",
    "clwb",
    "clflushopt",
    "rdpid",
    "wbnoinvd",
    "movdiri",
    "movdir64b",
    "serialize",
    "vmcall",
    "vmlaunch",
    "vmxon",
    "invept",
    "encls",
    "wrpkru",
    "endbr64",
    "lgdt",
    "invlpg",
    "swapgs",
    "rsm",
    "monitor",
    "mwait",
    // 3DNow! and other vendors' own.
    "pfadd",
    "femms",
    "pavgusb",
    "pfrcpit1",
    "paddsiw",
    "smint",
    // Pseudo-instructions and prefixes.
    "dw",
    "dd",
    "dq",
    "dt",
    "do",
    "dy",
    "dz",
    "resb",
    "resw",
    "resd",
    "resq",
    "rest",
    "reso",
    "resy",
    "resz",
    "incbin",
    "a16",
    "a32",
    "o16",
    "o64",
    "lock",
    "rep",
    "repe",
    "repz",
    "xacquire",
    "xrelease",
    "bnd",
    "wait",
    // Registers: general of every size, segment, control, debug, x87, MMX,
    // vector, mask, bounds and tiles.
    "al",
    "ah",
    "ax",
    "eax",
    "bl",
    "bh",
    "bx",
    "ebx",
    "rbx",
    "spl",
    "sp",
    "esp",
    "rsp",
    "bpl",
    "sil",
    "dil",
    "r8",
    "r8b",
    "r8w",
    "r8d",
    "r15",
    "r15b",
    "r15w",
    "r15d",
    "es",
    "ss",
    "ds",
    "fs",
    "gs",
    "cr0",
    "cr3",
    "cr8",
    "dr0",
    "dr7",
    "st0",
    "st7",
    "mm0",
    "mm7",
    "xmm0",
    "xmm15",
    "xmm31",
    "ymm0",
    "ymm31",
    "zmm0",
    "zmm31",
    "k0",
    "k7",
    "bnd0",
    "tmm0",
    // Size, type and operator keywords.
    "word",
    "qword",
    "tword",
    "oword",
    "yword",
    "zword",
    "strict",
    "nosplit",
    "rel",
    "abs",
    "far",
    "near",
    "short",
    "seg",
    "wrt",
    "ptr",
    "__float32__",
    "__utf16__",
    "__ilog2e__",
    "__infinity__",
    "__nan__",
    "sbyte",
    "sword",
    "sdword",
    "fword",
    "sqword",
    "tbyte",
    "real4",
    "real8",
    "real10",
    "mmword",
    "xmmword",
    // llvm-ml's own sizes.
    "double",
    "xword",
    "sizeof",
    "lengthof",
    "length",
    "size",
    "type",
    "offset",
    "and",
    "or",
    "not",
    "xor",
    "shl",
    "shr",
    "mod",
    "eq",
    "ne",
    "lt",
    "le",
    "gt",
    "ge",
    // Directives of NASM and YASM, their output formats among them.
    "segment",
    "absolute",
    "bits",
    "common",
    "default",
    "extern",
    "static",
    "required",
    "float",
    "sectalign",
    "use16",
    "use32",
    "use64",
    "struc",
    "endstruc",
    "istruc",
    "at",
    "iend",
    "alignb",
    "osabi",
    "export",
    "import",
    "library",
    "group",
    "uppercase",
    "safeseh",
    // Standard macros.
    "__FILE__",
    "__LINE__",
    "__BITS__",
    "__DATE__",
    "__TIME__",
    "__OUTPUT_FORMAT__",
    "__NASM_MAJOR__",
    "__NASM_VER__",
    "__FLOAT_DAZ__",
    "__YASM_MAJOR__",
    "__YASM_VER__",
    "__YASM_OBJFMT__",
    // MASM's directives.
    "endp",
    "includelib",
    "macro",
    "endm",
    "exitm",
    "rept",
    "irp",
    "irpc",
    "for",
    "forc",
    "while",
    "if",
    "ifdef",
    "ifndef",
    "else",
    "elseif",
    "endif",
    "comment",
    "echo",
    "textequ",
    "struct",
    "union",
    "ends",
    "alias",
    "title",
    "subtitle",
    "page",
    "purge",
    // Case: NASM's and YASM's instructions, registers and directives, and
    // everything in MASM, are reserved in any case.
    "MOV",
    "Mov",
    "VADDPS",
    "EAX",
    "Xmm0",
    "SECTION",
    "Global",
    "DB",
    "Equ",
    "PROC",
    "Public",
    "Include",
    "STRUC",
    "SizeOf",
    "TEXTEQU",
};

// Names that must be accepted: ordinary ones, and near keywords that all
// three read as labels (registers past the last one, directives NASM knows
// only in brackets, a macro's name in another case where case counts).
//
// Refused, yet not here: what Microsoft's MASM (ml, ml64) reserves but
// llvm-ml takes as a label, such as C, FLAT or LABEL, and names of 244 to
// 4,094 characters, too long for ml's 247 with "_len" but taken by NASM,
// YASM and llvm-ml. No assembler on this machine misreads them, so only
// assembler_names_test.cpp holds them.
const char* const Ordinary[] = {
    "logo",   "data_1", "_x",   "_",    "x",       "font8x8", "icon_16",  "_start",   "main",
    "dblist", "movx",   "mov_", "eax1", "rax_",    "xmm32",   "zmm32",    "k8",       "st8",
    "mm8",    "r16",    "bnd4", "tmm8", "warning", "list",    "__sect__", "__file__",
};

// The 23 bytes a listing holds in most runs: two lines and a short one.
constexpr std::size_t ListedSize = 23;

struct TTarget {
    const char* What;
    std::string_view Assembler;       // as WhyNotPlainLabel names it
    std::vector<std::string> Command; // the program and options before the files
    // 16-bit code for flat and OMF output; symbols and bytes are read from
    // ELF and COFF objects only.
    bool Bits16 = false;
    bool ReadBack = true;
};

void AppendLittle32(TBytes& bytes, std::size_t value) {
    for (int Shift = 0; Shift < 32; Shift += 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> Shift));
}

class AssemblerNamesTest : public TScratchTest {
  protected:
    const std::vector<TTarget> Main{
        {"NASM", "NASM", {DBLIST_NASM, "-f", "elf64"}},
        {"YASM", "YASM", {DBLIST_YASM, "-f", "elf64"}},
        {"llvm-ml 64-bit", "MASM", {DBLIST_LLVM_ML, "-m64"}},
        {"llvm-ml 32-bit", "MASM", {DBLIST_LLVM_ML, "-m32"}},
    };
    // The output formats that have directives of their own.
    const std::vector<TTarget> OtherFormats{
        {"NASM, bin", "NASM", {DBLIST_NASM, "-f", "bin"}, true, false},
        {"NASM, obj", "NASM", {DBLIST_NASM, "-f", "obj"}, true, false},
        {"NASM, win64", "NASM", {DBLIST_NASM, "-f", "win64"}, false, false},
        {"NASM, macho64", "NASM", {DBLIST_NASM, "-f", "macho64"}, false, false},
        {"YASM, bin", "YASM", {DBLIST_YASM, "-f", "bin"}, true, false},
        {"YASM, win64", "YASM", {DBLIST_YASM, "-f", "win64"}, false, false},
        {"YASM, macho64", "YASM", {DBLIST_YASM, "-f", "macho64"}, false, false},
        {"YASM, rdf", "YASM", {DBLIST_YASM, "-f", "rdf"}, false, false},
        {"YASM, xdf", "YASM", {DBLIST_YASM, "-f", "xdf"}, false, false},
    };

    std::string ListingFile(std::size_t at) const {
        return File("l" + std::to_string(at) + ".asm");
    }

    // Writes a listing of size bytes for each name, bypassing the name check.
    void WriteListings(const std::vector<std::string>& names, std::size_t size) {
        WriteBytes(Path("source.bin"), Source(size));
        TListingEnvironment Environment;
        Environment.DateTimeText = [] { return std::string("01/01/70 00:00:00"); };
        for (std::size_t At = 0; At < names.size(); ++At) {
            TListingOptions Options;
            Options.Name = names[At];
            WriteListing(File("source.bin"), ListingFile(At), Environment, Options);
        }
    }

    static TBytes Source(std::size_t size) { return RandomBytes(size, 247); }

    // Each name is defined, used in an expression and exported by the
    // wrapper, and loaded in code, as programs do.
    std::string NasmWrapper(const std::vector<std::string>& names, const TTarget& target) const {
        std::ostringstream Text;
        if (target.ReadBack)
            for (const std::string& Name : names)
                Text << "global " << Name << ", " << Name << "_len\n";
        Text << "section .data\n";
        for (std::size_t At = 0; At < names.size(); ++At)
            Text << "%include \"" << ListingFile(At) << "\"\ndblist_end_" << At << ":\nDD "
                 << names[At] << "_len\nDD dblist_end_" << At << " - " << names[At] << "\n";
        Text << "section .text\n" << (target.Bits16 ? "BITS 16\n" : "BITS 64\ndefault rel\n");
        for (const std::string& Name : names)
            Text << (target.Bits16 ? "mov si, " + Name : "lea rsi, [" + Name + "]") << "\nmov edx, "
                 << Name << "_len\n";
        return Text.str();
    }

    // The same for MASM, where a name over data also has a size; an empty
    // listing's name is a label alone.
    std::string MasmWrapper(const std::vector<std::string>& names, std::size_t size,
                            const TTarget& target) const {
        const bool Bits64 = target.Command.back() == "-m64";
        std::ostringstream Text;
        for (const std::string& Name : names)
            Text << "PUBLIC " << Name << ", " << Name << "_len\n";
        Text << ".data\n";
        for (std::size_t At = 0; At < names.size(); ++At)
            Text << "INCLUDE " << ListingFile(At) << "\ndblist_end_" << At << ":\nDD " << names[At]
                 << "_len\nDD dblist_end_" << At << " - " << names[At] << "\n";
        Text << ".code\ndblist_probe PROC\n";
        for (const std::string& Name : names) {
            Text << "lea " << (Bits64 ? "rdx" : "edx") << ", " << Name << "\nmov eax, " << Name
                 << "_len\n";
            if (size > 0)
                Text << "mov ecx, SIZEOF " << Name << "\n";
        }
        Text << "ret\ndblist_probe ENDP\nEND\n";
        return Text.str();
    }

    // What target misreads in the listings of names: empty when each name
    // assembled silently, and, where read back, is exported at its data
    // with its length, over exactly the bytes listed.
    std::string Misreading(const std::vector<std::string>& names, std::size_t size,
                           const TTarget& target) {
        const std::string Wrapper = target.Assembler == "MASM" ? MasmWrapper(names, size, target)
                                                               : NasmWrapper(names, target);
        WriteBytes(Path("wrapper.asm"), TBytes(Wrapper.begin(), Wrapper.end()));
        std::filesystem::remove(Path("out.o"));
        std::vector<std::string> Arguments(target.Command.begin() + 1, target.Command.end());
        if (target.Assembler == "MASM")
            Arguments.insert(Arguments.end(), {"/c", "/Fo", File("out.o"), File("wrapper.asm")});
        else
            Arguments.insert(Arguments.end(), {"-o", File("out.o"), File("wrapper.asm")});
        const TProcessResult Result = RunProgram(target.Command[0], Arguments, Folder);
        if (Result.ExitCode != 0 || !Result.Out.empty() || !Result.Err.empty())
            return "exit " + std::to_string(Result.ExitCode) + ": " + Result.Out + Result.Err;
        if (!target.ReadBack)
            return "";
        return SymbolMisreading(names, size) + ByteMisreading(names, size);
    }

    // Each name at its data, each length symbol its size, read with nm.
    std::string SymbolMisreading(const std::vector<std::string>& names, std::size_t size) {
        const TProcessResult Symbols = RunProgram(DBLIST_NM, {File("out.o")}, Folder);
        std::map<std::string, std::uint64_t> Values;
        std::istringstream Lines(Symbols.Out);
        for (std::string Line; std::getline(Lines, Line);) {
            std::istringstream Words(Line);
            std::string Value, Type, Name;
            if (Words >> Value >> Type >> Name)
                Values[Name] = std::stoull(Value, nullptr, 16);
        }
        std::string Wrong;
        for (std::size_t At = 0; At < names.size(); ++At) {
            const auto Label = Values.find(names[At]);
            const auto Length = Values.find(names[At] + "_len");
            if (Label == Values.end() || Label->second != At * (size + 8) ||
                Length == Values.end() || Length->second != size)
                Wrong += "symbols of '" + names[At] + "' missing or misplaced; ";
        }
        return Wrong;
    }

    // The data section: each listing's bytes and twice its length.
    std::string ByteMisreading(const std::vector<std::string>& names, std::size_t size) {
        std::filesystem::remove(Path("data.bin"));
        RunProgram(DBLIST_OBJCOPY, {"-O", "binary", "-j", ".data", File("out.o"), File("data.bin")},
                   Folder);
        TBytes Expected;
        for (std::size_t At = 0; At < names.size(); ++At) {
            const TBytes Listed = Source(size);
            Expected.insert(Expected.end(), Listed.begin(), Listed.end());
            AppendLittle32(Expected, size);
            AppendLittle32(Expected, size);
        }
        if (!std::filesystem::exists(Path("data.bin")) || ReadBytes(Path("data.bin")) != Expected)
            return "the data section holds other bytes; ";
        return "";
    }

    // Whether any assembler misreads name alone, in a listing of 23 bytes or
    // of one (a macro may take one value as its argument), in any output.
    // The assemblers that reason names are tried first: the likeliest to.
    bool AnyMisreads(const std::string& name, const std::string& reason) {
        const std::string Named = reason.substr(reason.rfind('\'') + 1);
        std::vector<const TTarget*> Targets;
        for (const std::vector<TTarget>* Group : {&Main, &OtherFormats})
            for (const TTarget& Target : *Group)
                Targets.push_back(&Target);
        std::stable_partition(Targets.begin(), Targets.end(), [&](const TTarget* target) {
            return Named.find(target->Assembler) != std::string::npos;
        });
        for (const std::size_t Size : {ListedSize, std::size_t{1}}) {
            WriteListings({name}, Size);
            for (const TTarget* Target : Targets)
                if (!Misreading({name}, Size, *Target).empty())
                    return true;
        }
        return false;
    }
};

TEST_F(AssemblerNamesTest, RefusedNamesAreMisreadByAnAssembler) {
    std::vector<std::string> Refused(std::begin(Keywords), std::end(Keywords));
    // NASM takes labels of fewer than 4,095 characters.
    Refused.push_back(std::string(4095, 'a'));
    for (const std::string& Name : Refused) {
        const std::string Shown = Name.substr(0, 40);
        const std::optional<std::string> Why = WhyNotPlainLabel(Name);
        EXPECT_TRUE(Why.has_value()) << Shown << " is accepted";
        EXPECT_TRUE(AnyMisreads(Name, Why.value_or("")))
            << Shown << " is refused, yet every assembler takes it";
    }
}

TEST_F(AssemblerNamesTest, AcceptedNamesAssembleEverywhereOverTheirBytes) {
    std::vector<std::string> Accepted(std::begin(Ordinary), std::end(Ordinary));
    Accepted.push_back(std::string(LongestLabelName, 'n'));
    for (const std::string& Name : Accepted)
        EXPECT_EQ(WhyNotPlainLabel(Name), std::nullopt) << Name;
    // All in one source: a name misread there shows in its own symbols, or
    // in the bytes.
    for (const std::size_t Size : {ListedSize, std::size_t{1}, std::size_t{0}}) {
        WriteListings(Accepted, Size);
        for (const std::vector<TTarget>* Targets : {&Main, &OtherFormats})
            for (const TTarget& Target : *Targets)
                EXPECT_EQ(Misreading(Accepted, Size, Target), "") << Target.What << ", " << Size;
    }
}

} // namespace
} // namespace dblist::test
