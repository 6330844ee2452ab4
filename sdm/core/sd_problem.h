#pragma once
#include <cstdint>

#include "base/checked.h"

namespace korav {

enum class TaskKind {
    MinCost = 1,         // the least cost that meets a required system probability
    MaxReliability = 2,  // the greatest system probability within a cost limit
};

// The problem the student enters: n subsystems in series, each of identical elements in
// parallel with probability p(i) and cost c(i).
struct SdProblem {
    TaskKind taskKind = TaskKind::MinCost;
    std::int16_t elementCount = 0;
    // Indexes 0..n; index 0 is not used.
    CheckedArray<float> probability;
    CheckedArray<float> cost;
    float requiredReliability = 0;  // MinCost
    float costLimit = 0;            // MaxReliability
    // D, the highest column of the step tables; a whole number held as a single.
    float stepDimension = 1000;

    // Makes the element arrays for n elements, all zero.
    void createElementArrays(std::int16_t count) {
        elementCount = count;
        probability = CheckedArray<float>(0, count, "probability");
        cost = CheckedArray<float>(0, count, "cost");
    }
};

}  // namespace korav
