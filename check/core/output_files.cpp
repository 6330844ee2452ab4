#include "check/core/output_files.h"

#include <filesystem>
#include <limits>

#include "base/replacement_file.h"
#include "base/failure.h"
#include "check/core/input_file.h"

namespace korav {

void requireReplaceable(const std::string& path, std::string_view start) {
    std::error_code error;
    // A link that leads nowhere holds nothing to keep: it is replaced.
    if (!std::filesystem::exists(path, error)) return;
    // Looked at without waiting: a FIFO or a device at the place is no earlier file.
    std::string begins;
    try {
        begins = InputFile(path, {"file", std::numeric_limits<long long>::max()}).head(start.size());
    } catch (const Failure&) {
    }
    if (std::filesystem::is_directory(path, error) || begins != start)
        throw Failure(failure::PathFileAccessError,
                      path + ": exists and is no file of korav-check; it is not written over");
}

void writeOutputFiles(const std::string& directory, const std::vector<OutputFile>& files) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (!std::filesystem::is_directory(directory, error))
        throw Failure(failure::PathFileAccessError, directory + ": no directory can be made there");
    for (const OutputFile& file : files) requireReplaceable((std::filesystem::path(directory) / file.name).string(), file.start);
    for (const OutputFile& file : files) replaceFile((std::filesystem::path(directory) / file.name).string(), file.content);
}

}  // namespace korav
