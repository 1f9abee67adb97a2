// How fast blocks become DB lines, without any file in the way.
#include "DbFormatter.h"
#include "LineFormatter.h"
#include "Listing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Every formatter this processor runs, on one block of random bytes.
void FormatBlocks(benchmark::State& state, dblist::TFormatDbBlock* format) {
    const std::size_t Count = dblist::ListingBlockSize;
    std::vector<std::uint8_t> Block(Count);
    std::mt19937 Random(1);
    for (auto& Byte : Block)
        Byte = static_cast<std::uint8_t>(Random());
    std::vector<char> Text(dblist::FormattedDbBlockSize(Count) + dblist::DbFormatterSlack);
    for (auto _ : state) {
        benchmark::DoNotOptimize(format(Block.data(), Count, Text.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Count));
}

const bool FormattersRegistered = [] {
    for (const auto& Formatter : dblist::AvailableDbFormatters())
        benchmark::RegisterBenchmark((std::string("FormatBlocks/") + Formatter.Name).c_str(),
                                     FormatBlocks, Formatter.Format);
    return true;
}();

// Every format's lines against the DB formatter's, on the same 64000 random
// bytes a pass (whole lines of them): the DB formatter takes them in the
// listing's blocks, the line formatters in one block. The names say the
// format, the columns and the kernel; bench/line_formatter_ratios.sh turns
// a run into each one's throughput over FormatDbBlock's.
constexpr std::size_t LinesSourceSize = 64000;

std::vector<std::uint8_t> RandomSource(std::size_t count) {
    std::vector<std::uint8_t> Bytes(count);
    std::mt19937 Random(3);
    for (auto& Byte : Bytes)
        Byte = static_cast<std::uint8_t>(Random());
    return Bytes;
}

void FormatDbLines(benchmark::State& state, dblist::TFormatDbBlock* format) {
    const std::vector<std::uint8_t> Source = RandomSource(LinesSourceSize);
    std::vector<char> Text(dblist::FormattedDbBlockSize(Source.size()) + dblist::DbFormatterSlack);
    for (auto _ : state) {
        std::size_t Length = 0;
        for (std::size_t At = 0; At < Source.size(); At += dblist::ListingBlockSize)
            Length += format(Source.data() + At, dblist::ListingBlockSize, Text.data() + Length);
        benchmark::DoNotOptimize(Length);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Source.size()));
}

void FormatLines(benchmark::State& state, const dblist::TLineFormatter* formatter) {
    const std::size_t Count = LinesSourceSize - LinesSourceSize % formatter->Columns();
    const std::vector<std::uint8_t> Source = RandomSource(Count);
    std::vector<char> Text(formatter->BlockTextSize(Count, dblist::TBlockPlace::Later) +
                           dblist::LineFormatterSlack);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            formatter->Format(Source.data(), Count, dblist::TBlockPlace::Later, Text.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Count));
}

// Each kernel of the line formatters beside the DB formatter of the same
// instruction set.
const bool LineFormattersRegistered = [] {
    static_assert(LinesSourceSize % dblist::ListingBlockSize == 0);
    const std::pair<const char*, dblist::TLineSpelling> Formats[] = {
        {"db", dblist::DbLines},           {"module", dblist::ModuleLines},
        {"nasm", dblist::NasmQuadLines},   {"masm", dblist::MasmQuadLines},
        {"gas", dblist::GasLines},         {"c", dblist::CLines},
        {"cstrings", dblist::CStringLines}};
    static std::vector<std::unique_ptr<dblist::TLineFormatter>> Formatters;
    for (const dblist::TProcessorFeatures& Level : dblist::LineKernelLevels()) {
        const std::string Kernel = dblist::TLineFormatter(dblist::DbLines, 10, Level).KernelName();
        for (const auto& Db : dblist::AvailableDbFormatters())
            if (Db.Name == Kernel)
                benchmark::RegisterBenchmark(("FormatLines/FormatDbBlock/10/" + Kernel).c_str(),
                                             FormatDbLines, Db.Format);
        for (const auto& [Name, Spelling] : Formats)
            for (const std::size_t Columns : {1, 10, 12, 16, 64, 256}) {
                if (Columns % Spelling.EntryBytes != 0)
                    continue;
                Formatters.push_back(
                    std::make_unique<dblist::TLineFormatter>(Spelling, Columns, Level));
                benchmark::RegisterBenchmark(("FormatLines/" + std::string(Name) + "/" +
                                              std::to_string(Columns) + "/" + Kernel)
                                                 .c_str(),
                                             FormatLines, Formatters.back().get());
            }
    }
    return true;
}();

// What a conversion pays before its first line, which counts for the many
// small files of a build: a formatter compiled for its format and columns.
void CompileLines(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(dblist::TLineFormatter(dblist::CLines, 12).KernelName());
}
BENCHMARK(CompileLines)->Unit(benchmark::kMicrosecond);

// A whole conversion of a 64 MiB source (in the page cache) to /dev/null,
// without (0) and with (1) a progress report after every read: the report
// must cost nothing worth measuring.
void ConvertToNull(benchmark::State& state) {
    const std::string Source = "/tmp/dblist-bench-source.bin";
    {
        std::vector<std::uint8_t> Bytes(64 << 20);
        std::mt19937 Random(2);
        for (auto& Byte : Bytes)
            Byte = static_cast<std::uint8_t>(Random());
        std::FILE* Out = std::fopen(Source.c_str(), "wb");
        std::fwrite(Bytes.data(), 1, Bytes.size(), Out);
        std::fclose(Out);
    }
    dblist::TListingEnvironment Environment;
    std::int64_t Reports = 0;
    if (state.range(0) == 1)
        Environment.Progress = [&Reports](std::int64_t, std::int64_t) {
            ++Reports;
            return true;
        };
    for (auto _ : state)
        dblist::WriteListing(Source, "/dev/null", Environment);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (64 << 20));
    benchmark::DoNotOptimize(Reports);
    std::remove(Source.c_str());
}
BENCHMARK(ConvertToNull)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
