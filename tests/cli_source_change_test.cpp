// dblist-cli stopped part-way through reading its source, the source changed
// meanwhile, then let go on: the listing is of the source as it was when
// reading began, or the conversion fails and a listing file keeps what it
// held. POSIX only: the process is caught through /proc.
#include "CliProcess.h"
#include "FileSystem.h"
#include "FormatTable.h"
#include "TestSupport.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace dblist::test {
namespace {

const std::string OldListing = "the listing of yesterday\r\n";

// What /proc shows of a running process's reading of one file.
class TReader {
  public:
    TReader(pid_t pid, std::filesystem::path file)
        : Proc("/proc/" + std::to_string(pid)), File(std::move(file)) {}

    // How far the process has read the file, while it has it open.
    std::optional<std::int64_t> Position() {
        if (!Descriptor)
            Descriptor = FindDescriptor();
        if (!Descriptor)
            return std::nullopt;
        std::ifstream Info(Proc / "fdinfo" / *Descriptor);
        std::string Key;
        std::int64_t Value = 0;
        while (Info >> Key >> Value)
            if (Key == "pos:")
                return Value;
        return std::nullopt;
    }

    // Stopped by a signal, as the kernel says: the third field of stat.
    bool Stopped() const {
        std::ifstream Stat(Proc / "stat");
        std::string Line;
        std::getline(Stat, Line);
        const auto Close = Line.rfind(')');
        return Close != std::string::npos && Line.size() > Close + 2 && Line[Close + 2] == 'T';
    }

  private:
    std::optional<std::string> FindDescriptor() const {
        std::error_code Gone;
        for (const auto& Entry : std::filesystem::directory_iterator(Proc / "fd", Gone)) {
            std::error_code Error;
            if (std::filesystem::read_symlink(Entry.path(), Error) == File)
                return Entry.path().filename().string();
        }
        return std::nullopt;
    }

    std::filesystem::path Proc, File;
    std::optional<std::string> Descriptor;
};

void WriteWhole(int fd, const TBytes& bytes, std::size_t count) {
    for (std::size_t Done = 0; Done < count;) {
        const ssize_t Put = ::write(fd, bytes.data() + Done, count - Done);
        ASSERT_GT(Put, 0);
        Done += static_cast<std::size_t>(Put);
    }
}

// As editors and build tools rewrite a file: emptied on opening, then
// written, the same file all along.
void Rewrite(const std::filesystem::path& path, const TBytes& bytes, std::size_t count) {
    const int Fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    ASSERT_GE(Fd, 0);
    WriteWhole(Fd, bytes, count);
    ::close(Fd);
}

void Append(const std::filesystem::path& path, const TBytes& bytes, std::size_t count) {
    const int Fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(Fd, 0);
    WriteWhole(Fd, bytes, count);
    ::close(Fd);
}

// What is done to the source of size bytes, read up to position, while
// the conversion is stopped; other holds bytes unlike the source's.
struct TChange {
    const char* What;
    std::function<void(const std::filesystem::path& source, std::int64_t position,
                       std::int64_t size, const TBytes& other)>
        Apply;
};

const TChange Changes[] = {
    {"left as it was", {}},
    {"truncated above the read position",
     [](const auto& source, std::int64_t position, std::int64_t size, const TBytes&) {
         std::filesystem::resize_file(source, static_cast<std::uintmax_t>((position + size) / 2));
     }},
    {"truncated to zero", [](const auto& source, std::int64_t, std::int64_t,
                             const TBytes&) { std::filesystem::resize_file(source, 0); }},
    {"rewritten smaller with other bytes",
     [](const auto& source, std::int64_t, std::int64_t size, const TBytes& other) {
         Rewrite(source, other, static_cast<std::size_t>(size / 2));
     }},
    {"rewritten at its size with other bytes",
     [](const auto& source, std::int64_t, std::int64_t size, const TBytes& other) {
         Rewrite(source, other, static_cast<std::size_t>(size));
     }},
    {"rewritten larger with other bytes",
     [](const auto& source, std::int64_t, std::int64_t size, const TBytes& other) {
         Rewrite(source, other, static_cast<std::size_t>(size + size / 2));
     }},
    {"appended to", [](const auto& source, std::int64_t, std::int64_t,
                       const TBytes& other) { Append(source, other, 4096); }},
};

class CliSourceChangeTest : public TScratchTest {
  protected:
    std::filesystem::path Cli() const { return ProgramBeside("dblist-cli"); }

    // Writes the source afresh, last written long ago: a rewrite at the
    // same size then moves its time beyond any timestamp granularity.
    void WriteSource(const TBytes& bytes) {
        WriteBytes(Path("big.bin"), bytes);
        const struct timespec LongAgo[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, File("big.bin").c_str(), LongAgo, 0), 0);
    }

    // Stops the conversion once it has read some of the source but not all,
    // and returns how far it has read; none if it finished reading first.
    static std::optional<std::int64_t> StopMidRead(TCliProcess& cli, TReader& reader,
                                                   std::int64_t size) {
        const auto Deadline = std::chrono::steady_clock::now() + StateTimeout;
        while (std::chrono::steady_clock::now() < Deadline) {
            const std::optional<std::int64_t> Position = reader.Position();
            if (Position && *Position > 0) {
                cli.Signal(SIGSTOP);
                if (!WaitFor([&] { return reader.Stopped(); }))
                    return std::nullopt;
                const std::optional<std::int64_t> Now = reader.Position();
                if (Now && *Now < size)
                    return Now;
                cli.Signal(SIGCONT);
                return std::nullopt;
            }
            if (::kill(cli.Pid(), 0) != 0)
                return std::nullopt;
            std::this_thread::yield();
        }
        return std::nullopt;
    }
};

TEST_F(CliSourceChangeTest, ASourceChangedWhileItIsReadFailsAndTheListingKeepsWhatItHeld) {
    // Large enough to take a while to read; doubled for a case whose
    // conversion read it whole before it could be stopped.
    std::size_t Size = 24 << 20;
    TBytes Source = RandomBytes(Size, 51), Other = RandomBytes(Size * 2, 52);
    const std::string Changed =
        "dblist-cli: " + File("big.bin") + ": File changed while it was read.\n";
    // Every format that writes lines: an object's own words are its test's.
    for (const TFormatRow& Row : FormatRows()) {
        if (Row.DefaultColumns == 0)
            continue;
        const std::string Format(Row.Name);
        for (const bool ToFile : {true, false}) {
            for (const TChange& Change : Changes) {
                const std::string Case = std::string(Change.What) + ", -f " + Format +
                                         (ToFile ? ", to a file" : ", to standard output");
                std::optional<std::int64_t> Position;
                for (int Attempt = 0; !Position && Attempt < 4; ++Attempt) {
                    if (Attempt > 0) {
                        Size *= 2;
                        Source = RandomBytes(Size, 51);
                        Other = RandomBytes(Size * 2, 52);
                    }
                    WriteSource(Source);
                    std::vector<std::string> Arguments = {"-f", Format, File("big.bin")};
                    if (ToFile) {
                        WriteBytes(Path("out.lst"), TBytes(OldListing.begin(), OldListing.end()));
                        Arguments.push_back(File("out.lst"));
                    }
                    TCliProcess Conversion(Cli(), Arguments, Folder);
                    ASSERT_GT(Conversion.Pid(), 0);
                    TReader Reader(Conversion.Pid(), std::filesystem::canonical(Path("big.bin")));
                    Position = StopMidRead(Conversion, Reader, static_cast<std::int64_t>(Size));
                    if (!Position) {
                        EXPECT_EQ(Conversion.Wait(), 0) << Case << ": " << Conversion.Err();
                        continue;
                    }
                    if (Change.Apply)
                        Change.Apply(Path("big.bin"), *Position, static_cast<std::int64_t>(Size),
                                     Other);
                    Conversion.Signal(SIGCONT);
                    const int Status = Conversion.Wait();
                    const std::string Listed =
                        ReadText(ToFile ? Path("out.lst") : Folder / "cli.out");
                    if (!Change.Apply) {
                        EXPECT_EQ(Status, 0) << Case << ": " << Conversion.Err();
                        // The same as a conversion left alone.
                        TCliProcess Alone(Cli(), {"-f", Format, File("big.bin"), File("alone.lst")},
                                          Folder);
                        ASSERT_EQ(Alone.Wait(), 0) << Case << ": " << Alone.Err();
                        EXPECT_SAME_TEXT(Listed, ReadText(Path("alone.lst"))) << Case;
                    } else {
                        EXPECT_EQ(Status, 1) << Case << ", stopped at " << *Position;
                        EXPECT_EQ(Conversion.Err(), Changed) << Case;
                        if (ToFile) {
                            EXPECT_SAME_TEXT(Listed, OldListing) << Case;
                        }
                    }
                    EXPECT_FALSE(
                        std::filesystem::exists(PathFrom(ListingReplacementPath(File("out.lst")))))
                        << Case;
                }
                ASSERT_TRUE(Position) << Case << ": never caught while reading";
            }
        }
    }
}

} // namespace
} // namespace dblist::test
