#pragma once
// Number texts of the console: plain, record and picture forms, and reading numbers back.
// Every digit comes from the exact decimal value of the single, so rounding never happens twice.
//
// Choices where the programs leave the text open:
// - A value more than 4 positions too wide for its picture prints as "%" followed by the plain
//   exponent form with 7 significant digits: "#.####" of 1234567 gives "%1.234567E+06".
// - A negative value that rounds to zero in a picture prints without a sign ("0.0000", "  0").
// - Negative zero prints as zero (" 0 ", "0"); only exactRecordNumber keeps its sign ("-0").
// - NaN and infinity give "NaN", "Inf", "-Inf" in the sign/blank frame of each form, and "%"
//   plus that word in a picture.
// - A picture's field is its first run of '#'; a '.' belongs to it only between two '#', so the
//   points of "##." and ".##" are literal, and any later '#' is literal too.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korav {

// Plain number texts: sign position, digits, one trailing blank (" 5 ", "-12 ", " 1.234568E+07 ").
std::string plainNumber(int value);
std::string plainNumber(float value);

// Record texts as written into settings files: plain text without the leading blank of a
// non-negative value and without the trailing blank ("35", "-5", ".25", "1.234568E+07").
std::string recordNumber(int value);
std::string recordNumber(float value);

// A record text that reads back (parseSingle) to the very same single, for every finite single:
// the shortest digit string that round-trips, laid out like the plain text (fixed notation in the
// same range, otherwise exponent form with "E+NN"/"E-NN"); no blanks.
std::string exactRecordNumber(float value);

// The value through a picture: literal characters copied, one field of '#' positions with at most
// one '.', rounding half away from zero on the exact decimal value, "%" overflow forms.
// (Values that fit their field take the quick arithmetic of fast_picture.h.)
std::string pictureNumber(std::string_view picture, float value);
// The same text made from the exact decimal value alone.
std::string exactPictureNumber(std::string_view picture, float value);

enum class ParseStatus { Ok, Malformed, OutOfRange };
// value is 0 unless status is Ok.
struct ParsedSingle { ParseStatus status; float value; };
struct ParsedInteger { ParseStatus status; std::int16_t value; };

// Number texts as typed or read from a record: blanks (spaces, tabs) around allowed; optional
// sign; digits with an optional point (".5", "5.", "-.25"); optional exponent E/e/D/d with
// optional sign. The empty text is Malformed (callers decide what empty means). A value beyond
// the single range is OutOfRange; a value that underflows becomes the nearest single (0 or
// subnormal, keeping the sign). Nearest-single rounding of the decimal text, ties to even.
ParsedSingle parseSingle(std::string_view text);

// The exact decimal value of a text parseSingle reads (Ok): its significant digits (no leading
// or trailing zeros, empty for zero) and the power of ten of the last one; nothing for a text it
// does not read, or one of more than 200 significant digits (which no single needs).
struct DecimalDigits { bool negative; std::string digits; long exponent; };
std::optional<DecimalDigits> decimalDigits(std::string_view text);

// Whole numbers only (a fraction such as "1.5" is Malformed, whatever its size; "1E2" = 100 and
// "1.0" are fine), -32768..32767 else OutOfRange.
ParsedInteger parseInteger(std::string_view text);

}  // namespace korav
