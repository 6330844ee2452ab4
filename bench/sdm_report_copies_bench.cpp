// The report file as the program writes it (through the console's file channel) and the
// viewer's copy of it, each set against writing the same bytes with one large fwrite in the same
// run (ratio_to_fwrite); and the whole way from the confirmed data to the viewer for the largest
// tables, with the peak memory against the tables' bytes. Run that one alone for its memory:
//   build/bench/sdm_report_copies_bench --benchmark_filter=fromConfirmationToTheViewer
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/console.h"
#include "console/scripted_device.h"
#include "console/viewer_copy.h"
#include "sdm/core/sd_report.h"
#include "sdm/core/steepest_descent.h"
#include "sdm_full_tables.h"

namespace {

using namespace korav;
using Clock = std::chrono::steady_clock;

// The viewer and the printer leave their copies unread, so the copies are all that reads the
// report and the printer copy is all that is printed.
class UnreadViewer : public ScriptedDevice {
public:
    int runCommand(const std::vector<std::string>&, const ScreenModel&) override { return 0; }
    void print(int) override {}
};

// The files of the benchmarks stand in a directory of their own, removed at the end.
class BenchDirectory {
public:
    BenchDirectory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "korav-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~BenchDirectory() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(path_);
    }

private:
    std::filesystem::path path_, previous_;
};


StepTables computedTables(const SdProblem& problem) {
    StepTables tables(problem.stepDimension);
    tables.createElementTables(problem.elementCount);
    SteepestDescent descent(problem, tables);
    descent.setInitialSystemValues();
    descent.run();
    return tables;
}

// As the program writes its report: line by line into channel 2, closed at the end.
void writeReport(Console& console, const SdProblem& problem, const StepTables& tables) {
    console.openFile("report.sav", 2, FileMode::Output);
    SdReport(problem, tables).writeLines(ReportCopy::File, [&](std::string_view line) { console.printItems(2, line); });
    console.closeFile(2);
}

double secondsOf(const auto& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The fastest of three writes of the file's bytes with one fwrite, the file closed each time;
// synced, the bytes are also sent to the disk before the close, as the program's files are.
double fwriteSeconds(const std::filesystem::path& file, bool synced) {
    std::string bytes(std::filesystem::file_size(file), '\0');
    std::ifstream(file, std::ios::binary).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    double best = 1e9;
    for (int pass = 0; pass < 3; ++pass) {
        best = std::min(best, secondsOf([&] {
                            std::FILE* out = std::fopen("fwrite.bin", "wb");
                            std::fwrite(bytes.data(), 1, bytes.size(), out);
                            if (synced) {
                                std::fflush(out);
                                ::fsync(::fileno(out));
                            }
                            std::fclose(out);
                        }));
    }
    std::filesystem::remove("fwrite.bin");
    return best;
}

// A file the program sends to the disk (the report, not the viewer's copy) is also held to the
// synced fwrite.
void addRatio(benchmark::State& state, double fastest, const std::filesystem::path& file, bool synced) {
    const double bound = fwriteSeconds(file, false);
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    state.counters["fwrite_ms"] = bound * 1e3;
    state.counters["ratio_to_fwrite"] = fastest / bound;
    if (synced) state.counters["ratio_to_synced_fwrite"] = fastest / fwriteSeconds(file, true);
}

// The fastest of the iterations of the work, against one fwrite of the file it made.
void timeAgainstFwrite(benchmark::State& state, const auto& work, const std::filesystem::path& made, bool synced) {
    double fastest = 1e9;
    for (auto _ : state) fastest = std::min(fastest, secondsOf(work));
    addRatio(state, fastest, made, synced);
}

// The report written through a console of its own.
void writeReport(const SdProblem& problem, const StepTables& tables) {
    UnreadViewer device;
    Console console(device, PassLengths{});
    writeReport(console, problem, tables);
}

void reportFile(benchmark::State& state) {
    BenchDirectory directory;
    const SdProblem problem = bench::fullTableProblem(state);
    const StepTables tables = computedTables(problem);
    timeAgainstFwrite(state, [&] { writeReport(problem, tables); }, "report.sav", true);
}

void viewerCopy(benchmark::State& state) {
    BenchDirectory directory;
    const SdProblem problem = bench::fullTableProblem(state);
    writeReport(problem, computedTables(problem));
    timeAgainstFwrite(state, [] {
        std::ifstream in("report.sav", std::ios::binary);
        writeViewerCopy(in, "copy.txt");
    }, "copy.txt", false);
}

// After Y: the tables made at the task question are run, the report written and the viewer's
// copy made, as the program does them.
void fromConfirmationToTheViewer(benchmark::State& state) {
    BenchDirectory directory;
    const SdProblem problem = bench::fullTableProblem(1000, 32767);
    ::setenv("KORAV_VIEWER", "true", 1);
    for (auto _ : state) {
        StepTables tables(problem.stepDimension);
        tables.createElementTables(problem.elementCount);
        SteepestDescent(problem, tables).setInitialSystemValues();
        UnreadViewer device;
        Console console(device, PassLengths{});
        const double seconds = secondsOf([&] {
            SteepestDescent(problem, tables).run();
            writeReport(console, problem, tables);
            console.runCommand("read.exe \"report.sav\"");
        });
        state.SetIterationTime(seconds);
        // Y to the print question: the rest of the session, for its memory.
        SdReport(problem, tables).writeLines(ReportCopy::Printer, [&](std::string_view line) {
            console.printItems(Console::Printer, line);
        });
        console.endPrintJob();
    }
    const double tableBytes = bench::tableBytes(problem);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["tables_MiB"] = tableBytes / (1 << 20);
    state.counters["peak_RSS_MiB"] = static_cast<double>(usage.ru_maxrss) / 1024;
    state.counters["peak_to_tables"] = static_cast<double>(usage.ru_maxrss) * 1024 / tableBytes;
}


}  // namespace

BENCHMARK(reportFile)->Apply(bench::fullTableSizes);
BENCHMARK(viewerCopy)->Apply(bench::fullTableSizes);
BENCHMARK(fromConfirmationToTheViewer)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);
