#pragma once
#include <string_view>

namespace korav {

// The student's guide doc/READ.ME (UTF-8), built into the installer.
extern const std::string_view readMeText;

}  // namespace korav
