#pragma once
#include <string_view>

#include "base/cp866.h"
#include "base/system_texts.h"

// Texts of the system that all three programs share.
namespace korav::texts {

using namespace korav::literals;

// The copyright line that slides along row 22 in the steepest-descent program (45 characters,
// the last three blanks).
inline constexpr std::string_view copyrightLine45 = "(c) 1994-2026 Лаборатория КОНАДИ, VER. 2.0   "_cp;
// The title screen's academy line (65 characters).
inline constexpr std::string_view academyLine = "Высшая инженерная академия надежности сложных технических систем."_cp;
// The title screen's department line (48 characters).
inline constexpr std::string_view departmentLine = "Кафедра:         теории надежности и диагностики"_cp;
// The About box's licence lines (44 characters each, between the frame's sides).
inline constexpr std::string_view licenceLine = "        Лицензия на эту копию выдана:       "_cp;
inline constexpr std::string_view licenceHolderLine = "      учебной лаборатории кафедры КОНАДИ    "_cp;
// The statement behind the hidden line (35 characters).
inline constexpr std::string_view hiddenStatement = "Надежность - это запас, а не удача!"_cp;
// The program file the method programs hand over to when they end: the menu shell.
inline constexpr std::string_view menuShellProgram = "c:\\korav\\main.krv";

}  // namespace korav::texts

namespace korav::texts {
static_assert(copyrightLine45.size() == 45);
static_assert(academyLine.size() == 65);
static_assert(departmentLine.size() == 48);
static_assert(licenceLine.size() == 44 && licenceHolderLine.size() == 44);
static_assert(hiddenStatement.size() == 35);
}  // namespace korav::texts
