#include "check/core/lab/file_check.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/cp866.h"
#include "base/failure.h"
#include "check/core/reading/dp_report_reader.h"
#include "check/core/shown/html_page.h"
#include "check/core/shown/sd_summary.h"
#include "check/core/shown/work_summary.h"
#include "dpm/core/work_file.h"
#include "translation/translated.h"

namespace korav {

using namespace literals;

namespace {

std::ifstream openedFile(const std::string& name) {
    std::error_code error;
    if (std::filesystem::is_directory(name, error))
        throw Failure(failure::PathFileAccessError, name + translated(": cannot be read (a directory)"));
    std::ifstream in(name, std::ios::binary);
    if (!in) throw Failure(failure::FileNotFound, name + translated(": cannot be read (") + std::strerror(errno) + ")");
    return in;
}


}  // namespace

std::string fileHead(const std::string& name) {
    std::ifstream in = openedFile(name);
    std::string head(std::size_t{64} << 10, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

std::string failureText(const Failure& failure) { return failure.detail().empty() ? failure.what() : failure.detail(); }

std::string fileText(const std::string& name) {
    std::ifstream in = openedFile(name);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

bool isSdReport(const std::string& text) { return text.find("Метод наискорейшего спуска"_cp) != std::string::npos; }

bool isWorkFile(const std::string& text) {
    const std::string marker = "\"" + std::string(stageRecordMarker) + "\"";
    auto start = text.find_first_not_of(" \t\r\n");
    return start != std::string::npos && text.compare(start, marker.size(), marker) == 0;
}

std::vector<AllocationTable> subsystemTablesOf(const WorkFile& file) {
    std::vector<AllocationTable> tables{file.stages.front().columns};
    for (const WorkStage& stage : file.stages) tables.push_back(stage.rows);
    return tables;
}

FileCheck checkFiles(const std::string& fileName, const std::optional<std::string>& secondFileName,
                     const GivenLimits& givenLimits, bool withPage) {
    FileCheck result;
    // A report is read from its file as it is checked; a work file and the report beside it are
    // read whole.
    std::string text = secondFileName ? fileText(fileName) : fileHead(fileName);
    std::string workName = fileName;
    bool textIsDpReport = isDpReport(text);
    std::optional<DpReportData> dpReport;
    if (secondFileName) {
        std::string second = fileText(*secondFileName);
        std::string reportName = *secondFileName;
        bool secondIsDpReport = isDpReport(second);
        if (textIsDpReport && !secondIsDpReport) {
            std::swap(text, second);
            std::swap(textIsDpReport, secondIsDpReport);
            std::swap(workName, reportName);
        }
        if (textIsDpReport || !secondIsDpReport || isSdReport(text))
            throw Failure(failure::IllegalFunctionCall,
                          fileName + ", " + *secondFileName +
                              translated(": two files are a work file and the dynamic-programming report of its run"));
        dpReport = readDpReport(second, reportName);
    }
    // The work file beside a report, or named by limits, is read as one even when it does not
    // begin like one, so that it is refused at its first wrong line.
    bool limitsGiven = givenLimits.cost || givenLimits.weight;
    if (dpReport || isWorkFile(text) || (limitsGiven && !isSdReport(text) && !textIsDpReport)) {
        if (!secondFileName) text = fileText(fileName);
        WorkFile file = readWorkFile(text, workName);
        GivenLimits limits = givenLimits;
        if (dpReport) {
            if (!limits.cost) limits.cost = dpReport->costLimit;
            if (!limits.weight) limits.weight = dpReport->weightLimit;
        }
        WorkCheck check = checkWorkFile(file, limits);
        result.summary = workCheckSummary(file, check, dpReport ? &*dpReport : nullptr);
        result.reportAgrees = !dpReport || dpReport->elementCounts == check.choice.elements;
        result.mistakes = check.mistakeCount() + (result.reportAgrees ? 0 : 1);
        if (check.optimum) result.gap = reliabilityGapText(*check.optimum, check.choice);
        result.subsystemTables = subsystemTablesOf(file);
        if (withPage) result.page = workCheckPage(file, check, result.summary);
        return result;
    }
    if (textIsDpReport)
        throw Failure(failure::DeviceIoError,
                      fileName + translated(": a dynamic-programming report; check the work file korav.dat instead"));
    if (limitsGiven)
        throw Failure(failure::IllegalFunctionCall,
                      fileName + translated(": a steepest-descent report; --cost-limit and --weight-limit belong to a work file"));
    std::ifstream in = openedFile(fileName);
    SdReportData report = readSdReport(in, fileName);
    SdCheck check = checkSdReport(report, in, withPage ? pageStepTableLines : 0);
    result.dynamicProgramming = false;
    result.summary = sdCheckSummary(report, check);
    result.mistakes = check.tableMatches ? 0 : 1;
    result.gap = sdGapText(report.task, check.answer);
    result.task = report.task;
    if (withPage) result.page = sdCheckPage(report, check, result.summary);
    return result;
}

}  // namespace korav
