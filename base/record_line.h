#pragma once
// Record lines of settings and work files: the items of one record separated by commas, texts
// in double quotes, numbers in their record text, ended by CR LF; and reading items back from
// the text of a whole file, separated by commas or line ends.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace korav {

// A number written into a record in the text that reads back to the very same single.
struct ExactSingle {
    float value;
};
using Item = std::variant<std::string_view, int, float, ExactSingle>;

// The line the items make, CR LF included.
std::string recordLine(std::initializer_list<Item> items);

// Reads the items of a file's text one by one. Failures name the source: past the last item 62,
// a number item that is not a number 57, a number beyond the single or 16-bit range 6.
class RecordReader {
public:
    RecordReader(std::string text, std::string source) : text_(std::move(text)), source_(std::move(source)) {}

    // The next item as it stands (a quoted text without its quotes, blanks around others dropped).
    std::string nextItem() { return std::string(nextItemView()); }
    // The same item as a view into the text, valid while the reader lives.
    std::string_view nextItemView();
    std::string readText() { return nextItem(); }
    float readSingle();
    std::int16_t readInteger();
    // Starts again from the first item.
    void rewind() { position_ = 0; }
    const std::string& source() const { return source_; }

private:
    std::string text_;
    std::string source_;
    std::size_t position_ = 0;
};

}  // namespace korav
