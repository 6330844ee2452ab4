// The check of a steepest-descent report against reading the report's bytes once: n elements
// of p 0.9 and cost 1 with a cost limit that fills the step table of dimension D (the largest,
// n = 1000 and D = 32767, is a report of 427 MB), and 5000 elements with a short table. The
// report is written once to a temporary file by a child process, so that the peak memory is
// the check's own; each check prints its time and peak memory against reading the file once
// and against the step tables it redoes, and its parts: the first pass over the file, the run
// and table lines of sdm's core, the exact search, and what is the check's own (all but the
// run and its lines).
//
//   build/bench/check_core_report_bench --benchmark_filter='/1000/32767'
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "check/core/judging/sd_check.h"
#include "sdm/core/sd_report.h"
#include "sdm/core/steepest_descent.h"

namespace {

using namespace korav;

SdProblem fullTableProblem(int elements, int dimension, float costLimit) {
    SdProblem problem;
    problem.taskKind = TaskKind::MaxReliability;
    problem.stepDimension = static_cast<float>(dimension);
    problem.createElementArrays(static_cast<std::int16_t>(elements));
    for (long i = 1; i <= elements; ++i) {
        problem.probability[i] = 0.9f;
        problem.cost[i] = 1;
    }
    problem.costLimit = costLimit;
    return problem;
}

// The reports made so far, removed when the benchmark ends.
struct MadeReports : std::map<std::vector<int>, std::string> {
    ~MadeReports() {
        for (const auto& [key, name] : *this) std::filesystem::remove(name);
    }
};

// The report of the run, written as sdm writes it; made once for each size.
std::string reportFile(int elements, int dimension, float costLimit) {
    static MadeReports made;
    std::vector<int> key{elements, dimension, static_cast<int>(costLimit)};
    if (auto found = made.find(key); found != made.end()) return found->second;
    std::string name = (std::filesystem::temp_directory_path() /
                        ("korav-check-bench-" + std::to_string(getpid()) + "-" + std::to_string(made.size()) + ".sav"))
                           .string();
    pid_t child = fork();
    if (child == 0) {
        SdProblem problem = fullTableProblem(elements, dimension, costLimit);
        StepTables tables(problem.stepDimension);
        tables.createElementTables(problem.elementCount);
        SteepestDescent descent(problem, tables);
        descent.setInitialSystemValues();
        descent.run();
        std::FILE* out = std::fopen(name.c_str(), "wb");
        if (!out) std::_Exit(1);
        SdReport(problem, tables).writeLines(ReportCopy::File, [&](std::string_view line) {
            std::fwrite(line.data(), 1, line.size(), out);
            std::fwrite("\r\n", 1, 2, out);
        });
        std::_Exit(std::fclose(out) == 0 ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    return made[key] = name;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The bound: the file's bytes read once in large pieces.
double readOnce(const std::string& name) {
    auto start = std::chrono::steady_clock::now();
    std::FILE* in = std::fopen(name.c_str(), "rb");
    std::vector<char> buffer(std::size_t{1} << 20);
    std::size_t bytes = 0, got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0) bytes += got;
    std::fclose(in);
    benchmark::DoNotOptimize(bytes);
    return secondsSince(start);
}

void checkReport(benchmark::State& state) {
    const int elements = static_cast<int>(state.range(0)), dimension = static_cast<int>(state.range(1));
    const float costLimit = static_cast<float>(state.range(2));
    std::string name = reportFile(elements, dimension, costLimit);
    if (name.empty()) {
        state.SkipWithError("the report could not be written");
        return;
    }
    readOnce(name);  // into the page cache, as the check finds it
    double bound = readOnce(name), checking = 0;
    std::optional<SdReportData> report;
    std::optional<SdCheck> check;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        std::ifstream in(name, std::ios::binary);
        report = readSdReport(in, name);
        check = checkSdReport(*report, in);
        checking += secondsSince(start);
    }
    if (!check->tableMatches) state.SkipWithError("the redone table does not match");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // The parts: the first pass over the file, the run and its table lines (sdm's own core, the
    // lines counted and dropped) and the exact search.
    auto start = std::chrono::steady_clock::now();
    std::ifstream in(name, std::ios::binary);
    benchmark::DoNotOptimize(readSdReport(in, name));
    double firstPass = secondsSince(start);
    start = std::chrono::steady_clock::now();
    std::size_t bytes = 0;
    redoSteepestDescent(report->task, dimension, [&](std::string_view line) { bytes += line.size(); });
    double redo = secondsSince(start);
    start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(solveSdTask(report->task, check->run));
    double search = secondsSince(start);
    checking /= static_cast<double>(state.iterations());
    const double columns = dimension + 1, tablesMiB = (2 * (elements + 1) * columns + 3 * columns) * 4 / (1 << 20);
    state.counters["report_MB"] = static_cast<double>(std::filesystem::file_size(name)) / 1e6;
    state.counters["read_once_s"] = bound;
    state.counters["ratio_to_read"] = checking / bound;
    state.counters["first_pass_s"] = firstPass;
    state.counters["run_and_lines_s"] = redo;
    state.counters["search_s"] = search;
    state.counters["own_s"] = checking - redo;
    state.counters["tables_MiB"] = tablesMiB;
    state.counters["peak_RSS_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["ratio_to_tables"] = static_cast<double>(usage.ru_maxrss) / 1024 / tablesMiB;
}

void sizes(benchmark::internal::Benchmark* benchmark) {
    for (int elements : {10, 100, 1000})
        for (int dimension : {1000, 32767}) benchmark->Args({elements, dimension, elements + dimension - 1});
    benchmark->Args({5000, 5000, 5003});
    benchmark->Unit(benchmark::kMillisecond)->Iterations(1);
}

}  // namespace

BENCHMARK(checkReport)->Apply(sizes);
