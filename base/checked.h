#pragma once
// Checked arithmetic of the programs: values stored as singles, divisions, conversions to
// whole numbers and tables with index ranges, each reporting its numbered failure instead of
// producing an infinity, a NaN, a wrapped integer or a write past memory.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "base/failure.h"

namespace korav {

namespace detail {
[[noreturn, gnu::cold]] void failBeyondSingle();
[[noreturn, gnu::cold]] void failDivisionByZero();
[[noreturn, gnu::cold]] void failBeyondInteger16(long double value);
}  // namespace detail

// These three stand in every step of a run: their failures are calls of their own, so the rest
// is inlined.

// The value rounded to a single for storing; beyond the single range (or not a number) is 6.
inline float storeSingle(long double value) {
    if (!(std::fabs(value) <= static_cast<long double>(std::numeric_limits<float>::max()))) detail::failBeyondSingle();
    return static_cast<float>(value);
}
// numerator / denominator; a zero denominator is 11.
inline long double checkedDivide(long double numerator, long double denominator) {
    if (denominator == 0) detail::failDivisionByZero();
    return numerator / denominator;
}
// The nearest 16-bit integer, halves to the even one; outside -32768..32767 is 6.
inline std::int16_t toInteger16(long double value) {
    if (!(std::fabs(value) <= 32768.5L)) detail::failBeyondInteger16(value);
    // The programs never change the rounding mode: the default one rounds halves to even.
    const long rounded = std::lrint(value);
    if (rounded < -32768 || rounded > 32767) detail::failBeyondInteger16(value);
    return static_cast<std::int16_t>(rounded);
}

// The whole part of the value, rounded down (INT): -0.5 gives -1. Not a number, or beyond
// what a 64-bit integer holds, is 6.
long long integerPart(long double value);

// How many times a loop "for i = 1 to limit" runs: none below 1, else the whole part of the
// limit. Limits beyond what a run can ever count are held at a count no run reaches.
long long wholePassesUpTo(long double limit);
// The nearest whole number of passes, halves to the even one, none below 0; held like the above.
long long nearestWholePasses(long double value);

// Requests above this many bytes for one table, or for the tables of one program together,
// count as out of memory (7).
inline constexpr std::size_t tableMemoryLimit = std::size_t{2} << 30;
// Fails with 7 when the bytes exceed the limit.
void requireTableMemory(long double bytes, const std::string& what);

// count zero elements for a table called name, with the memory failures of the tables below.
template <typename T>
std::vector<T> zeroFilled(long double count, const std::string& name) {
    requireTableMemory(count * sizeof(T), name);
    try {
        return std::vector<T>(static_cast<std::size_t>(count), T{});
    } catch (const std::bad_alloc&) {
        throw Failure(failure::OutOfMemory, name);
    }
}

// A one-dimensional table with indexes first..last; every element starts at zero. A range
// with last below first is 9, memory that cannot be had is 7, an index outside the range 9.
template <typename T>
class CheckedArray {
public:
    CheckedArray() = default;
    CheckedArray(long first, long last, const std::string& name = "table") : first_(first), last_(last), name_(name) {
        if (last < first) throw Failure(failure::SubscriptOutOfRange, name_ + ": bounds " + range());
        values_ = zeroFilled<T>(static_cast<long double>(last) - static_cast<long double>(first) + 1, name_);
    }

    T& operator[](long index) { return values_[offset(index)]; }
    const T& operator[](long index) const { return values_[offset(index)]; }
    long first() const { return first_; }
    long last() const { return last_; }
    bool contains(long index) const { return !values_.empty() && index >= first_ && index <= last_; }

private:
    std::string range() const { return std::to_string(first_) + ".." + std::to_string(last_); }
    std::size_t offset(long index) const {
        if (!contains(index)) failOutside(index);
        return static_cast<std::size_t>(index - first_);
    }
    [[noreturn, gnu::cold, gnu::noinline]] void failOutside(long index) const {
        throw Failure(failure::SubscriptOutOfRange, name_ + "(" + std::to_string(index) + ") outside " + range());
    }

    long first_ = 0, last_ = -1;
    std::string name_;
    std::vector<T> values_;
};

// A two-dimensional table with rows firstRow..lastRow and columns firstColumn..lastColumn,
// zero-filled, with the failures of CheckedArray.
template <typename T>
class CheckedTable {
public:
    CheckedTable() = default;
    CheckedTable(long firstRow, long lastRow, long firstColumn, long lastColumn, const std::string& name = "table")
        : firstRow_(firstRow), lastRow_(lastRow), firstColumn_(firstColumn), lastColumn_(lastColumn), name_(name) {
        if (lastRow < firstRow || lastColumn < firstColumn)
            throw Failure(failure::SubscriptOutOfRange, name_ + ": bounds " + range());
        values_ = zeroFilled<T>((static_cast<long double>(lastRow) - firstRow + 1) *
                                    (static_cast<long double>(lastColumn) - firstColumn + 1),
                                name_);
    }

    T& at(long row, long column) { return values_[offset(row, column)]; }
    const T& at(long row, long column) const { return values_[offset(row, column)]; }
    // The cells of a row from the given column to the last, for loops that check the range once:
    // fails as at(row, column) does.
    std::span<T> rowFrom(long row, long column) {
        return {&values_[offset(row, column)], static_cast<std::size_t>(lastColumn_ - column + 1)};
    }
    std::span<const T> rowFrom(long row, long column) const {
        return {&values_[offset(row, column)], static_cast<std::size_t>(lastColumn_ - column + 1)};
    }
    long firstRow() const { return firstRow_; }
    long lastRow() const { return lastRow_; }
    long firstColumn() const { return firstColumn_; }
    long lastColumn() const { return lastColumn_; }
    bool contains(long row, long column) const {
        return !values_.empty() && row >= firstRow_ && row <= lastRow_ && column >= firstColumn_ &&
               column <= lastColumn_;
    }

private:
    std::string range() const {
        return std::to_string(firstRow_) + ".." + std::to_string(lastRow_) + ", " + std::to_string(firstColumn_) +
               ".." + std::to_string(lastColumn_);
    }
    std::size_t offset(long row, long column) const {
        if (!contains(row, column)) failOutside(row, column);
        return static_cast<std::size_t>(row - firstRow_) * static_cast<std::size_t>(lastColumn_ - firstColumn_ + 1) +
               static_cast<std::size_t>(column - firstColumn_);
    }

    [[noreturn, gnu::cold, gnu::noinline]] void failOutside(long row, long column) const {
        throw Failure(failure::SubscriptOutOfRange, name_ + "(" + std::to_string(row) + ", " + std::to_string(column) +
                                                        ") outside " + range());
    }

    long firstRow_ = 0, lastRow_ = -1, firstColumn_ = 0, lastColumn_ = -1;
    std::string name_;
    std::vector<T> values_;
};

}  // namespace korav
