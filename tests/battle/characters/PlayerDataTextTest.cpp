// The carried player data text: entries, the doubled "$" inside values, and old texts.
#include <gtest/gtest.h>

#include "battle/characters/PlayerDataText.h"

namespace battle::test {
namespace {

TEST(PlayerDataTextTest, WritesAndReadsBack) {
    struct Case { PlayerDataMap dic; std::string text; };
    const Case cases[] = {
        {{}, ""},
        {{{4, "120"}, {16, "35"}}, "4@120$16@35$"},
        {{{11, "Sword$2$Bow"}}, "11@Sword$$2$$Bow$"},
        {{{3, "$"}, {5, ""}}, "3@$$$5@$"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SerializePlayerData(c.dic), c.text);
        PlayerDataMap back{{99, "stale"}};
        EXPECT_TRUE(DeserializePlayerData(c.text, back)) << c.text;
        EXPECT_EQ(back, c.dic) << c.text;
    }
}

TEST(PlayerDataTextTest, OldTextsAndFaultyTexts) {
    PlayerDataMap dic;
    EXPECT_TRUE(DeserializePlayerData("4@120$16@35", dic));  // the unclosed last entry is dropped
    EXPECT_EQ(dic, (PlayerDataMap{{4, "120"}}));
    EXPECT_TRUE(DeserializePlayerData("4@1@2$4@7$", dic));  // text after a second "@" is lost; last key wins
    EXPECT_EQ(dic, (PlayerDataMap{{4, "7"}}));
    std::string error;
    EXPECT_FALSE(DeserializePlayerData("4@1$x@2$5@3$", dic, &error));
    EXPECT_EQ(dic, (PlayerDataMap{{4, "1"}}));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DeserializePlayerData("4@1$nokey$", dic));
    EXPECT_EQ(SerializePlayerData({{2, "a@b"}}), "2@a$");
}

}  // namespace
}  // namespace battle::test
