#include "dpm/core/dp_report.h"

#include <string_view>

#include "base/checked.h"
#include "base/number_format.h"
#include "dpm/core/whole_power.h"

namespace korav {

namespace {

using namespace korav::literals;

void requireCounts(const DpProblem& problem, const std::vector<float>& elementCounts) {
    if (problem.subsystemCount < 1 || elementCounts.size() != static_cast<std::size_t>(problem.subsystemCount) + 1)
        throw Failure(failure::SubscriptOutOfRange, "elementCounts: not one count a subsystem");
}

}  // namespace

DpResult computeSystemValues(const DpProblem& problem, const std::vector<float>& elementCounts) {
    requireCounts(problem, elementCounts);
    DpResult result;
    for (int k = 1; k <= problem.subsystemCount; ++k) {
        const int slot = slotOfSubsystem(k);
        const float count = elementCounts[static_cast<std::size_t>(k)];
        result.reliability =
            storeSingle((1.0L - wholePower(problem.unitFailureProbability[slot], count)) * result.reliability);
        result.cost = storeSingle(static_cast<long double>(problem.unitCost[slot]) * count + result.cost);
        result.weight = storeSingle(static_cast<long double>(problem.unitWeight[slot]) * count + result.weight);
    }
    return result;
}

std::vector<std::string> dpReportLines(const DpProblem& problem, const std::vector<float>& elementCounts,
                                       const DpResult& result, ReportCopy copy) {
    requireCounts(problem, elementCounts);
    const std::string_view countPicture =
        copy == ReportCopy::File ? "                      │  Подсистема N   │   ##  элем. │██"_cp
                                 : "                      │  Подсистема N   │  ###  элем. │██"_cp;
    std::vector<std::string> lines;
    auto line = [&](std::string text) { lines.push_back(std::move(text)); };

    line(" " + std::string(texts::copyright));
    line(std::string(" Коравеллина. Метод динамического программирования.  VER. 2.0 "_cp));
    line(" " + std::string(texts::rights));
    line("");
    line("");
    line(std::string("На систему были наложены следующие ограничения:"_cp));
    if (problem.limitsCost())
        line(std::string("стоимость системы не должна превышать: "_cp) + plainNumber(problem.costLimit));
    if (problem.limitsWeight())
        line(std::string("вес системы не должен превышать: "_cp) + plainNumber(problem.weightLimit));
    line("");
    line("");
    const std::string boxMargin(22, ' ');
    const std::string shadowMargin(24, ' ');
    for (std::string_view text : result_texts::heading) line(boxMargin + std::string(text));
    line(shadowMargin + std::string(result_texts::shadow));
    line("");
    for (std::string_view text : result_texts::tableHead) line(boxMargin + std::string(text));
    for (int k = 1; k <= problem.subsystemCount; ++k)
        line(pictureNumber(countPicture, elementCounts[static_cast<std::size_t>(k)]));
    line(boxMargin + std::string(result_texts::tableFoot));
    line(shadowMargin + std::string(result_texts::shadow));
    line("");
    line(std::string(result_texts::reliabilityLabel) + pictureNumber("#.#####", result.reliability));
    line(std::string(result_texts::costLabel) + plainNumber(result.cost));
    line(std::string(result_texts::weightLabel) + plainNumber(result.weight));
    return lines;
}

}  // namespace korav
