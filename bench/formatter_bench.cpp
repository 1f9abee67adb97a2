// How fast blocks become DB lines, without any file in the way.
#include "DbFormatter.h"
#include "Listing.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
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
