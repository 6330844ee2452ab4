/*
 * Shows the finished calculation and delivers its report to a file and, on request, to the
 * printer. Both copies take their lines from dpReportLines and differ in the ReportCopy they ask
 * for. A Failure while either is made becomes false, so the program goes on and tells the user
 * instead of ending.
 */
#include "dpm/results.h"

#include <string>

#include "base/cp866.h"
#include "base/failure.h"
#include "base/number_format.h"
#include "console/keys.h"
#include "kit/screen_blocks.h"

namespace korav {

using namespace literals;

namespace {

constexpr int reportChannel = 3;

// The cursor stays behind the text, so a printText that follows continues the same line.
void printAt(Console& console, int row, int column, std::string_view text) {
    console.moveCursor(row, column);
    console.printText(text);
}

// Sends the printer copy of the report; false when the printer failed.
bool printReport(Console& console, const DpProblem& problem, const std::vector<float>& elementCounts,
                 const DpResult& result) {
    try {
        for (const std::string& line : dpReportLines(problem, elementCounts, result, ReportCopy::Printer))
            console.printItems(Console::Printer, line);
        // Inside the try, so a failure on ending the job also counts as not printed.
        console.endPrintJob();
    } catch (const Failure&) {
        return false;
    }
    return true;
}

}  // namespace

void showResults(Console& console, const DpProblem& problem, const std::vector<float>& elementCounts,
                 const DpResult& result) {
    const int count = problem.subsystemCount;
    console.setColors(0, 10);
    console.clearScreen();
    console.setColors(0, 7);
    for (int i = 0; i < 3; ++i) printAt(console, 2 + i, 25, result_texts::heading[i]);
    printAt(console, 5, 27, result_texts::shadow);
    for (int i = 0; i < 4; ++i) printAt(console, 7 + i, 25, result_texts::tableHead[i]);
    for (int k = 1; k <= count; ++k) printAt(console, 10 + k, 25, "│  Подсистема N   │             │██"_cp);
    printAt(console, 11 + count, 25, result_texts::tableFoot);
    printAt(console, 12 + count, 27, result_texts::shadow);
    for (int k = 1; k <= count; ++k) {
        // Column 40 lies right behind the N of the row drawn above, so the rows must be on the
        // screen before the numbers.
        console.moveCursor(10 + k, 40);
        console.printText(k);
        console.moveCursor(10 + k, 46);
        // Counts start at index 1, with index 0 unused; at() throws if the vector is shorter than
        // the subsystem count asks.
        console.printText(elementCounts.at(static_cast<std::size_t>(k)));
        console.printText("элем."_cp);
    }

    console.setColors(6, 2);
    printAt(console, 19, 3, result_texts::reliabilityLabel);
    console.printText(pictureNumber("#.#####", result.reliability));
    printAt(console, 20, 3, result_texts::costLabel);
    console.printText(result.cost);
    printAt(console, 21, 3, result_texts::weightLabel);
    console.printText(result.weight);

    console.setColors(0, 2);
    printOnStatusRow(console, 1,
                     "                             Для выхода нажмите ESC.                            "_cp);
}

bool writeReport(Console& console, const DpProblem& problem, const std::vector<float>& elementCounts,
                 const DpResult& result) {
    try {
        console.openFile(problem.dataFileName, reportChannel, FileMode::AtomicOutput);
        for (const std::string& line : dpReportLines(problem, elementCounts, result, ReportCopy::File))
            console.printItems(reportChannel, line);
        // Closing belongs to the try as well: a report that fails only here is still reported as
        // not written.
        console.closeFile(reportChannel);
    } catch (const Failure&) {
        return false;
    }
    return true;
}

// Row 23 is free between the weight on row 21 and the status row, so the results stay readable.
void showReportNotWritten(Console& console, const DpProblem& problem) {
    console.setColors(4, 2);
    printAt(console, 23, 3, "Файл отчета "_cp);
    console.printText(problem.dataFileName);
    console.printText(" записать не удалось."_cp);
}

// Other keys are taken and dropped.
void waitForEsc(Console& console) {
    while (keyCode(console.waitForKey()) != code::Esc) {
    }
}

void askPrint(Dialog& dialog, const DpProblem& problem, const std::vector<float>& elementCounts,
              const DpResult& result) {
    dialog.open({0, 2});
    dialog.drawYesNo();
    dialog.write(9, 16, {"Хотите ли Вы рaспечатать результаты на принтере?"_cp});
    // A no skips the printer altogether. After a failure the message goes into the box that is
    // still open, and the key wait keeps it there until the user has seen it.
    if (dialog.chooseYesNo() && !printReport(dialog.console(), problem, elementCounts, result)) {
        dialog.write(11, 21, {"Принтер не готов: отчет не напечатан."_cp});
        dialog.write(16, 29, {"Нажмите любую клавишу"_cp});
        dialog.console().waitForKey();
    }
    dialog.close();
}

}  // namespace korav
