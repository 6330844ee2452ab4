// The largest stage the program takes: 999 rows against 999 columns. Combining the two tables,
// writing the stage record, and the trace-back reading a work file of two such stages back.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "dpm/core/allocation.h"
#include "dpm/core/work_file.h"

namespace {

using namespace korav;

AllocationTable fullTable(float unitCost, float unitWeight, float failureProbability) {
    AllocationTable table;
    for (int n = 1; n <= maxTableRows; ++n)
        table.push_back({unitCost * n, unitWeight * n, std::pow(failureProbability, static_cast<float>(n))});
    return table;
}

const AllocationTable& tableA() {
    static const AllocationTable table = fullTable(0.37f, 1.3f, 0.93f);
    return table;
}
const AllocationTable& tableB() {
    static const AllocationTable table = fullTable(1.1f, 0.7f, 0.97f);
    return table;
}

void CombineStage(benchmark::State& state) {
    for (auto _ : state) {
        CombinationMatrix matrix(tableA(), tableB());
        benchmark::DoNotOptimize(matrix.at(999, 999));
    }
    state.SetItemsProcessed(state.iterations() * 999 * 999);
}
BENCHMARK(CombineStage)->Unit(benchmark::kMillisecond);

void WriteStageRecord(benchmark::State& state) {
    CombinationMatrix matrix(tableA(), tableB());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = stageRecordText(1, tableA(), tableB(), matrix);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    state.counters["record_MB"] = static_cast<double>(bytes) / 1e6;
}
BENCHMARK(WriteStageRecord)->Unit(benchmark::kMillisecond);

// N = 3: the final stage pairs the 999-row composite with subsystem 3, and the choice is the
// last cell of each stage, so every pass reads and scans whole records.
void TraceBackReading(benchmark::State& state) {
    DpProblem problem;
    problem.constraintKind = ConstraintKind::Cost;
    problem.setSubsystemCount(3);
    problem.unitCost[1] = 0.37f;
    problem.unitCost[2] = 1.1f;
    problem.unitCost[4] = 1.1f;
    CombinationMatrix first(tableA(), tableB());
    AllocationTable composite;
    for (int column = 1; column <= maxTableRows; ++column) composite.push_back(first.at(maxTableRows, column));
    CombinationMatrix last(composite, tableB());
    std::string text = stageRecordText(1, tableA(), tableB(), first) + stageRecordText(2, composite, tableB(), last) +
                       bestRecordText(last.at(maxTableRows, maxTableRows));
    RecordReader workFile(std::move(text), "korav.dat");
    for (auto _ : state) {
        std::vector<float> counts = traceBack(problem, workFile, last.at(maxTableRows, maxTableRows));
        benchmark::DoNotOptimize(counts.data());
    }
}
BENCHMARK(TraceBackReading)->Unit(benchmark::kMillisecond);

}  // namespace
