// Fuzzes reading number texts and writing singles back.
// The input up to its first newline is read as a number text and checked against glibc's
// strtof (correctly rounded); the rest is used as a picture. The first four bytes also serve
// as a single's bit pattern whose exact record text must read back to the same bits.
//
// Short run (about a minute):
//   cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DKORAV_FUZZ=ON
//   ninja -C build-fuzz number_reader_fuzz
//   build-fuzz/fuzz/number_reader_fuzz -max_total_time=60 -max_len=512
#include "base/number_format.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
    std::fprintf(stderr, "%s: \"%.*s\"\n", what, static_cast<int>(text.size()), text.data());
    std::abort();
}

// The same number in strtof's syntax: no surrounding blanks, exponent marker 'e'.
std::string forStrtof(std::string_view text) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    std::string s(text.substr(begin, end - begin + 1));
    for (char& c : s) {
        if (c == 'd' || c == 'D') c = 'e';
    }
    return s;
}

void checkExactRecord(float value) {
    std::string text = korav::exactRecordNumber(value);
    korav::ParsedSingle back = korav::parseSingle(text);
    if (back.status != korav::ParseStatus::Ok ||
        std::bit_cast<std::uint32_t>(back.value) != std::bit_cast<std::uint32_t>(value)) {
        fail("exact record text does not read back", text);
    }
}

void checkTexts(float value, std::string_view picture) {
    std::string plain = korav::plainNumber(value);
    std::string record = korav::recordNumber(value);
    std::string shown = korav::pictureNumber(picture, value);
    if (plain != (record[0] == '-' ? record : " " + record) + " ") fail("plain and record texts disagree", plain);
    std::size_t field = picture.find('#');
    if (shown.compare(0, field == std::string_view::npos ? picture.size() : field, picture, 0,
                      field == std::string_view::npos ? picture.size() : field) != 0) {
        fail("picture literals not copied", shown);
    }
    if (!std::isfinite(value)) return;
    checkExactRecord(value);
    korav::ParsedSingle back = korav::parseSingle(record);
    if (back.status != korav::ParseStatus::Ok) fail("record text does not read", record);
    if (std::fabs(value) >= FLT_MIN &&
        std::fabs(static_cast<double>(back.value) - value) > 6e-7 * std::fabs(static_cast<double>(value))) {
        fail("record text strays beyond 7 digits", record);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::size_t newline = input.find('\n');
    std::string_view text = input.substr(0, newline);
    std::string_view picture = newline == std::string_view::npos ? std::string_view{} : input.substr(newline + 1);
    if (picture.size() > 64) picture = picture.substr(0, 64);

    korav::ParsedSingle single = korav::parseSingle(text);
    korav::ParsedInteger integer = korav::parseInteger(text);
    if (single.status == korav::ParseStatus::Malformed) {
        if (integer.status != korav::ParseStatus::Malformed) fail("integer read where single is malformed", text);
    } else {
        std::string oracleText = forStrtof(text);
        char* end = nullptr;
        float expected = std::strtof(oracleText.c_str(), &end);
        if (end != oracleText.c_str() + oracleText.size()) fail("strtof does not take the whole text", text);
        if (single.status == korav::ParseStatus::OutOfRange) {
            if (!std::isinf(expected)) fail("out of range but strtof finds a single", text);
        } else if (std::bit_cast<std::uint32_t>(single.value) != std::bit_cast<std::uint32_t>(expected)) {
            fail("nearest single differs from strtof", text);
        }
    }
    if (integer.status == korav::ParseStatus::Ok &&
        (single.status != korav::ParseStatus::Ok || single.value != static_cast<float>(integer.value))) {
        fail("integer and single readings differ", text);
    }
    if (single.status == korav::ParseStatus::Ok) checkTexts(single.value, picture);

    if (size >= 4) {
        std::uint32_t bits;
        std::memcpy(&bits, data, 4);
        checkTexts(std::bit_cast<float>(bits), picture);
    }
    return 0;
}
