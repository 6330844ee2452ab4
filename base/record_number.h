#pragma once
// The exact record text of singles written and read without building strings, at the speed the
// large work files need: the same texts as exactRecordNumber (the same shortest digits, laid out
// by the same rules) and the same values as parseSingle (a quick reading only where one rounding
// gives the nearest single, the general one elsewhere).
#include <cstddef>
#include <string_view>

#include "base/number_format.h"

namespace korav {

// Room enough for any text writeExactRecordNumber writes.
inline constexpr std::size_t exactRecordNumberRoom = 32;

// Writes exactRecordNumber(value) at out (at least exactRecordNumberRoom characters) and
// returns the end of the text.
char* writeExactRecordNumber(char* out, float value);

// parseSingle(text) for the number texts of records: digits with an optional sign, point and
// exponent are read here, anything else by parseSingle.
ParsedSingle parseRecordSingle(std::string_view text);

}  // namespace korav
