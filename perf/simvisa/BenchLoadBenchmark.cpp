// Reading a bench of many resources: the time per resource should not grow
// with the bench (compare the per-resource figures of 1000 and 8000).
#include "simvisa/Bench.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

std::string ManyResources(int count) {
    std::string text = R"({"bench": 1, "resources": [)";
    for (int board = 0; board < count; ++board)
        text += (board > 0 ? ", " : "") + std::string(R"({"name": "GPIB)") + std::to_string(board) +
                R"(::9::INSTR"})";
    return text + "]}";
}

void ReadBench(benchmark::State &state) {
    const auto count = static_cast<int>(state.range(0));
    const std::string text = ManyResources(count);
    for (auto _ : state) {
        const simvisa::CBench bench = simvisa::CBench::FromText(text, "benchmark");
        benchmark::DoNotOptimize(bench.Resources().data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}

BENCHMARK(ReadBench)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
