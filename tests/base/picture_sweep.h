#pragma once
// The quick picture field against the exact decimal code, value by value: shared by the test
// (a few seconds) and the benchmark program's longer sweep.
#include <bit>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/cp866.h"
#include "base/fast_picture.h"
#include "base/number_format.h"

namespace korav::testing {

using namespace literals;

// Every picture of the reports and screens, and pictures at the corners of the quick field:
// a sign that fills the places, literal points, the most decimals it takes and one more.
inline constexpr std::string_view sweptPictures[] = {
    "####│"_cp,   "##.####│"_cp, "###│"_cp, "#.####│"_cp, "####║"_cp, "m(#)│"_cp, "  g(#) │"_cp,
    "#.#####"_cp, "####.##"_cp,  "#####.#"_cp, "  ##  элем. │██"_cp, "  ###  элем. │██"_cp, "#"_cp,
    "#.#"_cp,     "x##.#y"_cp,   "##."_cp, ".##"_cp, "#.##.#"_cp, "##################"_cp,
    "######.############"_cp, "#.#############"_cp};

struct PictureMismatch {
    std::string quick, exact;
    float value;
};

class PictureSweep {
public:
    // Whether the value's text is the same in the picture.
    std::optional<PictureMismatch> check(float value, std::size_t picture) {
        std::string quick = pictures_[picture].text(value);
        std::string exact = exactPictureNumber(sweptPictures[picture], value);
        ++checked_;
        if (quick != exact) return PictureMismatch{quick, exact, value};
        return std::nullopt;
    }

    // The first value whose text differs in some picture.
    std::optional<PictureMismatch> check(float value) {
        for (std::size_t k = 0; k < pictures_.size(); ++k)
            if (auto mismatch = check(value, k)) return mismatch;
        return std::nullopt;
    }

    // Every single from low to high (both positive) and their negatives.
    std::optional<PictureMismatch> checkRange(float low, float high) {
        for (std::uint32_t bits = std::bit_cast<std::uint32_t>(low); bits <= std::bit_cast<std::uint32_t>(high);
             ++bits) {
            for (float value : {std::bit_cast<float>(bits), -std::bit_cast<float>(bits)})
                if (auto mismatch = check(value)) return mismatch;
        }
        return std::nullopt;
    }

    // count singles of random bits, most of them of the sizes the fields show; each in every
    // picture, or with picturesInTurn in one picture after the other.
    std::optional<PictureMismatch> checkRandom(long count, std::uint32_t seed, bool picturesInTurn = false) {
        std::mt19937 random(seed);
        for (long i = 0; i < count; ++i) {
            std::uint32_t bits = random();
            // Exponents from 2^-30 to 2^64: below, every field shows zero; above, every quick
            // field gives way; one in eight keeps its random exponent (NaN, infinity, subnormal).
            if (i % 8 != 0) bits = (bits & 0x807fffffu) | ((97 + random() % 95) << 23);
            const float value = std::bit_cast<float>(bits);
            auto mismatch = picturesInTurn ? check(value, static_cast<std::size_t>(i) % pictures_.size()) : check(value);
            if (mismatch) return mismatch;
        }
        return std::nullopt;
    }

    // How many texts were compared.
    long checked() const { return checked_; }

private:
    std::vector<Picture> pictures_ = [] {
        std::vector<Picture> pictures;
        for (std::string_view picture : sweptPictures) pictures.emplace_back(picture);
        return pictures;
    }();
    long checked_ = 0;
};

}  // namespace korav::testing
