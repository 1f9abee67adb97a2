#include "CommandLine.h"

#include "DataLayout.h"
#include "DataNames.h"
#include "Depfile.h"
#include "FileSystem.h"
#include "FormatTable.h"
#include "LineFormatter.h"
#include "Table.h"

#include <charconv>
#include <cstring>

namespace dblist {
namespace {

constexpr char UsageBeforeFormats[] =
    "Usage: dblist-cli [OPTIONS] [--] SOURCE [LISTING]\n"
    "       dblist-cli --info [OPTIONS] SOURCE\n"
    "       dblist-cli -r [-f FORMAT] LISTING [OUTPUT]\n"
    "       dblist-cli --check [OPTIONS] LISTING SOURCE\n"
    "       dblist-cli --table NAME [OPTIONS] -o OUTPUT SOURCE...\n"
    "       dblist-cli --help | --version\n"
    "\n"
    "Writes SOURCE as assembler or C source to LISTING (created or replaced),\n"
    "or to standard output when LISTING is missing or '-'. SOURCE '-' reads\n"
    "standard input. LISTING is replaced whole or not at all: a conversion\n"
    "that fails or is interrupted leaves the file it held. --info prints the\n"
    "source's name, size, the estimated size of its DB listing, the size of the\n"
    "listing the options ask for and the data's symbol, where it has one. -r\n"
    "(--revert) writes the bytes a listing holds to OUTPUT or standard output,\n"
    "in the format its text shows unless -f names one. --check exits 0 when\n"
    "LISTING is what the options write of SOURCE (its date aside), and 1\n"
    "naming the first byte or line that differs.\n"
    "--table writes the files SOURCE names, and every file beneath a folder it\n"
    "names, as one table sorted by path, in C (-f c, the default), GNU as (-f gas)\n"
    "or an object (-f object), and a header that declares it and NAME_find().\n"
    "\n";

constexpr char UsageAfterFormats[] =
    "                       The modules and object define NAME, NAME_end, NAME_len,\n"
    "                       and c NAME and NAME_len,\n"
    "                       which C reads as: extern const unsigned char NAME[];\n"
    "                                         extern const unsigned int NAME_len;\n"
    "  -n, --name NAME      name the data; in db 'NAME DB ...' begins the first\n"
    "                       line and 'NAME_len EQU <bytes>' follows the last; the\n"
    "                       other formats take xxd -i's name for SOURCE as typed\n"
    "  -c, --columns N      bytes to a line, 1 to 256 (db 10, c 12, modules 64,\n"
    "                       ca65, z80asm and lines 16)\n"
    "      --align N        align the data to N bytes, a power of two up to 8192\n"
    "                       (modules and object 16; c only when asked)\n"
    "      --const          c: make the array and its length const\n"
    "      --strings        c: the data as string literals, which GCC and Clang\n"
    "                       read 20 to 30 times faster than the array\n"
    "      --target TARGET  object: the machine, as GCC and Clang name it, such as\n"
    "                       x86_64-linux-gnu, arm-linux-gnueabihf, x86_64-w64-mingw32\n"
    "                       or aarch64-apple-darwin (the default: this host's)\n"
    "      --line-start TEXT, --byte FORM, --separator TEXT, --line-end TEXT\n"
    "                       lines: what begins a line ('.byte '), each byte as\n"
    "                       printf writes it ('0x%02x'; %02X, %d, %u, %03o, %X,\n"
    "                       %x or %o, such as '$%02X' or '%03Xh'), what goes\n"
    "                       between bytes (','), what ends a line ('\\n')\n"
    "      --before TEXT, --after TEXT\n"
    "                       lines: the text before and after the lines; {name}\n"
    "                       is the data's name, {len} its length (in --before,\n"
    "                       of a file, not of standard input).\n"
    "                       Each TEXT takes \\n, \\r, \\t and \\\\\n"
    "      --no-date        leave the date out of the header, so that the same\n"
    "                       source gives the same text\n"
    "      --no-header      leave the header out\n"
    "      --section NAME   place the data in section NAME (Mach-O: SEGMENT,section)\n"
    "      --zero           a zero byte after the data, which NAME_len does not count\n"
    "      --binary-names   also define objcopy -I binary's _binary_SOURCE_start,\n"
    "                       _end and _size\n"
    "      --word 16|32|64  the data as numbers (C: uintN_t), NAME_len in bytes;\n"
    "                       --endian little|big orders them, --pad fills the last\n"
    "      --wide-length    a 64-bit NAME_len (C: unsigned long long), as past 4 GiB\n"
    "  -s, --offset OFFSET  list from byte OFFSET on (decimal or 0x hexadecimal)\n"
    "  -l, --length LENGTH  list at most LENGTH bytes\n"
    "  -MD                  once LISTING is complete, write beside it LISTING.d, a\n"
    "                       rule for make and Ninja naming LISTING and SOURCE\n"
    "  -MF, --depfile FILE  ... write the rule to FILE\n"
    "  -MT, --depfile-target TARGET\n"
    "                       the rule's target (by default LISTING)\n"
    "      --table NAME     write a table named NAME (its C names begin NAME_)\n"
    "  -o, --output FILE    the table's C source or object\n"
    "      --root DIR       the folder the table's paths start from (default: the\n"
    "                       one folder given, else the current folder)\n"
    "      --header FILE    the table's header (default: OUTPUT with .h)\n"
    "\n"
    "SOURCE_DATE_EPOCH, when set, gives the header's date and time in seconds\n"
    "since 1970, written in UTC the same way everywhere, for reproducible builds.\n"
    "\n"
    "NASM or YASM:  dblist-cli -n logo logo.bin logo.inc\n"
    "    %include \"logo.inc\"   ; then: mov ecx, logo_len / lea rsi, [rel logo]\n"
    "MASM:          .data / INCLUDE logo.inc   (then: mov ecx, logo_len)\n"
    "A module:      dblist-cli -f nasm logo.bin logo.asm; nasm -f elf64 logo.asm\n"
    "C or C++:      dblist-cli -f c logo.bin logo.c   (logo_bin, logo_bin_len)\n"
    "An object:     dblist-cli -f object logo.bin logo.o; cc main.c logo.o\n"
    "ca65:          dblist-cli -f ca65 logo.bin logo.s   (logo_bin, logo_bin_len)\n"
    "z80asm:        dblist-cli -f z80asm logo.bin logo.z80\n"
    "xa, any other: dblist-cli -f lines --line-start '\\t.byt ' --byte '$%02X' \\\n"
    "                   --before '{name}\\n' --after '{name}_len = {len}\\n' a.bin\n"
    "make:          logo.inc: logo.bin ; dblist-cli -n logo $< $@\n"
    "CMake:         find_package(dblist) and\n"
    "               dblist_add_listing(logo.inc SOURCE logo.bin NAME logo\n"
    "                                  INCLUDED_BY data.asm)\n"
    "               dblist_add_listing(logo.c SOURCE logo.bin FORMAT c)\n";

// The first instant whose year has five digits, 10000-01-01T00:00:00Z: the
// header's date has room for four.
constexpr std::int64_t FirstEpochPastYear9999 = 253'402'300'800;

std::int64_t ParseEpoch(const std::string& text) {
    std::int64_t Seconds = 0;
    const auto [End, Error] = std::from_chars(text.data(), text.data() + text.size(), Seconds);
    if (text.empty() || text[0] == '-' || Error != std::errc() ||
        End != text.data() + text.size() || Seconds >= FirstEpochPastYear9999)
        throw EUsageError("SOURCE_DATE_EPOCH must be a whole number of seconds since 1970, "
                          "before the year 10000, not '" +
                          text + "'");
    return Seconds;
}

// A count of bytes: decimal, or hexadecimal after 0x.
std::int64_t ParseByteCount(const std::string& option, const std::string& text) {
    const bool Hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* const Begin = text.data() + (Hex ? 2 : 0);
    const char* const Finish = text.data() + text.size();
    std::int64_t Value = 0;
    const auto [End, Error] = std::from_chars(Begin, Finish, Value, Hex ? 16 : 10);
    if (Begin == Finish || *Begin == '-' || *Begin == '+' || Error != std::errc() || End != Finish)
        throw EUsageError(option +
                          " takes a whole number of bytes (decimal or 0x hexadecimal), not '" +
                          text + "'");
    return Value;
}

// A whole number from low to high, in decimal.
std::size_t ParseCount(const std::string& option, const std::string& text, std::size_t low,
                       std::size_t high, const std::string& what) {
    std::size_t Value = 0;
    const auto [End, Error] = std::from_chars(text.data(), text.data() + text.size(), Value);
    if (text.empty() || Error != std::errc() || End != text.data() + text.size() || Value < low ||
        Value > high)
        throw EUsageError(option + " takes " + what + ", not '" + text + "'");
    return Value;
}

// A command that takes nothing else, such as --help.
TCommandLine ActionAlone(TCommandLine::TAction action) {
    TCommandLine Command;
    Command.Action = action;
    return Command;
}

// The options that take a value, under both their names.
enum class TValueOption {
    None,
    Name,
    Offset,
    Length,
    Format,
    Columns,
    Align,
    Target,
    LineStart,
    Byte,
    Separator,
    LineEnd,
    Before,
    After,
    Depfile,
    DepfileTarget,
    Table,
    Output,
    Root,
    Header,
    Section,
    Word,
    Endian
};

TValueOption ValueOption(const std::string& name) {
    const struct {
        const char *Short, *Long;
        TValueOption Option;
    } Options[] = {
        {"-n", "--name", TValueOption::Name},
        {"-s", "--offset", TValueOption::Offset},
        {"-l", "--length", TValueOption::Length},
        {"-f", "--format", TValueOption::Format},
        {"-c", "--columns", TValueOption::Columns},
        {nullptr, "--align", TValueOption::Align},
        {nullptr, "--target", TValueOption::Target},
        {nullptr, "--line-start", TValueOption::LineStart},
        {nullptr, "--byte", TValueOption::Byte},
        {nullptr, "--separator", TValueOption::Separator},
        {nullptr, "--line-end", TValueOption::LineEnd},
        {nullptr, "--before", TValueOption::Before},
        {nullptr, "--after", TValueOption::After},
        {"-MF", "--depfile", TValueOption::Depfile},
        {"-MT", "--depfile-target", TValueOption::DepfileTarget},
        {nullptr, "--table", TValueOption::Table},
        {"-o", "--output", TValueOption::Output},
        {nullptr, "--root", TValueOption::Root},
        {nullptr, "--header", TValueOption::Header},
        {nullptr, "--section", TValueOption::Section},
        {nullptr, "--word", TValueOption::Word},
        {nullptr, "--endian", TValueOption::Endian},
    };
    for (const auto& Option : Options)
        if ((Option.Short != nullptr && name == Option.Short) || name == Option.Long)
            return Option.Option;
    return TValueOption::None;
}

// The names each was given under, for messages about them, and the first
// option that spells -f lines.
struct TOptionNames {
    std::string Name = "-n", Columns = "-c", Align = "--align", Spelling;
    // The first of -MD, -MF and -MT given, empty for none.
    std::string Depfile;
    // -MD was given.
    bool DepfileBesideListing = false;
    // --endian was given, little or big.
    bool Endian = false;
};

// C's escapes \n, \r, \t and \\ in an option's text resolved.
std::string Unescaped(const std::string& option, const std::string& text) {
    std::string Text;
    for (std::size_t At = 0; At < text.size(); ++At) {
        if (text[At] != '\\') {
            Text += text[At];
            continue;
        }
        const char Next = At + 1 < text.size() ? text[At + 1] : '\0';
        const char* const Escapes = "nrt\\";
        const char* const Meant = "\n\r\t\\";
        const char* const Found = Next != '\0' ? std::strchr(Escapes, Next) : nullptr;
        if (Found == nullptr)
            throw EUsageError(option + ": '\\" + std::string(Next != '\0' ? 1 : 0, Next) +
                              "' is no escape; \\n, \\r, \\t and \\\\ are");
        Text += Meant[Found - Escapes];
        ++At;
    }
    return Text;
}

// The spelling's text an option sets.
std::string* SpellingText(TUserSpelling& spelling, TValueOption option) {
    switch (option) {
    case TValueOption::LineStart:
        return &spelling.LineStart;
    case TValueOption::Byte:
        return &spelling.Byte;
    case TValueOption::Separator:
        return &spelling.Separator;
    case TValueOption::LineEnd:
        return &spelling.LineEnd;
    case TValueOption::Before:
        return &spelling.Before;
    case TValueOption::After:
        return &spelling.After;
    default:
        return nullptr;
    }
}

void SetValueOption(TCommandLine& command, TOptionNames& names, TValueOption option,
                    const std::string& name, const std::string& value) {
    switch (option) {
    case TValueOption::Name:
        command.Name = value;
        names.Name = name;
        // Checked once the format is known; an empty name is never one.
        if (value.empty())
            throw EUsageError(name + ": the name is empty");
        break;
    case TValueOption::Offset:
        command.Offset = ParseByteCount(name, value);
        break;
    case TValueOption::Length:
        command.Length = ParseByteCount(name, value);
        break;
    case TValueOption::Format:
        if (const TFormatRow* Row = FormatRowNamed(value)) {
            command.Format.Format = Row->Format;
            command.FormatGiven = true;
        } else
            throw EUsageError(name + " takes " + FormatNames() + ", not '" + value + "'");
        break;
    case TValueOption::Columns:
        command.Format.Columns =
            ParseCount(name, value, 1, MaxLineColumns,
                       "1 to " + std::to_string(MaxLineColumns) + " bytes to a line");
        names.Columns = name;
        break;
    case TValueOption::Align:
        command.Format.Alignment =
            ParseCount(name, value, 1, LargestAlignment,
                       "a power of two from 1 to " + std::to_string(LargestAlignment));
        if ((command.Format.Alignment & (command.Format.Alignment - 1)) != 0)
            throw EUsageError(name + " takes a power of two from 1 to " +
                              std::to_string(LargestAlignment) + ", not '" + value + "'");
        names.Align = name;
        break;
    case TValueOption::Target:
        // Checked once the format is known; an empty target is never one.
        if (value.empty())
            throw EUsageError(name + ": the target is empty");
        command.Target = value;
        break;
    case TValueOption::LineStart:
    case TValueOption::Byte:
    case TValueOption::Separator:
    case TValueOption::LineEnd:
    case TValueOption::Before:
    case TValueOption::After:
        *SpellingText(command.Spelling, option) = Unescaped(name, value);
        if (names.Spelling.empty())
            names.Spelling = name;
        break;
    case TValueOption::Depfile:
    case TValueOption::DepfileTarget:
        if (value.empty())
            throw EUsageError(name + ": the name is empty");
        if (option == TValueOption::Depfile && value == "-")
            throw EUsageError(name + " names a file, not standard output");
        (option == TValueOption::Depfile ? command.Depfile : command.DepfileTarget) = value;
        if (names.Depfile.empty())
            names.Depfile = name;
        break;
    case TValueOption::Table:
        if (value.empty())
            throw EUsageError(name + ": the name is empty");
        command.TableName = value;
        break;
    case TValueOption::Output:
    case TValueOption::Root:
    case TValueOption::Header:
        if (value.empty())
            throw EUsageError(name + ": the file name is empty");
        (option == TValueOption::Output ? command.Output
         : option == TValueOption::Root ? command.Root
                                        : command.TableHeader) = value;
        break;
    case TValueOption::Section:
        // Checked against the format once it is known.
        if (const std::optional<std::string> Why = WhyNotSectionName(value))
            throw EUsageError(name + ": " + *Why);
        command.Format.Section = value;
        break;
    case TValueOption::Word:
        if (value != "16" && value != "32" && value != "64")
            throw EUsageError(name + " takes 16, 32 or 64 bits, not '" + value + "'");
        command.Format.WordBytes = std::stoul(value) / 8;
        break;
    case TValueOption::Endian:
        if (value != "little" && value != "big")
            throw EUsageError(name + " takes little or big, not '" + value + "'");
        command.Format.BigEndian = value == "big";
        names.Endian = true;
        break;
    case TValueOption::None:
        break;
    }
}

// The spelling options only where -f lines takes them, and a spelling it
// can write (and, to read a listing, read).
void CheckSpelling(const TCommandLine& command, const TOptionNames& names, bool reading) {
    const TOutputFormat Format = command.Format.Format;
    if (!names.Spelling.empty() && Format != TOutputFormat::Lines)
        throw EUsageError(names.Spelling + " spells the lines of -f lines; -f " +
                          std::string(FormatName(Format)) + " has its own");
    if (Format != TOutputFormat::Lines)
        return;
    if (const std::optional<std::string> Why = WhyNotUserSpelling(command.Spelling))
        throw EUsageError(*Why);
    if (LengthBefore(command.Spelling) && command.SourceIsStandardInput() && !reading)
        throw EUsageError("--before's {len} needs the source's size before its bytes: give a "
                          "file, not standard input");
    if (reading)
        if (const std::optional<std::string> Why = WhyNotReadable(command.Spelling))
            throw EUsageError(*Why);
}

// What the format's row makes of the other options: a target only where
// the format takes one, and one it knows; lines only where it writes them;
// a file where it needs the source's size before reading; a name its
// toolchain reads as a plain name; an alignment only where the data is
// aligned; const and strings where it takes them; and lines its readers
// can read.
// The name the source would give the data, which the format takes.
std::string SuggestedName(const TCommandLine& command) {
    if (command.SourceIsStandardInput())
        return StandardInputDataName;
    return DataNameFromPath(command.Format.Format, command.Source);
}

void CheckFormatOptions(const TCommandLine& command, const TOptionNames& names) {
    const TFormatChoice& Choice = command.Format;
    const TFormatRow& Row = FormatRow(Choice.Format);
    const std::string Format = "-f " + std::string(Row.Name);
    if (Row.WhyNotTarget == nullptr && !command.Target.empty())
        throw EUsageError("--target names the machine of an object (-f object); " + Format +
                          " writes text");
    if (Row.WhyNotTarget != nullptr)
        if (const std::optional<std::string> Why = Row.WhyNotTarget(command.Target))
            throw EUsageError(*Why);
    if (Row.DefaultColumns == 0 && Choice.Columns != 0)
        throw EUsageError(names.Columns + " sets the bytes of a line of text; " + Format +
                          " writes no lines");
    if (!Row.WhyFixedTotal.empty() && command.SourceIsStandardInput())
        throw EUsageError(Format + " " + std::string(Row.WhyFixedTotal) +
                          ": give a file, not standard input");
    if (!command.Name.empty())
        if (const std::optional<std::string> Why = WhyNotDataName(Choice.Format, command.Name))
            throw EUsageError(names.Name + ": " + *Why + "; a name such as '" +
                              SuggestedName(command) + "' would do");
    // A format without lines writes no text, so no header; -f lines's text
    // around the lines is the user's.
    if (command.Header != THeaderForm::Dated &&
        (Row.DefaultColumns == 0 || Choice.Format == TOutputFormat::Lines))
        throw EUsageError(
            std::string(command.Header == THeaderForm::None ? "--no-header" : "--no-date") +
            " leaves out the header's date or the header; " + Format + " writes no header");
    if (Choice.Alignment != 0 && !Row.WhyNoAlignment.empty())
        throw EUsageError(names.Align + " aligns the data of a module or of C; " + Format + " " +
                          std::string(Row.WhyNoAlignment));
    if (Choice.Const && !Row.TakesConst)
        throw EUsageError("--const makes a C array const; " + Format +
                          (Row.DefinesSymbols && Row.WhyNoAlignment.empty()
                               ? " puts its data in read-only memory"
                               : " writes no C"));
    if (Choice.Strings && !Row.TakesStrings)
        throw EUsageError("--strings writes C's data as string literals; " + Format +
                          " writes no C");
    if (!Choice.Section.empty() && !Row.WhyNoSection.empty())
        throw EUsageError("--section places the data of a module, of C or of an object; " + Format +
                          " " + std::string(Row.WhyNoSection));
    if (!Choice.Section.empty() && Row.WhyNotSection != nullptr)
        if (const std::optional<std::string> Why =
                Row.WhyNotSection(Choice.Section, command.Target))
            throw EUsageError("--section: " + *Why);
    if ((Choice.Zero || Choice.BinaryNames || Choice.WordBytes > 1 || Choice.WideLength) &&
        Row.DefinesSymbols && !Row.WhyNoLayout.empty())
        throw EUsageError(std::string(Choice.Zero          ? "--zero"
                                      : Choice.BinaryNames ? "--binary-names"
                                      : Choice.WideLength  ? "--wide-length"
                                                           : "--word") +
                          " lays out the data of the modules, C and objects; " + Format + " " +
                          std::string(Row.WhyNoLayout));
    if (Choice.Zero && !Row.DefinesSymbols)
        throw EUsageError("--zero puts a zero after the data a module, C or an object names; " +
                          Format + " lists the bytes alone");
    if (Choice.BinaryNames && !Row.DefinesSymbols)
        throw EUsageError("--binary-names defines the names objcopy gives in a module, C or an "
                          "object; " +
                          Format + " defines none");
    if (Choice.BinaryNames && command.SourceIsStandardInput())
        throw EUsageError("--binary-names makes objcopy's names from SOURCE's path; standard "
                          "input has none");
    // objcopy's longest name, held to the format's rules as the data's is.
    if (Choice.BinaryNames)
        if (const std::optional<std::string> Why =
                WhyNotDataName(Choice.Format, BinaryNamePrefix(command.Source) + "_start"))
            throw EUsageError("--binary-names: " + *Why);
    if (Choice.WideLength && !Row.DefinesSymbols)
        throw EUsageError("--wide-length makes NAME_len 64 bits; " + Format +
                          "'s EQU takes any size");
    if ((names.Endian || Choice.Pad) && Choice.WordBytes == 1)
        throw EUsageError(std::string(names.Endian ? "--endian" : "--pad") +
                          " orders or pads words: give --word 16, 32 or 64");
    if (Choice.WordBytes > 1 && !Row.DefinesSymbols)
        throw EUsageError("--word writes the data as numbers in a module, C or an object; " +
                          Format + " lists bytes");
    if (Choice.WordBytes > 1 && Choice.Strings)
        throw EUsageError("--word writes C's data as an array of numbers; --strings writes "
                          "bytes");
    if (Choice.WordBytes > 1 && Choice.ColumnsOrDefault() % Choice.WordBytes != 0)
        throw EUsageError(names.Columns + ": " + std::to_string(Choice.Columns) +
                          " bytes to a line hold no whole number of " +
                          std::to_string(8 * Choice.WordBytes) + "-bit words");
    if (Row.WhyLinesTooLong == nullptr)
        return;
    const std::string Name =
        DataNameFor(Choice.Format, command.Name, command.Source, command.SourceIsStandardInput());
    if (const std::optional<std::string> Why = Row.WhyLinesTooLong(Choice, Name))
        throw EUsageError(names.Columns + ": " + *Why);
}

// -r: the listing to read, and where its bytes go; the format is the only
// option, as the text says the rest.
TCommandLine RevertCommand(TCommandLine command, const std::vector<std::string>& files) {
    const TFormatChoice& Choice = command.Format;
    if (Choice.Columns != 0 || Choice.Alignment != 0 || Choice.Const || Choice.Strings ||
        !Choice.Section.empty() || Choice.Zero || Choice.BinaryNames || Choice.WordBytes > 1 ||
        Choice.Pad || Choice.WideLength || !command.Name.empty() || !command.Target.empty() ||
        command.Offset != 0 || command.Length || command.Header != THeaderForm::Dated)
        throw EUsageError("-r takes -f alone (and the spelling of -f lines): the listing's text "
                          "says the rest");
    if (!FormatRow(Choice.Format).ReadBack)
        throw EUsageError("-r reads text; objcopy -O binary -j .rodata gives an object's data");
    command.Source = files[0];
    if (files.size() == 2 && files[1] != "-")
        command.Listing = files[1];
    return command;
}

// --check: the listing, then the source, which is read twice where they
// differ, so a file.
void CheckCommandFiles(TCommandLine& command, const std::vector<std::string>& files) {
    if (files.size() != 2)
        throw EUsageError("--check takes a listing and its source");
    if (!FormatRow(command.Format.Format).ReadBack)
        throw EUsageError("--check compares text; -f " +
                          std::string(FormatName(command.Format.Format)) + " writes none");
    if (files[1] == "-" || files[0] == "-")
        throw EUsageError("--check reads files: give the listing and the source by name");
    command.Listing = files[0];
    command.Source = files[1];
}

// -MD, -MF and -MT: a dependency file for what a conversion, -r or a table
// writes (written, empty for standard output), whose rule has a target to
// name.
void ResolveDepfile(TCommandLine& command, const TOptionNames& names, const std::string& written) {
    if (names.Depfile.empty())
        return;
    if (command.Action == TCommandLine::TAction::Info ||
        command.Action == TCommandLine::TAction::Check)
        throw EUsageError(names.Depfile + " writes the dependency file of what is written; " +
                          (command.Action == TCommandLine::TAction::Info ? "--info" : "--check") +
                          " writes nothing");
    if (!names.DepfileBesideListing && command.Depfile.empty())
        throw EUsageError(names.Depfile +
                          " names the target of a dependency file: ask for one with -MD or -MF");
    if (command.Depfile.empty()) {
        if (written.empty())
            throw EUsageError("-MD puts the dependency file beside the listing, and standard "
                              "output is no file: give -MF FILE and -MT TARGET");
        command.Depfile = DepfileBesideListing(written);
    }
    if (command.DepfileTarget.empty()) {
        if (written.empty())
            throw EUsageError("the dependency file's rule needs a target, and standard output "
                              "has no name: give one with -MT TARGET");
        command.DepfileTarget = written;
    }
}

// --table: many sources, one output, and of the options those that mean
// something for a table's files.
void CheckTableCommand(TCommandLine& command, std::vector<std::string> files) {
    const TFormatChoice& Choice = command.Format;
    if (!command.FormatGiven)
        command.Format.Format = TOutputFormat::C;
    if (const std::optional<std::string> Why = WhyNoTable(Choice.Format))
        throw EUsageError(*Why);
    if (const std::optional<std::string> Why = WhyNotDataName(TOutputFormat::C, command.TableName))
        throw EUsageError("--table: " + *Why);
    if (!command.Name.empty())
        throw EUsageError("-n names one file's data; --table names the table, and each file's "
                          "name comes from its path");
    if (command.Offset != 0 || command.Length)
        throw EUsageError("-s and -l take part of one file; a table holds its files whole");
    if (!Choice.Section.empty() || Choice.Zero || Choice.BinaryNames || Choice.WordBytes > 1 ||
        Choice.Pad || Choice.WideLength)
        throw EUsageError("--section, --zero, --binary-names, --word, --pad and --wide-length lay "
                          "out one file's data; a table lays out its own");
    if (Choice.Const)
        throw EUsageError("--const makes a C array const; a table is always const");
    if (Choice.Strings)
        throw EUsageError("--strings writes one file's C as string literals; a table's C is an "
                          "array");
    if (Choice.Format == TOutputFormat::Object && Choice.Columns != 0)
        throw EUsageError("-c sets the bytes of a line of text; -f object writes no lines");
    if (Choice.Format != TOutputFormat::Object && !command.Target.empty())
        throw EUsageError("--target names the machine of an object (-f object); -f " +
                          std::string(FormatName(Choice.Format)) + " writes text");
    if (Choice.Format == TOutputFormat::Object)
        if (const std::optional<std::string> Why =
                FormatRow(Choice.Format).WhyNotTarget(command.Target))
            throw EUsageError(*Why);
    if (command.Output.empty())
        throw EUsageError("--table needs -o OUTPUT, the file to write the table to");
    if (command.Output == "-")
        throw EUsageError("-o: a table comes with a header, so it is written to a file, not "
                          "standard output");
    const std::string Header =
        command.TableHeader.empty() ? TableHeaderBeside(command.Output) : command.TableHeader;
    if (Header == command.Output)
        throw EUsageError("the header would be " + Header +
                          ", the output itself: name it with "
                          "--header");
    if (files.empty())
        throw EUsageError("no source file given");
    for (const std::string& File : files)
        if (File.empty())
            throw EUsageError("a source file name is empty");
        else if (File == "-")
            throw EUsageError("a table reads files and folders, not standard input");
    command.Sources = std::move(files);
}

} // namespace

std::string UsageText() {
    std::string Text = UsageBeforeFormats;
    for (const TFormatRow& Row : FormatRows())
        Text += std::string(&Row == FormatRows().data() ? "  -f, --format FORMAT  "
                                                        : "                       ") +
                std::string(Row.Name) + ": " + std::string(Row.Usage) + "\n";
    return Text + UsageAfterFormats;
}

TCommandLine ParseCommandLine(const std::vector<std::string>& arguments,
                              const std::optional<std::string>& sourceDateEpoch) {
    TCommandLine Command;
    TOptionNames Names;
    std::vector<std::string> Files;
    bool OptionsEnded = false;
    for (std::size_t At = 0; At < arguments.size(); ++At) {
        const std::string& Argument = arguments[At];
        const std::size_t Equals = Argument.find('=');
        const std::string OptionName =
            Argument.rfind("--", 0) == 0 ? Argument.substr(0, Equals) : Argument;
        const TValueOption Option = OptionsEnded ? TValueOption::None : ValueOption(OptionName);
        if (Option != TValueOption::None) {
            if (OptionName == Argument && At + 1 == arguments.size())
                throw EUsageError(Argument + " needs a value");
            SetValueOption(Command, Names, Option, OptionName,
                           OptionName == Argument ? arguments[++At] : Argument.substr(Equals + 1));
        } else if (OptionsEnded || Argument == "-" || Argument.empty() || Argument[0] != '-')
            Files.push_back(Argument);
        else if (Argument == "--")
            OptionsEnded = true;
        else if (Argument == "--info")
            Command.Action = TCommandLine::TAction::Info;
        else if (Argument == "-r" || Argument == "--revert")
            Command.Action = TCommandLine::TAction::Revert;
        else if (Argument == "--check")
            Command.Action = TCommandLine::TAction::Check;
        else if (Argument == "--no-date") {
            if (Command.Header == THeaderForm::Dated)
                Command.Header = THeaderForm::Undated;
        } else if (Argument == "--no-header")
            Command.Header = THeaderForm::None;
        else if (Argument == "--const")
            Command.Format.Const = true;
        else if (Argument == "--strings")
            Command.Format.Strings = true;
        else if (Argument == "-MD") {
            Names.DepfileBesideListing = true;
            if (Names.Depfile.empty())
                Names.Depfile = Argument;
        } else if (Argument == "--zero")
            Command.Format.Zero = true;
        else if (Argument == "--binary-names")
            Command.Format.BinaryNames = true;
        else if (Argument == "--pad")
            Command.Format.Pad = true;
        else if (Argument == "--wide-length")
            Command.Format.WideLength = true;
        else if (Argument == "--help" || Argument == "-h")
            return ActionAlone(TCommandLine::TAction::Help);
        else if (Argument == "--version")
            return ActionAlone(TCommandLine::TAction::Version);
        else
            throw EUsageError("unknown option '" + Argument + "'");
    }

    if (!Command.TableName.empty() && Command.Action != TCommandLine::TAction::Convert)
        throw EUsageError("--table writes a table: it takes no other action");
    if (!Command.TableName.empty()) {
        Command.Action = TCommandLine::TAction::Table;
        CheckTableCommand(Command, Files);
        CheckSpelling(Command, Names, false);
        ResolveDepfile(Command, Names, Command.Output);
        if (sourceDateEpoch && !sourceDateEpoch->empty())
            Command.SourceDateEpoch = ParseEpoch(*sourceDateEpoch);
        return Command;
    }
    if (!Command.Output.empty() || !Command.Root.empty() || !Command.TableHeader.empty())
        throw EUsageError("-o, --root and --header are a table's (--table); a listing is the "
                          "file after its source");
    const std::size_t Most = Command.Action == TCommandLine::TAction::Info ? 1 : 2;
    if (Files.empty())
        throw EUsageError(Command.Action == TCommandLine::TAction::Revert ||
                                  Command.Action == TCommandLine::TAction::Check
                              ? "no listing file given"
                              : "no source file given");
    if (Files.size() > Most)
        throw EUsageError("too many files given");
    // An empty name is most likely a variable that was never set: refused
    // rather than taken for standard output or a file that is not there.
    for (const std::string& File : Files)
        if (File.empty())
            throw EUsageError(&File == &Files[0] ? "the source file name is empty"
                                                 : "the listing file name is empty");
    const bool Reading = Command.Action == TCommandLine::TAction::Revert ||
                         Command.Action == TCommandLine::TAction::Check;
    if (Command.Action == TCommandLine::TAction::Revert)
        Command = RevertCommand(Command, Files);
    else {
        if (Command.Action == TCommandLine::TAction::Check)
            CheckCommandFiles(Command, Files);
        else {
            Command.Source = Files[0];
            if (Files.size() == 2 && Files[1] != "-")
                Command.Listing = Files[1];
        }
        CheckFormatOptions(Command, Names);
    }
    CheckSpelling(Command, Names, Reading);
    ResolveDepfile(Command, Names, Command.Listing);
    if (sourceDateEpoch && !sourceDateEpoch->empty())
        Command.SourceDateEpoch = ParseEpoch(*sourceDateEpoch);
    return Command;
}

} // namespace dblist
