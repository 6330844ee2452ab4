/*
 * Exercises a greedy redundancy allocation: every step adds one element to the subsystem with the
 * greatest relative reliability gain per unit of cost, until a required reliability or a cost
 * limit is reached. A test builds a problem, has step tables made for it, lets the run fill them
 * column by column and then reads them back. Counts and gains are indexed from 1 by subsystem and
 * column, while the system reliability and cost of column k sit at index k - 1. A plain reference
 * run near the end must give the same tables bit for bit and the same failures, also when both
 * runs break off.
 */
#include "sdm/core/steepest_descent.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "sd_problems.h"
#include "sdm/core/sd_report.h"
#include "test_support.h"

using namespace korav;
using korav::testing::failureOf;
using korav::testing::problemOf;
using korav::testing::tablesFor;
using korav::testing::workedExample;

namespace {

// One row of the worked example as the report rounds it.
struct Row {
    float counts[3];
    // Left empty in the row that ends the full run, because no further choice is made from that
    // column.
    float gains[3];
    float reliability, cost;
};

// Compares the filled columns with the rounded rows, row r standing for column r + 1. The size
// check comes first so that neither side is read past its end; being an ASSERT, it leaves just
// this helper and the calling test goes on.
void expectRows(const SdProblem& problem, const StepTables& tables, const std::vector<Row>& rows) {
    ASSERT_EQ(tables.lastColumn(), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const long column = static_cast<long>(r + 1);
        const bool last = r + 1 == rows.size();
        for (long i = 1; i <= 3; ++i) {
            EXPECT_EQ(tables.count.at(i, column), rows[r].counts[i - 1]) << "m(" << i << ") row " << r;
            // The gains of the last column are not compared: the stop test comes right after a
            // step, before gains for the new column are needed.
            if (!last) {
                EXPECT_EQ(roundedToFourDecimals(tables.gain.at(i, column)), rows[r].gains[i - 1])
                    << "g(" << i << ") row " << r;
            }
        }
        EXPECT_EQ(roundedToFourDecimals(tables.systemReliability[column - 1]), rows[r].reliability) << "row " << r;
        EXPECT_EQ(tables.systemCost[column - 1], rows[r].cost) << "row " << r;
    }
    (void)problem;
}

// The figures follow from probabilities 0.9, 0.8, 0.7 and costs 10, 15, 20. In the first row the
// third gain is (0.91 - 0.7) / (0.7 * 20) = 0.0150, the greatest, so the second row has counts 1,
// 1, 2, reliability 0.5040 * 0.91 / 0.7 = 0.6552 and cost 45 + 20 = 65.
const std::vector<Row> workedExampleRows = {
    {{1, 1, 1}, {0.0100f, 0.0133f, 0.0150f}, 0.5040f, 45},
    {{1, 1, 2}, {0.0100f, 0.0133f, 0.0035f}, 0.6552f, 65},
    {{1, 2, 2}, {0.0100f, 0.0022f, 0.0035f}, 0.7862f, 80},
    {{2, 2, 2}, {0.0009f, 0.0022f, 0.0035f}, 0.8649f, 90},
    {{2, 2, 3}, {0.0009f, 0.0022f, 0.0010f}, 0.9247f, 110},
    {{2, 3, 3}, {0.0009f, 0.0004f, 0.0010f}, 0.9556f, 125},
    {{2, 3, 4}, {0.0009f, 0.0004f, 0.0003f}, 0.9741f, 145},
    {{3, 3, 4}, {0.0001f, 0.0004f, 0.0003f}, 0.9830f, 155},
    {{3, 4, 4}, {0.0001f, 0.0001f, 0.0003f}, 0.9893f, 170},
    {{3, 4, 5}, {}, 0.9950f, 190},
};

}  // namespace

TEST(SteepestDescent, WorkedExampleMinCostFillsEveryEntryOfTheTable) {
    SdProblem problem = problemOf(TaskKind::MinCost, workedExample, 0.99f);
    StepTables tables = tablesFor(problem);
    // The result is the last filled column, one more than the number of steps. Column 9 with
    // 0.9893 still misses 0.99 and column 10 with 0.9950 meets it.
    EXPECT_EQ(SteepestDescent(problem, tables).run(), 10);
    expectRows(problem, tables, workedExampleRows);
    // The count each chosen subsystem had before its step.
    const float chosenBefore[] = {1, 1, 1, 2, 2, 3, 2, 3, 4};
    // Entry k belongs to the step that leaves column k. Step 4, for example, raises subsystem 3
    // from 2 to 3, so its entry is 2.
    for (long k = 1; k <= 9; ++k) EXPECT_EQ(tables.chosenCount[k], chosenBefore[k - 1]) << k;
    EXPECT_EQ(tables.count.at(1, 11), 0) << "nothing beyond the last column";
}

TEST(SteepestDescent, WorkedExampleMaxReliabilityStopsAtTheFirstCostThatReachesTheLimit) {
    SdProblem problem = problemOf(TaskKind::MaxReliability, workedExample, 100);
    StepTables tables = tablesFor(problem);
    // The costs run 45, 65, 80, 90, 110, and 110 is the first that is not below 100. The step that
    // passes the limit is kept, not undone.
    EXPECT_EQ(SteepestDescent(problem, tables).run(), 5);
    std::vector<Row> rows(workedExampleRows.begin(), workedExampleRows.begin() + 5);
    expectRows(problem, tables, rows);
    EXPECT_EQ(tables.systemCost[4], 110) << "the overshoot stays in the table";
}

TEST(SteepestDescent, NearTieGoesToTheGreaterSingleGain) {
    SdProblem problem = problemOf(TaskKind::MinCost, {{0.9f, 1}, {0.8f, 2}}, 0.95f);
    StepTables tables = tablesFor(problem);
    SteepestDescent descent(problem, tables);
    // Calling the gain step alone shows the raw values that the choice is made from. With one
    // element the gain reduces to (1 - p) / cost, because (1 - q^2) - (1 - q) equals q * (1 - q)
    // and the factor 1 - q cancels.
    descent.computeGains(1);
    EXPECT_EQ(tables.gain.at(1, 1), 0.100000024f) << "1 - 0.9 as singles";
    EXPECT_EQ(tables.gain.at(2, 1), 0.099999994f) << "half of 1 - 0.8 as singles";
    // The two gains differ by about 3e-8, so a choice made on the four decimals of the report
    // would see a tie here. It has to compare the stored singles.
    EXPECT_EQ(descent.chooseElement(1), 1);
    EXPECT_EQ(roundedToFourDecimals(tables.gain.at(1, 1)), roundedToFourDecimals(tables.gain.at(2, 1)))
        << "both show 0.1000 in the report";

    // New tables give the full run its starting state instead of the gains left by the direct
    // call.
    tables = tablesFor(problem);
    // Costs go 3, 4, 6: subsystem 1 grows first, then subsystem 2, and 0.99 * 0.96 = 0.9504 is the
    // first value to reach 0.95.
    EXPECT_EQ(SteepestDescent(problem, tables).run(), 3);
    EXPECT_EQ(roundedToFourDecimals(tables.systemReliability[2]), 0.9504f);
    EXPECT_EQ(tables.systemCost[2], 6);
    EXPECT_EQ(tables.count.at(1, 3), 2);
    EXPECT_EQ(tables.count.at(2, 3), 2);
}

TEST(SteepestDescent, SingleSubsystemGrowsEveryStep) {
    const float p = 0.6f, c = 3;
    SdProblem problem = problemOf(TaskKind::MinCost, {{p, c}}, 0.999f);
    StepTables tables = tablesFor(problem);
    const int last = SteepestDescent(problem, tables).run();
    // Seven elements give 1 - 0.4^7 = 0.99836, which is still short, and eight give 0.99934.
    EXPECT_EQ(last, 8) << "1 - 0.4^8 is the first to reach 0.999";
    for (long k = 0; k < last; ++k) {
        const double expected = 1 - std::pow(1.0 - p, k + 1.0);
        // A tolerance is needed because every stored reliability is rounded to single and the next
        // one is computed from it, so small errors add up over the steps. Costs and counts are
        // small whole numbers and can be compared exactly.
        EXPECT_NEAR(tables.systemReliability[k], expected, 1e-6) << k;
        EXPECT_EQ(tables.systemCost[k], (k + 1) * c) << k;
        EXPECT_EQ(tables.count.at(1, k + 1), k + 1) << k;
    }
}

TEST(SteepestDescent, EqualGainsGoToTheLowestSubsystemSoIdenticalOnesAlternate) {
    SdProblem problem = problemOf(TaskKind::MaxReliability, {{0.7f, 2}, {0.7f, 2}}, 14);
    StepTables tables = tablesFor(problem);
    // The cost starts at 4 and grows by 2 a step: 4, 6, 8, 10, 12, 14, so the limit is met in
    // column 6.
    EXPECT_EQ(SteepestDescent(problem, tables).run(), 6);
    for (long k = 1; k <= 5; ++k) {
        const float first = tables.count.at(1, k + 1) - tables.count.at(1, k);
        // An odd step finds both counts equal, and the tie goes to subsystem 1. Its gain then
        // drops, so the following even step takes subsystem 2 and makes the counts equal again.
        EXPECT_EQ(first, k % 2 == 1 ? 1 : 0) << "step " << k;
    }
}

TEST(SteepestDescent, PerfectElementHasNoGainAndIsChosenOnlyWhenAllGainsAreZero) {
    // With p = 1 a further element changes nothing, so the gain is 0 / (1 * 1) = 0 and subsystem 2
    // wins while its own gain is above zero.
    SdProblem problem = problemOf(TaskKind::MaxReliability, {{1, 1}, {0.5f, 5}}, 20);
    StepTables tables = tablesFor(problem);
    SteepestDescent(problem, tables).run();
    for (long column = 1; column < tables.lastColumn(); ++column) {
        EXPECT_EQ(tables.gain.at(1, column), 0) << column;
        EXPECT_EQ(tables.count.at(1, column + 1), 1) << column;
    }

    // Here no gain is above zero. The choice must still name a valid subsystem, and the first one
    // stands because nothing exceeds it.
    SdProblem perfect = problemOf(TaskKind::MaxReliability, {{1, 1}, {1, 1}}, 3);
    StepTables perfectTables = tablesFor(perfect);
    EXPECT_EQ(SteepestDescent(perfect, perfectTables).run(), 2);
    EXPECT_EQ(perfectTables.count.at(1, 2), 2) << "all gains 0: subsystem 1";
    EXPECT_EQ(perfectTables.systemReliability[1], 1);
}

TEST(SteepestDescent, RequirementAlreadyMetStillMakesOneStep) {
    struct Case {
        TaskKind task;
        float requirement;
    };
    // The starting column has reliability 0.504 and cost 45, so it meets each of these
    // requirements, the cost limit of 45 exactly. The step is made before the stop test, hence
    // column 2 with cost 45 + 20 = 65.
    for (Case c : {Case{TaskKind::MinCost, 0.5f}, Case{TaskKind::MinCost, 0.3f}, Case{TaskKind::MaxReliability, 45},
                   Case{TaskKind::MaxReliability, 1}}) {
        SdProblem problem = problemOf(c.task, workedExample, c.requirement);
        StepTables tables = tablesFor(problem);
        EXPECT_EQ(SteepestDescent(problem, tables).run(), 2) << c.requirement;
        EXPECT_EQ(tables.systemCost[1], 65);
    }
}

TEST(SteepestDescent, ColumnsBeyondTheDimensionFail) {
    // The worked example needs nine steps: with D = 10 they fit exactly.
    SdProblem fits = problemOf(TaskKind::MinCost, workedExample, 0.99f, 10);
    StepTables fitsTables = tablesFor(fits);
    EXPECT_EQ(SteepestDescent(fits, fitsTables).run(), 10);

    // A tenth step would write column 11.
    SdProblem tenth = problemOf(TaskKind::MinCost, workedExample, 0.996f, 10);
    StepTables tenthTables = tablesFor(tenth);
    EXPECT_EQ(failureOf([&] { SteepestDescent(tenth, tenthTables).run(); }), failure::SubscriptOutOfRange);
    // Index 9 is column 10, the last that fits. The failure of the next step leaves the columns
    // already filled as they were.
    EXPECT_EQ(tenthTables.systemCost[9], 190) << "nine steps were made";

    // With D = 1 even the obligatory first step has no column 2 to write to.
    SdProblem one = problemOf(TaskKind::MinCost, {{0.9f, 1}}, 0.99f, 1);
    StepTables oneTables = tablesFor(one);
    EXPECT_EQ(failureOf([&] { SteepestDescent(one, oneTables).run(); }), failure::SubscriptOutOfRange);
    EXPECT_EQ(oneTables.systemCost[1], 0) << "no step was made";
}

// Making the tables takes two stages, the dimension first and the element count second, and a
// failure may come from either. The dimension is rounded to a whole number before it is judged,
// and it must be at least the number of elements.
TEST(StepTables, DimensionsThatCannotHoldTheTablesFail) {
    struct Case {
        float dimension;
        std::int16_t elements;
        // Zero stands for no failure, as in the last case, where dimension and element count are
        // equal and just fit.
        int failure;
    };
    const Case cases[] = {
        {-1, 1, failure::SubscriptOutOfRange},      // at the task question already
        {-0.6f, 1, failure::SubscriptOutOfRange},   // rounds to -1
        {32767.5f, 1, failure::Overflow},           // rounds beyond the 16-bit range
        {0, 1, failure::SubscriptOutOfRange},       // count[i][1] is outside
        {2, 3, failure::SubscriptOutOfRange},       // chosenCount[3] is outside
        {32767, 32767, failure::OutOfMemory},       // 8 GiB of tables
        {32767, 8193, failure::OutOfMemory},        // just above 2 GiB together
        {-0.4f, 1, failure::SubscriptOutOfRange},   // rounds to 0
        {3, 3, 0},
    };
    for (Case c : cases) {
        EXPECT_EQ(failureOf([&] {
                      StepTables tables(c.dimension);
                      tables.createElementTables(c.elements);
                  }),
                  c.failure)
            << c.dimension << " x " << c.elements;
    }
}

TEST(SteepestDescent, ArithmeticFailuresNeverReachATable) {
    // 1 - p is 1 in extended precision: the subsystem's probability is 0 and its gain divides by it.
    SdProblem zero = problemOf(TaskKind::MinCost, {{1e-30f, 1}}, 0.9f);
    StepTables zeroTables = tablesFor(zero);
    EXPECT_EQ(failureOf([&] { SteepestDescent(zero, zeroTables).computeGains(1); }), failure::DivisionByZero);
    // The failure comes before the cell is assigned, so it keeps its initial 0.
    EXPECT_EQ(zeroTables.gain.at(1, 1), 0);

    // A tiny cost makes the gain larger than any single.
    SdProblem tiny = problemOf(TaskKind::MinCost, {{0.5f, 1e-40f}}, 0.9f);
    StepTables tinyTables = tablesFor(tiny);
    // The gain would be 0.25 / (0.5 * 1e-40) = 5e39, while the greatest single is about 3.4e38.
    EXPECT_EQ(failureOf([&] { SteepestDescent(tiny, tinyTables).computeGains(1); }), failure::Overflow);

    // Costs whose sum is beyond the single range.
    SdProblem dear = problemOf(TaskKind::MinCost, {{0.5f, 3e38f}, {0.5f, 3e38f}}, 0.9f);
    // The tables are built by hand because tablesFor also fills in the starting values, and the
    // overflow would then be thrown outside the checked call.
    StepTables dearTables(dear.stepDimension);
    dearTables.createElementTables(2);
    EXPECT_EQ(failureOf([&] { SteepestDescent(dear, dearTables).setInitialSystemValues(); }), failure::Overflow);
}

TEST(SteepestDescent, InitialValuesRoundTheRunningProductAndSum) {
    SdProblem problem = problemOf(TaskKind::MinCost, workedExample, 0.99f);
    StepTables tables = tablesFor(problem);
    float product = 1;
    // Rounding to single after every factor matters, since rounding just once at the end could
    // change the last bit. The product of two singles is exact in double, so each cast rounds
    // exactly once.
    for (float p : {0.9f, 0.8f, 0.7f}) product = static_cast<float>(static_cast<double>(product) * p);
    EXPECT_EQ(tables.systemReliability[0], product);
    EXPECT_EQ(tables.systemCost[0], 45);
    EXPECT_EQ(tables.stepCounter, 1);
}

namespace {

// The run as it was first written: every gain of every column computed anew, every cell
// through the checked accessors.
long double subsystemProbability(long double failure, long double elements) {
    // Probability that at least one of the parallel elements works, 1 - q^m, kept in extended
    // precision until a result is stored.
    return 1.0L - std::pow(failure, elements);
}

// Gain of one more element: (P(m + 1) - P(m)) / (P(m) * cost). Only the final quotient is
// narrowed, and a zero divisor or an overflow throws before the cell is written.
void computeEveryGain(const SdProblem& problem, StepTables& tables, long column) {
    for (long i = 1; i <= problem.elementCount; ++i) {
        const long double elements = tables.count.at(i, column);
        const long double failure = 1.0L - problem.probability[i];
        const long double after = subsystemProbability(failure, elements + 1);
        const long double before = subsystemProbability(failure, elements);
        tables.gain.at(i, column) = storeSingle(checkedDivide(after - before, before * problem.cost[i]));
    }
}

int chooseByCheckedCells(const SdProblem& problem, const StepTables& tables, long column) {
    int chosen = 1;
    float greatest = tables.gain.at(1, column);
    for (long i = 2; i <= problem.elementCount; ++i) {
        // The strict comparison leaves ties with the lowest subsystem number.
        if (tables.gain.at(i, column) > greatest) {
            chosen = static_cast<int>(i);
            greatest = tables.gain.at(i, column);
        }
    }
    return chosen;
}

void stepByCheckedCells(const SdProblem& problem, StepTables& tables, int chosen) {
    const long step = toInteger16(tables.stepCounter);
    // The counter moves on before the new column is written. When that column does not fit, the
    // counter already points past the end, and the comparison after a failure expects the same
    // from the tested run.
    tables.stepCounter = storeSingle(static_cast<long double>(tables.stepCounter) + 1);
    const long next = toInteger16(tables.stepCounter);
    for (long i = 1; i <= problem.elementCount; ++i)
        tables.count.at(i, next) = tables.count.at(i, step) + (i == chosen ? 1 : 0);
    const float elements = tables.count.at(chosen, step);
    tables.chosenCount[step] = elements;
    const long double failure = 1.0L - problem.probability[chosen];
    // Only one factor of the system product changes, so the new reliability is the old one times
    // P(m + 1) / P(m). The multiplication comes before the division, and another order could round
    // differently.
    const long double grown = subsystemProbability(failure, static_cast<long double>(elements) + 1) *
                              tables.systemReliability[step - 1];
    tables.systemReliability[step] = storeSingle(checkedDivide(grown, subsystemProbability(failure, elements)));
    tables.systemCost[step] =
        storeSingle(static_cast<long double>(tables.systemCost[step - 1]) + problem.cost[chosen]);
}

// The descent object serves only for the stop test here; gains, choice and step come from the
// helpers above. An empty result means that the run ended without a failure.
std::string runComputingEveryGain(const SdProblem& problem, StepTables& tables) {
    SteepestDescent descent(problem, tables);
    try {
        do {
            const long column = toInteger16(tables.stepCounter);
            computeEveryGain(problem, tables, column);
            stepByCheckedCells(problem, tables, chooseByCheckedCells(problem, tables, column));
        } while (!descent.isFinished());
    } catch (const Failure& failure) {
        return failure.what();
    }
    return {};
}

std::string runCarryingGains(const SdProblem& problem, StepTables& tables) {
    try {
        SteepestDescent(problem, tables).run();
    } catch (const Failure& failure) {
        return failure.what();
    }
    return {};
}

// Every entry of the two sets of tables, bit for bit.
void expectSameTables(const StepTables& expected, const StepTables& actual, long elements, long dimension) {
    // Comparing bit patterns also tells 0 from -0, which a float comparison would take as equal.
    auto bits = [](float value) { return std::bit_cast<std::uint32_t>(value); };
    ASSERT_EQ(bits(expected.stepCounter), bits(actual.stepCounter));
    // Index 0 and the columns that were not reached are included, so a stray write outside the
    // filled area shows up too.
    for (long column = 0; column <= dimension; ++column) {
        ASSERT_EQ(bits(expected.systemReliability[column]), bits(actual.systemReliability[column])) << column;
        ASSERT_EQ(bits(expected.systemCost[column]), bits(actual.systemCost[column])) << column;
        ASSERT_EQ(bits(expected.chosenCount[column]), bits(actual.chosenCount[column])) << column;
        for (long i = 0; i <= elements; ++i) {
            ASSERT_EQ(bits(expected.count.at(i, column)), bits(actual.count.at(i, column))) << i << ", " << column;
            ASSERT_EQ(bits(expected.gain.at(i, column)), bits(actual.gain.at(i, column))) << i << ", " << column;
        }
    }
}

}  // namespace

// A step changes the count of one subsystem, so the other gains stay valid for the next column.
// Random problems check that reusing them is indistinguishable from computing them all, down to
// the last bit and the failure text.
TEST(SteepestDescent, CarryingGainsOverGivesTheTablesAndFailuresOfComputingEveryGain) {
    std::mt19937 random(20261225);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    // Probabilities and costs that divide by zero or overflow now and then.
    auto probability = [&] {
        switch (random() % 8) {
        case 0: return 1.0f;
        case 1: return 1e-30f;
        case 2: return 0.999999f;
        default: return uniform(0.05f, 0.999f);
        }
    };
    auto cost = [&] { return random() % 50 == 0 ? 1e-39f : random() % 4 == 0 ? 1.0f : uniform(0.01f, 100); };
    int failures = 0;
    for (int trial = 0; trial < 1500; ++trial) {
        const auto elements = static_cast<std::int16_t>(1 + random() % 40);
        // At least as large as the element count, as the tables require, yet often small enough
        // for a run to use up its columns.
        const auto dimension = static_cast<float>(elements + random() % 250);
        std::vector<korav::testing::Element> data(static_cast<std::size_t>(elements));
        // The braces fix the order of the two calls, so a given seed yields the same draws.
        for (korav::testing::Element& element : data) element = {probability(), cost()};
        const bool minCost = random() % 2 == 0;
        const float requirement = minCost ? uniform(0.1f, 0.99999f) : uniform(0, 2000);
        SdProblem problem =
            problemOf(minCost ? TaskKind::MinCost : TaskKind::MaxReliability, data, requirement, dimension);
        std::optional<StepTables> expected, actual;
        try {
            expected = tablesFor(problem);
            actual = tablesFor(problem);
        } catch (const Failure&) {
            continue;  // the costs' sum overflows before any run
        }
        const std::string expectedFailure = runComputingEveryGain(problem, *expected);
        EXPECT_EQ(runCarryingGains(problem, *actual), expectedFailure) << "trial " << trial;
        failures += !expectedFailure.empty();
        // Done after failures as well: both runs must stop with the same partly filled tables.
        expectSameTables(*expected, *actual, elements, toInteger16(dimension));
    }
    // Guards the test itself, for without enough failing trials the failure texts would hardly be
    // compared.
    EXPECT_GT(failures, 100) << "the failures are compared too";
}

// The run skips the power where m log2 q is below -67 and takes 1 - q^m as 1: on this library's
// power, the first counts of a step (up to 32 768) where it does so give exactly 1, for random
// and extreme probabilities.
TEST(SteepestDescent, PowersSkippedAsTooSmallLeaveExactlyOne) {
    std::mt19937 random(66);
    std::vector<float> probabilities = {1.0f, 0.999999f, 0.5f, 0.9f, 0.1f, 1e-3f, 1e-7f};
    for (int k = 0; k < 200000; ++k) probabilities.push_back(std::uniform_real_distribution<float>(0, 1)(random));
    for (float probability : probabilities) {
        // Just below 1, numbers with a 64-bit significand are 2^-64 apart, so subtracting less
        // than 2^-65 rounds back to 1. The bound 2^-67 leaves room for an inexact power.
        const long double failure = 1.0L - probability;
        const double failureLog2 = std::log2(static_cast<double>(failure));
        // Smallest whole m with m * log2 q strictly below -67. For p = 0.5 the logarithm is -1 and
        // m is 68; for p = 0.9 it is about -3.32, 67 / 3.32 is 20.2 and m is 21. For p = 1 the
        // logarithm is minus infinity and m is 1.
        const double firstSkipped = std::floor(-67 / failureLog2) + 1;
        // Very small probabilities drop out here: for 1e-3 the power would need some 46 000
        // elements to become small enough.
        if (!(firstSkipped <= 32768)) continue;
        for (double m = std::max(1.0, firstSkipped); m <= std::min(32768.0, firstSkipped + 3); ++m) {
            ASSERT_LT(m * failureLog2, -67);
            ASSERT_EQ(1.0L - std::pow(failure, static_cast<long double>(m)), 1.0L) << probability << "^" << m;
        }
    }
}
