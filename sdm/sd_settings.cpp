#include "sdm/sd_settings.h"

#include "base/failure.h"
#include "kit/screen_blocks.h"

namespace korav {

namespace {

constexpr std::string_view offsetFile = "korav.cfg";
constexpr int settingsChannel = 1;

// The first number of the file; the channel is closed on every way out.
float readFirstNumber(Console& console, std::string_view file) {
    console.openFile(file, settingsChannel, FileMode::Input);
    try {
        const float value = console.readSingle(settingsChannel);
        console.closeFile(settingsChannel);
        return value;
    } catch (const Failure&) {
        console.closeFile(settingsChannel);
        throw;
    }
}

}  // namespace

void SdSettings::read(Console& console) {
    tickerDelay = readTickerDelay(console);
    tickerDelayOffset = readFirstNumber(console, offsetFile);
    offsetRead_ = true;
}

bool SdSettings::savedOffsetIsKept(Console& console) const {
    if (offsetRead_) return false;
    try {
        readFirstNumber(console, offsetFile);
        return true;
    } catch (const Failure&) {
        return false;
    }
}

void SdSettings::saveOffset(Console& console) const {
    console.closeFile(settingsChannel);
    console.openFile(offsetFile, settingsChannel, FileMode::AtomicOutput);
    console.writeItems(settingsChannel, {tickerDelayOffset});
    console.closeFile(settingsChannel);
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
    console.replaceProgram("c:\\korav\\main.krv");
}

}  // namespace korav
