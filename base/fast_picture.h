#pragma once
// Picture texts of numbers at the speed of the reports: a picture taken apart once, and its
// field written by double arithmetic wherever that arithmetic gives the very text of the exact
// decimal value; every other value (the "%" forms, NaN, infinity, fields beyond what the
// arithmetic holds) takes the exact decimal code of number_format.cpp.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace korav {

// Where a picture's field stands and what it holds: its first run of '#', and a '.' with the
// run of '#' after it when one follows directly.
struct PictureLayout {
    std::size_t fieldStart = 0;
    std::size_t fieldEnd = 0;  // one past the field; fieldStart == fieldEnd when there is none
    std::size_t integerPlaces = 0;
    bool hasPoint = false;
    int decimals = 0;

    bool hasField() const { return fieldEnd != fieldStart; }
    std::size_t fieldWidth() const { return fieldEnd - fieldStart; }
};

PictureLayout pictureLayout(std::string_view picture);

// Writes the field's fieldWidth() characters for a value that fits the field without its "%"
// form, when the double arithmetic proves the text; returns false, writing nothing, otherwise.
bool writeQuickPictureField(const PictureLayout& layout, float value, char* field);

// A picture for many values: pictureNumber(picture, value) without taking the picture apart
// again for each of them.
class Picture {
public:
    explicit Picture(std::string_view picture);

    // Appends the picture text of the value.
    void append(std::string& out, float value) const;
    std::string text(float value) const;
    // Appends the text of a value whose magnitude scaled by 10^decimals and rounded is given,
    // when that fits the field without its "%" form (a sign only for a magnitude above 0);
    // returns false, appending nothing, otherwise.
    bool appendScaled(std::string& out, std::uint64_t magnitude, bool negative) const;

private:
    template <typename WriteField>
    bool appendQuick(std::string& out, const WriteField& writeField) const;
    // The "%" form of a whole value up to four characters wider than a field without decimals
    // (a step number past 999, a cost past 9999): "%" and its digits.
    bool appendWideWhole(std::string& out, float value) const;

    std::string picture_;
    PictureLayout layout_;
    bool quick_;  // the field's decimals and the picture's length let the quick text be tried
};

}  // namespace korav
