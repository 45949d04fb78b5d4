// Equipment across shape changes, through the holder's own shape-change calls: the loadout is
// saved and given back once, the shape's cards replace the earlier shape's, talent cards are
// given once, and the carried text keeps the weapons from before the change.
#include "EquipmentTestSupport.h"

#include "common/LogCapture.h"

namespace battle::equipment::test {
namespace {

using TransformTest = EquipmentTest;

TransformRowData Shape(const std::string& row, int type, int timeMs = 0) {
    TransformRowData data;
    data.type = type;
    data.transformTime = timeMs;
    data.propertyRow = config::PropertyConfig::Current().Get(row);
    return data;
}

// Current Pistol (the hero's skin), extras Rifle and Wand.
void Arm(Peer& p) {
    p.Start();
    p.manager->PickUpEquipment(p.Weapon("Rifle"), false);
    p.manager->PickUpEquipment(p.Weapon("Wand"), false);
    p.manager->ChangeActiveWeapon();
    ASSERT_EQ(p.Loadout(), "Pistol Rifle Wand");
    p.services.destroyed.clear();
}

TEST_F(TransformTest, AShapeSwapsTheLoadoutAndGivesItBackOnceWhenItEnds) {
    Peer p;
    Arm(p);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    EXPECT_EQ(p.Loadout(), "Claw");
    EXPECT_EQ(p.services.destroyed, (std::vector<std::string>{"Pistol", "Rifle", "Wand"}));
    EXPECT_EQ((*p.manager->weaponRowListBeforeTransformList)[1],
              (std::vector<std::string>{"Pistol^Skin_B", "Rifle^", "Wand^"}));
    EXPECT_EQ(Peer::Ids(p.manager->baseCardList), "WolfBase");
    EXPECT_EQ(Peer::Ids(p.manager->talentCardList), "WolfTalent");

    // The carried text takes the weapons from before the change.
    PlayerDataMap map;
    p.manager->Serialize(map, nullptr);
    EXPECT_EQ(map[1], "Pistol^Skin_B");
    EXPECT_EQ(map[3], "Rifle^%Wand^");

    p.holder->ResetTransform(1);
    EXPECT_EQ(p.Loadout(), "Pistol Rifle Wand");
    // Given back dressed only in a skin that has weapon art (Skin_B has none).
    EXPECT_EQ(EquipmentManager::GetWeaponSerialize(*p.manager->currentWeapon()), "Pistol^");
    EXPECT_EQ(Peer::Ids(p.manager->baseCardList), "") << "the shape's base cards go";
    EXPECT_EQ(Peer::Ids(p.manager->talentCardList), "WolfTalent") << "its talent cards stay";
    EXPECT_TRUE((*p.manager->weaponRowListBeforeTransformList)[1].empty());
    const auto weapons = engine::World::Current().FindComponents<weapons::BaseWeapon>(true);
    const auto held = std::count_if(weapons.begin(), weapons.end(), [&p](const weapons::BaseWeapon* w) {
        return !w->GetGameObject().IsTemplate() && w->holder.Get() == p.holder;
    });
    EXPECT_EQ(held, 3) << "every weapon once";
}

// A saved loadout is written in the storage an earlier one left (the same character's or a gone
// one's): each save holds only the weapons of its own change.
TEST_F(TransformTest, EachSaveHoldsOnlyItsOwnLoadoutInAnEarlierSavesStorage) {
    {
        Peer armed;
        Arm(armed);
        armed.holder->Transform(Shape("Wolf", 1, 5000), true);
        armed.holder->ResetTransform(1);
        armed.holder->Transform(Shape("Wolf", 0), true);
        EXPECT_EQ((*armed.manager->weaponRowListBeforeTransformList)[0],
                  (std::vector<std::string>{"Pistol^", "Rifle^", "Wand^"}));
    }
    Peer bare;
    bare.Start();
    ASSERT_EQ(bare.Loadout(), "Pistol");
    bare.holder->Transform(Shape("Wolf", 1, 5000), true);
    EXPECT_EQ((*bare.manager->weaponRowListBeforeTransformList)[1], (std::vector<std::string>{"Pistol^Skin_B"}));
    EXPECT_TRUE((*bare.manager->weaponRowListBeforeTransformList)[0].empty());
    bare.holder->ResetTransform(1);
    EXPECT_EQ(bare.Loadout(), "Pistol");
}

// A character back from the pool keeps nothing of its last life's saved loadouts: the carried
// text of its next shape change has no weapon of the old one.
TEST_F(TransformTest, APooledCharacterForgetsItsSavedLoadouts) {
    Peer p;
    Arm(p);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    ASSERT_FALSE((*p.manager->weaponRowListBeforeTransformList)[1].empty());
    p.manager->ResetObj();
    EXPECT_FALSE(p.manager->weaponRowListBeforeTransformList.has_value());
    PlayerDataMap map;
    p.manager->Serialize(map, nullptr);
    EXPECT_EQ(map[1], "");
    EXPECT_EQ(map[3], "");
}

TEST_F(TransformTest, AnEndWithFewerSlotsLeavesTheRestOnTheGround) {
    Peer p;
    Arm(p);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    p.manager->ChangeExtraWeaponMaxNum(-1);
    p.holder->ResetTransform(1);
    EXPECT_EQ(p.Loadout(), "Pistol Rifle");
    int onGround = 0;
    for (weapons::BaseWeapon* w : engine::World::Current().FindComponents<weapons::BaseWeapon>(false)) {
        if (w->GetGameObject().IsTemplate() || w->holder.Get() != nullptr) continue;
        EXPECT_EQ(w->ToString(), "Wand");
        EXPECT_EQ(w->lastHolder.Get(), p.holder);
        ++onGround;
    }
    EXPECT_EQ(onGround, 1);
}

TEST_F(TransformTest, AShapeWithoutWeaponLeavesTheCharacterUnarmed) {
    Peer p;
    Arm(p);
    p.services.events.clear();
    p.holder->Transform(Shape("Ghost", 1, 5000), true);
    EXPECT_EQ(p.Loadout(), "-");
    std::erase(p.services.events, std::string("GameEventOnPlayerStateChange"));
    EXPECT_EQ(p.services.events, (std::vector<std::string>{"GameEventOnWeaponChange"})) << "no weapon";
}

TEST_F(TransformTest, InTheGuideTheCardsSwapButTheWeaponsStay) {
    Peer p;
    p.services.scene = "BeginnerGuideStage1";
    Arm(p);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    EXPECT_EQ(p.Loadout(), "Pistol Rifle Wand");
    EXPECT_EQ(Peer::Ids(p.manager->baseCardList), "WolfBase");
}

TEST_F(TransformTest, ASecondChangeOfTheSameTypeReplacesTheFirstOnesCards) {
    Peer p;
    Arm(p);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    p.holder->Transform(Shape("Wolf", 1, 5000), false);
    EXPECT_EQ(Peer::Ids(p.manager->baseCardList), "WolfBase");
    EXPECT_EQ(Peer::Ids(p.manager->talentCardList), "WolfTalent");
    EXPECT_EQ(p.Buffs(), "Buff_WolfBase Buff_WolfTalent");
    p.holder->ResetTransform(1);
    EXPECT_EQ(p.Loadout(), "Pistol Rifle Wand") << "the saved loadout survives the unsaved change";
}

// Regression: every change into a shape whose talent cards stayed after the last one ended gave
// them once more.
TEST_F(TransformTest, TalentCardsOfAShapeAreGivenOnce) {
    Peer p;
    Arm(p);
    for (int round = 0; round < 3; ++round) {
        p.holder->Transform(Shape("Wolf", 1, 5000), true);
        p.holder->ResetTransform(1);
    }
    EXPECT_EQ(Peer::Ids(p.manager->talentCardList), "WolfTalent");
    EXPECT_EQ(p.manager->GetCardNum(Peer::Card("WolfTalent")), 1);
    EXPECT_EQ(p.Buffs(), "Buff_WolfTalent");
    EXPECT_EQ(p.Loadout(), "Pistol Rifle Wand");
    // Thrown by other means since, it is given again by the next change.
    p.manager->ThrowTalentCard(0);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    EXPECT_EQ(Peer::Ids(p.manager->talentCardList), "WolfTalent");
}

TEST_F(TransformTest, AShapeCardNoLongerHeldIsLoggedAndSkipped) {
    Peer p;
    Arm(p);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    p.manager->ThrowBaseCard(0);
    testcommon::LogCapture log;
    p.holder->ResetTransform(1);
    bool logged = false;
    for (const auto& [type, message] : log.Entries()) logged |= message == "Hero在TransformReset还原不存在WolfBase 1_Wolf_";
    EXPECT_TRUE(logged);
    EXPECT_EQ(p.Loadout(), "Pistol Rifle Wand");
}

TEST_F(TransformTest, APermanentShapeCarriesTheSavedLoadoutAndMovesBetweenSlots) {
    Peer p;
    Arm(p);
    p.holder->Transform(Shape("Wolf", 1, 5000), true);
    p.holder->TransformData(1, 0);
    p.holder->Transform(Shape("Ghost", 0), false);
    PlayerDataMap map;
    p.manager->Serialize(map, nullptr);
    EXPECT_EQ(map[1], "Pistol^Skin_B");
    EXPECT_EQ(map[3], "Rifle^%Wand^");
}

}  // namespace
}  // namespace battle::equipment::test
