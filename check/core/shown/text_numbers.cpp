#include "check/core/shown/text_numbers.h"

#include <cmath>
#include <cstdio>

#include "base/number_format.h"

namespace korav {

std::string shortNumber(long double value) {
    if (!std::isfinite(value)) return value > 0 ? "infinity" : value < 0 ? "-infinity" : "none";
    std::string text = recordNumber(static_cast<float>(value));
    if (text.rfind(".", 0) == 0) return "0" + text;
    if (text.rfind("-.", 0) == 0) return "-0" + text.substr(1);
    return text;
}

std::string fixedNumber(long double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*Lf", decimals, value);
    std::string text = buffer;
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace korav
