/*
 * Writes a table and its header from a set of source files and folders. WriteTable settles the
 * header's path and the object target, refuses outputs that would fall among the sources, collects
 * the files, and derives their symbols and layout. These go as one TTableText to the writer for
 * the format, and the header is made from the same layout and symbols, so the two agree.
 * WhyNoTable is a separate question that WriteTable does not ask: there, a format other than
 * object and gas goes to the C writer.
 */
#include "Table.h"

#include "EInOutError.h"
#include "FormatTable.h"
#include "ObjectTargets.h"
#include "TableHeader.h"
#include "TablePaths.h"
#include "TableSymbols.h"
#include "TableWriters.h"

namespace dblist {
namespace {

std::string RootOf(TFileSystem& files, const std::vector<std::string>& sources,
                   const std::string& root) {
    // The count is tested before sources[0] is read, so an empty list is no danger and gives the
    // current folder, as do several sources or a single file.
    if (!root.empty())
        return root;
    return sources.size() == 1 && files.DirectoryExists(sources[0]) ? sources[0] : ".";
}

// A table written into a folder it lists would hold itself the next time.
void RefuseOutputAmongSources(TFileSystem& files, const std::vector<std::string>& sources,
                              const std::string& output) {
    // Only folders matter here. An output that is itself one of the listed files is found later,
    // by RefuseReadFile.
    for (const std::string& Source : sources)
        if (files.DirectoryExists(Source) && PathBelowRoot(output, Source))
            throw EInOutError(ErrorInvalidParameter,
                              "Would be written into " + Source + ", which the table lists",
                              output);
}

// Compares the files' identities, not their paths. A default identity is passed over, since two
// files that both lack one would otherwise seem to be the same.
void RefuseReadFile(const std::vector<TTableFile>& read, TOutputFile& output,
                    const std::string& path) {
    const TFileIdentity Written = output.Identity();
    for (const TTableFile& File : read)
        if (File.Identity != TFileIdentity{} && File.Identity == Written)
            throw EInOutError(ErrorSharingViolation, "Is " + File.Source + ", a file of the table",
                              path);
}

} // namespace

std::optional<std::string> WhyNoTable(TOutputFormat format) {
    switch (format) {
    case TOutputFormat::C:
    case TOutputFormat::Gas:
    case TOutputFormat::Object:
        return std::nullopt;
    case TOutputFormat::Db:
        return "-f db lists one file's bytes to include, without names to look up: a table is "
               "written as -f c, -f gas or -f object";
    case TOutputFormat::Lines:
        return "-f lines spells one file's bytes, without names to look up: a table is written "
               "as -f c, -f gas or -f object";
    case TOutputFormat::Ca65:
    case TOutputFormat::Z80asm:
        return "-f " + std::string(FormatName(format)) +
               " writes one file's module; a table, whose lookup is C, is written as -f c, "
               "-f gas or -f object";
    case TOutputFormat::Nasm:
    case TOutputFormat::Masm:
        break;
    }
    // Only Nasm and Masm leave the switch by break, so this choice between two names covers what
    // arrives here.
    return "-f " + std::string(format == TOutputFormat::Nasm ? "nasm" : "masm") +
           " writes one file's module; a table, whose lookup is C, is written as -f c, -f gas "
           "or -f object, whose objects link with NASM's and MASM's";
}

std::string TableHeaderBeside(const std::string& output) {
    const std::string Name = ExtractFileName(output);
    // The dot is sought in the file name alone, so one in a folder's name does not count:
    // "v1.2/table" gives "v1.2/table.h". A dot at the very start begins no extension: ".table"
    // gives ".table.h".
    const std::size_t Dot = Name.find_last_of('.');
    const std::string Folder = output.substr(0, output.size() - Name.size());
    return Folder + (Dot == std::string::npos || Dot == 0 ? Name : Name.substr(0, Dot)) + ".h";
}

std::vector<std::string> WriteTable(TFileSystem& files, const std::vector<std::string>& sources,
                                    const TTableOptions& options) {
    const std::string Header =
        options.Header.empty() ? TableHeaderBeside(options.Output) : options.Header;
    // Stays null for the text formats, and a set pointer later selects the object writer. An
    // unknown target ends the call before a source is read.
    const TObjectTarget* Target = nullptr;
    if (options.Format.Format == TOutputFormat::Object) {
        Target = ObjectTargetNamed(options.Target);
        if (Target == nullptr)
            throw EInOutError(ErrorInvalidParameter,
                              "Unknown target '" + options.Target +
                                  "'; targets: " + ObjectTargetNames(),
                              options.Output);
    }
    RefuseOutputAmongSources(files, sources, options.Output);
    RefuseOutputAmongSources(files, sources, Header);

    TTableSources Sources =
        CollectTableSources(files, sources, RootOf(files, sources, options.Root));
    // Paths, and the symbols made from them, keep the order of Sources.Files: the writers match a
    // file with its symbol by index.
    std::vector<std::string> Paths;
    for (const TTableFile& File : Sources.Files)
        Paths.push_back(File.Path);
    const std::vector<std::string> Symbols = TableFileSymbols(options.Name, Paths);
    const std::size_t Alignment = options.Format.AlignmentOrDefault();
    // The layout is given an alignment of at least 1; a 0 from the options becomes 1.
    const TTableLayout Layout = TableLayoutOf(Sources.Files, Alignment == 0 ? 1 : Alignment);
    const TTableText Table{options.Name, Sources.Files, Layout, Symbols, options.Output};

    // The output is the replacement an interruption abandons (one is guarded
    // at a time); the header takes its place before it, so that the table
    // is in place only once both are, and an interruption between the two
    // never ends the program with success.
    const std::unique_ptr<TOutputFile> Output = files.OpenListingReplacement(options.Output);
    // Needs the identities gathered with the sources, and must come before the first byte of the
    // table is written.
    RefuseReadFile(Sources.Files, *Output, options.Output);
    TTableOutput Text(*Output);
    if (Target != nullptr)
        WriteTableObject(files, Table, *Target, Text);
    else if (options.Format.Format == TOutputFormat::Gas)
        WriteTableGas(files, Table, options.Format.ColumnsOrDefault(), Text);
    else
        WriteTableCSource(files, Table, options.Format.ColumnsOrDefault(), Text);
    const std::unique_ptr<TOutputFile> HeaderFile = files.OpenListingReplacement(Header);
    RefuseReadFile(Sources.Files, *HeaderFile, Header);
    // The default header can cause this clash: for an output "table.h", TableHeaderBeside gives
    // "table.h" again.
    if (HeaderFile->Identity() == Output->Identity())
        throw EInOutError(ErrorSharingViolation, "The header and the table are the same file",
                          Header);
    const std::string HeaderText = TableHeaderText(options.Name, Layout, Symbols);
    HeaderFile->Write({HeaderText.data(), HeaderText.size()});
    HeaderFile->Close();
    Output->Close();
    return Sources.Read;
}

} // namespace dblist
