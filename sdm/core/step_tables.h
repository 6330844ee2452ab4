#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "base/checked.h"

namespace korav {

// A table over subsystems 0..n and columns 0..D, indexed (subsystem, column) with the
// failures of CheckedTable. It is kept column by column: a step reads and writes one column
// of every subsystem, and a report row is one column.
class SubsystemTable {
public:
    SubsystemTable() = default;
    SubsystemTable(long lastSubsystem, long lastColumn, const std::string& name)
        : cells_(0, lastColumn, 0, lastSubsystem, name) {}
    float& at(long subsystem, long column) { return cells_.at(column, subsystem); }
    float at(long subsystem, long column) const { return cells_.at(column, subsystem); }
    // Subsystems 1..n of a column, element k - 1 being subsystem k; a column outside the table
    // fails as at(1, column) does.
    std::span<float> subsystems(long column) { return cells_.rowFrom(column, 1); }
    std::span<const float> subsystems(long column) const { return cells_.rowFrom(column, 1); }

private:
    CheckedTable<float> cells_;
};

// The tables of a steepest-descent run. Column j of count holds the element counts after
// j - 1 steps and column j of gain the gains computed from them; entry k of the system tables
// holds the system's probability and cost after k steps, and entry k of chosenCount the count
// the subsystem chosen at step k had before it. Every entry is a single, zero when created.
class StepTables {
public:
    StepTables() = default;
    // The system tables with indexes 0..D, D being the dimension to the nearest whole number:
    // entry 0 is 1 and 0 until the costs are known, and the step counter starts at 1. A
    // negative D is 9, one beyond 32767 is 6.
    explicit StepTables(float stepDimension);

    // count and gain over rows 0..n and columns 0..D, chosenCount over 0..D; every count of
    // column 1 is 1. All the tables together above 2 GiB are 7; a D below n (or 0) is 9.
    void createElementTables(std::int16_t elementCount);

    // J: the last column of count that holds values (after a run; 1 before it).
    std::int16_t lastColumn() const { return toInteger16(stepCounter); }

    CheckedArray<float> systemReliability;
    CheckedArray<float> systemCost;
    SubsystemTable count;
    SubsystemTable gain;
    CheckedArray<float> chosenCount;
    // j: a whole number held as a single, converted to the nearest integer where it indexes.
    float stepCounter = 1;

private:
    std::int16_t dimension_ = 0;
};

}  // namespace korav
