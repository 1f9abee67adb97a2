// How fast blocks become DB lines, without any file in the way.
#include "DbFormatter.h"
#include "Listing.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

void FormatBlocks(benchmark::State& state) {
    const std::size_t Count = dblist::ListingBlockSize;
    std::vector<std::uint8_t> Block(Count);
    std::mt19937 Random(1);
    for (auto& Byte : Block)
        Byte = static_cast<std::uint8_t>(Random());
    std::vector<char> Text(dblist::FormattedDbBlockSize(Count) + dblist::DbFormatterSlack);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dblist::FormatDbBlock(Block.data(), Count, Text.data()));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Count));
}
BENCHMARK(FormatBlocks);

} // namespace

BENCHMARK_MAIN();
