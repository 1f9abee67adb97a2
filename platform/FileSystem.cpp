// What every file system shares, whatever the host.
#include "FileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace dblist {

void TInputFile::Skip(std::int64_t count) {
    if (count <= 0)
        return;
    std::vector<std::uint8_t> Discarded(
        static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
    while (count > 0) {
        const std::size_t Want = static_cast<std::size_t>(
            std::min<std::int64_t>(count, static_cast<std::int64_t>(Discarded.size())));
        const std::size_t Got = Read({Discarded.data(), Want});
        if (Got == 0)
            return;
        count -= static_cast<std::int64_t>(Got);
    }
}

std::unique_ptr<TOutputFile> TFileSystem::OpenListingReplacement(const std::string& path) {
    auto Listing = OpenListing(path);
    Listing->Truncate();
    return Listing;
}

namespace {

// The longest file name, in bytes, that common file systems take; Windows
// counts UTF-16 units, of which a UTF-8 name has at most as many as bytes.
constexpr std::size_t LongestFileName = 255;

// FNV-1a: names that differ anywhere get different digests.
std::uint64_t NameDigest(const std::string& name) {
    std::uint64_t Digest = 0xCBF29CE484222325u;
    for (const char Char : name)
        Digest = (Digest ^ static_cast<unsigned char>(Char)) * 0x100000001B3u;
    return Digest;
}

std::string ReplacementFileName(const std::string& name) {
    const std::size_t Suffix = std::strlen(ListingReplacementSuffix);
    if (name.size() + Suffix <= LongestFileName)
        return name + ListingReplacementSuffix;
    char Digest[24];
    std::snprintf(Digest, sizeof Digest, "~%016llx",
                  static_cast<unsigned long long>(NameDigest(name)));
    // Whole UTF-8 characters only: never a lead byte without what follows.
    std::size_t Kept = LongestFileName - Suffix - std::strlen(Digest);
    while (Kept > 0 && (static_cast<unsigned char>(name[Kept]) & 0xC0) == 0x80)
        --Kept;
    return name.substr(0, Kept) + Digest + ListingReplacementSuffix;
}

} // namespace

std::string ListingReplacementPath(const std::string& listingPath) {
    const std::string Name = ExtractFileName(listingPath);
    return listingPath.substr(0, listingPath.size() - Name.size()) + ReplacementFileName(Name);
}

std::unique_ptr<TInputFile> TFileSystem::StandardInput() {
    return HostFileSystem().StandardInput();
}

} // namespace dblist
