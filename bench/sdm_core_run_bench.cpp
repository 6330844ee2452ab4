// The steepest-descent run and the report's lines on problems that fill the step tables. The run is
// set against a memset of the tables' bytes, timed in the same run (ratio_to_memset).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "sdm/core/sd_report.h"
#include "sdm/core/steepest_descent.h"
#include "sdm_full_tables.h"

namespace {

using namespace korav;
using Clock = std::chrono::steady_clock;


StepTables freshTables(const SdProblem& problem) {
    StepTables tables(problem.stepDimension);
    tables.createElementTables(problem.elementCount);
    SteepestDescent(problem, tables).setInitialSystemValues();
    return tables;
}


void addMemoryCounters(benchmark::State& state, const SdProblem& problem) {
    state.counters["tables_MiB"] = bench::tableBytes(problem) / (1 << 20);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_RSS_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
}

// The fastest of a few memsets over memory already touched, in seconds.
double memsetSeconds(std::size_t bytes) {
    std::vector<char> memory(bytes, 1);
    double best = 1e9;
    for (int pass = 0; pass < 5; ++pass) {
        const auto start = Clock::now();
        std::memset(memory.data(), pass, bytes);
        benchmark::DoNotOptimize(memory.data());
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

void runToTheLastColumn(benchmark::State& state) {
    const SdProblem problem = bench::fullTableProblem(state);
    long steps = 0;
    double fastest = 1e9;
    for (auto _ : state) {
        state.PauseTiming();
        StepTables tables = freshTables(problem);
        state.ResumeTiming();
        const auto start = Clock::now();
        const int last = SteepestDescent(problem, tables).run();
        fastest = std::min(fastest, std::chrono::duration<double>(Clock::now() - start).count());
        if (last != problem.stepDimension) state.SkipWithError("the run did not fill the tables");
        steps += last - 1;
    }
    state.counters["time_per_step"] =
        benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const double bound = memsetSeconds(static_cast<std::size_t>(bench::tableBytes(problem)));
    state.counters["memset_ms"] = bound * 1e3;
    state.counters["ratio_to_memset"] = fastest / bound;
    addMemoryCounters(state, problem);
}

void reportLines(benchmark::State& state) {
    const SdProblem problem = bench::fullTableProblem(state);
    StepTables tables = freshTables(problem);
    SteepestDescent(problem, tables).run();
    std::size_t bytes = 0;
    for (auto _ : state) {
        SdReport(problem, tables).writeLines(ReportCopy::File, [&](std::string_view line) { bytes += line.size() + 2; });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
    state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(state.iterations()) * (tables.lastColumn()),
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    addMemoryCounters(state, problem);
}


}  // namespace

BENCHMARK(runToTheLastColumn)->Apply(bench::fullTableSizes);
BENCHMARK(reportLines)->Apply(bench::fullTableSizes);
