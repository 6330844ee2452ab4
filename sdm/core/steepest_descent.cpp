#include "sdm/core/steepest_descent.h"

#include <cmath>

namespace korav {

namespace {

// 1 - q^m, the probability of a subsystem of m elements that each fail with q.
long double subsystemProbability(long double failure, long double elements) {
    return 1.0L - std::pow(failure, elements);
}

}  // namespace

void SteepestDescent::setInitialSystemValues() {
    float product = 1;
    float sum = 0;
    for (long i = 1; i <= problem_.elementCount; ++i) {
        product = storeSingle(static_cast<long double>(product) * problem_.probability[i]);
        sum = storeSingle(static_cast<long double>(sum) + problem_.cost[i]);
    }
    tables_.systemReliability[0] = product;
    tables_.systemCost[0] = sum;
}

void SteepestDescent::computeGains(long column) {
    for (long i = 1; i <= problem_.elementCount; ++i) {
        const long double elements = tables_.count.at(i, column);
        const long double failure = 1.0L - problem_.probability[i];
        // Two subtractions from 1 and then their difference, for every subsystem at every step.
        const long double after = subsystemProbability(failure, elements + 1);
        const long double before = subsystemProbability(failure, elements);
        tables_.gain.at(i, column) = storeSingle(checkedDivide(after - before, before * problem_.cost[i]));
    }
}

int SteepestDescent::chooseElement(long column) const {
    int chosen = 1;
    float greatest = tables_.gain.at(1, column);
    for (long i = 2; i <= problem_.elementCount; ++i) {
        if (tables_.gain.at(i, column) > greatest) {
            chosen = static_cast<int>(i);
            greatest = tables_.gain.at(i, column);
        }
    }
    return chosen;
}

void SteepestDescent::applyStep(int chosen) {
    const long step = toInteger16(tables_.stepCounter);
    tables_.stepCounter = storeSingle(static_cast<long double>(tables_.stepCounter) + 1);
    const long next = toInteger16(tables_.stepCounter);
    for (long i = 1; i <= problem_.elementCount; ++i)
        tables_.count.at(i, next) = tables_.count.at(i, step) + (i == chosen ? 1 : 0);
    const float elements = tables_.count.at(chosen, step);
    tables_.chosenCount[step] = elements;

    // P(k) from P(k - 1): multiplied by the chosen subsystem's new probability before it is
    // divided by its old one.
    const long double failure = 1.0L - problem_.probability[chosen];
    const long double grown = subsystemProbability(failure, static_cast<long double>(elements) + 1) *
                              tables_.systemReliability[step - 1];
    tables_.systemReliability[step] =
        storeSingle(checkedDivide(grown, subsystemProbability(failure, elements)));
    tables_.systemCost[step] =
        storeSingle(static_cast<long double>(tables_.systemCost[step - 1]) + problem_.cost[chosen]);
}

bool SteepestDescent::isFinished() const {
    const long step = toInteger16(tables_.stepCounter) - 1;
    if (problem_.taskKind == TaskKind::MaxReliability) return tables_.systemCost[step] >= problem_.costLimit;
    return tables_.systemReliability[step] >= problem_.requiredReliability;
}

std::int16_t SteepestDescent::run() {
    do {
        const long column = toInteger16(tables_.stepCounter);
        computeGains(column);
        applyStep(chooseElement(column));
    } while (!isFinished());
    return tables_.lastColumn();
}

}  // namespace korav
