/*
 * Builds strings by repeating a piece or a blank, and narrows views without copying characters.
 */
#include "base/text_pieces.h"

namespace korav {

std::string repeated(std::string_view piece, long times) {
    std::string text;
    for (long i = 0; i < times; ++i) text += piece;
    return text;
}

// A negative count is caught before the cast, which would make it a huge size.
std::string blanks(long count) { return count < 1 ? std::string() : std::string(static_cast<std::size_t>(count), ' '); }

std::string_view trimBlanks(std::string_view text) {
    auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace korav
