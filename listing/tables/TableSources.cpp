/*
 * Gathers the files of a table and later reads them back, refusing one that changed in between.
 * Collecting opens each file once to record its version and identity, then sorts by path and
 * rejects clashes. Reading opens the file again and holds it against that record, because the
 * table's layout is computed from the recorded sizes and a file of another length would shift all
 * that follows it.
 */
#include "TableSources.h"

#include "EInOutError.h"
#include "ListingOptions.h"
#include "TablePaths.h"

#include <algorithm>
#include <map>

namespace dblist {
namespace {

// A file together with the index of the source it came through. Sorted needs the index to tell two
// links within one source, which are allowed, from a file reached through two sources.
struct TFound {
    TTableFile File;
    // The source it was found through.
    std::size_t From = 0;
};

// Everything is added first and Sorted is called once at the end: it moves the files and the read
// list out, so the collector is spent afterwards.
class TCollector {
  public:
    TCollector(TFileSystem& files) : Files(files) {}

    void AddFile(const std::string& source, const std::string& path, std::size_t from) {
        // Opened just for its version and identity; no content is read until ReadTableFile.
        const std::unique_ptr<TInputFile> File = Files.OpenSource(source);
        Found.push_back({{path, source, File->Version(), File->Identity()}, from});
        File->Close();
        Read.push_back(source);
    }

    void AddFolder(const std::string& folder, const std::string& path, std::size_t from) {
        // Recorded before the listing, so a folder without files is among the dependencies too.
        Read.push_back(folder);
        std::vector<TFolderEntry> Entries = Files.ListFolder(folder);
        // Walked in one order, whatever the system's, so that a failure
        // names the same file on every machine.
        std::sort(Entries.begin(), Entries.end(),
                  [](const TFolderEntry& a, const TFolderEntry& b) { return a.Name < b.Name; });
        for (const TFolderEntry& Entry : Entries) {
            const std::string Source = folder + "/" + Entry.Name;
            const std::string Path = JoinedTablePath(path, Entry.Name);
            switch (Entry.Kind) {
            case TEntryKind::Folder:
                AddFolder(Source, Path, from);
                break;
            // Following such a link could lead back to a folder above it and recurse without end.
            case TEntryKind::LinkToFolder:
                throw EInOutError(ErrorAccessDenied,
                                  "A link to a folder, which a table does not follow", Source);
            case TEntryKind::File:
            case TEntryKind::Other: // refused by OpenSource with its reason
                AddFile(Source, Path, from);
                break;
            }
        }
    }

    TTableSources Sorted() {
        // Sorting brings equal paths together, so the check for duplicates below only has to look
        // at the file before.
        std::sort(Found.begin(), Found.end(), [](const TFound& a, const TFound& b) {
            return a.File.Path < b.File.Path; // std::string compares as memcmp
        });
        // Holds pointers into Found, which must not grow or be reordered while the map is in use.
        std::map<TFileIdentity, const TFound*, TIdentityOrder> Seen;
        for (std::size_t At = 0; At < Found.size(); ++At) {
            const TFound& File = Found[At];
            if (At > 0 && Found[At - 1].File.Path == File.File.Path)
                throw EInOutError(ErrorInvalidParameter,
                                  "Has the table path '" + File.File.Path + "' of " +
                                      Found[At - 1].File.Source + " too",
                                  File.File.Source);
            // A default identity tells nothing about the file, so files that have it are not held
            // to be the same one.
            if (File.File.Identity == TFileIdentity{})
                continue;
            // emplace keeps the first file of an identity. Hard links lib/x and lib/y both stay
            // when found through the source lib, but are refused when named as two sources.
            const auto [Other, New] = Seen.emplace(File.File.Identity, &File);
            if (!New && Other->second->From != File.From)
                throw EInOutError(ErrorInvalidParameter,
                                  "The same file as " + Other->second->File.Source +
                                      ", from another source",
                                  File.File.Source);
        }
        TTableSources Sources;
        for (TFound& File : Found)
            Sources.Files.push_back(std::move(File.File));
        Sources.Read = std::move(Read);
        return Sources;
    }

  private:
    struct TIdentityOrder {
        bool operator()(const TFileIdentity& a, const TFileIdentity& b) const {
            return a.Volume != b.Volume ? a.Volume < b.Volume : a.Index < b.Index;
        }
    };

    TFileSystem& Files;
    std::vector<TFound> Found;
    std::vector<std::string> Read;
};

EInOutError Changed(const std::string& source) {
    return EInOutError(ErrorReadBeyondEnd, SourceChangedText, source);
}

} // namespace

TTableSources CollectTableSources(TFileSystem& files, const std::vector<std::string>& sources,
                                  const std::string& root) {
    if (!files.DirectoryExists(root))
        throw EInOutError(ErrorPathNotFound, "The root is not a folder", root);
    TCollector Collector(files);
    for (std::size_t At = 0; At < sources.size(); ++At) {
        const std::string& Source = sources[At];
        const std::optional<std::string> Path = PathBelowRoot(Source, root);
        if (!Path)
            throw EInOutError(ErrorInvalidParameter, "Not below the root " + root, Source);
        // The root itself may be a source, as long as it is a folder: its path is then empty, and
        // its files get paths with no folder in front.
        if (files.DirectoryExists(Source))
            Collector.AddFolder(Source, *Path, At);
        else if (Path->empty())
            throw EInOutError(ErrorInvalidParameter, "Names the root, which is a folder", Source);
        else
            Collector.AddFile(Source, *Path, At);
    }
    return Collector.Sorted();
}

void ReadTableFile(TFileSystem& files, const TTableFile& file,
                   const std::function<void(std::span<const std::uint8_t>)>& take) {
    const std::unique_ptr<TInputFile> Input = files.OpenSource(file.Source);
    // Compared before the first byte is handed on, so a file changed since collecting gives take
    // nothing.
    if (Input->Version() != file.Version)
        throw Changed(file.Source);
    std::vector<std::uint8_t> Buffer(64 * 1024);
    std::int64_t Left = file.Version.Size;
    while (Left > 0) {
        // Asks for no more than the recorded size: a file of 100000 bytes takes a request for
        // 65536 and, if that is met in full, one for 34464. A shorter read is fine, since Left
        // falls by what came.
        const auto Want = static_cast<std::size_t>(
            std::min<std::int64_t>(Left, static_cast<std::int64_t>(Buffer.size())));
        const std::size_t Got = Input->Read({Buffer.data(), Want});
        // The file ended before its recorded size, so it has shrunk.
        if (Got == 0)
            throw Changed(file.Source);
        take({Buffer.data(), Got});
        Left -= static_cast<std::int64_t>(Got);
    }
    std::uint8_t More;
    // A byte past the recorded size shows that the file grew while it was read, and the version is
    // compared again for a change that kept the length. By now take has had all the bytes, so a
    // caller must drop its output when this throws.
    if (Input->Read({&More, 1}) != 0 || Input->Version() != file.Version)
        throw Changed(file.Source);
    Input->Close();
}

} // namespace dblist
