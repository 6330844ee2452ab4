#pragma once
// The lines of a text read from a stream in large pieces, one at a time, so that a report of
// hundreds of megabytes is never held whole. Lines end at LF, a CR before it is dropped, and a
// last line without LF counts when it holds anything (as textLines splits a text). A line longer
// than the programs write is refused at once, before it is held.
#include <cstddef>
#include <istream>
#include <string>
#include <vector>

namespace korav {

class LineReader {
public:
    // A line of more than longest characters (its CR included) is failure 57 naming fileName and the line.
    explicit LineReader(std::istream& in, int linesBefore = 0, std::size_t longest = std::size_t(-1),
                        std::string fileName = {})
        : in_(in), number_(linesBefore), longest_(longest), fileName_(std::move(fileName)) {}

    // The next line without its line end; false at the end of the text.
    bool next(std::string& line);
    // The number of the line last read (1 for the first).
    int number() const { return number_; }
    // Where the next line begins, counted from where the reader started.
    long long offset() const { return offset_; }

private:
    std::istream& in_;
    std::vector<char> buffer_ = std::vector<char>(std::size_t{1} << 20);
    std::size_t at_ = 0, size_ = 0;
    int number_ = 0;
    long long offset_ = 0;
    std::size_t longest_;
    std::string fileName_;
};

}  // namespace korav
