#pragma once
#include <array>
#include <cstdint>

#include "console/screen.h"

// How a screen cell is shown on a terminal with curses colour numbers, independent of curses.
namespace korav::terminal {

enum class ColourDepth { None, Eight, Sixteen };

// The text colour (0..15) nearest to a display colour given as six bits rgbRGB (0..63):
// the upper-case bits are two thirds of a primary, the lower-case ones a third.
int nearestTextColour(int displayColour);

// The colour each colour number shows as, with the palette remaps applied.
std::array<std::uint8_t, 16> shownColours(const ScreenModel& screen);

struct CellAppearance {
    std::uint8_t code = ' ';       // CP866 code; 0 and hidden text show as a blank
    std::uint8_t foreground = 7;   // curses colour numbers
    std::uint8_t background = 0;
    bool bold = false;             // stands for a bright foreground on eight-colour terminals
    bool blink = false;
    bool operator==(const CellAppearance&) const = default;
};

CellAppearance appearanceOf(const Cell& cell, const std::array<std::uint8_t, 16>& shown, ColourDepth depth);

}  // namespace korav::terminal
