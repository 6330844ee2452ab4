#pragma once
// Problems the dynamic-programming core tests share.
#include <vector>

#include "dpm/core/dp_problem.h"

namespace korav::testing {

// Unit values listed by subsystem 1..N; each lands in its subsystem's slot.
inline DpProblem dpProblem(ConstraintKind kind, float costLimit, float weightLimit, const std::vector<float>& costs,
                           const std::vector<float>& weights, const std::vector<float>& failureProbabilities) {
    DpProblem problem;
    problem.dataFileName = "test.sav";
    problem.constraintKind = kind;
    problem.setSubsystemCount(static_cast<int>(costs.size()));
    for (int k = 1; k <= problem.subsystemCount; ++k) {
        int slot = slotOfSubsystem(k);
        problem.unitCost[slot] = costs[k - 1];
        problem.unitWeight[slot] = weights[k - 1];
        problem.unitFailureProbability[slot] = failureProbabilities[k - 1];
    }
    problem.costLimit = costLimit;
    problem.weightLimit = weightLimit;
    return problem;
}

// N = 3, cost limit 100, unit costs 10, 20, 15, failure probabilities 0.2, 0.3, 0.25, weights 1.
inline DpProblem workedExample() {
    return dpProblem(ConstraintKind::Cost, 100, 0, {10, 20, 15}, {1, 1, 1}, {0.2f, 0.3f, 0.25f});
}

}  // namespace korav::testing
