/*
 * Finds the best allocation of elements exactly, by adding one subsystem at a time and keeping
 * after each only the partial allocations worth extending. Option lists go into
 * undominatedAllocations, which merges them with the front so far, drops points that cannot meet
 * the limits, and records for each survivor its parent and element count. The two pickers at the
 * end scan the last front and trace only their chosen point back through those records. Budgets on
 * points tried and kept end a search that grows too large with a failure instead of a partial
 * answer.
 */
#include "check/core/optimum.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string>

#include "base/failure.h"
#include "check/core/search_estimate.h"

namespace korav {

namespace {

[[noreturn]] void refuseSearch(const std::string& why) {
    throw Failure(failure::OutOfMemory, "the exact search is refused: " + why);
}

// Groups the digits in threes from the right: for 1234567 a space goes in where 6 and then 3
// digits remain, giving "1 234 567".
std::string counted(std::size_t count) {
    std::string digits = std::to_string(count), text;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) text += ' ';
        text += digits[i];
    }
    return text;
}

}  // namespace

std::vector<SubsystemOption> elementOptions(float failureProbability, float unitCost, float unitWeight, int first,
                                            int last) {
    // Both ends are included, and a last below first gives an empty list. The factors are widened
    // before multiplying, so no product is rounded to float.
    std::vector<SubsystemOption> options;
    for (int n = first; n <= last; ++n)
        options.push_back({n, static_cast<long double>(unitCost) * n, static_cast<long double>(unitWeight) * n,
                           1.0L - std::pow(static_cast<long double>(failureProbability), static_cast<long double>(n))});
    return options;
}

std::vector<SubsystemOption> optionsWithin(int subsystem, long double failureProbability, float unitCost,
                                           float unitWeight, long double costRoom, long double weightRoom) {
    std::vector<SubsystemOption> options;
    long double cost = unitCost, weight = unitWeight;
    // Stops at the first count that breaks either room: at unit cost 2 and cost room 7, with
    // weight to spare, counts 1 to 3 are offered. The list is empty when even one element does not
    // fit.
    for (long m = 1; m * cost <= costRoom && m * weight <= weightRoom; ++m) {
        // Tested before the push, so a list of exactly maxSubsystemOptions passes and only one
        // more fitting count is refused. This also bounds the loop when cost and weight are zero.
        if (options.size() == maxSubsystemOptions)
            refuseSearch("subsystem " + std::to_string(subsystem) + " would be tried with more than " +
                         counted(maxSubsystemOptions) + " element counts within the limit");
        long double reliability = 1.0L - std::pow(failureProbability, static_cast<long double>(m));
        options.push_back({static_cast<int>(m), cost * m, weight * m, reliability});
        // Once the failure term is lost in rounding, more elements add cost and weight but no
        // reliability. The count that first reaches 1 is itself kept.
        if (reliability == 1.0L) break;
    }
    return options;
}

std::vector<int> AllocationFront::elementsOf(std::size_t allocation) const {
    std::vector<int> elements(steps.size());
    // The index is into the last front. Each step's parent is an index into the front before it,
    // so the counts come out from the last subsystem to the first.
    std::size_t at = allocation;
    for (std::size_t k = steps.size(); k > 0; --k) {
        const FrontStep& step = steps[k - 1][at];
        elements[k - 1] = step.elements;
        at = step.parent;
    }
    return elements;
}

namespace {

struct FrontPoint {
    long double cost, weight, reliability;
    std::uint32_t parent;  // index into the previous front
    std::int32_t elements;  // of the subsystem just added
};

// The order of a front: by the first key, then the second (when there is one), the more
// reliable first. Of equal allocations the one with fewer elements in the subsystem just added
// comes first and is kept, so that exact ties go to the earlier subsystems, as the steepest
// descent gives equal gains to the lowest subsystem number.
struct FrontOrder {
    bool byWeightFirst, twoKeys;
    long double first(const FrontPoint& p) const { return byWeightFirst ? p.weight : p.cost; }
    bool operator()(const FrontPoint& a, const FrontPoint& b) const {
        if (first(a) != first(b)) return first(a) < first(b);
        if (twoKeys && a.weight != b.weight) return a.weight < b.weight;
        if (a.reliability != b.reliability) return a.reliability > b.reliability;
        if (a.elements != b.elements) return a.elements < b.elements;
        // The parent index separates points equal in all else, so the merge order does not depend
        // on how the heap happens to be laid out.
        return a.parent < b.parent;
    }
};

// The undominated points of those offered in front order: a point stays when no point before
// it is as good in the second key (when there is one) and in reliability.
class UndominatedPoints {
public:
    UndominatedPoints(bool twoKeys, std::vector<FrontPoint>& kept) : twoKeys_(twoKeys), kept_(kept) {}
    void offer(const FrontPoint& p) {
        if (!twoKeys_) {
            // Points arrive by rising first key, so only a gain in reliability justifies a later
            // one: after (2, 0.90), the point (3, 0.85) is dropped and (4, 0.95) kept. Starting
            // best_ below zero lets a first point of reliability 0 through.
            if (p.reliability > best_) {
                kept_.push_back(p);
                best_ = p.reliability;
            }
            return;
        }
        // Reliability rises strictly with weight in the staircase, so the entry just before the
        // upper bound is the best one no heavier than p, and a single comparison decides.
        auto it = staircase_.upper_bound(p.weight);
        if (it != staircase_.begin() && std::prev(it)->second >= p.reliability) return;
        kept_.push_back(p);
        auto placed = staircase_.insert_or_assign(p.weight, p.reliability).first;
        // Restores the strict rise after the insertion. With 5:0.90, 7:0.92 and 9:0.97, offering
        // weight 6 at 0.95 erases 7 and leaves 9. The erased point stays in kept_, since it came
        // earlier in front order.
        for (auto next = std::next(placed); next != staircase_.end() && next->second <= p.reliability;)
            next = staircase_.erase(next);
    }

private:
    bool twoKeys_;
    std::vector<FrontPoint>& kept_;
    long double best_ = -1;
    std::map<long double, long double> staircase_;  // weight -> best reliability at that weight or below
};

// One option of the subsystem being added, walking along the front shifted by it.
struct Cursor {
    FrontPoint point;
    // The position in the front is also the parent recorded for the point.
    std::size_t option, at;
};

}  // namespace

AllocationFront undominatedAllocations(const std::vector<std::vector<SubsystemOption>>& subsystems,
                                       const AllocationLimits& limits, std::optional<long double> requiredReliability) {
    AllocationFront result;
    std::size_t count = subsystems.size();
    if (count == 0) return result;
    refuseSearchBeyondBudget(subsystems, limits, requiredReliability);
    // Weight leads only when it is the sole limit; with both limits cost leads and weight is the
    // second key. A quantity without a limit plays no part in dominance unless it is the default
    // key, cost.
    FrontOrder order{limits.weightLimit && !limits.costLimit, limits.weightLimit && limits.costLimit};
    std::optional<long double> firstLimit = order.byWeightFirst ? limits.weightLimit : limits.costLimit;
    // What the subsystems after k need at least, and give at most.
    std::vector<long double> restCost(count + 1, 0), restWeight(count + 1, 0), restReliability(count + 1, 1);
    // Runs backwards so that entry k covers subsystems k to the end: least costs 2, 3, 4 give
    // restCost 9, 7, 4, 0. The search reads entry k + 1, what is still to come after k.
    for (std::size_t k = count; k-- > 0;) {
        // A subsystem without options makes every allocation impossible, so the result has no
        // allocations.
        if (subsystems[k].empty()) return result;
        long double leastCost = INFINITY, leastWeight = INFINITY, most = 0;
        for (const SubsystemOption& o : subsystems[k]) {
            leastCost = std::min(leastCost, o.cost);
            leastWeight = std::min(leastWeight, o.weight);
            most = std::max(most, o.reliability);
        }
        restCost[k] = restCost[k + 1] + leastCost;
        restWeight[k] = restWeight[k + 1] + leastWeight;
        restReliability[k] = restReliability[k + 1] * most;
    }
    // The empty allocation: zero cost and weight with reliability 1, so the first subsystem's
    // options pass through unchanged.
    std::vector<FrontPoint> front{FrontPoint{0, 0, 1, 0, 0}}, next;
    std::vector<Cursor> cursors;
    std::vector<std::uint32_t> heap;
    std::size_t tried = 0, kept = 0;
    for (std::size_t k = 0; k < count; ++k) {
        // Counts the full product of front and options before the merge starts, so an oversized
        // step is refused before its work is done. The sum runs over all subsystems.
        tried += front.size() * subsystems[k].size();
        if (tried > maxTriedPoints)
            refuseSearch("it would try more than " + counted(maxTriedPoints) + " allocations (at subsystem " +
                         std::to_string(k + 1) + ")");
        const std::vector<SubsystemOption>& options = subsystems[k];
        const std::vector<long double>& restFirst = order.byWeightFirst ? restWeight : restCost;
        // Moves a cursor to the next point of the front shifted by its option that stays within
        // the limits; false when there is none. The front grows in its first key, so the first
        // point over that limit ends the walk.
        auto seek = [&](Cursor& c) {
            const SubsystemOption& o = options[c.option];
            for (; c.at < front.size(); ++c.at) {
                const FrontPoint& p = front[c.at];
                c.point = {p.cost + o.cost, p.weight + o.weight, p.reliability * o.reliability,
                           static_cast<std::uint32_t>(c.at), o.elements};
                // With 6 spent, at least 4 still needed and a limit of 9, neither this point nor a
                // later one can be completed.
                if (firstLimit && order.first(c.point) + restFirst[k + 1] > *firstLimit) return false;
                if (limits.costLimit && c.point.cost + restCost[k + 1] > *limits.costLimit) continue;
                // Under two limits the front is not sorted by weight, so a later point may still
                // fit; the walk skips this one and goes on.
                if (limits.weightLimit && c.point.weight + restWeight[k + 1] > *limits.weightLimit) continue;
                // Assumes the most reliable option everywhere after k: 0.90 with at most 0.95 to
                // come gives 0.855, which cannot reach a required 0.90.
                if (requiredReliability && c.point.reliability * restReliability[k + 1] < *requiredReliability)
                    continue;
                return true;
            }
            return false;
        };
        // The shifted fronts merged in front order through a heap of the options' cursors.
        cursors.clear();
        heap.clear();
        for (std::size_t j = 0; j < options.size(); ++j)
            if (Cursor c{{}, j, 0}; seek(c)) {
                // The heap holds indices into cursors, not option numbers, because an option with
                // no fitting point gets no cursor.
                heap.push_back(static_cast<std::uint32_t>(cursors.size()));
                cursors.push_back(c);
            }
        // The standard heap keeps its greatest element on top; swapping the arguments brings the
        // earliest point in front order there instead.
        auto later = [&](std::uint32_t a, std::uint32_t b) { return order(cursors[b].point, cursors[a].point); };
        std::make_heap(heap.begin(), heap.end(), later);
        next.clear();
        UndominatedPoints undominated(order.twoKeys, next);
        while (!heap.empty()) {
            std::pop_heap(heap.begin(), heap.end(), later);
            // pop_heap has moved the index to the back, where it is either pushed again after the
            // advance or removed. The reference holds because cursors does not grow during the
            // merge.
            Cursor& c = cursors[heap.back()];
            undominated.offer(c.point);
            if (next.size() > maxFrontSize)
                refuseSearch("the undominated allocations of the first " + std::to_string(k + 1) +
                             " subsystems would be more than " + counted(maxFrontSize));
            // Without this step seek would stop at the same point again.
            ++c.at;
            if (seek(c))
                std::push_heap(heap.begin(), heap.end(), later);
            else
                heap.pop_back();
        }
        // Summed over subsystems because the steps of each front stay in the result for tracing
        // back.
        kept += next.size();
        if (kept > maxFrontPoints)
            refuseSearch("it would keep more than " + counted(maxFrontPoints) + " undominated allocations (at subsystem " +
                         std::to_string(k + 1) + ")");
        std::vector<FrontStep>& steps = result.steps.emplace_back();
        steps.reserve(next.size());
        // Written in the order of next, which becomes the front of the following round, so the
        // parents recorded there index this list correctly.
        for (const FrontPoint& p : next) steps.push_back({p.parent, p.elements});
        std::swap(front, next);
    }
    // Allocations keep the order of the last steps, so one index serves both. Their element counts
    // are left unfilled here.
    for (const FrontPoint& p : front) {
        Allocation a;
        a.cost = p.cost;
        a.weight = p.weight;
        a.reliability = p.reliability;
        result.allocations.push_back(std::move(a));
    }
    return result;
}

namespace {

std::optional<Allocation> withElements(const AllocationFront& front, std::optional<std::size_t> index) {
    if (!index) return std::nullopt;
    Allocation a = front.allocations[*index];
    a.elements = front.elementsOf(*index);
    return a;
}

}  // namespace

std::optional<Allocation> bestReliability(const AllocationFront& front) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < front.allocations.size(); ++i) {
        const Allocation &a = front.allocations[i], *b = best ? &front.allocations[*best] : nullptr;
        // Limits are not tested again, as the front holds only points within them. Equal
        // reliability goes to the lower cost, then the lower weight; a full tie keeps the earlier
        // point.
        if (!b || a.reliability > b->reliability ||
            (a.reliability == b->reliability && (a.cost < b->cost || (a.cost == b->cost && a.weight < b->weight))))
            best = i;
    }
    return withElements(front, best);
}

std::optional<Allocation> leastCost(const AllocationFront& front, long double requiredReliability) {
    std::optional<std::size_t> best;
    for (std::size_t i = 0; i < front.allocations.size(); ++i) {
        const Allocation &a = front.allocations[i], *b = best ? &front.allocations[*best] : nullptr;
        // Nothing is returned when no allocation reaches the requirement. At equal cost the more
        // reliable one wins, and weight is not compared.
        if (a.reliability >= requiredReliability &&
            (!b || a.cost < b->cost || (a.cost == b->cost && a.reliability > b->reliability)))
            best = i;
    }
    return withElements(front, best);
}

}  // namespace korav
