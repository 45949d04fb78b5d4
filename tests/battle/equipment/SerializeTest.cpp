// The carried text of the equipment: golden text of a known loadout, the reward slot, the
// round trip byte for byte across a level change on two peers, gates, the match's weapon
// setting, potions, and bad texts refused with nothing applied.
#include "EquipmentTestSupport.h"

#include "battle/characters/PlayerDataText.h"

namespace battle::equipment::test {
namespace {

using SerializeTest = EquipmentTest;

// Current Wand (no skin), extras Pistol (the hero's own skin) and Rifle (Skin_A); pick-up cards
// A, B; reward card R; card package C.
void Equip(Peer& p) {
    p.Start();
    p.manager->PickUpEquipment(p.Weapon("Rifle", "Skin_A"), false);
    p.manager->PickUpEquipment(p.Weapon("Wand"), false);
    p.TakeCard("A");
    p.TakeCard("B");
    p.TakeCard("R");
    p.holder->cardPackageEnergyNum = 1000;
    p.manager->PickUpCardPackage(Peer::Card("C"));
}

std::string Text(const Peer& p, const std::function<bool(int)>& allowed = nullptr) {
    PlayerDataMap map;
    p.manager->Serialize(map, allowed);
    return SerializePlayerData(map);
}

constexpr const char* kGolden = "1@Wand^$2@A%B$3@Pistol^Skin_B%Rifle^Skin_A$14@R$15@$20@2$23@C$24@$";

TEST_F(SerializeTest, AKnownLoadoutWritesTheGoldenText) {
    Peer p;
    Equip(p);
    EXPECT_EQ(Text(p), kGolden);
    EXPECT_EQ(Text(p, [](int key) { return key != 3 && key != 24; }), "1@Wand^$2@A%B$14@R$15@$20@2$23@C$");
}

TEST_F(SerializeTest, APendingRewardWeaponTakesItsSlot) {
    struct Case {
        int weaponIndex;
        const char* main;
        const char* extras;
    };
    for (const Case& c : std::vector<Case>{{0, "Hook^", "Pistol^Skin_B%Rifle^Skin_A"},
                                           {1, "Wand^", "Hook^%Rifle^Skin_A"},
                                           {2, "Wand^", "Pistol^Skin_B%Hook^"},
                                           {3, "Wand^", "Pistol^Skin_B%Rifle^Skin_A%Hook^"},
                                           {5, "Wand^", "Pistol^Skin_B%Rifle^Skin_A%Hook^"}}) {
        SCOPED_TRACE(c.weaponIndex);
        Peer p;
        Equip(p);
        p.manager->weaponIndex = c.weaponIndex;
        p.manager->weaponHook = "Hook";
        PlayerDataMap map;
        p.manager->Serialize(map, nullptr);
        EXPECT_EQ(map[1], c.main);
        EXPECT_EQ(map[3], c.extras);
    }
    Peer bare;
    bare.Start();
    bare.manager->extraWeaponList.reset();
    PlayerDataMap map;
    bare.manager->Serialize(map, nullptr);
    EXPECT_EQ(map[3], "");
    bare.manager->weaponIndex = 2;
    bare.manager->weaponHook = "Hook";
    bare.manager->Serialize(map, nullptr);
    EXPECT_EQ(map[3], "Hook^");
}

// The text written at the end of one level rebuilds the same equipment on every peer in the
// next, and writes the same bytes again.
TEST_F(SerializeTest, TheTextCrossesALevelChangeByteForByteOnTwoPeers) {
    // The whole carried data goes through the holder, which hands the manager its keys.
    const auto holderText = [](const Peer& p) {
        PlayerDataMap map;
        p.holder->Serialize(map);
        return SerializePlayerData(map);
    };
    std::string text;
    {
        Peer level1;
        Equip(level1);
        ASSERT_EQ(Text(level1), kGolden);
        text = holderText(level1);
    }
    // The holder's own keys (4, 9, 11, 16-19, 21, 22) sit between the equipment's.
    ASSERT_EQ(text,
              "1@Wand^$2@A%B$3@Pistol^Skin_B%Rifle^Skin_A$4@0$9@$11@0$14@R$15@$16@0$17@0$18@0$19@0$20@2$21@$22@1000$"
              "23@C$24@$");
    struct State {
        std::string loadout, pickUp, reward, packages, buffs, combos, again;
    };
    std::vector<State> peers;
    for (int peer = 0; peer < 2; ++peer) {
        Peer level2;
        PlayerDataMap map;
        std::string error;
        ASSERT_TRUE(DeserializePlayerData(text, map, &error)) << error;
        level2.holder->DeSerialize(map);
        level2.Start();
        peers.push_back({level2.Loadout(), Peer::Ids(level2.manager->pickUpCardList), Peer::Ids(level2.manager->rewardCardList),
                         Peer::Ids(level2.manager->cardPackageList), level2.Buffs(), level2.Combos(), holderText(level2)});
    }
    for (const State& s : peers) {
        EXPECT_EQ(s.loadout, "Wand Pistol Rifle");
        EXPECT_EQ(s.pickUp, "A B");
        EXPECT_EQ(s.reward, "R");
        EXPECT_EQ(s.packages, "C");
        EXPECT_EQ(s.again, text) << "byte for byte";
    }
    EXPECT_EQ(peers[0].buffs, peers[1].buffs);
    EXPECT_EQ(peers[0].buffs, "Buff_C Buff_A Buff_B") << "packages are taken before pick-up cards";
    EXPECT_EQ(peers[0].combos, peers[1].combos);
}

TEST_F(SerializeTest, TheMatchWeaponSettingFillsAnAbsentMainWeapon) {
    Peer p;
    p.services.playerWeapon = "Rifle^$Wand^%Claw^";
    p.manager->DeSerialize({{2, "A"}}, nullptr);
    p.Start();
    EXPECT_EQ(p.Loadout(), "Rifle Wand Claw");
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "A");
}

TEST_F(SerializeTest, CarriedPotionsAreUsedAgainWithTheLevelsLeft) {
    Peer p;
    p.manager->DeSerialize({{15, "2^Potion1%0^Potion2"}}, nullptr);
    p.Start();
    EXPECT_EQ(p.services.potions, (std::vector<std::string>{"Potion1 x2", "Potion2 x0"}));
    p.manager->RecordBottle(1, "Potion1");
    PlayerDataMap map;
    p.manager->Serialize(map, nullptr);
    EXPECT_EQ(map[15], "1^Potion1");
}

// Regression: a damaged carried text was taken piecemeal and failed only at level start, half
// applied.
TEST_F(SerializeTest, ABadTextIsRefusedWithAClearErrorAndNothingApplied) {
    struct Case {
        PlayerDataMap map;
        const char* error;
    };
    const std::vector<Case> cases = {
        {{{1, "Wand"}}, "equipment text key 1: \"Wand\" has no '^' between weapon and skin"},
        {{{1, "Sword^"}}, "equipment text key 1: \"Sword^\" names no weapon"},
        {{{1, "Wand^Skin_Z"}}, "equipment text key 1: \"Wand^Skin_Z\" names no skin"},
        {{{3, "Pistol^%Rifle"}}, "equipment text key 3: \"Rifle\" has no '^' between weapon and skin"},
        {{{3, "Pistol^^"}}, "equipment text key 3: \"Pistol^^\" has more than one '^'"},
        {{{2, "A%Nope"}}, "equipment text key 2: \"Nope\" names no card"},
        {{{14, "R%"}}, "equipment text key 14: \"\" names no card"},
        {{{15, "x^Potion1"}}, "equipment text key 15: \"x^Potion1\" is not \"<levels left>^<potion id>\""},
        {{{15, "2^Nope"}}, "equipment text key 15: \"2^Nope\" names no potion"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        Peer p;
        p.manager->DeSerialize({{1, "Rifle^"}, {2, "A"}, {14, "R"}}, nullptr);
        EXPECT_EQ(config::test::ErrorOf([&] { p.manager->DeSerialize(c.map, nullptr); }), c.error);
        ASSERT_TRUE(p.manager->serializeData.has_value());
        EXPECT_EQ((*p.manager->serializeData)[0], "Rifle^") << "the earlier text stays";
        EXPECT_EQ((*p.manager->serializeData)[1], "A");
        EXPECT_EQ(p.manager->rewardCardSerialize.value_or("none"), "R");
    }
}

}  // namespace
}  // namespace battle::equipment::test
