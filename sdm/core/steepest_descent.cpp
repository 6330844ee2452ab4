#include "sdm/core/steepest_descent.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace korav {

namespace {

// 1 - q^m, the probability of a subsystem of m elements that each fail with q.
long double subsystemProbability(long double failure, long double elements) {
    return 1.0L - std::pow(failure, elements);
}

// Whether 1 - q^m is surely 1 without the power: it is for every q^m up to 2^-65 (that half of
// the last place rounds to the even 1). Below an m log2 q of -67, q^m is under 2^-66 despite the
// double logarithm's error, and the power function is off by far less than a factor of two.
bool roundsToOne(double failureLog2, long double elements) {
    return static_cast<double>(elements) * failureLog2 < -67;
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

const SteepestDescent::SubsystemProbabilities& SteepestDescent::probabilitiesOf(long subsystem, float elements) {
    SubsystemProbabilities& kept = probabilities_[static_cast<std::size_t>(subsystem)];
    const long double m = elements;
    if (kept.elements == m) return kept;
    const long double failure = 1.0L - problem_.probability[subsystem];
    if (std::isnan(kept.failureLog2)) kept.failureLog2 = std::log2(static_cast<double>(failure));
    auto probability = [&](long double elements) {
        return roundsToOne(kept.failureLog2, elements) ? 1.0L : subsystemProbability(failure, elements);
    };
    kept.withElements = kept.elements + 1 == m ? kept.withOneMore : probability(m);
    kept.withOneMore = probability(m + 1);
    kept.elements = m;
    return kept;
}

// The relative gain of one more element per unit of cost: the two probabilities subtracted from
// 1, then their difference.
float SteepestDescent::gainOf(long subsystem, float elements) {
    const SubsystemProbabilities& p = probabilitiesOf(subsystem, elements);
    return storeSingle(checkedDivide(p.withOneMore - p.withElements, p.withElements * problem_.cost[subsystem]));
}

void SteepestDescent::computeGains(long column) {
    const std::span<const float> counts = tables_.count.subsystems(column);
    const std::span<float> gains = tables_.gain.subsystems(column);
    for (long i = 1; i <= problem_.elementCount; ++i) {
        const auto k = static_cast<std::size_t>(i - 1);
        gains[k] = gainOf(i, counts[k]);
    }
}

void SteepestDescent::carryGains(long column, int chosen) {
    const std::span<const float> previous = tables_.gain.subsystems(column - 1);
    const std::span<float> gains = tables_.gain.subsystems(column);
    const auto k = static_cast<std::size_t>(chosen - 1);
    const auto n = static_cast<std::size_t>(problem_.elementCount);
    std::copy(previous.begin(), previous.begin() + k, gains.begin());
    gains[k] = gainOf(chosen, tables_.count.subsystems(column)[k]);
    std::copy(previous.begin() + k + 1, previous.begin() + n, gains.begin() + k + 1);
}

// The greatest gain first, then the first subsystem that has it: the subsystem the comparisons
// one after the other would keep, as gains are never NaN. Four running maxima let the first
// pass go at the processor's pace.
int SteepestDescent::chooseElement(long column) const {
    const std::span<const float> gains =
        tables_.gain.subsystems(column).first(static_cast<std::size_t>(problem_.elementCount));
    float greatest[4] = {gains[0], gains[0], gains[0], gains[0]};
    std::size_t k = 0;
    for (; k + 4 <= gains.size(); k += 4) {
        for (std::size_t lane = 0; lane < 4; ++lane)
            greatest[lane] = gains[k + lane] > greatest[lane] ? gains[k + lane] : greatest[lane];
    }
    for (; k < gains.size(); ++k) greatest[0] = gains[k] > greatest[0] ? gains[k] : greatest[0];
    const float most = std::max(std::max(greatest[0], greatest[1]), std::max(greatest[2], greatest[3]));
    return static_cast<int>(std::find(gains.begin(), gains.end(), most) - gains.begin()) + 1;
}

void SteepestDescent::applyStep(int chosen) {
    const long step = toInteger16(tables_.stepCounter);
    tables_.stepCounter = storeSingle(static_cast<long double>(tables_.stepCounter) + 1);
    const long next = toInteger16(tables_.stepCounter);
    const std::span<const float> counts = tables_.count.subsystems(step);
    const std::span<float> grown = tables_.count.subsystems(next);
    std::copy(counts.begin(), counts.begin() + problem_.elementCount, grown.begin());
    const float elements = counts[static_cast<std::size_t>(chosen - 1)];
    grown[static_cast<std::size_t>(chosen - 1)] = elements + 1;
    tables_.chosenCount[step] = elements;

    // P(k) from P(k - 1): multiplied by the chosen subsystem's new probability before it is
    // divided by its old one.
    const SubsystemProbabilities& p = probabilitiesOf(chosen, elements);
    tables_.systemReliability[step] =
        storeSingle(checkedDivide(p.withOneMore * tables_.systemReliability[step - 1], p.withElements));
    tables_.systemCost[step] =
        storeSingle(static_cast<long double>(tables_.systemCost[step - 1]) + problem_.cost[chosen]);
}

bool SteepestDescent::isFinished() const {
    const long step = toInteger16(tables_.stepCounter) - 1;
    if (problem_.taskKind == TaskKind::MaxReliability) return tables_.systemCost[step] >= problem_.costLimit;
    return tables_.systemReliability[step] >= problem_.requiredReliability;
}

// Only the first column's gains are all computed; every later step changes one count.
std::int16_t SteepestDescent::run() {
    long column = toInteger16(tables_.stepCounter);
    computeGains(column);
    for (;;) {
        const int chosen = chooseElement(column);
        applyStep(chosen);
        if (isFinished()) break;
        column = toInteger16(tables_.stepCounter);
        carryGains(column, chosen);
    }
    return tables_.lastColumn();
}

}  // namespace korav
