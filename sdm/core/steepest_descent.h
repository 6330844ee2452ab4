#pragma once
#include <cstdint>
#include <limits>
#include <vector>

#include "sdm/core/sd_problem.h"
#include "sdm/core/step_tables.h"

namespace korav {

// The method of steepest descent: from one element in every subsystem, each step adds one
// element where the relative gain of the subsystem's probability per unit of cost is the
// greatest, until the task's condition holds. Formulas are evaluated in extended precision
// and every stored value is rounded to a single. A division by zero is 11, a value beyond the
// single range 6 and a column beyond the tables 9; no infinity or NaN reaches a table.
class SteepestDescent {
public:
    SteepestDescent(const SdProblem& problem, StepTables& tables)
        : problem_(problem), tables_(tables), probabilities_(static_cast<std::size_t>(problem.elementCount) + 1) {}

    // Entry 0 of the system tables from the entered elements: the product of the probabilities
    // and the sum of the costs, each running value rounded to a single in ascending order.
    void setInitialSystemValues();

    // Makes steps until the stopping test holds (at least one) and returns J, the last column.
    std::int16_t run();

    // Column j of gain from column j of count.
    void computeGains(long column);
    // Column j of gain after a step that changed only the chosen subsystem's count: the other
    // gains have the same inputs as in column j - 1, so they are carried over with the same bits,
    // and only the chosen one is computed. Subsystems are written in ascending order, as
    // computeGains writes them.
    void carryGains(long column, int chosen);
    // The subsystem with the greatest gain in column j; equal gains go to the lowest number.
    int chooseElement(long column) const;
    // Advances j and fills column j of count and entry j - 1 of chosenCount, systemReliability
    // and systemCost, for one more element in the chosen subsystem.
    void applyStep(int chosen);
    // The stopping test on the entries the last step wrote.
    bool isFinished() const;

private:
    // 1 - q^m and 1 - q^(m + 1) of a subsystem with m elements, kept from the step that last
    // needed them: a later step asks for the same powers again or for the next pair, and the
    // power function gives the same bits for the same inputs.
    struct SubsystemProbabilities {
        long double elements = std::numeric_limits<long double>::quiet_NaN();  // none kept yet
        long double withElements = 0;
        long double withOneMore = 0;
        double failureLog2 = std::numeric_limits<double>::quiet_NaN();  // log2 q, once needed
    };
    const SubsystemProbabilities& probabilitiesOf(long subsystem, float elements);
    float gainOf(long subsystem, float elements);

    const SdProblem& problem_;
    StepTables& tables_;
    std::vector<SubsystemProbabilities> probabilities_;
};

}  // namespace korav
