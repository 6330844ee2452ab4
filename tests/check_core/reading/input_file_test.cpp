// Files handed in are opened as regular files only, read no further than their size at opening,
// and refused when larger than their kind; names are shown as ls -b shows them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "base/failure.h"
#include "check/core/reading/input_file.h"
#include "test_support.h"

namespace korav {
namespace {

TEST(InputFile, NamesAreShownAsLsDashBShowsThem) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ivanov", "ivanov"},
        {"иванов 2", "иванов 2"},
        {"right\x1b[8m", "right\\033[8m"},
        {"a\nb\rc\td", "a\\nb\\rc\\td"},
        {"back\\slash", "back\\\\slash"},
        {"del\x7f", "del\\177"},
        {"bad \xff\xfe", "bad \\377\\376"},
        {"cut \xd0", "cut \\320"},
        {"csi \xc2\x9b" "2J", "csi \\302\\2332J"},  // U+009B, the C1 control sequence introducer
        {"long \xc0\xaf", "long \\300\\257"},       // an overlong "/"
    };
    for (const auto& [name, shown] : cases) EXPECT_EQ(shownName(name), shown) << shown;
}

TEST(InputFile, OnlyRegularFilesWithinTheirKindAreRead) {
    testing::WorkingDirectory directory;
    testing::writeFile("small.dat", "line 1\nline 2\n");
    InputFile small("small.dat", {"work file the programs write", 14});
    EXPECT_EQ(small.text(), "line 1\nline 2\n");
    auto refusal = [](const std::string& name, long long largest) {
        try {
            InputFile file(name, {"work file the programs write", largest});
        } catch (const Failure& failure) {
            return std::to_string(failure.number()) + " " + failure.detail();
        }
        return std::string("read");
    };
    EXPECT_EQ(refusal("small.dat", 13),
              "57 small.dat: 14 bytes, larger than any work file the programs write (at most 1 MiB)");
    ASSERT_EQ(::mkfifo("fifo\x1b", 0600), 0);
    EXPECT_EQ(refusal("fifo\x1b", 1 << 20), "75 fifo\\033: cannot be read (a FIFO, not a file)");
    EXPECT_EQ(refusal("/dev/null", 1 << 20), "75 /dev/null: cannot be read (a character device, not a file)");
    EXPECT_EQ(refusal(".", 1 << 20), "75 .: cannot be read (a directory)");
    EXPECT_EQ(refusal("missing", 1 << 20).rfind("53 missing: cannot be read (", 0), 0u);
}

}  // namespace
}  // namespace korav
