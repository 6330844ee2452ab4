#include "check/core/shown/output_files.h"

#include <filesystem>
#include <fstream>

#include "base/replacement_file.h"
#include "base/failure.h"

namespace korav {

void requireReplaceable(const std::string& path, std::string_view start) {
    std::error_code error;
    // A link that leads nowhere holds nothing to keep: it is replaced.
    if (!std::filesystem::exists(path, error)) return;
    std::ifstream existing(path, std::ios::binary);
    std::string begins(start.size(), '\0');
    existing.read(begins.data(), static_cast<std::streamsize>(begins.size()));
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
