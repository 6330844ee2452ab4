#pragma once
// The exact optimum of a redundancy allocation on the true series reliability (the product of
// 1 - q^n over the subsystems): every undominated allocation is built subsystem by subsystem,
// as the method of dominating sequences does, but with nothing left out and no sum of failure
// probabilities standing in for the product.
#include <optional>
#include <vector>

namespace korav {

// One choice for one subsystem: n elements and what they cost, weigh and give.
struct SubsystemOption {
    int elements = 0;
    long double cost = 0;
    long double weight = 0;
    long double reliability = 0;  // 1 - q^n
};
// Options for n = first..last elements of an element with failure probability q.
std::vector<SubsystemOption> elementOptions(float failureProbability, float unitCost, float unitWeight, int first,
                                            int last);

// Options for 1, 2, ... elements of failure probability q while their cost stays within
// costRoom and their weight within weightRoom, up to the first count whose reliability is 1
// (more elements only cost more).
std::vector<SubsystemOption> optionsWithin(long double failureProbability, float unitCost, float unitWeight,
                                           long double costRoom, long double weightRoom);

struct Allocation {
    std::vector<int> elements;  // subsystem order
    long double cost = 0;
    long double weight = 0;
    long double reliability = 1;
};

// Which quantities are limited and by how much; the front is undominated in the limited
// quantities and the reliability, and in cost when nothing else is limited.
struct AllocationLimits {
    std::optional<long double> costLimit;
    std::optional<long double> weightLimit;
    bool withinLimits(const Allocation& a) const {
        return (!costLimit || a.cost <= *costLimit) && (!weightLimit || a.weight <= *weightLimit);
    }
};

struct AllocationFront {
    std::vector<Allocation> allocations;  // by ascending cost (weight when only the weight is limited)
    bool complete = true;                 // false when the front grew past its capacity
};

// The undominated allocations within the limits; with a required reliability, only those that
// can still reach it (and so the least cost among them is the least-cost optimum).
AllocationFront undominatedAllocations(const std::vector<std::vector<SubsystemOption>>& subsystems,
                                       const AllocationLimits& limits,
                                       std::optional<long double> requiredReliability = std::nullopt);

// The best reliability within the limits (ties: the lesser cost, then weight).
std::optional<Allocation> bestReliability(const AllocationFront& front);
// The least cost that reaches the required reliability (ties: the better reliability).
std::optional<Allocation> leastCost(const AllocationFront& front, long double requiredReliability);

// The largest number of elements a front keeps at one subsystem before it gives up; beyond it
// the front is marked incomplete.
inline constexpr std::size_t maxFrontSize = 4'000'000;

}  // namespace korav
