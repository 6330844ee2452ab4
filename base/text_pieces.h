#pragma once
#include <string>
#include <string_view>

namespace korav {

// The piece written the given number of times ("═" x 70 for a frame line); none below 1.
std::string repeated(std::string_view piece, long times);

// That many blanks; none below 1.
std::string blanks(long count);

// The text without the blanks and tabs around it.
std::string_view trimBlanks(std::string_view text);

}  // namespace korav
