#include "FakeFileSystem.h"

#include "EInOutError.h"

#include <algorithm>
#include <chrono>

namespace dblist::test {
namespace {

using TStep = TFakeFileSystem::TStep;

// The scripted source.
class TMemorySource final : public TInputFile {
  public:
    explicit TMemorySource(TFakeFileSystem& files) : Files(files) {}

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        ReadFrom = true;
        if (Files.SourceReads.empty())
            return 0;
        TBytes& Next = Files.SourceReads.front();
        const std::size_t Count = std::min(buffer.size(), Next.size());
        std::copy_n(Next.begin(), Count, buffer.begin());
        Delivered.insert(Delivered.end(), Next.begin(),
                         Next.begin() + static_cast<std::ptrdiff_t>(Count));
        Next.erase(Next.begin(), Next.begin() + static_cast<std::ptrdiff_t>(Count));
        if (Next.empty())
            Files.SourceReads.erase(Files.SourceReads.begin());
        return Count;
    }

    // What was handed out reads again as it was.
    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        const auto From = static_cast<std::size_t>(
            std::clamp<std::int64_t>(offset, 0, static_cast<std::int64_t>(Delivered.size())));
        const std::size_t Count = std::min(buffer.size(), Delivered.size() - From);
        std::copy_n(Delivered.begin() + static_cast<std::ptrdiff_t>(From), Count, buffer.begin());
        return Count;
    }

    TFileVersion Version() override { return {.Size = Size()}; }

    std::int64_t Size() override {
        if (Files.SizeUntilRead && !ReadFrom)
            return *Files.SizeUntilRead;
        if (!Files.SizeAnswers.empty()) {
            const std::int64_t Answer = Files.SizeAnswers.front();
            Files.SizeAnswers.erase(Files.SizeAnswers.begin());
            return Answer;
        }
        std::int64_t Queued = 0;
        for (const auto& Read : Files.SourceReads)
            Queued += static_cast<std::int64_t>(Read.size());
        return static_cast<std::int64_t>(Delivered.size()) + Queued;
    }

    TFileIdentity Identity() override { return {1, 1}; }
    void Close() override {}

  private:
    TFakeFileSystem& Files;
    TBytes Delivered;
    bool ReadFrom = false;
};

// The listing kept in Listing; "-" stands for standard output.
class TMemoryListing final : public TOutputFile {
  public:
    TMemoryListing(TFakeFileSystem& files, std::string path)
        : Files(files), Path(std::move(path)) {}

    void Write(std::span<const char> data) override {
        Files.Listing.append(data.data(), data.size());
    }
    void Truncate() override { Files.Listing.clear(); }
    TFileIdentity Identity() override { return {1, 2}; }
    bool IsPlainFile() override { return Path != "-"; }
    void Close() override {}

  private:
    TFakeFileSystem& Files;
    std::string Path;
};

// A source whose steps wait, are counted and fail as the file system says.
class TFakeSource final : public TInputFile {
  public:
    TFakeSource(TFakeFileSystem& files, std::unique_ptr<TInputFile> file, std::string path)
        : Files(files), File(std::move(file)), Path(std::move(path)) {}
    ~TFakeSource() override { Files.SourceReleased = true; }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        Files.WaitWhileReadsAreHeld();
        ++Files.ReadCalls;
        Files.FailIf(TStep::Read, Path);
        return File->Read(buffer);
    }
    std::int64_t Size() override {
        Files.FailIf(TStep::Size, Path);
        return File->Size();
    }
    TFileVersion Version() override {
        Files.FailIf(TStep::Size, Path);
        return File->Version();
    }
    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        Files.FailIf(TStep::Read, Path);
        return File->ReadAt(offset, buffer);
    }
    TFileIdentity Identity() override { return File->Identity(); }
    void Close() override {
        Files.SourceClosed = true;
        Files.FailIf(TStep::CloseSource, Path);
        File->Close();
    }

  private:
    TFakeFileSystem& Files;
    std::unique_ptr<TInputFile> File;
    std::string Path;
};

// A listing that fails as the file system says, a write once the listing
// holds WriteLimit bytes.
class TFakeListing final : public TOutputFile {
  public:
    TFakeListing(TFakeFileSystem& files, std::unique_ptr<TOutputFile> file, std::string path)
        : Files(files), File(std::move(file)), Path(std::move(path)) {}
    ~TFakeListing() override { Files.ListingReleased = true; }

    void Write(std::span<const char> data) override {
        if (Files.FailingStep == TStep::Write && Written + data.size() > Files.WriteLimit) {
            File->Write(data.first(Files.WriteLimit - Written));
            Written = Files.WriteLimit;
            Files.FailIf(TStep::Write, Path);
        }
        File->Write(data);
        Written += data.size();
    }
    void Truncate() override {
        File->Truncate();
        Written = 0;
    }
    TFileIdentity Identity() override { return File->Identity(); }
    bool IsPlainFile() override { return File->IsPlainFile(); }
    void Close() override {
        Files.ListingClosed = true;
        Files.FailIf(TStep::CloseListing, Path);
        File->Close();
    }

  private:
    TFakeFileSystem& Files;
    std::unique_ptr<TOutputFile> File;
    std::string Path;
    std::size_t Written = 0;
};

} // namespace

bool TFakeFileSystem::FileExists(const std::string& path) {
    return Files == nullptr || Files->FileExists(path);
}

bool TFakeFileSystem::DirectoryExists(const std::string& path) {
    return Files != nullptr && Files->DirectoryExists(path);
}

std::unique_ptr<TInputFile> TFakeFileSystem::OpenSource(const std::string& path) {
    SourceClosed = SourceReleased = false;
    FailIf(TStep::Open, path);
    std::unique_ptr<TInputFile> File =
        Files != nullptr ? Files->OpenSource(path) : std::make_unique<TMemorySource>(*this);
    return std::make_unique<TFakeSource>(*this, std::move(File), path);
}

std::unique_ptr<TOutputFile> TFakeFileSystem::OpenListing(const std::string& path) {
    return Listed(Files != nullptr ? Files->OpenListing(path)
                                   : std::make_unique<TMemoryListing>(*this, path),
                  path);
}

std::unique_ptr<TOutputFile> TFakeFileSystem::OpenListingReplacement(const std::string& path) {
    if (Files != nullptr && ReplacesThrough)
        return Listed(Files->OpenListingReplacement(path), path);
    return TFileSystem::OpenListingReplacement(path);
}

std::unique_ptr<TOutputFile> TFakeFileSystem::StandardOutput() {
    return Files != nullptr ? Listed(Files->StandardOutput(), StandardOutputName)
                            : OpenListing("-");
}

std::unique_ptr<TOutputFile> TFakeFileSystem::Listed(std::unique_ptr<TOutputFile> file,
                                                     const std::string& path) {
    ListingClosed = ListingReleased = false;
    return std::make_unique<TFakeListing>(*this, std::move(file), path);
}

void TFakeFileSystem::Remove(const std::string& path) {
    Removed.push_back(path);
    if (Files != nullptr)
        Files->Remove(path);
}

std::vector<TFolderEntry> TFakeFileSystem::ListFolder(const std::string& path) {
    FailIf(TStep::ListFolder, path);
    return Files != nullptr ? Files->ListFolder(path) : FolderEntries;
}

// A held read waits this long at most.
constexpr std::chrono::minutes GateTimeout{1};

void TFakeFileSystem::HoldReadsAfter(int reads) {
    const std::lock_guard Lock(Gate);
    ReadsBeforeGate = ReadCalls + reads;
}

bool TFakeFileSystem::WaitUntilAReadIsHeld() {
    std::unique_lock Lock(Gate);
    return GateChanged.wait_for(Lock, GateTimeout, [this] { return ReadHeld; });
}

void TFakeFileSystem::ReleaseReads() {
    {
        const std::lock_guard Lock(Gate);
        ReadsBeforeGate.reset();
    }
    GateChanged.notify_all();
}

void TFakeFileSystem::WaitWhileReadsAreHeld() {
    std::unique_lock Lock(Gate);
    if (!ReadsBeforeGate || ReadCalls < *ReadsBeforeGate)
        return;
    ReadHeld = true;
    GateChanged.notify_all();
    GateChanged.wait_for(Lock, GateTimeout, [this] { return !ReadsBeforeGate; });
    ReadsBeforeGate.reset();
    ReadHeld = false;
}

void TFakeFileSystem::FailIf(TStep step, const std::string& path) {
    if (FailingStep == step)
        throw EInOutError(FailingCode, path);
}

} // namespace dblist::test
