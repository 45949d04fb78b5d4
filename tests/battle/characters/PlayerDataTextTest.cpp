// The carried player data text: entries, the doubled "$" inside values, and old texts; the
// scene's rules of which keys travel.
#include <gtest/gtest.h>

#include <stdexcept>

#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/characters/PlayerDataText.h"

namespace battle::test {
namespace {

// An entry is key, "@", value and a closing "$", and a "$" inside a value is doubled. The value
// "$" of key 3 thus becomes "3@", the doubled sign and the closing one: "3@$$$".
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
        // Holds an entry beforehand, which must be gone afterwards: reading replaces the map and
        // does not merge into it.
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
    // Reading stops at the first bad key. Entry 4 before it stays in the map and entry 5 after it
    // is not read, so after a false result the map holds a partial state.
    EXPECT_FALSE(DeserializePlayerData("4@1$x@2$5@3$", dic, &error));
    EXPECT_EQ(dic, (PlayerDataMap{{4, "1"}}));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(DeserializePlayerData("4@1$nokey$", dic));
    // The doubling covers "$" alone. A value is cut at "@" when written, just as the reader drops
    // text after a second "@".
    EXPECT_EQ(SerializePlayerData({{2, "a@b"}}), "2@a$");
}

using Util = PlayerDataSerializeUtil;
using Entries = std::vector<Util::SceneEntry>;

class PlayerDataRulesTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The rules are static and would leak into the next test. Init has to come first because
        // it resets the NPC flag, which Clean leaves as it was.
        Util::Init({});
        Util::Clean();
    }
};

// Which keys each scene writes and reads: money stands for the holder's keys, star for those
// that always travel, 6 for the NPC keys.
TEST_F(PlayerDataRulesTest, TheScenesDataDecidesWhichKeysTravel) {
    struct Case {
        const char* what;
        Entries scene;
        std::vector<int> written, read;
    };
    const PlayerDataMap all{{4, "10"}, {6, "Tree.json"}, {7, "1"}, {11, "2"}, {15, "1^Bottle"}, {21, "5%1"}};
    // A key named in both sets is kept back: 11 is missing there although the serialise set names
    // it. The NPC rules work in one direction each: NoSerializeNPC stops the writing of 6 and 7
    // but not their reading, while keeping NPCTalker back stops the reading of 7 but not its
    // writing.
    const Case cases[] = {
        {"a scene without rules", {}, {4, 6, 7, 11, 15, 21}, {4, 6, 7, 11, 15, 21}},
        {"no holder data", {{"NoSerializePropertyHolderData", std::nullopt}}, {11, 21}, {11, 21}},
        {"no holder data but one key, named in any case",
         {{"NoSerializePropertyHolderData", std::nullopt}, {"PropertyHolderSerialize", "equipmentmanagerbottleuse"}},
         {11, 15, 21},
         {11, 15, 21}},
        {"a key kept back", {{"PropertyHolderNoSerialize", "PropertyHolderMoney"}}, {6, 7, 11, 15, 21}, {6, 7, 11, 15, 21}},
        {"a key in both sets stays",
         {{"PropertyHolderSerialize", "PropertyHolderStar"}, {"PropertyHolderNoSerialize", "PropertyHolderStar"}},
         {4, 6, 7, 15, 21},
         {4, 6, 7, 15, 21}},
        {"no NPC data", {{"NoSerializeNPC", std::nullopt}}, {4, 11, 15, 21}, {4, 6, 7, 11, 15, 21}},
        {"an NPC key kept back", {{"PropertyHolderNoSerialize", "NPCTalker"}}, {4, 6, 7, 11, 15, 21}, {4, 6, 11, 15, 21}},
    };
    for (const Case& c : cases) {
        // Replaces the rules of the previous case, so the cases do not depend on their order.
        Util::Init(c.scene);
        std::vector<int> written, read;
        for (const auto& [key, value] : all) {
            if (Util::CheckNeedSerialize(key)) written.push_back(key);
            std::optional<std::string> data;
            if (Util::CheckNeedDeserialize(static_cast<SerializeKey>(key), all, data)) {
                read.push_back(key);
                EXPECT_EQ(data, value) << c.what;
            } else {
                EXPECT_FALSE(data) << c.what;
            }
        }
        EXPECT_EQ(written, c.written) << c.what;
        EXPECT_EQ(read, c.read) << c.what;
    }
    // A key the scene reads but the data lacks reads as none.
    Util::Init({});
    // The result says whether the scene reads the key, not whether there is a value. It is true
    // here while the old content is cleared, so a caller has to check the optional as well.
    std::optional<std::string> data = "stale";
    EXPECT_TRUE(Util::CheckNeedDeserialize(SerializeKey::PropertyHolderExp, all, data));
    EXPECT_FALSE(data);
}

TEST_F(PlayerDataRulesTest, AnUnknownKeyNameIsRefusedAndCleanStopsEverything) {
    Util::Init({{"PropertyHolderNoSerialize", "PropertyHolderMoney"}});
    // The bad name is refused before the current rules are touched: money is still kept back and
    // the star key still travels.
    EXPECT_THROW(Util::Init({{"PropertyHolderSerialize", "NoSuchKey"}}), std::invalid_argument);
    EXPECT_FALSE(Util::CheckNeedSerialize(SerializeKey::PropertyHolderMoney)) << "the rules stay as they were";
    EXPECT_TRUE(Util::CheckNeedSerialize(SerializeKey::PropertyHolderStar));
    // Names are matched without regard to case, so scene data may spell them differently from the
    // enum.
    EXPECT_EQ(Util::KeyNamed("transformskillrow"), SerializeKey::TransformSkillRow);
    EXPECT_EQ(Util::KeyNamed("EquipmentManagerForginBottle"), SerializeKey::EquipmentManagerForginBottle);
    EXPECT_FALSE(Util::KeyNamed(""));

    Util::Init({{"NoSerializeNPC", std::nullopt}});
    Util::Clean();
    EXPECT_FALSE(Util::CheckNeedSerialize(SerializeKey::PropertyHolderMoney));
    EXPECT_FALSE(Util::CheckNeedSerialize(SerializeKey::NPCTalker)) << "the NPC flag outlives Clean";
    Util::Init({});
    Util::Clean();
    // With the NPC flag reset by Init, the NPC key is still written after Clean, whereas the money
    // key above is not. Its writing hangs on the flag and not on the rules that Clean removes.
    EXPECT_TRUE(Util::CheckNeedSerialize(SerializeKey::NPCTalker));
}

}  // namespace
}  // namespace battle::test
