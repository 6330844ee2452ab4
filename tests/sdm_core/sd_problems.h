#pragma once
// Problems and their tables as data entry leaves them, for the core's tests.
#include <vector>

#include "sdm/core/steepest_descent.h"

namespace korav::testing {

struct Element {
    float probability, cost;
};

inline SdProblem problemOf(TaskKind task, const std::vector<Element>& elements, float requirement,
                           float stepDimension = 1000) {
    SdProblem problem;
    problem.taskKind = task;
    problem.stepDimension = stepDimension;
    problem.createElementArrays(static_cast<std::int16_t>(elements.size()));
    for (std::size_t i = 0; i < elements.size(); ++i) {
        problem.probability[static_cast<long>(i + 1)] = elements[i].probability;
        problem.cost[static_cast<long>(i + 1)] = elements[i].cost;
    }
    (task == TaskKind::MinCost ? problem.requiredReliability : problem.costLimit) = requirement;
    return problem;
}

// The tables created at the task question, with the element tables and the initial values.
inline StepTables tablesFor(const SdProblem& problem) {
    StepTables tables(problem.stepDimension);
    tables.createElementTables(problem.elementCount);
    SteepestDescent(problem, tables).setInitialSystemValues();
    return tables;
}

// The worked example: p = 0.9, 0.8, 0.7 and c = 10, 15, 20.
inline const std::vector<Element> workedExample = {{0.9f, 10}, {0.8f, 15}, {0.7f, 20}};

}  // namespace korav::testing
