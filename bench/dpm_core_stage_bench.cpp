// The largest stage the program takes: 999 rows against 999 columns. Combining the two tables,
// writing the stage record to a file, and the trace-back reading a work file of two such stages
// back. Each file benchmark also times the bound it is held to in the same run: writing (or
// reading) the same bytes at once, and reports its ratio to it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

using Clock = std::chrono::steady_clock;

// The file the benchmarks write and read, in the temporary directory.
std::string workFilePath() {
    return (std::filesystem::temp_directory_path() / ("korav-bench-" + std::to_string(::getpid()) + ".dat")).string();
}

// Sends the pieces to the file with one write each, as the console's file channel does.
struct WorkFile {
    int descriptor;
    explicit WorkFile(const std::string& path) : descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644)) {}
    ~WorkFile() { ::close(descriptor); }
    void write(std::string_view bytes) const {
        for (std::size_t done = 0; done < bytes.size();) {
            ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
            if (n <= 0) throw std::runtime_error("cannot write the benchmark file");
            done += static_cast<std::size_t>(n);
        }
    }
};

std::string readWhole(const std::string& path) {
    std::string text(std::filesystem::file_size(path), '\0');
    int descriptor = ::open(path.c_str(), O_RDONLY);
    for (std::size_t done = 0; done < text.size();) {
        ssize_t n = ::read(descriptor, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    ::close(descriptor);
    return text;
}

template <typename Step>
double medianMilliseconds(int runs, const Step& step) {
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        auto start = Clock::now();
        step();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Runs the timed step as the benchmark's iterations (manual time) and reports the median against
// the bound's median, both taken in this run.
template <typename Step, typename Bound>
void timeAgainstBound(benchmark::State& state, const Step& step, const Bound& bound) {
    std::vector<double> times;
    for (auto _ : state) {
        auto start = Clock::now();
        step();
        double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1000);
    }
    std::sort(times.begin(), times.end());
    const double boundMilliseconds = medianMilliseconds(5, bound);
    state.counters["bound_ms"] = boundMilliseconds;
    state.counters["ratio"] = times[times.size() / 2] / boundMilliseconds;
}

void CombineStage(benchmark::State& state) {
    for (auto _ : state) {
        CombinationMatrix matrix(tableA(), tableB());
        benchmark::DoNotOptimize(matrix.at(999, 999));
    }
    state.SetItemsProcessed(state.iterations() * 999 * 999);
}
BENCHMARK(CombineStage)->Unit(benchmark::kMillisecond);

// Y to the first stage screen without the screen: the matrix combined and its record written to
// the file, against writing the record's bytes in one piece. Argument 0: the tables above, costs
// and weights with fractions; 1: whole unit costs and weights (10 and 20, 1 and 3), as lab data
// mostly have them.
void FirstStageToFile(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    const AllocationTable a = whole ? fullTable(10, 1, 0.93f) : tableA();
    const AllocationTable b = whole ? fullTable(20, 3, 0.97f) : tableB();
    const std::string path = workFilePath();
    const std::string bytes = stageRecordText(1, a, b, CombinationMatrix(a, b));
    timeAgainstBound(
        state,
        [&] {
            WorkFile file(path);
            CombinationMatrix matrix(a, b);
            writeStageRecord(1, a, b, matrix, [&](std::string_view piece) { file.write(piece); });
        },
        [&] { WorkFile(path).write(bytes); });
    std::filesystem::remove(path);
    state.counters["record_MB"] = static_cast<double>(bytes.size()) / 1e6;
}
BENCHMARK(FirstStageToFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

// The same step with the pieces handed to nothing: the computation alone (the matrix combined and
// its record formatted by the program's threads), which the file's bytes then follow. Its bound is
// the memset of as many bytes, so the ratio says how far the formatting is from plain copying.
void FirstStageComputation(benchmark::State& state) {
    const bool whole = state.range(0) == 1;
    const AllocationTable a = whole ? fullTable(10, 1, 0.93f) : tableA();
    const AllocationTable b = whole ? fullTable(20, 3, 0.97f) : tableB();
    std::size_t bytes = 0;
    std::vector<char> memory(stageRecordText(1, a, b, CombinationMatrix(a, b)).size(), 1);
    timeAgainstBound(
        state,
        [&] {
            CombinationMatrix matrix(a, b);
            writeStageRecord(1, a, b, matrix, [&](std::string_view piece) {
                bytes += piece.size();
                benchmark::DoNotOptimize(piece.data());
            });
        },
        [&] {
            std::memset(memory.data(), static_cast<int>(bytes & 0x7f), memory.size());
            benchmark::DoNotOptimize(memory.data());
            benchmark::ClobberMemory();
        });
    state.counters["record_MB"] = static_cast<double>(memory.size()) / 1e6;
}
BENCHMARK(FirstStageComputation)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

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
    const std::string path = workFilePath();
    WorkFile(path).write(stageRecordText(1, tableA(), tableB(), first) + stageRecordText(2, composite, tableB(), last) +
                         bestRecordText(last.at(maxTableRows, maxTableRows)));
    timeAgainstBound(
        state,
        [&] {
            RecordReader workFile(readWhole(path), "korav.dat");
            std::vector<float> counts = traceBack(problem, workFile, last.at(maxTableRows, maxTableRows));
            benchmark::DoNotOptimize(counts.data());
        },
        [&] { benchmark::DoNotOptimize(readWhole(path).data()); });
    state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
    std::filesystem::remove(path);
}
BENCHMARK(TraceBackReading)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

}  // namespace
