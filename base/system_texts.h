#pragma once
#include <string_view>

#include "base/cp866.h"

// The texts of the system that its screens and its reports share.
namespace korav::texts {

using namespace korav::literals;

// The copyright text (32 characters); the shell's first ticker message, the About box and the
// reports' first line frame it with blanks.
inline constexpr std::string_view copyright = "(c) 1994-2026 Лаборатория КОНАДИ"_cp;
// The reports' rights line.
inline constexpr std::string_view rights = "Все права защищены."_cp;

static_assert(copyright.size() == 32);

}  // namespace korav::texts
