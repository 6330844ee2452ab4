#include "check/core/lab/class_check.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <span>

#include "base/failure.h"
#include "check/core/reading/dp_report_reader.h"
#include "check/core/lab/file_check.h"
#include "check/core/shown/html_page.h"
#include "check/core/shown/output_files.h"
#include "check/core/reading/work_file_reader.h"
#include "translation/translated.h"

namespace korav {

namespace fs = std::filesystem;

bool StudentOutcome::right() const {
    return noWork.empty() && std::all_of(works.begin(), works.end(), [](const WorkOutcome& w) { return w.readable && w.mistakes == 0; });
}

bool StudentOutcome::unreadable() const {
    return !noWork.empty() || std::any_of(works.begin(), works.end(), [](const WorkOutcome& w) { return !w.readable; });
}

namespace {

const char* const classCsvHeader = "student,method,variant,result,mistakes,gap,page,reason";

bool isReportName(const std::string& name) {
    if (name.size() < 5) return false;
    std::string end = name.substr(name.size() - 4);
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".sav";
}

std::optional<int> dpVariantOf(const std::vector<AllocationTable>& tables, const std::vector<LabVariant>& variants) {
    for (const LabVariant& v : variants)
        if (v.method == LabMethod::DynamicProgramming && v.subsystemTables == tables) return v.number;
    return std::nullopt;
}

std::optional<int> sdVariantOf(const SdTask& task, const std::vector<LabVariant>& variants) {
    for (const LabVariant& v : variants) {
        if (v.method != LabMethod::SteepestDescent || v.data.elements.size() != task.probability.size()) continue;
        bool minCost = v.data.requiredReliability.has_value();
        if (minCost != (task.kind == TaskKind::MinCost)) continue;
        if ((minCost ? *v.data.requiredReliability : v.data.costLimit.value_or(0)) != task.requirement) continue;
        bool same = true;
        for (std::size_t i = 0; i < task.probability.size(); ++i)
            same = same && v.data.elements[i].probability == task.probability[i] && v.data.elements[i].cost == task.cost[i];
        if (same) return v.number;
    }
    return std::nullopt;
}

// The name a student's directory goes by: its last component, also when given as "ivanov/" or ".".
std::string studentName(const std::string& directory) {
    std::error_code error;
    fs::path path = fs::absolute(directory, error).lexically_normal();
    if (path.filename().empty()) path = path.parent_path();
    return path.filename().string();
}

void takeCheck(WorkOutcome& work, const FileCheck& check, const std::vector<LabVariant>* variants) {
    work.method = check.dynamicProgramming ? "dpm" : "sdm";
    work.mistakes = check.mistakes;
    work.gap = check.gap;
    work.pageText = check.page;
    if (!variants) return;
    work.variant = check.dynamicProgramming ? dpVariantOf(check.subsystemTables, *variants)
                                            : sdVariantOf(*check.task, *variants);
    if (!work.variant) {
        ++work.mistakes;
        work.why = translated("the data are of no variant");
    } else if (!work.pageText.empty()) {
        work.pageText = pageNamingVariant(work.pageText, *work.variant);
    }
}

WorkOutcome unreadableWork(const std::string& file, const std::string& method, const std::string& why) {
    WorkOutcome work;
    work.file = file;
    work.method = method;
    work.readable = false;
    work.why = why;
    return work;
}

// The work file checked with the report of its run among the dynamic-programming reports (the
// one whose counts its choice traces back to), or with the limits given or of its variant.
WorkOutcome checkWorkFileOf(const fs::path& directory, const std::vector<std::string>& dpReports,
                            const std::vector<LabVariant>* variants, const GivenLimits& given) {
    std::string workName = (directory / "korav.dat").string();
    WorkOutcome work;
    work.file = "korav.dat";
    std::optional<FileCheck> chosen;
    try {
        GivenLimits limits = given;
        if (dpReports.empty() && variants) {
            // Without a report the variant the tables belong to gives the limits.
            std::optional<int> number = dpVariantOf(subsystemTablesOf(readWorkFile(fileText(workName), workName)), *variants);
            for (const LabVariant& v : *variants)
                if (number && v.number == *number && v.method == LabMethod::DynamicProgramming) {
                    if (!limits.cost) limits.cost = v.data.costLimit;
                    if (!limits.weight) limits.weight = v.data.weightLimit;
                }
        }
        if (dpReports.empty()) chosen = checkFiles(workName, std::nullopt, limits, true);
        std::optional<Failure> firstFailure;
        for (const std::string& report : dpReports) {
            try {
                FileCheck check = checkFiles(workName, (directory / report).string(), limits, true);
                if (!chosen || (!chosen->reportAgrees && check.reportAgrees)) chosen = std::move(check);
                if (chosen->reportAgrees) break;
            } catch (const Failure& failure) {
                if (!firstFailure) firstFailure = failure;
            }
        }
        if (!chosen) throw *firstFailure;
    } catch (const Failure& failure) {
        return unreadableWork(work.file, "dpm", failureText(failure));
    }
    takeCheck(work, *chosen, variants);
    return work;
}

}  // namespace

void makePageNamesUnique(std::vector<StudentOutcome>& students) {
    constexpr std::string_view pageEnd = ".check.html";
    std::set<std::string> natural, given;
    for (const StudentOutcome& student : students)
        for (const WorkOutcome& work : student.works)
            if (!work.page.empty()) natural.insert(work.page);
    for (StudentOutcome& student : students)
        for (WorkOutcome& work : student.works) {
            if (work.page.empty() || given.insert(work.page).second) continue;
            const std::string stem = work.page.substr(0, work.page.size() - pageEnd.size());
            for (int suffix = 2;; ++suffix) {
                std::string name = stem + "-" + std::to_string(suffix) + std::string(pageEnd);
                if (!natural.count(name) && given.insert(name).second) {
                    work.page = std::move(name);
                    break;
                }
            }
        }
}

StudentOutcome checkStudent(const std::string& directory, const std::vector<LabVariant>* variants,
                            const GivenLimits& limits) {
    StudentOutcome student;
    student.name = studentName(directory);
    std::error_code error;
    if (!fs::is_directory(directory, error)) {
        student.noWork = directory + translated(": no directory");
        return student;
    }
    std::vector<std::string> names;
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        if (it->is_regular_file(error)) names.push_back(it->path().filename().string());
    if (error) {
        student.noWork = directory + translated(": cannot be read (") + error.message() + ")";
        return student;
    }
    std::sort(names.begin(), names.end());
    bool workFile = std::find(names.begin(), names.end(), "korav.dat") != names.end();
    std::vector<std::string> dpReports;
    for (const std::string& name : names) {
        if (!isReportName(name)) continue;
        std::string path = (fs::path(directory) / name).string();
        try {
            if (isDpReport(fileHead(path))) {
                dpReports.push_back(name);
                continue;
            }
            WorkOutcome work;
            work.file = name;
            takeCheck(work, checkFiles(path, std::nullopt, GivenLimits{}, true), variants);
            student.works.push_back(std::move(work));
        } catch (const Failure& failure) {
            student.works.push_back(unreadableWork(name, "sdm", failureText(failure)));
        }
    }
    if (workFile) {
        student.works.insert(student.works.begin(), checkWorkFileOf(directory, dpReports, variants, limits));
    } else if (!dpReports.empty()) {
        student.works.insert(student.works.begin(),
                             unreadableWork(dpReports.front(), "dpm",
                                            dpReports.front() + translated(": a dynamic-programming report without its work file korav.dat")));
    }
    if (student.works.empty()) student.noWork = translated("no work: neither korav.dat nor a report");
    for (WorkOutcome& work : student.works)
        if (!work.pageText.empty()) work.page = student.name + (student.works.size() == 1 ? "" : "-" + work.file) + ".check.html";
    return student;
}

namespace {

std::string resultText(const WorkOutcome& work) {
    if (!work.readable) return translated("unreadable: ") + work.why;
    std::string text = work.mistakes == 0 ? translated("right")
                       : filled(translatedCount("{1} mistake", "{1} mistakes", work.mistakes), {std::to_string(work.mistakes)});
    return work.why.empty() ? text : text + " (" + work.why + ")";
}

std::string variantText(const WorkOutcome& work) { return work.variant ? std::to_string(*work.variant) : "-"; }

// The columns of a student: the works' values joined.
std::vector<std::string> studentColumns(const StudentOutcome& student) {
    if (!student.noWork.empty()) return {student.name, "-", "-", "-", student.noWork};
    std::vector<std::string> columns{student.name, "", "", "", ""};
    for (const WorkOutcome& work : student.works) {
        bool first = &work == &student.works.front();
        columns[1] += (first ? "" : ", ") + work.method;
        columns[2] += (first ? "" : ", ") + variantText(work);
        columns[3] += (first ? "" : "; ") + (work.gap.empty() ? std::string("-") : work.gap);
        columns[4] += (first ? "" : "; ") + (student.works.size() == 1 ? "" : work.file + ": ") + resultText(work);
    }
    return columns;
}

// Characters, not bytes, so that Cyrillic names keep the columns straight.
std::size_t shownWidth(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string percentEncoded(const std::string& name) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_' || c == '~') out += static_cast<char>(c);
        else out += std::string("%") + digits[c >> 4] + digits[c & 15];
    }
    return out;
}

}  // namespace

std::string studentLines(const std::vector<StudentOutcome>& students) {
    std::vector<std::vector<std::string>> rows{
        {translated("student"), translated("method"), translated("variant"), translated("gap to the optimum"), translated("result")}};
    for (const StudentOutcome& student : students) rows.push_back(studentColumns(student));
    std::vector<std::size_t> widths(4, 0);
    for (const auto& row : rows)
        for (std::size_t c = 0; c < 4; ++c) widths[c] = std::max(widths[c], shownWidth(row[c]));
    std::string out;
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < 4; ++c) out += row[c] + std::string(widths[c] - shownWidth(row[c]) + 2, ' ');
        out += row[4] + "\n";
    }
    return out;
}

std::string classCsv(const std::vector<StudentOutcome>& students) {
    std::string out = std::string(classCsvHeader) + "\n";
    auto line = [&](const std::vector<std::string>& fields) {
        for (std::size_t i = 0; i < fields.size(); ++i) out += (i ? "," : "") + csvField(fields[i]);
        out += "\n";
    };
    for (const StudentOutcome& student : students) {
        if (!student.noWork.empty()) line({student.name, "", "", "no work", "", "", "", student.noWork});
        for (const WorkOutcome& work : student.works)
            line({student.name, work.method, work.variant ? std::to_string(*work.variant) : "",
                  !work.readable ? "unreadable" : work.mistakes == 0 ? "right" : "mistakes",
                  work.readable ? std::to_string(work.mistakes) : "", work.gap, work.page, work.why});
    }
    return out;
}

std::string classPage(const std::vector<StudentOutcome>& students) {
    std::string body = "<table class=\"matrix class\">\n<tr><th>" + translated("student") + "</th><th>" + translated("work") +
                       "</th><th>" + translated("method") + "</th><th>" + translated("variant") + "</th><th>" +
                       translated("gap to the optimum") + "</th><th>" + translated("result") + "</th></tr>\n";
    for (const StudentOutcome& student : students) {
        std::string name = escapedHtml(student.name);
        if (!student.noWork.empty()) {
            body += "<tr class=\"no-work\"><td>" + name + "</td><td></td><td></td><td></td><td></td><td>" +
                    escapedHtml(student.noWork) + "</td></tr>\n";
            continue;
        }
        for (const WorkOutcome& work : student.works) {
            auto linked = [&](const std::string& text) {
                return work.page.empty() ? escapedHtml(text)
                                         : "<a href=\"" + percentEncoded(work.page) + "\">" + escapedHtml(text) + "</a>";
            };
            std::string cls = !work.readable ? "unreadable" : work.mistakes == 0 ? "right" : "mistakes";
            body += "<tr class=\"" + cls + "\"><td>" + linked(student.name) + "</td><td>" + linked(work.file) + "</td><td>" +
                    work.method + "</td><td>" + variantText(work) + "</td><td>" + escapedHtml(work.gap) + "</td><td>" +
                    escapedHtml(resultText(work)) + "</td></tr>\n";
        }
    }
    body += "</table>\n";
    return htmlDocument(translated("Check of the group"), body, pageLanguage(),
                        "table.class td, table.class th { text-align: left; }\n tr.right td { background: #dff0d8; }\n"
                        "tr.mistakes td { background: #fcf8e3; }\n tr.unreadable td, tr.no-work td { background: #f2dede; }\n");
}

int runClassCheck(const ClassRequest& request, std::string& out, std::string& errors) {
    try {
        std::optional<std::vector<LabVariant>> variants;
        if (request.variantsFile) variants = readVariantsCsv(fileText(*request.variantsFile), *request.variantsFile);
        std::set<std::string> names;
        for (const std::string& directory : request.studentDirectories)
            if (!names.insert(studentName(directory)).second)
                throw Failure(failure::IllegalFunctionCall,
                              filled(translated("{1}: a second student directory named {2}; their pages would be one"),
                                     {directory, studentName(directory)}));
        std::vector<StudentOutcome> students;
        for (const std::string& directory : request.studentDirectories)
            students.push_back(checkStudent(directory, variants ? &*variants : nullptr, request.limits));
        makePageNamesUnique(students);
        // The students' pages first, one by one, and the table that links them last, so that a
        // run cut short by a signal or a full disk leaves no table linking pages that are not there.
        std::vector<OutputFile> files;
        for (StudentOutcome& student : students)
            for (WorkOutcome& work : student.works)
                if (!work.page.empty()) files.push_back({work.page, std::move(work.pageText), pageStart});
        const std::size_t pageCount = files.size();
        files.push_back({"class.html", classPage(students), pageStart});
        files.push_back({"class.csv", classCsv(students), classCsvHeader});
        prepareOutputDirectory(request.outDirectory, files);
        std::span<const OutputFile> all(files);
        for (std::size_t page = 0; page < pageCount; ++page) writeFileSet(request.outDirectory, all.subspan(page, 1));
        writeFileSet(request.outDirectory, all.subspan(pageCount));
        out += studentLines(students);
        int right = 0, unreadable = 0;
        for (const StudentOutcome& student : students) {
            right += student.right();
            unreadable += student.unreadable();
        }
        int mistaken = static_cast<int>(students.size()) - right - unreadable;
        out += "\n" + filled(translatedCount("{1} student: {2} right, {3} with mistakes, {4} unreadable or without work; the table is {5}\n",
                                             "{1} students: {2} right, {3} with mistakes, {4} unreadable or without work; the table is {5}\n",
                                             students.size()),
                             {std::to_string(students.size()), std::to_string(right), std::to_string(mistaken),
                              std::to_string(unreadable), (fs::path(request.outDirectory) / "class.html").string()});
        return unreadable > 0 ? 2 : mistaken > 0 ? 1 : 0;
    } catch (const Failure& failure) {
        errors += "korav-check: " + failureText(failure) + "\n";
        return 2;
    }
}

}  // namespace korav
