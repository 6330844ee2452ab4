#pragma once
// The true dominating sequence of a stage matrix: the cells within the limits that no other
// cell dominates in the limited quantities and the summed failure probability.
#include <vector>

#include "dpm/core/allocation.h"
#include "dpm/core/dp_problem.h"

namespace korav {

struct StageLimits {
    ConstraintKind kind = ConstraintKind::Cost;
    float costLimit = 0;
    float weightLimit = 0;
    bool withinLimits(const TableRow& cell) const {
        bool costFits = kind == ConstraintKind::Weight || cell.cost <= costLimit;
        bool weightFits = kind == ConstraintKind::Cost || cell.weight <= weightLimit;
        return costFits && weightFits;
    }
};

enum class CellVerdict { Dominating, Dominated, OverLimit };

// One verdict a cell. A cell is dominated when another cell within the limits is no worse in
// every limited quantity and in the failure probability and better in one of them; cells with
// equal values do not dominate each other.
std::vector<CellVerdict> judgeCells(const std::vector<TableRow>& cells, const StageLimits& limits);

// The cells within the limits of the least summed failure probability, in scan order: the best
// cells of a final stage.
std::vector<std::size_t> leastFailureCells(const std::vector<TableRow>& cells, const std::vector<CellVerdict>& verdicts);

}  // namespace korav
