#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"

namespace korav {

// Which program the ticker runs in: the waits watch for F9 in the shell and for Enter in the
// dynamic-programming program, and only the shell reads keys during the colour animations.
enum class TickerHost { Shell, DynamicProgramming };

// The animated message line on row 25.
class StatusTicker {
public:
    StatusTicker(Console& console, TickerHost host, float tickerDelay);

    // The pace of every animation and wait; the speed keys change it by 5.
    float tickerDelay;
    // Set by the waits; each is cleared only by its owner.
    bool exitRequested = false;
    bool menuRequested = false;
    bool continueRequested = false;
    // Shell only: called when "B" or "b" is pressed during a colour animation.
    std::function<void()> onHiddenLineKey;

    // Entry animation, hold wait, exit animation, counted wait; the caller looks at the flags.
    void messageCycle(std::string_view text);
    // The text enters with a random animation and stays on the line.
    void showStandingMessage(std::string_view text);
    // The current message leaves with a random exit animation.
    void removeStandingMessage();

    void holdWait();
    void countedWait();

    // The animations, public so that they can be run one by one.
    void colourRise();
    void colourFade();
    void slideInFromRight();
    void slideOutToLeft();
    void slideInFromLeft();
    void slideOutToRight();

    void setMessage(std::string_view text) { message_ = text; }
    const std::string& message() const { return message_; }
    int homeColumn() const;

private:
    int drawAnimation();
    void enter();
    void leave();
    void afterEntry();
    void movingDelay();
    void busyPause();
    bool watchKey(const std::string& key);
    void colourStep(int colour);
    void printAt(int column, std::string_view text);

    Console& console_;
    TickerHost host_;
    std::string message_;
    bool standing_ = false;
};

}  // namespace korav
