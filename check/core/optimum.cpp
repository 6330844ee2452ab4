#include "check/core/optimum.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

namespace korav {

std::vector<SubsystemOption> elementOptions(float failureProbability, float unitCost, float unitWeight, int first,
                                            int last) {
    std::vector<SubsystemOption> options;
    for (int n = first; n <= last; ++n)
        options.push_back({n, static_cast<long double>(unitCost) * n, static_cast<long double>(unitWeight) * n,
                           1.0L - std::pow(static_cast<long double>(failureProbability), static_cast<long double>(n))});
    return options;
}

std::vector<SubsystemOption> optionsWithin(long double failureProbability, float unitCost, float unitWeight,
                                           long double costRoom, long double weightRoom) {
    std::vector<SubsystemOption> options;
    long double cost = unitCost, weight = unitWeight;
    for (int m = 1; m * cost <= costRoom && m * weight <= weightRoom; ++m) {
        long double reliability = 1.0L - std::pow(failureProbability, static_cast<long double>(m));
        options.push_back({m, cost * m, weight * m, reliability});
        if (reliability == 1.0L) break;
    }
    return options;
}

namespace {

struct FrontPoint {
    long double cost, weight, reliability;
    std::size_t parent;  // index into the previous front
    int elements;        // of the subsystem just added
};

// The undominated points: sorted by the first key, a point stays when no point before it is
// as good in the second key (when there is one) and in reliability.
std::vector<FrontPoint> prune(std::vector<FrontPoint> points, bool byWeightFirst, bool twoKeys) {
    auto first = [&](const FrontPoint& p) { return byWeightFirst ? p.weight : p.cost; };
    std::sort(points.begin(), points.end(), [&](const FrontPoint& a, const FrontPoint& b) {
        if (first(a) != first(b)) return first(a) < first(b);
        if (twoKeys && a.weight != b.weight) return a.weight < b.weight;
        return a.reliability > b.reliability;
    });
    std::vector<FrontPoint> kept;
    if (!twoKeys) {
        long double best = -1;
        for (const FrontPoint& p : points)
            if (p.reliability > best) {
                kept.push_back(p);
                best = p.reliability;
            }
        return kept;
    }
    // weight -> best reliability at that weight or below, over the points kept so far
    std::map<long double, long double> staircase;
    for (const FrontPoint& p : points) {
        auto it = staircase.upper_bound(p.weight);
        if (it != staircase.begin() && std::prev(it)->second >= p.reliability) continue;
        kept.push_back(p);
        auto placed = staircase.insert_or_assign(p.weight, p.reliability).first;
        for (auto next = std::next(placed); next != staircase.end() && next->second <= p.reliability;)
            next = staircase.erase(next);
    }
    return kept;
}

}  // namespace

AllocationFront undominatedAllocations(const std::vector<std::vector<SubsystemOption>>& subsystems,
                                       const AllocationLimits& limits, std::optional<long double> requiredReliability) {
    AllocationFront result;
    std::size_t count = subsystems.size();
    if (count == 0) return result;
    bool byWeightFirst = limits.weightLimit && !limits.costLimit;
    bool twoKeys = limits.weightLimit && limits.costLimit;
    // What the subsystems after k need at least, and give at most.
    std::vector<long double> restCost(count + 1, 0), restWeight(count + 1, 0), restReliability(count + 1, 1);
    for (std::size_t k = count; k-- > 0;) {
        long double leastCost = INFINITY, leastWeight = INFINITY, most = 0;
        for (const SubsystemOption& o : subsystems[k]) {
            leastCost = std::min(leastCost, o.cost);
            leastWeight = std::min(leastWeight, o.weight);
            most = std::max(most, o.reliability);
        }
        if (subsystems[k].empty()) return result;
        restCost[k] = restCost[k + 1] + leastCost;
        restWeight[k] = restWeight[k + 1] + leastWeight;
        restReliability[k] = restReliability[k + 1] * most;
    }
    std::vector<std::vector<FrontPoint>> fronts;
    fronts.push_back({FrontPoint{0, 0, 1, 0, 0}});
    for (std::size_t k = 0; k < count; ++k) {
        std::vector<FrontPoint> next;
        const auto& previous = fronts.back();
        for (std::size_t p = 0; p < previous.size(); ++p)
            for (const SubsystemOption& o : subsystems[k]) {
                FrontPoint point{previous[p].cost + o.cost, previous[p].weight + o.weight,
                                 previous[p].reliability * o.reliability, p, o.elements};
                if (limits.costLimit && point.cost + restCost[k + 1] > *limits.costLimit) continue;
                if (limits.weightLimit && point.weight + restWeight[k + 1] > *limits.weightLimit) continue;
                if (requiredReliability && point.reliability * restReliability[k + 1] < *requiredReliability) continue;
                next.push_back(point);
            }
        next = prune(std::move(next), byWeightFirst, twoKeys);
        if (next.size() > maxFrontSize) {
            result.complete = false;
            next.resize(maxFrontSize);
        }
        fronts.push_back(std::move(next));
    }
    for (std::size_t i = 0; i < fronts.back().size(); ++i) {
        Allocation a;
        a.elements.resize(count);
        const FrontPoint& last = fronts.back()[i];
        a.cost = last.cost;
        a.weight = last.weight;
        a.reliability = last.reliability;
        std::size_t at = i;
        for (std::size_t k = count; k > 0; --k) {
            const FrontPoint& point = fronts[k][at];
            a.elements[k - 1] = point.elements;
            at = point.parent;
        }
        result.allocations.push_back(std::move(a));
    }
    return result;
}

std::optional<Allocation> bestReliability(const AllocationFront& front) {
    std::optional<Allocation> best;
    for (const Allocation& a : front.allocations)
        if (!best || a.reliability > best->reliability ||
            (a.reliability == best->reliability &&
             (a.cost < best->cost || (a.cost == best->cost && a.weight < best->weight))))
            best = a;
    return best;
}

std::optional<Allocation> leastCost(const AllocationFront& front, long double requiredReliability) {
    std::optional<Allocation> best;
    for (const Allocation& a : front.allocations)
        if (a.reliability >= requiredReliability &&
            (!best || a.cost < best->cost || (a.cost == best->cost && a.reliability > best->reliability)))
            best = a;
    return best;
}

}  // namespace korav
