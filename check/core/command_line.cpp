/*
 * Turns the arguments of korav-check into a CheckCommand and carries that command out.
 * parseCheckCommand gathers options and operands in one pass and only then judges which of them go
 * together, so the options may come in any order. runCheckCommand tells the kind of the files by
 * their content, hands them to the readers and checks, and appends the result to out. Trouble is
 * thrown as a Failure: runCheckCommand turns its own into a line in errors and status 2, while
 * those of parseCheckCommand reach its caller.
 */
#include "check/core/command_line.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/cp866.h"
#include "base/failure.h"
#include "base/number_format.h"
#include "check/core/dp_report_reader.h"
#include "check/core/html_page.h"
#include "check/core/sd_summary.h"
#include "check/core/value_rules.h"
#include "check/core/work_summary.h"
#include "dpm/core/work_file.h"

namespace korav {

using namespace literals;

const char* const checkUsage =
    "usage: korav-check [--html FILE] [--cost-limit C] [--weight-limit W] korav.dat [NAME.sav]\n"
    "       korav-check [--html FILE] NAME.sav\n"
    "       korav-check --solve [--required P | --cost-limit C] [--weight-limit W] p:c[:w] ...\n";

namespace {

[[noreturn]] void refuse(const std::string& why) { throw Failure(failure::IllegalFunctionCall, why); }

// A number of the command line that the programs would take, by the rule of its quantity.
float ruledNumber(const std::string& text, const std::string& what, std::optional<std::string> (*refusal)(float)) {
    // The parse comes first, as refusal takes a float: "abc" stops at the status test, and a
    // number that breaks its rule gets the reason that refusal returns. An empty optional from
    // refusal means the value is accepted.
    ParsedSingle parsed = parseSingle(text);
    if (parsed.status != ParseStatus::Ok) refuse(what + " must be a number: \"" + text + "\"");
    if (auto why = refusal(parsed.value)) refuse(what + " \"" + text + "\" is refused: " + *why);
    return parsed.value;
}

VariantElement elementOf(const std::string& text) {
    std::vector<std::string> parts;
    // "0.9:5:2" splits into "0.9", "5" and "2". std::getline gives no piece after a final colon,
    // so "0.9:5:" yields two pieces, and only the test of the last character refuses it. An empty
    // text is refused by the count before text.back() is reached.
    std::stringstream pieces(text);
    for (std::string part; std::getline(pieces, part, ':');) parts.push_back(part);
    if (parts.size() < 2 || parts.size() > 3 || text.back() == ':') refuse("an element is p:c or p:c:w: \"" + text + "\"");
    VariantElement e;
    e.probabilityText = parts[0];
    e.probability = ruledNumber(parts[0], "the reliability of " + text, reliabilityRefusal);
    e.cost = ruledNumber(parts[1], "the cost of " + text, positiveRefusal);
    if (parts.size() == 3) e.weight = ruledNumber(parts[2], "the weight of " + text, positiveRefusal);
    return e;
}

std::ifstream openedFile(const std::string& name) {
    std::error_code error;
    // Opening a directory as a stream can succeed on Linux and fail only at the first read, so it
    // is ruled out before the open. With the error code a missing name gives false instead of an
    // exception, and the open below reports it.
    if (std::filesystem::is_directory(name, error))
        throw Failure(failure::PathFileAccessError, name + ": cannot be read (a directory)");
    std::ifstream in(name, std::ios::binary);
    if (!in) throw Failure(failure::FileNotFound, name + ": cannot be read (" + std::strerror(errno) + ")");
    return in;
}

std::string fileText(const std::string& name) {
    std::ifstream in = openedFile(name);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// The beginning of a file, enough to tell its kind by the lines that head it.
std::string fileHead(const std::string& name) {
    std::ifstream in = openedFile(name);
    // At most 65536 bytes are read. A shorter file ends the read early and gcount gives the true
    // length: a file of 100 bytes leaves a string of 100, without the zero padding.
    std::string head(std::size_t{64} << 10, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return head;
}

// The page replaces only an earlier page: never a file being checked, nor any other file (a
// student's work file or report named by mistake after --html). Asked before anything is read.
void requirePageTarget(const std::string& name, const CheckCommand& command) {
    // equivalent compares the files themselves, not the spelling, so "./korav.dat" is recognised
    // as korav.dat. A page that does not exist yet gives false through the error code and goes on.
    std::error_code error;
    for (const std::optional<std::string>& input : {std::optional(command.fileName), command.secondFileName})
        if (input && std::filesystem::equivalent(name, *input, error))
            throw Failure(failure::PathFileAccessError, name + ": the page would replace a file being checked");
    if (std::filesystem::exists(name, error)) {
        std::ifstream existing(name, std::ios::binary);
        // 15 is the length of "<!DOCTYPE html>". A file with fewer bytes, even an empty one, keeps
        // some of the zero padding, so it does not match and is not replaced.
        std::string start(15, '\0');
        existing.read(start.data(), static_cast<std::streamsize>(start.size()));
        if (std::filesystem::is_directory(name, error) || start != "<!DOCTYPE html>")
            throw Failure(failure::PathFileAccessError,
                          name + ": exists and is no page of korav-check; the page is not written over it");
    }
}

void writePage(const std::string& name, const std::string& page) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out << page;
    // The stream is closed before it is tested, because buffered bytes may fail to be written only
    // at the close.
    out.close();
    if (!out) throw Failure(failure::PathFileAccessError, name + ": the page cannot be written");
}

bool isSdReport(const std::string& text) { return text.find("Метод наискорейшего спуска"_cp) != std::string::npos; }

// A work file begins with the quoted marker of its first stage record.
bool isWorkFile(const std::string& text) {
    const std::string marker = "\"" + std::string(stageRecordMarker) + "\"";
    auto start = text.find_first_not_of(" \t\r\n");
    return start != std::string::npos && text.compare(start, marker.size(), marker) == 0;
}

}  // namespace

CheckCommand parseCheckCommand(const std::vector<std::string>& arguments) {
    CheckCommand command;
    std::vector<std::string> operands;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // Moves i past the value, so that the loop does not meet it again as an option or operand.
        // The argument after the option is taken whatever it begins with.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= arguments.size()) refuse(a + " needs a value");
            return arguments[++i];
        };
        if (a == "--help" || a == "-h") {
            command.action = CheckCommand::Action::Help;
        } else if (a == "--solve") {
            command.action = CheckCommand::Action::Solve;
        } else if (a == "--html") {
            command.htmlFile = value();
        } else if (a == "--required") {
            command.variant.requiredReliability = ruledNumber(value(), "--required", requiredReliabilityRefusal);
        } else if (a == "--cost-limit") {
            // Both places are filled because --solve may still follow: the check of a work file
            // reads limits, the solver reads variant.
            command.limits.cost = command.variant.costLimit = ruledNumber(value(), "--cost-limit", positiveRefusal);
        } else if (a == "--weight-limit") {
            command.limits.weight = command.variant.weightLimit = ruledNumber(value(), "--weight-limit", positiveRefusal);
        } else if (a.size() > 1 && a[0] == '-' && !(a[1] >= '0' && a[1] <= '9') && a[1] != '.') {
            // A dash before a digit or a point does not make an option: "-1:5" becomes an operand,
            // so under --solve its number is judged by elementOf. A lone "-" is an operand too.
            refuse("unknown option " + a);
        } else {
            operands.push_back(a);
        }
    }
    if (command.action == CheckCommand::Action::Help) return command;
    if (command.action == CheckCommand::Action::Solve) {
        if (command.variant.requiredReliability && command.variant.costLimit)
            refuse("--required and --cost-limit are two different tasks; give one");
        if (!command.variant.requiredReliability && !command.variant.costLimit && !command.variant.weightLimit)
            refuse("--solve needs --required, --cost-limit or --weight-limit");
        if (operands.empty()) refuse("--solve needs the elements, p:c or p:c:w for each subsystem");
        if (operands.size() > static_cast<std::size_t>(maxSdElements))
            refuse("--solve takes at most " + std::to_string(maxSdElements) + " elements, as the programs count them");
        if (command.htmlFile) refuse("--html belongs to the check of a student's files, not to --solve");
        for (const std::string& o : operands) command.variant.elements.push_back(elementOf(o));
        // This can be asked only once the elements are read: "0.9:5" is accepted without a weight
        // limit and refused with one.
        if (command.variant.weightLimit)
            for (const VariantElement& e : command.variant.elements)
                if (!e.weight) refuse("with --weight-limit every element needs its weight (p:c:w)");
        return command;
    }
    if (command.variant.requiredReliability) refuse("--required belongs to --solve");
    if (operands.empty() || operands.size() > 2)
        refuse("give one file to check (a work file may come with the report of its run)");
    command.fileName = operands.front();
    if (operands.size() == 2) command.secondFileName = operands.back();
    return command;
}

int runCheckCommand(const CheckCommand& command, std::string& out, std::string& errors) {
    try {
        if (command.action == CheckCommand::Action::Help) {
            out += checkUsage;
            return 0;
        }
        if (command.action == CheckCommand::Action::Solve) {
            AnswerKey key = solveVariant(command.variant);
            out += answerKeyText(command.variant, key);
            return key.optimum ? 0 : 1;
        }
        if (command.htmlFile) requirePageTarget(*command.htmlFile, command);
        // A report is read from its file as it is checked; a work file and the report beside
        // it are read whole.
        std::string text = command.secondFileName ? fileText(command.fileName) : fileHead(command.fileName);
        std::string workName = command.fileName;
        bool textIsDpReport = isDpReport(text);
        std::optional<DpReportData> dpReport;
        if (command.secondFileName) {
            std::string second = fileText(*command.secondFileName);
            std::string reportName = *command.secondFileName;
            bool secondIsDpReport = isDpReport(second);
            // The two files may come in either order: for "NAME.sav korav.dat" text holds the
            // report at first, and the exchange puts the work file there. Two reports are not
            // exchanged, so textIsDpReport stays true and the next test refuses them; two work
            // files fail there for want of a report.
            if (textIsDpReport && !secondIsDpReport) {
                std::swap(text, second);
                std::swap(textIsDpReport, secondIsDpReport);
                std::swap(workName, reportName);
            }
            if (textIsDpReport || !secondIsDpReport || isSdReport(text))
                throw Failure(failure::IllegalFunctionCall,
                              command.fileName + ", " + *command.secondFileName +
                                  ": two files are a work file and the dynamic-programming report of its run");
            dpReport = readDpReport(second, reportName);
        }
        // The work file beside a report, or named by limits, is read as one even when it does not
        // begin like one, so that it is refused at its first wrong line.
        bool limitsGiven = command.limits.cost || command.limits.weight;
        if (dpReport || isWorkFile(text) || (limitsGiven && !isSdReport(text) && !textIsDpReport)) {
            // A file given alone has been read only up to its head, so it is read whole before
            // readWorkFile.
            if (!command.secondFileName) text = fileText(command.fileName);
            WorkFile file = readWorkFile(text, workName);
            GivenLimits limits = command.limits;
            if (dpReport) {
                // The command line goes before the report: with --cost-limit 20 and a report
                // limited to 30, the check uses 20.
                if (!limits.cost) limits.cost = dpReport->costLimit;
                if (!limits.weight) limits.weight = dpReport->weightLimit;
            }
            WorkCheck check = checkWorkFile(file, limits);
            std::string summary = workCheckSummary(file, check, dpReport ? &*dpReport : nullptr);
            // The report's counts are compared with the choice of the check, so a work file
            // without mistakes still gives status 1 beside a report of another choice.
            bool reportAgrees = !dpReport || dpReport->elementCounts == check.choice.elements;
            out += summary;
            if (command.htmlFile) writePage(*command.htmlFile, workCheckPage(file, check, summary));
            return check.mistakeCount() == 0 && reportAgrees ? 0 : 1;
        }
        if (textIsDpReport)
            throw Failure(failure::DeviceIoError, command.fileName +
                                                      ": a dynamic-programming report; check the work file korav.dat instead");
        // With limits given, only a steepest-descent report gets this far: other texts went to the
        // work file branch or were refused just above.
        if (limitsGiven)
            throw Failure(failure::IllegalFunctionCall,
                          command.fileName + ": a steepest-descent report; --cost-limit and --weight-limit belong to a work file");
        // The file is opened anew, from its beginning, since text holds only the head.
        // readSdReport and checkSdReport share this one stream, in that order.
        std::ifstream in = openedFile(command.fileName);
        SdReportData report = readSdReport(in, command.fileName);
        SdCheck check = checkSdReport(report, in, command.htmlFile ? pageStepTableLines : 0);
        std::string summary = sdCheckSummary(report, check);
        out += summary;
        // The summary is already in out when the page is written, so a failed write leaves it
        // there with status 2.
        if (command.htmlFile) writePage(*command.htmlFile, sdCheckPage(report, check, summary));
        return check.tableMatches ? 0 : 1;
    } catch (const Failure& failure) {
        errors += "korav-check: " + (failure.detail().empty() ? std::string(failure.what()) : failure.detail()) + "\n";
        return 2;
    }
}

}  // namespace korav
