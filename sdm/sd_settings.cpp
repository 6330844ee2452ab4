#include "sdm/sd_settings.h"

#include "base/failure.h"
#include "kit/screen_blocks.h"
#include "kit/texts.h"

namespace korav {

namespace {

constexpr std::string_view offsetFile = "korav.cfg";
// The channel the settings files are read and written on.
constexpr int settingsChannel = 1;

}  // namespace

void SdSettings::read(Console& console) {
    tickerDelay = readTickerDelay(console);
    tickerDelayOffset = readSettingsNumber(console, offsetFile);
    offsetRead_ = true;
}

bool SdSettings::savedOffsetIsKept(Console& console) const {
    if (offsetRead_) return false;
    try {
        readSettingsNumber(console, offsetFile);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

void SdSettings::saveOffset(Console& console) const {
    console.closeFile(settingsChannel);
    writeSettingsNumber(console, offsetFile, tickerDelayOffset);
}

void SdSettings::leave(Console& console) const {
    try {
        if (!savedOffsetIsKept(console)) saveOffset(console);
    } catch (const Failure&) {
        // The way back to the menu shell matters more than the speed of the messages.
        console.closeFile(settingsChannel);
    }
    console.setColors(7, 0);
    console.clearScreen();
    console.replaceProgram(texts::menuShellProgram);
}

}  // namespace korav
