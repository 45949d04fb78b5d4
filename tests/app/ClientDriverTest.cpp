// What a scripted person's driver presses for it: the screens its input script leaves alone.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/ClientBot.h"

namespace app {
namespace {

TEST(ClientDriver, AScriptLeavesTheStartStripTheMapAndTheAdventuresBeginToItsDriverWhereItPressesNothing) {
    struct Case {
        const char* script;
        bool startStrip;
        bool map;
        bool adventureBegin = false;
    };
    const std::vector<Case> cases = {
        // The person's run: it joins the bot's room, fires from the battle on and only looks at
        // the map; whichever player the room made first, the driver presses both.
        {"at room\n1 mousemove 480 300\nat battle\n530 keydown Left Ctrl\nat map\n1 shot adventure-map UIBigMap\n"
         "61 arrives\nat finish\n60 mousedown 480 250\n",
         true, true},
        {"at start-strip within 30\n10 mousedown 480 500\n", false, true},
        {"at map\n10 mousedown 480 270\n12 mouseup 480 270\n", true, false},
        {"at map\n10 keydown Return\n", true, false},
        // A press before or after the map's part is not the map's.
        {"40 mousedown 480 270\nat map\n1 shot map\nat battle\n2 mousedown 1 1\n", true, true},
        // A comment or a pointer's move is no press.
        {"at map\n# 10 mousedown 480 270\n10 mousemove 480 270\n", true, true},
        {"", true, true},
        // The room's first person opens the choice from the lobby and only looks at it: the
        // adventure map's begin, which no button offers, is left to the driver.
        {"at lobby\n260 mousedown 878 60\n262 mouseup 878 60\nat mode-choice\nat lobby\n60 mousedown 877 105\n", true, true, true},
        {"at mode-choice\n# 60 mousedown 630 420\n30 mousemove 630 420\n", true, true, true},
        // A person who presses on the choice (its Begin, its tabs) chooses for himself, at any
        // showing of it.
        {"at mode-choice\n60 mousedown 630 420\n62 mouseup 630 420\n", true, true, false},
        {"at mode-choice\nat lobby\n1 shot lobby\nat mode-choice\n10 keydown Return\n", true, true, false},
        {"at mode-choice\n10 keydown Return\nat lobby\nat mode-choice\n", true, true, false},
    };
    for (const Case& c : cases) {
        std::istringstream in(c.script);
        const ScriptLeaves leaves = ReadWhatScriptLeaves(in);
        EXPECT_EQ(leaves.startStrip, c.startStrip) << c.script;
        EXPECT_EQ(leaves.map, c.map) << c.script;
        EXPECT_EQ(leaves.adventureBegin, c.adventureBegin) << c.script;
    }
}

}  // namespace
}  // namespace app
