#pragma once
// The files korav-check writes: pages, tables and worksheets. Each replaces only an earlier file
// of its own kind, and in one step, so a link at its place is replaced, never written through.
#include <string>
#include <string_view>
#include <vector>

namespace korav {

// How every page of korav-check begins.
inline constexpr std::string_view pageStart = "<!DOCTYPE html>";

struct OutputFile {
    std::string name;        // inside the directory
    std::string content;
    std::string_view start;  // how an earlier file of this kind begins
};

// Failure 75 when a file stands at the path that does not begin as start (or is a directory).
void requireReplaceable(const std::string& path, std::string_view start);

// Makes the directory when it is missing and writes the files into it; every file is checked
// with requireReplaceable before the first one is written.
void writeOutputFiles(const std::string& directory, const std::vector<OutputFile>& files);

}  // namespace korav
