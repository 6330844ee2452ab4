#include "sdm/core/sd_report.h"

#include <bit>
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

float roundedToFourDecimals(float value) {
    // A single times 10 000 is exact in double arithmetic (24 + 10 bits of significand, the rest
    // a power of two), so the halves are true halves; rint takes them to the even whole number
    // in the default rounding mode, which the programs never change.
    const long double tenThousandths = std::rint(static_cast<double>(value) * 10000.0);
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

namespace {

constexpr std::string_view rowBorder = "║"_cp;
const Picture countPicture("####│"_cp);
const Picture gainPicture("##.####│"_cp);
const Picture stepPicture("###│"_cp);
const Picture reliabilityPicture("#.####│"_cp);
const Picture costPicture("####║"_cp);

bool sameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The text of roundedToFourDecimals(value) through a picture of four decimals. While N, the
// value's nearest whole number of ten-thousandths, is below 10^6 in magnitude, the single nearest
// N / 10^4 lies within 0.04 ten-thousandths of it, so the field shows N's digits and N's sign:
// the field is written from N. Larger values take the rounded single.
void appendFourDecimals(std::string& line, const Picture& picture, float value) {
    const double tenThousandths = std::rint(static_cast<double>(value) * 10000.0);
    const double magnitude = std::fabs(tenThousandths);
    if (magnitude < 1e6 &&
        picture.appendScaled(line, static_cast<std::uint64_t>(magnitude), std::signbit(tenThousandths)))
        return;
    picture.append(line, roundedToFourDecimals(value));
}

}  // namespace

void SdReport::appendRow(RowText& row, long column, bool last) const {
    const std::span<const float> counts = tables_.count.subsystems(column);
    const std::span<const float> gains = tables_.gain.subsystems(column);
    const auto n = static_cast<std::size_t>(problem_.elementCount);
    row.line.clear();
    row.fieldStarts.clear();
    row.line += rowBorder;
    for (std::size_t k = 0; k < n; ++k) {
        row.fieldStarts.push_back(row.line.size());
        countPicture.append(row.line, counts[k]);
    }
    for (std::size_t k = 0; k < n; ++k) {
        row.fieldStarts.push_back(row.line.size());
        if (last)
            row.line += "-------│"_cp;
        else
            appendFourDecimals(row.line, gainPicture, gains[k]);
    }
    row.fieldStarts.push_back(row.line.size());
    appendRowEnd(row.line, column);
}

// A field of another width moves the fields behind it; the "%" form of a count past 9999 does.
void SdReport::RowText::replaceField(std::size_t field, std::string_view text) {
    const std::size_t start = fieldStarts[field];
    const std::size_t width = fieldStarts[field + 1] - start;
    line.replace(start, width, text);
    if (text.size() == width) return;
    for (std::size_t later = field + 1; later < fieldStarts.size(); ++later) fieldStarts[later] += text.size() - width;
}

void SdReport::rewriteRow(RowText& row, long column) const {
    const std::span<const float> counts = tables_.count.subsystems(column);
    const std::span<const float> previousCounts = tables_.count.subsystems(column - 1);
    const std::span<const float> gains = tables_.gain.subsystems(column);
    const std::span<const float> previousGains = tables_.gain.subsystems(column - 1);
    const auto n = static_cast<std::size_t>(problem_.elementCount);
    row.line.resize(row.fieldStarts.back());
    std::string& field = row.field;
    for (std::size_t k = 0; k < n; ++k) {
        if (sameBits(counts[k], previousCounts[k])) continue;
        field.clear();
        countPicture.append(field, counts[k]);
        row.replaceField(k, field);
    }
    for (std::size_t k = 0; k < n; ++k) {
        if (sameBits(gains[k], previousGains[k])) continue;
        field.clear();
        appendFourDecimals(field, gainPicture, gains[k]);
        row.replaceField(n + k, field);
    }
    appendRowEnd(row.line, column);
}

void SdReport::appendRowEnd(std::string& line, long column) const {
    stepPicture.append(line, static_cast<float>(column - 1));
    appendFourDecimals(line, reliabilityPicture, tables_.systemReliability[column - 1]);
    costPicture.append(line, tables_.systemCost[column - 1]);
}

// One row buffer serves every row (a row of n = 1000 is 13 kB). A step changes one count and
// one gain, and the same bits give the same text: each row but the first and the last is made
// from the row before it by writing again the fields whose values changed.
void SdReport::writeTable(const std::function<void(std::string_view)>& writeLine) const {
    writeLine(border("╔"_cp, "╤"_cp, "╗"_cp));
    writeLine(heading());
    writeLine(border("╟"_cp, "╪"_cp, "╢"_cp));
    RowText row;
    const long lastColumn = tables_.lastColumn();
    for (long column = 1; column <= lastColumn; ++column) {
        if (column == 1 || column == lastColumn)
            appendRow(row, column, column == lastColumn);
        else
            rewriteRow(row, column);
        writeLine(row.line);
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
