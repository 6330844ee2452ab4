#include "sdm/core/sd_report.h"

#include <cmath>

#include "base/checked.h"
#include "base/number_format.h"
#include "base/text_pieces.h"

namespace korav {

namespace {

std::string joined(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (std::string_view piece : pieces) text += piece;
    return text;
}

}  // namespace

float roundedToFourDecimals(float value) {
    // A single times 10 000 is exact in extended precision, so the halves are true halves.
    const long double tenThousandths = std::nearbyint(static_cast<long double>(value) * 10000.0L);
    return storeSingle(tenThousandths / 10000.0L);
}

std::string SdReport::border(std::string_view left, std::string_view joint, std::string_view right) const {
    const long n = problem_.elementCount;
    const std::string countColumn = repeated("═"_cp, 4) + std::string(joint);
    const std::string gainColumn = repeated("═"_cp, 7) + std::string(joint);
    return joined({left, repeated(countColumn, n), repeated(gainColumn, n), repeated("═"_cp, 3), joint,
                   repeated("═"_cp, 6), joint, repeated("═"_cp, 4), right});
}

// Lines start through joined: clang 14 crashes on a std::string built straight from a _cp literal.
std::string SdReport::heading() const {
    std::string line = joined({"║"_cp});
    for (long i = 1; i <= problem_.elementCount; ++i) line += pictureNumber("m(#)│"_cp, static_cast<float>(i));
    for (long i = 1; i <= problem_.elementCount; ++i) line += pictureNumber("  g(#) │"_cp, static_cast<float>(i));
    return line + joined({" j ", "│"_cp, " P(j) ", "│"_cp, "C(j)", "║"_cp});
}

std::string SdReport::row(long column) const {
    const bool last = column == tables_.lastColumn();
    std::string line = joined({"║"_cp});
    for (long i = 1; i <= problem_.elementCount; ++i) line += pictureNumber("####│"_cp, tables_.count.at(i, column));
    for (long i = 1; i <= problem_.elementCount; ++i)
        line += last ? joined({"-------│"_cp})
                     : pictureNumber("##.####│"_cp, roundedToFourDecimals(tables_.gain.at(i, column)));
    line += pictureNumber("###│"_cp, static_cast<float>(column - 1));
    line += pictureNumber("#.####│"_cp, roundedToFourDecimals(tables_.systemReliability[column - 1]));
    line += pictureNumber("####║"_cp, tables_.systemCost[column - 1]);
    return line;
}

void SdReport::writeTable(const std::function<void(std::string_view)>& writeLine) const {
    writeLine(border("╔"_cp, "╤"_cp, "╗"_cp));
    writeLine(heading());
    writeLine(border("╟"_cp, "╪"_cp, "╢"_cp));
    for (long column = 1; column <= tables_.lastColumn(); ++column) writeLine(row(column));
    writeLine(border("╚"_cp, "╧"_cp, "╝"_cp));
}

void SdReport::writeLines(ReportCopy copy, const std::function<void(std::string_view)>& writeLine) const {
    const bool printer = copy == ReportCopy::Printer;
    // The printer copy stands one column further right.
    const std::string margin = printer ? "  " : " ";
    auto indented = [&](std::initializer_list<std::string_view> pieces) { writeLine(margin + joined(pieces)); };
    auto blankLines = [&](int count) {
        for (int i = 0; i < count; ++i) writeLine("");
    };
    const bool minCost = problem_.taskKind == TaskKind::MinCost;
    const long n = problem_.elementCount;

    if (printer) blankLines(3);
    indented({texts::copyright});
    indented({"Коравеллина. Метод наискорейшего спуска (подъема).  VER. 2.0"_cp, printer ? "" : " "});
    indented({reportAuthors});
    indented({texts::rights});
    blankLines(2);
    if (minCost) {
        indented({"ЗАДАНИЕ:  При минимальных затратах удовлетворить требования"_cp});
        indented({blanks(10), "к заданным показателям надежности"_cp});
    } else {
        indented({"ЗАДАНИЕ:  При затратах, не превышающих заданной величины,"_cp});
        indented({blanks(10), "максисмизировать показатель надежности"_cp});
    }
    blankLines(2);
    indented({blanks(15), "Исходные данные:"_cp});
    blankLines(1);
    for (long i = 1; i <= n; ++i)
        indented({"Вероятность безотказной работы "_cp, plainNumber(static_cast<int>(i)), "-го элемента : "_cp,
                  plainNumber(problem_.probability[i])});
    blankLines(1);
    for (long i = 1; i <= n; ++i)
        indented({"Стоимость элементов "_cp, plainNumber(static_cast<int>(i)), "-го вида : "_cp,
                  plainNumber(problem_.cost[i])});
    blankLines(1);
    if (minCost)
        indented({"Вероятность для резервированной системы : "_cp, plainNumber(problem_.requiredReliability)});
    else
        indented({"Стоимость резервированной системы : "_cp, plainNumber(problem_.costLimit)});
    blankLines(2);
    indented({blanks(16), "Результаты вычислений:"_cp});
    if (printer) {
        blankLines(1);
    } else {
        blankLines(2);
        writeLine("Обозначения:"_cp);
        blankLines(1);
    }
    writeLine("m(i) - количество резервных элементов в i-ой подсистеме"_cp);
    writeLine("g(i) - относительное приращение Р(0,t) на единицу стоимости i-го элемента"_cp);
    writeLine("j - шаг вычислений"_cp);
    writeLine("P(j) - вероятность безотказной работы системы на j-ом шаге"_cp);
    writeLine("C(j) - стоимость системы на j-ом шаге"_cp);
    blankLines(1);
    if (printer) {
        indented({"i-ый элемент"_cp});
        indented({"j-ый шаг"_cp});
        blankLines(1);
    }
    writeTable(writeLine);
    blankLines(3);
    indented({"Теперь Вам следует составить оптимальную схему системы по "_cp});
    indented({"результатам Ваших вычислений."_cp});
}

}  // namespace korav
