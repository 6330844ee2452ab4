#pragma once
// Files that must be refused with a numbered failure whose detail names the file and the line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.h"

namespace korav::testing {

struct LineFaultCase {
    const char* what;
    std::string text;
    int failure;
    int line;
};

template <typename Read>
void expectLineFaults(const std::vector<LineFaultCase>& cases, const std::string& fileName, Read read) {
    for (const LineFaultCase& c : cases) {
        try {
            read(c.text);
            ADD_FAILURE() << c.what << ": read";
        } catch (const Failure& f) {
            EXPECT_EQ(f.number(), c.failure) << c.what << ": " << f.detail();
            EXPECT_EQ(f.detail().rfind(fileName + ", line " + std::to_string(c.line) + ": ", 0), 0u)
                << c.what << ": " << f.detail();
        }
    }
}

}  // namespace korav::testing
