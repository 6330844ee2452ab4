#include "base/text_pieces.h"

namespace korav {

std::string repeated(std::string_view piece, long times) {
    std::string text;
    for (long i = 0; i < times; ++i) text += piece;
    return text;
}

}  // namespace korav
