// Making the variants of a group: 30 variants of each kind a lab asks for. Beside each time, the
// same run measures the bound it is held to, the solving of one variant's data, and prints how
// many such solvings one variant costs (the candidates that do not fit the lab included).
#include <benchmark/benchmark.h>

#include <chrono>

#include "check/core/lab/variants.h"

using namespace korav;

namespace {

VariantsRequest labOf(LabMethod method, int fewest, int most, ConstraintKind limits = ConstraintKind::Cost) {
    VariantsRequest r;
    r.method = method;
    r.count = 30;
    r.fewestSubsystems = fewest;
    r.mostSubsystems = most;
    r.limits = limits;
    return r;
}

// The time of solving one variant's data, the first variant of the request solved again.
double secondsOfOneSolving(const VariantsRequest& r) {
    Variant data = makeVariants([&] { VariantsRequest one = r; one.count = 1; return one; }()).front().data;
    auto start = std::chrono::steady_clock::now();
    constexpr int rounds = 200;
    for (int i = 0; i < rounds; ++i) benchmark::DoNotOptimize(solveLabVariant(r.method, data));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / rounds;
}

void makeThirty(benchmark::State& state, const VariantsRequest& r) {
    double bound = secondsOfOneSolving(r);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) benchmark::DoNotOptimize(makeVariants(r));
    double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations()) / r.count;
    state.counters["solvings_per_variant"] = each / bound;
}

void BM_DpThreeSubsystemsCost(benchmark::State& s) { makeThirty(s, labOf(LabMethod::DynamicProgramming, 3, 3)); }
void BM_DpThreeToSixBoth(benchmark::State& s) {
    makeThirty(s, labOf(LabMethod::DynamicProgramming, 3, 6, ConstraintKind::CostAndWeight));
}
void BM_DpSixSubsystemsCost(benchmark::State& s) { makeThirty(s, labOf(LabMethod::DynamicProgramming, 6, 6)); }
void BM_SdThreeToFive(benchmark::State& s) { makeThirty(s, labOf(LabMethod::SteepestDescent, 3, 5)); }
BENCHMARK(BM_DpThreeSubsystemsCost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DpThreeToSixBoth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DpSixSubsystemsCost)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SdThreeToFive)->Unit(benchmark::kMillisecond);

}  // namespace
