#include "sdm/core/sd_report.h"

#include <cmath>
#include <cstdint>
#include <span>

#include "base/checked.h"
#include "base/fast_picture.h"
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

namespace {

// The nearest whole number, halves to the even one (nearbyint in the default rounding, without
// its cost of saving and restoring the floating-point state): below 2^52 the addition of 2^52
// leaves no fraction bits and rounds to even.
double nearestWholeNumber(double value) {
    constexpr double noFractionBits = 0x1p52;
    const double magnitude = std::fabs(value);
    if (!(magnitude < noFractionBits)) return value;
    return std::copysign((magnitude + noFractionBits) - noFractionBits, value);
}

}  // namespace

float roundedToFourDecimals(float value) {
    // A single times 10 000 is exact in double arithmetic (24 + 10 bits of significand, the rest
    // a power of two), so the halves are true halves.
    const long double tenThousandths = nearestWholeNumber(static_cast<double>(value) * 10000.0);
    return storeSingle(tenThousandths / 10000.0L);
}

namespace {

// The text of roundedToFourDecimals(value) through a picture of four decimals. While N, the
// value's nearest whole number of ten-thousandths, is below 10^6 in magnitude, the single nearest
// N / 10^4 lies within 0.04 ten-thousandths of it, so the field shows N's digits and N's sign:
// the field is written from N. Larger values take the rounded single.
void appendFourDecimals(std::string& line, const Picture& picture, float value) {
    const double tenThousandths = nearestWholeNumber(static_cast<double>(value) * 10000.0);
    const double magnitude = std::fabs(tenThousandths);
    if (magnitude < 1e6 &&
        picture.appendScaled(line, static_cast<std::uint64_t>(magnitude), std::signbit(tenThousandths)))
        return;
    picture.append(line, roundedToFourDecimals(value));
}

}  // namespace

std::string SdReport::border(std::string_view left, std::string_view joint, std::string_view right) const {
    const long n = problem_.elementCount;
    const std::string countColumn = repeated("═"_cp, 4) + std::string(joint);
    const std::string gainColumn = repeated("═"_cp, 7) + std::string(joint);
    return joined({left, repeated(countColumn, n), repeated(gainColumn, n), repeated("═"_cp, 3), joint,
                   repeated("═"_cp, 6), joint, repeated("═"_cp, 4), right});
}

std::string SdReport::heading() const {
    std::string line(std::string_view("║"_cp));
    for (long i = 1; i <= problem_.elementCount; ++i) line += pictureNumber("m(#)│"_cp, static_cast<float>(i));
    for (long i = 1; i <= problem_.elementCount; ++i) line += pictureNumber("  g(#) │"_cp, static_cast<float>(i));
    return line + joined({" j ", "│"_cp, " P(j) ", "│"_cp, "C(j)", "║"_cp});
}

void SdReport::appendRow(std::string& line, long column) const {
    static const Picture countPicture("####│"_cp);
    static const Picture gainPicture("##.####│"_cp);
    static const Picture stepPicture("###│"_cp);
    static const Picture reliabilityPicture("#.####│"_cp);
    static const Picture costPicture("####║"_cp);
    const bool last = column == tables_.lastColumn();
    const std::span<const float> counts = tables_.count.subsystems(column);
    const std::span<const float> gains = tables_.gain.subsystems(column);
    const auto n = static_cast<std::size_t>(problem_.elementCount);
    line += "║"_cp;
    for (std::size_t k = 0; k < n; ++k) countPicture.append(line, counts[k]);
    for (std::size_t k = 0; k < n; ++k) {
        if (last)
            line += "-------│"_cp;
        else
            appendFourDecimals(line, gainPicture, gains[k]);
    }
    stepPicture.append(line, static_cast<float>(column - 1));
    appendFourDecimals(line, reliabilityPicture, tables_.systemReliability[column - 1]);
    costPicture.append(line, tables_.systemCost[column - 1]);
}

// One line buffer serves every row: a row of n = 1000 is 13 kB.
void SdReport::writeTable(const std::function<void(std::string_view)>& writeLine) const {
    writeLine(border("╔"_cp, "╤"_cp, "╗"_cp));
    writeLine(heading());
    writeLine(border("╟"_cp, "╪"_cp, "╢"_cp));
    std::string line;
    for (long column = 1; column <= tables_.lastColumn(); ++column) {
        line.clear();
        appendRow(line, column);
        writeLine(line);
    }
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
