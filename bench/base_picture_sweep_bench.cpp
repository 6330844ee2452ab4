// The long sweep of the quick picture fields against the exact decimal code: every single of
// the binade [1, 2) with its neighbours and of the edges of the wider fields, with their
// negatives, and 20 million random singles, each in every picture of the reports and screens.
// Any difference fails the run with the value and both texts. About three minutes.
#include <benchmark/benchmark.h>

#include <sstream>

#include "tests/base/picture_sweep.h"

namespace {

void report(benchmark::State& state, const korav::testing::PictureSweep& sweep,
            const std::optional<korav::testing::PictureMismatch>& mismatch) {
    state.counters["texts_compared"] = static_cast<double>(sweep.checked());
    if (!mismatch) return;
    std::ostringstream text;
    text << "value " << std::hexfloat << mismatch->value << ": quick \"" << mismatch->quick << "\", exact \""
         << mismatch->exact << "\"";
    state.SkipWithError(text.str().c_str());
}

void everySingleOfDenseRanges(benchmark::State& state) {
    const float ranges[][2] = {{0.5f, 2}, {0, 1e-40f}, {99.9f, 100.1f}, {999.5f, 1000.5f}, {9999, 10001}};
    for (auto _ : state) {
        korav::testing::PictureSweep sweep;
        std::optional<korav::testing::PictureMismatch> mismatch;
        for (const auto& range : ranges)
            if (!mismatch) mismatch = sweep.checkRange(range[0], range[1]);
        report(state, sweep, mismatch);
    }
}

void randomSingles(benchmark::State& state) {
    for (auto _ : state) {
        korav::testing::PictureSweep sweep;
        report(state, sweep, sweep.checkRandom(20'000'000, 20261225));
    }
}

}  // namespace

BENCHMARK(everySingleOfDenseRanges)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK(randomSingles)->Iterations(1)->Unit(benchmark::kSecond);
