#pragma once
// Helpers shared by the tests: a fresh working directory per test, file contents, failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/failure.h"

namespace korav::testing {

class WorkingDirectory {
public:
    WorkingDirectory() {
        previous_ = std::filesystem::current_path();
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        static int made = 0;
        std::string name = std::string(test->test_suite_name()) + "-" + test->name() + "-" + std::to_string(++made);
        for (char& c : name)
            if (c == '/') c = '_';
        path_ = std::filesystem::temp_directory_path() / ("korav-" + std::to_string(::getpid()) + "-" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
        std::filesystem::current_path(path_);
    }
    ~WorkingDirectory() {
        std::filesystem::current_path(previous_);
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path previous_, path_;
};

inline std::string fileContent(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void writeFile(const std::filesystem::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A file in a directory of its own, outside the working directory, and a link to it at a name:
// a program that writes the name must replace the link and leave this file as it was.
class LinkedOutsideFile {
public:
    // dangling: the link points at a file that is not there.
    explicit LinkedOutsideFile(const std::filesystem::path& name, bool dangling = false,
                               std::string content = "outside\r\n")
        : content_(std::move(content)) {
        std::string pattern = (std::filesystem::temp_directory_path() / "korav-outside-XXXXXX").string();
        directory_ = ::mkdtemp(pattern.data());
        target_ = directory_ / "target";
        if (!dangling) writeFile(target_, content_);
        std::filesystem::create_symlink(target_, name);
        name_ = name;
    }
    ~LinkedOutsideFile() {
        std::error_code error;
        std::filesystem::remove_all(directory_, error);
    }
    LinkedOutsideFile(const LinkedOutsideFile&) = delete;
    LinkedOutsideFile& operator=(const LinkedOutsideFile&) = delete;

    // The name is a regular file now and the file outside is unchanged (or still missing).
    void expectReplaced(bool dangling = false) const {
        EXPECT_FALSE(std::filesystem::is_symlink(name_)) << name_ << " is still a link";
        EXPECT_TRUE(std::filesystem::is_regular_file(name_)) << name_;
        if (dangling)
            EXPECT_FALSE(std::filesystem::exists(target_)) << "written through the link at " << name_;
        else
            EXPECT_EQ(fileContent(target_), content_) << "written through the link at " << name_;
    }

private:
    std::string content_;
    std::filesystem::path directory_, target_, name_;
};

// The names in the working directory, sorted.
inline std::vector<std::string> directoryNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The number of the failure the call raises, 0 when it raises none.
template <typename Call>
int failureOf(Call&& call) {
    try {
        call();
    } catch (const Failure& failure) {
        return failure.number();
    }
    return 0;
}

}  // namespace korav::testing
