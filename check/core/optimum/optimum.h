#pragma once
// The exact optimum of a redundancy allocation on the true series reliability (the product of
// 1 - q^n over the subsystems): every undominated allocation is built subsystem by subsystem,
// as the method of dominating sequences does, but with nothing left out and no sum of failure
// probabilities standing in for the product.
#include <cstdint>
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
// (more elements only cost more). More than maxSubsystemOptions of them are refused (failure 7,
// naming subsystem number `subsystem`).
std::vector<SubsystemOption> optionsWithin(int subsystem, long double failureProbability, float unitCost, float unitWeight,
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

// One step of the way back from an allocation of the front: the point of the front before the
// subsystem was added, and that subsystem's element count.
struct FrontStep {
    std::uint32_t parent;
    std::int32_t elements;
};

struct AllocationFront {
    // By ascending cost (weight when only the weight is limited); cost, weight and reliability
    // only: the element counts of one are told by elementsOf.
    std::vector<Allocation> allocations;
    std::vector<std::vector<FrontStep>> steps;  // steps[k][i]: point i of the front after subsystem k
    std::vector<int> elementsOf(std::size_t allocation) const;
};

// The undominated allocations within the limits; with a required reliability, only those that
// can still reach it (and so the least cost among them is the least-cost optimum). The fronts
// are built subsystem by subsystem: the front of the first k subsystems is the undominated part
// of the front of k - 1 shifted by every option of subsystem k, merged in order through a heap
// of the options, so that two fronts are held beside the way back. A search beyond the budgets
// below is refused with failure 7 and a line that says which budget.
AllocationFront undominatedAllocations(const std::vector<std::vector<SubsystemOption>>& subsystems,
                                       const AllocationLimits& limits,
                                       std::optional<long double> requiredReliability = std::nullopt);

// The best reliability within the limits (ties: the lesser cost, then weight), with its counts.
std::optional<Allocation> bestReliability(const AllocationFront& front);
// The least cost that reaches the required reliability (ties: the better reliability).
std::optional<Allocation> leastCost(const AllocationFront& front, long double requiredReliability);

// The budgets of the exact search: element counts tried for one subsystem, points of one front
// (64 bytes each, the front before and the one being built), points kept for the way back over
// all fronts (8 bytes each), and points tried (a front's size times its subsystem's options,
// summed over the subsystems).
inline constexpr std::size_t maxSubsystemOptions = 1'000'000;
inline constexpr std::size_t maxFrontSize = 4'000'000;
inline constexpr std::size_t maxFrontPoints = 64'000'000;
inline constexpr std::size_t maxTriedPoints = 200'000'000;

}  // namespace korav
