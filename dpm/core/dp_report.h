#pragma once
// The results of a dynamic-programming run: the system's values for the traced element counts
// and the lines of the report (CP866, without line ends).
#include <string>
#include <string_view>
#include <vector>

#include "base/cp866.h"
#include "base/report_copy.h"
#include "base/system_texts.h"
#include "dpm/core/dp_problem.h"

// The results as both the results screen and the report show them: the heading box, the head
// and the foot of the counts table (each box line from its left edge; the shadow line starts two
// columns further right) and the labels of the system's values.
namespace korav::result_texts {

using namespace korav::literals;

inline constexpr std::string_view heading[] = {
    "┌───────────────────────────────┐"_cp,
    "│  Результаты Ваших вычислений  │██"_cp,
    "└───────────────────────────────┘██"_cp,
};
inline constexpr std::string_view tableHead[] = {
    "┌─────────────────┬─────────────┐"_cp,
    "│  N ПОДСИСТЕМЫ   │КОЛ-ВО РЕЗЕР.│██"_cp,
    "│                 │  ЭЛЕМЕНТОВ  │██"_cp,
    "├─────────────────┼─────────────┤██"_cp,
};
inline constexpr std::string_view tableFoot = "└─────────────────┴─────────────┘██"_cp;
inline constexpr std::string_view shadow = "█████████████████████████████████"_cp;
inline constexpr std::string_view reliabilityLabel = "Вероятность безотказной работы системы составляет: "_cp;
inline constexpr std::string_view costLabel = "Стоимость системы составляет: "_cp;
inline constexpr std::string_view weightLabel = "Вес системы составляет: "_cp;

}  // namespace korav::result_texts

namespace korav {

struct DpResult {
    float reliability = 1;
    float cost = 0;
    float weight = 0;
};
// elementCounts indexed 1..N.
DpResult computeSystemValues(const DpProblem& problem, const std::vector<float>& elementCounts);

// The report's lines; the printer copy differs in the width of the count field.
std::vector<std::string> dpReportLines(const DpProblem& problem, const std::vector<float>& elementCounts,
                                       const DpResult& result, ReportCopy copy);

}  // namespace korav
