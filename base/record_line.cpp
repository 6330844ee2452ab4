/*
 * Builds comma-separated record lines and reads their items back from a whole text. Reading runs
 * on one cursor: nextItemView steps over an item and its separator, and readSingle and readInteger
 * parse the view it returns. The cursor has therefore already moved on when a number turns out
 * unreadable, and the next call starts at the following item.
 */
#include "base/record_line.h"

#include "base/failure.h"
#include "base/number_format.h"
#include "base/record_number.h"
#include "base/text_pieces.h"

namespace korav {

std::string recordLine(std::initializer_list<Item> items) {
    std::string record;
    bool first = true;
    for (const Item& item : items) {
        if (!first) record += ',';
        first = false;
        std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::string_view>) {
                    record += '"';
                    record += value;
                    record += '"';
                } else if constexpr (std::is_same_v<T, ExactSingle>) {
                    // The writer copies in blocks of 16 and sets no terminator, so the buffer
                    // needs its full room and the returned end pointer bounds the append.
                    char text[exactRecordNumberRoom];
                    record.append(text, writeExactRecordNumber(text, value.value));
                } else {
                    record += recordNumber(value);
                }
            },
            item);
    }
    record += "\r\n";
    return record;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isLineEnd(char c) { return c == '\r' || c == '\n'; }

}  // namespace

// A quoted text keeps its commas; a Ctrl-Z ends the file as it did on the PC.
std::string_view RecordReader::nextItemView() {
    std::size_t& at = position_;
    while (at < text_.size() && (isBlank(text_[at]) || isLineEnd(text_[at]))) ++at;
    // Tested after blanks and line ends are skipped, so trailing empty lines count as the end too.
    if (at >= text_.size() || text_[at] == '\x1a') throw Failure(failure::InputPastEnd, source_);
    const std::string_view text(text_);
    std::string_view item;
    if (text[at] == '"') {
        auto close = text.find('"', at + 1);
        std::size_t end = close == std::string::npos ? text.size() : close;
        item = text.substr(at + 1, end - at - 1);
        // Without a closing quote the item runs to the end of the text, line ends included.
        at = close == std::string::npos ? text.size() : close + 1;
        while (at < text.size() && isBlank(text[at])) ++at;
    } else {
        std::size_t end = at;
        while (end < text.size() && text[end] != ',' && !isLineEnd(text[end])) ++end;
        item = trimBlanks(text.substr(at, end - at));
        at = end;
    }
    // Takes one comma only, so "1,,2" gives "1", an empty item and "2".
    if (at < text.size() && text[at] == ',') ++at;
    return item;
}

float RecordReader::readSingle() {
    std::string_view item = nextItemView();
    ParsedSingle parsed = parseRecordSingle(item);
    if (parsed.status == ParseStatus::OutOfRange) throw Failure(failure::Overflow, source_ + ": " + std::string(item));
    // An empty item is Malformed and fails here rather than reading as 0.
    if (parsed.status != ParseStatus::Ok)
        throw Failure(failure::DeviceIoError, source_ + ": not a number: " + std::string(item));
    return parsed.value;
}

std::int16_t RecordReader::readInteger() {
    std::string_view item = nextItemView();
    ParsedInteger parsed = parseInteger(item);
    // 40000 fails here, 1.5 below as not whole.
    if (parsed.status == ParseStatus::OutOfRange) throw Failure(failure::Overflow, source_ + ": " + std::string(item));
    if (parsed.status != ParseStatus::Ok)
        throw Failure(failure::DeviceIoError, source_ + ": not a whole number: " + std::string(item));
    return parsed.value;
}

}  // namespace korav
