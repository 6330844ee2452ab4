#pragma once
#include <string>
#include <string_view>

namespace korav {

// The piece written the given number of times ("═" x 70 for a frame line); none below 1.
std::string repeated(std::string_view piece, long times);

}  // namespace korav
