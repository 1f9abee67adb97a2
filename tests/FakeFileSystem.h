// A file system whose every step can be made to fail, slowed down and
// counted, so that a test meets the failures and the long conversions that
// the converter and the window must handle. Its files are its own, in
// memory, or those of another file system, such as the machine's.
#pragma once

#include "FileSystem.h"
#include "TestSupport.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace dblist::test {

class TFakeFileSystem final : public TFileSystem {
  public:
    // In memory: the source is scripted below, the listing kept in Listing.
    TFakeFileSystem() = default;
    // Over the files of another file system, which it opens and removes.
    explicit TFakeFileSystem(TFileSystem& files) : Files(&files) {}

    enum class TStep { None, Open, Read, Size, Write, CloseSource, CloseListing, ListFolder };

    // The source in memory: what each read hands back in turn (as much as
    // fits the buffer), and what each size query answers in turn; once the
    // answers run out, the size is the bytes handed out so far plus what is
    // still queued.
    std::vector<TBytes> SourceReads;
    std::vector<std::int64_t> SizeAnswers;
    // What size queries answer before the first read, if set, ahead of the
    // answers above: a source that grows once it is read.
    std::optional<std::int64_t> SizeUntilRead;
    // The step to fail and the code to fail with; a write fails once this
    // many bytes have reached the listing, which keeps them.
    TStep FailingStep = TStep::None;
    int FailingCode = 0;
    std::size_t WriteLimit = 0;

    // Holds a conversion part-way, so that it lasts until the test has seen
    // what it waits for, however fast or slow the machine: after the next
    // reads, reads wait until ReleaseReads(). Should the test never
    // release them, they go on after a minute, so that it fails, not hangs.
    void HoldReadsAfter(int reads);
    // Waits until a read is held; false if none is within a minute.
    bool WaitUntilAReadIsHeld();
    void ReleaseReads();
    // On the thread that converts, before each read.
    void WaitWhileReadsAreHeld();

    // The listing in memory.
    std::string Listing;
    // Set by Close() itself, so that a file the converter must leave open is
    // seen to be left open while the caller still holds it.
    bool SourceClosed = false;
    bool ListingClosed = false;
    // Set when the file object is destroyed, which lets go of the file even
    // without Close(): after a failure nothing may stay held.
    bool SourceReleased = false;
    bool ListingReleased = false;
    // Counted on the thread that converts; a test may look from another.
    std::atomic<int> ReadCalls{0};
    std::vector<std::string> Removed;
    // Over another file system, OpenListingReplacement is that one's, so
    // that a listing is replaced whole; otherwise it writes in place.
    bool ReplacesThrough = false;
    // What ListFolder hands back in memory, for every folder.
    std::vector<TFolderEntry> FolderEntries;

    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::unique_ptr<TInputFile> OpenSource(const std::string& path) override;
    std::unique_ptr<TOutputFile> OpenListing(const std::string& path) override;
    std::unique_ptr<TOutputFile> OpenListingReplacement(const std::string& path) override;
    std::unique_ptr<TOutputFile> StandardOutput() override;
    void Remove(const std::string& path) override;
    std::vector<TFolderEntry> ListFolder(const std::string& path) override;

    // Raises the failure set for step, naming path; nothing for other steps.
    void FailIf(TStep step, const std::string& path);

  private:
    std::unique_ptr<TOutputFile> Listed(std::unique_ptr<TOutputFile> file, const std::string& path);

    // The other file system; null in memory.
    TFileSystem* Files = nullptr;

    std::mutex Gate;
    std::condition_variable GateChanged;
    std::optional<int> ReadsBeforeGate;
    bool ReadHeld = false;
};

} // namespace dblist::test
