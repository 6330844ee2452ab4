// The steepest-descent run and the report's lines on problems that fill the step tables:
// n elements of cost 1 with a cost limit that the (D - 1)-th step reaches, so J = D. The run is
// set against a memset of the tables' bytes, timed in the same run (ratio_to_memset).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "sdm/core/sd_report.h"
#include "sdm/core/steepest_descent.h"

namespace {

using namespace korav;
using Clock = std::chrono::steady_clock;

SdProblem fullTableProblem(std::int16_t elements, std::int16_t dimension) {
    SdProblem problem;
    problem.taskKind = TaskKind::MaxReliability;
    problem.stepDimension = dimension;
    problem.createElementArrays(elements);
    for (long i = 1; i <= elements; ++i) {
        problem.probability[i] = 0.5f + 0.45f * static_cast<float>(i) / static_cast<float>(elements);
        problem.cost[i] = 1;
    }
    problem.costLimit = static_cast<float>(elements) + static_cast<float>(dimension) - 1;
    return problem;
}

StepTables freshTables(const SdProblem& problem) {
    StepTables tables(problem.stepDimension);
    tables.createElementTables(problem.elementCount);
    SteepestDescent(problem, tables).setInitialSystemValues();
    return tables;
}

double tableBytes(const SdProblem& problem) {
    const double columns = problem.stepDimension + 1;
    return (2 * (problem.elementCount + 1) * columns + 3 * columns) * sizeof(float);
}

void addMemoryCounters(benchmark::State& state, const SdProblem& problem) {
    state.counters["tables_MiB"] = tableBytes(problem) / (1 << 20);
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
    const SdProblem problem = fullTableProblem(static_cast<std::int16_t>(state.range(0)),
                                               static_cast<std::int16_t>(state.range(1)));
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
    const double bound = memsetSeconds(static_cast<std::size_t>(tableBytes(problem)));
    state.counters["memset_ms"] = bound * 1e3;
    state.counters["ratio_to_memset"] = fastest / bound;
    addMemoryCounters(state, problem);
}

void reportLines(benchmark::State& state) {
    const SdProblem problem = fullTableProblem(static_cast<std::int16_t>(state.range(0)),
                                               static_cast<std::int16_t>(state.range(1)));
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

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (int elements : {10, 100, 1000})
        for (int dimension : {1000, 32767}) benchmark->Args({elements, dimension});
    benchmark->Unit(benchmark::kMillisecond);
}

}  // namespace

BENCHMARK(runToTheLastColumn)->Apply(sizes);
BENCHMARK(reportLines)->Apply(sizes);
