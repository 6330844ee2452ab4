#pragma once
// The problems of the steepest-descent benchmarks: n elements of p 0.9 and cost 1 with a cost
// limit that the (D - 1)-th step reaches, so the run fills the tables (J = D); the sizes are the
// benchmark's two arguments.
#include <benchmark/benchmark.h>

#include "sdm/core/steepest_descent.h"

namespace korav::bench {

inline SdProblem fullTableProblem(std::int16_t elements, std::int16_t dimension) {
    SdProblem problem;
    problem.taskKind = TaskKind::MaxReliability;
    problem.stepDimension = dimension;
    problem.createElementArrays(elements);
    for (long i = 1; i <= elements; ++i) {
        problem.probability[i] = 0.9f;
        problem.cost[i] = 1;
    }
    problem.costLimit = static_cast<float>(elements) + static_cast<float>(dimension) - 1;
    return problem;
}

inline SdProblem fullTableProblem(const benchmark::State& state) {
    return fullTableProblem(static_cast<std::int16_t>(state.range(0)), static_cast<std::int16_t>(state.range(1)));
}

// The bytes of count, gain and the three tables of one row.
inline double tableBytes(const SdProblem& problem) {
    const double columns = problem.stepDimension + 1;
    return (2 * (problem.elementCount + 1) * columns + 3 * columns) * sizeof(float);
}

inline void fullTableSizes(benchmark::internal::Benchmark* benchmark) {
    for (int elements : {10, 100, 1000})
        for (int dimension : {1000, 32767}) benchmark->Args({elements, dimension});
    benchmark->Unit(benchmark::kMillisecond);
}

}  // namespace korav::bench
