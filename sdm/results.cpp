#include "base/cp866.h"
#include "sdm/core/sd_report.h"
#include "sdm/sd_program.h"

namespace korav {

using namespace literals;

namespace {

constexpr int reportChannel = 2;

}  // namespace

// The report file is complete and closed before the viewer starts; the viewer's own outcome,
// a missing viewer included, does not stop the program.
void SdProgram::showReport() {
    writeReportFile();
    // The name is one argument however it was typed: it cannot hold a double quote.
    console_.runCommand("read.exe \"" + dataFileName_ + "\"");
    showStartUp();
    if (askYesNo(9, 16, "Хотите ли Вы Распечатать результаты на принтере?"_cp)) printReport();
    showFinalBox();
}

// A failure while writing leaves the file with the lines written before it.
void SdProgram::writeReportFile() {
    console_.openFile(dataFileName_, reportChannel, FileMode::Output);
    try {
        SdReport(problem_, tables_).writeLines(ReportCopy::File, [this](std::string_view line) {
            console_.printItems(reportChannel, line);
        });
        console_.closeFile(reportChannel);
    } catch (const Failure&) {
        try {
            console_.closeFile(reportChannel);
        } catch (const Failure&) {
            // The first failure is the one reported; the channel is closed either way.
        }
        throw;
    }
}

void SdProgram::printReport() {
    SdReport(problem_, tables_).writeLines(ReportCopy::Printer, [this](std::string_view line) {
        console_.printItems(Console::Printer, line);
    });
    console_.endPrintJob();
}

void SdProgram::showFinalBox() {
    dialog().open({0, 2});
    dialog().write(10, 17, {"Результаты Ваших вычислений сохранены в файле"_cp});
    dialog().write(13, 35, {std::string_view(dataFileName_)});
    screens_->repeatUntilEsc(&LineMessages::showEscapeMessage);
}

}  // namespace korav
