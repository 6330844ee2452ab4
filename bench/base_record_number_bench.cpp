// The exact record text of singles: the quick writer and reader against the general text and
// reading they stand for, and once over every single there is (all 2^32 bit patterns, on all
// cores), the quick writer and reader against the general ones; the sweep reports the patterns
// that differ (none).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "base/record_number.h"

namespace {

using namespace korav;

// The numbers of a large stage: sums of costs, weights and failure probabilities.
const std::vector<float>& stageNumbers() {
    // Built on the first call and shared from then on: 999 values of i by 100 of j (1 to 991),
    // three numbers each, 299,700 in all.
    static const std::vector<float> numbers = [] {
        std::vector<float> values;
        for (int i = 1; i <= 999; ++i)
            for (int j = 1; j <= 999; j += 10) {
                values.push_back(0.37f * i + 1.1f * j);
                values.push_back(1.3f * i + 0.7f * j);
                // These sums fall from 1.9 to about 1e-13, while the two above stay between about
                // 1.47 and 1992, so small magnitudes are timed too.
                values.push_back(std::pow(0.93f, static_cast<float>(i)) + std::pow(0.97f, static_cast<float>(j)));
            }
        return values;
    }();
    return numbers;
}

void QuickRecordNumbers(benchmark::State& state) {
    char text[exactRecordNumberRoom];
    for (auto _ : state)
        for (float value : stageNumbers()) benchmark::DoNotOptimize(writeExactRecordNumber(text, value));
    // Counting numbers rather than passes gives a rate per number, to be set beside that of
    // GeneralRecordNumbers.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stageNumbers().size()));
}
BENCHMARK(QuickRecordNumbers)->Unit(benchmark::kMillisecond);

void GeneralRecordNumbers(benchmark::State& state) {
    for (auto _ : state)
        for (float value : stageNumbers()) benchmark::DoNotOptimize(exactRecordNumber(value));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stageNumbers().size()));
}
BENCHMARK(GeneralRecordNumbers)->Unit(benchmark::kMillisecond);

// The record texts of those numbers, read back.
const std::vector<std::string>& stageTexts() {
    // Made by the general writer, so both readers are timed on the same texts and neither depends
    // on the quick writer.
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> made;
        for (float value : stageNumbers()) made.push_back(exactRecordNumber(value));
        return made;
    }();
    return texts;
}

void QuickRecordReadings(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : stageTexts()) benchmark::DoNotOptimize(parseRecordSingle(text));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stageTexts().size()));
}
BENCHMARK(QuickRecordReadings)->Unit(benchmark::kMillisecond);

void GeneralRecordReadings(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& text : stageTexts()) benchmark::DoNotOptimize(parseSingle(text));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(stageTexts().size()));
}
BENCHMARK(GeneralRecordReadings)->Unit(benchmark::kMillisecond);

// Checks one bit pattern in two steps: the quick text must equal the general one, then both
// readers take that general text and must agree in status and value. A pattern that fails the
// first step is not read at all, so it counts as one difference.
bool sameAsGeneral(std::uint32_t bits) {
    const float value = std::bit_cast<float>(bits);
    char text[exactRecordNumberRoom];
    const std::string general = exactRecordNumber(value);
    if (std::string_view(text, static_cast<std::size_t>(writeExactRecordNumber(text, value) - text)) != general)
        return false;
    const ParsedSingle generalRead = parseSingle(general), quickRead = parseRecordSingle(general);
    // The values are compared as bits: a float comparison would take 0 and -0 for equal and a NaN
    // for different from itself.
    return generalRead.status == quickRead.status &&
           std::bit_cast<std::uint32_t>(generalRead.value) == std::bit_cast<std::uint32_t>(quickRead.value);
}

void EverySingle(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<std::uint64_t> next{0}, differences{0};
        // 64 bits wide, since 2^32 itself does not fit in 32; the patterns make 4096 blocks of
        // 1,048,576.
        constexpr std::uint64_t block = 1 << 20, patterns = std::uint64_t{1} << 32;
        std::vector<std::thread> threads;
        // hardware_concurrency may return 0 when the number is unknown; one thread then does the
        // whole sweep.
        for (unsigned t = 0; t < std::max(1u, std::thread::hardware_concurrency()); ++t)
            threads.emplace_back([&] {
                // fetch_add hands each block to one thread alone; a thread stops once its start
                // reaches 2^32. The last block ends exactly there, so the cast to 32 bits loses
                // nothing.
                for (std::uint64_t start; (start = next.fetch_add(block)) < patterns;)
                    for (std::uint64_t bits = start; bits < start + block; ++bits)
                        if (!sameAsGeneral(static_cast<std::uint32_t>(bits))) ++differences;
            });
        // The threads use next and differences by reference, so all must end before the count is
        // read and these locals go.
        for (std::thread& thread : threads) thread.join();
        state.counters["differences"] = static_cast<double>(differences.load());
    }
}
BENCHMARK(EverySingle)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
