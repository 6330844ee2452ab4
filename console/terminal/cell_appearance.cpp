#include "console/terminal/cell_appearance.h"

#include <limits>

namespace korav::terminal {

namespace {

struct Intensity {
    int red, green, blue;  // thirds: 0..3
};

// The sixteen text colours as a colour display shows them.
constexpr std::array<Intensity, 16> textColours = {{
    {0, 0, 0}, {0, 0, 2}, {0, 2, 0}, {0, 2, 2}, {2, 0, 0}, {2, 0, 2}, {2, 1, 0}, {2, 2, 2},
    {1, 1, 1}, {1, 1, 3}, {1, 3, 1}, {1, 3, 3}, {3, 1, 1}, {3, 1, 3}, {3, 3, 1}, {3, 3, 3},
}};

// Curses numbers its eight colours with red and blue the other way round.
constexpr std::array<std::uint8_t, 8> cursesColour = {0, 4, 2, 6, 1, 5, 3, 7};

}  // namespace

int nearestTextColour(int displayColour) {
    auto bit = [&](int n) { return (displayColour >> n) & 1; };
    Intensity wanted{2 * bit(2) + bit(5), 2 * bit(1) + bit(4), 2 * bit(0) + bit(3)};
    int best = 0;
    int bestDistance = std::numeric_limits<int>::max();
    for (int colour = 0; colour < 16; ++colour) {
        const Intensity& candidate = textColours[colour];
        int red = candidate.red - wanted.red, green = candidate.green - wanted.green,
            blue = candidate.blue - wanted.blue;
        int distance = red * red + green * green + blue * blue;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = colour;
        }
    }
    return best;
}

std::array<std::uint8_t, 16> shownColours(const ScreenModel& screen) {
    std::array<std::uint8_t, 16> shown{};
    for (int colour = 0; colour < 16; ++colour) {
        std::optional<int> remap = screen.paletteEntry(colour);
        shown[colour] = static_cast<std::uint8_t>(remap ? nearestTextColour(*remap) : colour);
    }
    return shown;
}

CellAppearance appearanceOf(const Cell& cell, const std::array<std::uint8_t, 16>& shown, ColourDepth depth) {
    int foreground = shown[cell.foreground & 15];
    int background = shown[cell.background & 7];
    CellAppearance look;
    look.code = cell.code == 0 ? ' ' : cell.code;
    look.blink = cell.blink;
    if (foreground == background && !cell.blink) {
        // Text in its own background colour cannot be seen; a blank costs less to draw.
        look.code = ' ';
        foreground = background;
    }
    switch (depth) {
    case ColourDepth::Sixteen:
        look.foreground = static_cast<std::uint8_t>(cursesColour[foreground & 7] + (foreground & 8));
        look.background = static_cast<std::uint8_t>(cursesColour[background & 7] + (background & 8));
        break;
    case ColourDepth::Eight:
        look.foreground = cursesColour[foreground & 7];
        look.background = cursesColour[background & 7];
        look.bold = foreground >= 8;
        break;
    case ColourDepth::None:
        look.foreground = 7;
        look.background = 0;
        look.bold = foreground >= 8;
        break;
    }
    return look;
}

}  // namespace korav::terminal
