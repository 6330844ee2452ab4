/*
 * Sizes and seeds the tables of one run in two stages: the constructor makes the system tables
 * from the dimension alone, and createElementTables adds the rest once the element count is known.
 */
#include "sdm/core/step_tables.h"

namespace korav {

StepTables::StepTables(float stepDimension) : dimension_(toInteger16(stepDimension)) {
    systemReliability = CheckedArray<float>(0, dimension_, "systemReliability");
    systemCost = CheckedArray<float>(0, dimension_, "systemCost");
    systemReliability[0] = 1;
    systemCost[0] = 0;
    stepCounter = 1;
}

void StepTables::createElementTables(std::int16_t elementCount) {
    const long double columns = static_cast<long double>(dimension_) + 1;
    // Counted in long double, so the byte total cannot wrap before the check: 10 elements and D =
    // 1000 give (22 * 1001 + 3 * 1001) * 4 = 100100 bytes.
    const long double rows = static_cast<long double>(elementCount) + 1;
    // count and gain, and the three tables of one row each.
    requireTableMemory((2 * rows * columns + 3 * columns) * sizeof(float), "step tables");
    count = SubsystemTable(elementCount, dimension_, "count");
    gain = SubsystemTable(elementCount, dimension_, "gain");
    chosenCount = CheckedArray<float>(0, dimension_, "chosenCount");
    for (long i = 1; i <= elementCount; ++i) {
        count.at(i, 1) = 1;
        chosenCount[i] = 1;
    }
}

}  // namespace korav
