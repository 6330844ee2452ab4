/*
 * Checks the totals computed for a choice of unit counts and the report lines made from them.
 * computeSystemValues turns a problem and its counts into reliability, cost and weight;
 * dpReportLines then takes problem, counts and totals together, so the totals must come from the
 * same counts. The lines are CP866: the whole report is compared as UTF-8 with a golden file,
 * single lines by their index.
 */
#include "dpm/core/dp_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "problems.h"
#include "test_support.h"

using namespace korav;
using korav::testing::dpProblem;

namespace {

// Counts 2, 3, 2 with q 0.1, 0.2, 0.1, unit costs 5, 3, 4 and unit weights 1, 2, 3.
DpProblem resultExample(ConstraintKind kind) {
    // Both limits are filled in for every kind, so the same values serve the cost line, with 30,
    // and the weight line, with 20.5.
    return dpProblem(kind, 30, 20.5f, {5, 3, 4}, {1, 2, 3}, {0.1f, 0.2f, 0.1f});
}
// Indexed by subsystem number; element 0 belongs to no subsystem. Cost is 2 x 5 + 3 x 3 + 2 x 4 =
// 27, weight 2 x 1 + 3 x 2 + 2 x 3 = 14.
const std::vector<float> resultCounts = {0, 2, 3, 2};

// The report as a reader sees it: UTF-8, one report line a text line. Every line must come
// back to the same CP866 bytes, so the comparison is byte for byte.
std::string readable(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        std::string shown = fromCp866(line);
        EXPECT_EQ(toCp866(shown), line);
        text += shown + "\n";
    }
    return text;
}

// tests/golden/<name>.txt; KORAV_UPDATE_GOLDEN=1 rewrites it, a difference leaves .actual.txt.
::testing::AssertionResult matchesGoldenText(const std::string& name, const std::string& actual) {
    std::string path = std::string(KORAV_SOURCE_DIR) + "/tests/golden/" + name;
    // getenv gives null for an unset variable, so that is tested before the string is made; any
    // value but 1 still compares.
    if (const char* update = std::getenv("KORAV_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        korav::testing::writeFile(path + ".txt", actual);
        return ::testing::AssertionSuccess();
    }
    if (korav::testing::fileContent(path + ".txt") == actual) return ::testing::AssertionSuccess();
    korav::testing::writeFile(path + ".actual.txt", actual);
    return ::testing::AssertionFailure() << "report differs from " << path << ".txt; actual in .actual.txt";
}

}  // namespace

TEST(SystemValues, ResultExampleGives097226AndCost27) {
    for (ConstraintKind kind : {ConstraintKind::Cost, ConstraintKind::Weight, ConstraintKind::CostAndWeight}) {
        DpResult result = computeSystemValues(resultExample(kind), resultCounts);
        EXPECT_NEAR(result.reliability, 0.9722592, 1e-7);  // 0.99 x 0.992 x 0.99
        EXPECT_EQ(result.cost, 27);                         // computed under every kind
        EXPECT_EQ(result.weight, 14);
    }
    // No choice made: every count 0, every factor 1 - q^0 = 0.
    DpResult none = computeSystemValues(resultExample(ConstraintKind::Cost), {0, 0, 0, 0});
    EXPECT_EQ(none.reliability, 0);
    EXPECT_EQ(none.cost, 0);
    EXPECT_EQ(none.weight, 0);
}

TEST(DpReport, FileCopyOfTheResultExampleMatchesItsFixture) {
    DpProblem problem = resultExample(ConstraintKind::CostAndWeight);
    DpResult result = computeSystemValues(problem, resultCounts);
    std::vector<std::string> lines = dpReportLines(problem, resultCounts, result, ReportCopy::File);
    EXPECT_TRUE(matchesGoldenText("dpm_core_report", readable(lines)));
}

TEST(DpReport, LimitLinesFollowTheConstraintKindAndThePrinterCopyWidensTheCountField) {
    DpProblem cost = resultExample(ConstraintKind::Cost), weight = resultExample(ConstraintKind::Weight);
    std::vector<float> counts = {0, 2, 123, 2};
    std::vector<std::string> costLines =
        dpReportLines(cost, counts, computeSystemValues(cost, counts), ReportCopy::File);
    std::vector<std::string> weightLines =
        dpReportLines(weight, counts, computeSystemValues(weight, counts), ReportCopy::File);
    // A wrong count ends the test here, because index 26 is read below.
    ASSERT_EQ(costLines.size(), 27u);  // one limit line, three subsystems
    EXPECT_EQ(fromCp866(costLines[6]), "стоимость системы не должна превышать:  30 ");
    EXPECT_EQ(fromCp866(weightLines[6]), "вес системы не должен превышать:  20.5 ");
    // 2 x 1 + 123 x 2 + 2 x 3 = 254.
    EXPECT_EQ(fromCp866(costLines[26]), "Вес системы составляет:  254 ");  // weight even under Cost

    std::vector<std::string> printerLines =
        dpReportLines(cost, counts, computeSystemValues(cost, counts), ReportCopy::Printer);
    ASSERT_EQ(printerLines.size(), costLines.size());
    for (std::size_t k = 0; k < costLines.size(); ++k)
        if (k < 18 || k > 20) {
            EXPECT_EQ(printerLines[k], costLines[k]) << k;
        }
    EXPECT_EQ(fromCp866(costLines[18]), "                      │  Подсистема N   │    2  элем. │██");
    EXPECT_EQ(fromCp866(printerLines[18]), "                      │  Подсистема N   │    2  элем. │██");
    // The file copy has two places for the count: 123 outgrows them, gets a % in front and pushes
    // the rest of the line two columns right. The printer copy has room for three digits, so its
    // line keeps its width.
    EXPECT_EQ(fromCp866(costLines[19]), "                      │  Подсистема N   │   %123  элем. │██");
    EXPECT_EQ(fromCp866(printerLines[19]), "                      │  Подсистема N   │  123  элем. │██");
}
