#include "console/viewer_copy.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "base/cp866.h"
#include "test_support.h"

using namespace korav;

namespace {

// The copy as it was first made: the whole report converted a character at a time, then every
// CR that stands before an LF dropped.
std::string copyOfTheWholeReport(const std::string& report) {
    std::string text;
    for (char ch : report) {
        const auto code = static_cast<unsigned char>(ch);
        if (code == '\r' || code == '\n' || code == '\t' || code == '\f')
            text += ch;
        else
            appendUtf8(text, cp866Glyph(code));
    }
    std::string plain;
    for (std::size_t k = 0; k < text.size(); ++k)
        if (!(text[k] == '\r' && k + 1 < text.size() && text[k + 1] == '\n')) plain += text[k];
    return plain;
}

std::string pieceByPieceCopy(const std::string& report) {
    std::istringstream in(report);
    writeViewerCopy(in, "copy.txt");
    return korav::testing::fileContent("copy.txt");
}

}  // namespace

// Reports of every byte, with line ends and lone CRs at and around the ends of the pieces.
TEST(ViewerCopy, PieceByPieceGivesTheCopyOfTheWholeReport) {
    korav::testing::WorkingDirectory directory;
    constexpr std::size_t piece = std::size_t{1} << 20;
    std::mt19937 random(866);
    for (std::size_t size : {std::size_t{0}, std::size_t{1}, piece - 1, piece, piece + 1, 3 * piece + 17}) {
        for (std::size_t crAt : {piece - 2, piece - 1, piece, size - 1}) {
            std::string report(size, ' ');
            for (char& ch : report) {
                const unsigned roll = random() % 64;
                ch = roll == 0 ? '\r' : roll == 1 ? '\n' : static_cast<char>(random() % 256);
            }
            if (crAt < size) report[crAt] = '\r';
            if (crAt + 1 < size && random() % 2 == 0) report[crAt + 1] = '\n';
            ASSERT_EQ(pieceByPieceCopy(report), copyOfTheWholeReport(report)) << size << ", CR at " << crAt;
        }
    }
}
