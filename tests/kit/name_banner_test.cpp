#include "kit/name_banner.h"

#include <gtest/gtest.h>

#include "console/scripted_device.h"
#include "golden.h"

using namespace korav;

TEST(NameBanner, SpellsTheNameInShadeLettersInsideTheTitleFrame) {
    ScriptedDevice device;
    Console console(device, PassLengths{});
    drawNameBanner(console);
    EXPECT_TRUE(korav::testing::matchesGolden("banner", console.screen()));
}
