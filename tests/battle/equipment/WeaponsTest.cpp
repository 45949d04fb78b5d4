// Weapons of the equipment manager on a small scene: the level-start weapon, taking, switching,
// dropping and destroying weapons, the extra-weapon limit, weapon skill buffs following the
// current weapon, and weapons that no slot took going with their holder.
#include "EquipmentTestSupport.h"

#include "battle/equipment/EquipmentInputServices.h"
#include "battle/skills/SkillBuffs.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::equipment::test {
namespace {

using WeaponsTest = EquipmentTest;

// Each case feeds the carried text through level start and reads back weapon and skin as one
// "name^skin" text. Nothing carried, an empty text and "1^" all end with the base Pistol in
// Skin_B. A skin written after "1" is not used, so "1^Skin_A" still gives "Pistol^Skin_B", while a
// named weapon keeps exactly what its text says, even an empty skin as in "Rifle^".
TEST_F(WeaponsTest, LevelStartWeaponFromTheCarriedMainWeaponText) {
    struct Case {
        const char* text;  // null: nothing carried
        const char* weapon;
        const char* skin;
    };
    for (const Case& c : std::vector<Case>{{nullptr, "Pistol", "Skin_B"},
                                           {"", "Pistol", "Skin_B"},
                                           {"1^", "Pistol", "Skin_B"},
                                           {"Wand^Skin_A", "Wand", "Skin_A"},
                                           {"Rifle^", "Rifle", ""},
                                           {"1^Skin_A", "Pistol", "Skin_B"}}) {
        SCOPED_TRACE(c.text ? c.text : "(none)");
        Peer p;
        // The carried text has to be in the manager before Start, which makes the weapon from it.
        // The null case skips the call altogether, so nothing carried and an empty text under key
        // 1 are tested apart.
        if (c.text != nullptr) p.manager->DeSerialize({{1, c.text}}, nullptr);
        p.Start();
        ASSERT_NE(p.manager->currentWeapon(), nullptr);
        EXPECT_EQ(EquipmentManager::GetWeaponSerialize(*p.manager->currentWeapon()), std::string(c.weapon) + "^" + c.skin);
        EXPECT_EQ(p.manager->currentWeapon()->HolderIndex(), 1);
        EXPECT_EQ(p.manager->currentWeapon()->GetGameObject().Parent()->Name(), "WeaponPos");
    }
}

// Loadout names the current weapon first and then the extras in queue order. Rifle and Wand each
// push the weapon in hand to the end of the queue. Claw finds both extra places filled, so the
// Wand in hand is dropped and the queue stays Pistol, Rifle.
TEST_F(WeaponsTest, TakingWithAFreeSlotQueuesTheOldWeaponAndWithFullSlotsDropsIt) {
    Peer p;
    p.Start();
    // The limit counts extras only, so with 2 the character holds up to three weapons.
    EXPECT_EQ(p.manager->extraWeaponMaxNum, 2);
    weapons::BaseWeapon& rifle = p.Weapon("Rifle");
    p.manager->PickUpEquipment(rifle, true);
    EXPECT_EQ(p.Loadout(), "Rifle Pistol");
    const weapons::BaseWeapon* pistol = p.manager->extraWeaponList->front().Get();
    EXPECT_FALSE(pistol->GetGameObject().ActiveSelf()) << "an extra weapon is put away";
    p.manager->PickUpEquipment(p.Weapon("Wand"), false);
    EXPECT_EQ(p.Loadout(), "Wand Pistol Rifle");

    weapons::BaseWeapon& claw = p.Weapon("Claw");
    p.manager->PickUpEquipment(claw, false);
    EXPECT_EQ(p.Loadout(), "Claw Pistol Rifle");
    // The wand lies on the ground at the hero, unheld and visible.
    bool wandOnGround = false;
    for (weapons::BaseWeapon* w : engine::World::Current().FindComponents<weapons::BaseWeapon>(false)) {
        // Templates live in the same world and would match by name, so they are passed over. The
        // result is assigned, not accumulated, which relies on a single Wand that is not a
        // template.
        if (w->ToString() == "Wand" && !w->GetGameObject().IsTemplate()) {
            wandOnGround = w->holder.Get() == nullptr && w->lastHolder.Get() == p.holder && w->GetGameObject().ActiveSelf();
        }
    }
    EXPECT_TRUE(wandOnGround);
    // The weapon change of the last take must be the newest event. The Rifle's pick-up event is
    // searched for in the whole list, because the later takes have added events after it.
    EXPECT_EQ(p.services.events.back(), "GameEventOnWeaponChange Claw");
    EXPECT_NE(std::find(p.services.events.begin(), p.services.events.end(), "DailyTaskEventOnPickUpWeapon Rifle"),
              p.services.events.end());
}

// The peer's holder has index 1, so a weapon protected for holder 2 is refused until its
// protection time has run out. Being seen by one player only is a separate rule, set through
// canSeePlayerIndex.
TEST_F(WeaponsTest, AWeaponOnTheGroundIsTakenUnlessReservedForAnother) {
    Peer p;
    p.Start();
    weapons::BaseWeapon& rifle = p.Weapon("Rifle");
    rifle.protectHolderIndex = 2;
    rifle.shoppingProtectTime = FP(1);
    sim::FastPhysicsItem* item = rifle.GetComponent<sim::FastPhysicsItem>();
    ASSERT_NE(item, nullptr);
    // The reservation does not change what IsEquipment answers: the item still counts as
    // equipment, and it is the pick-up that refuses it. A weapon that only another player may see
    // already fails here.
    EXPECT_TRUE(p.manager->IsEquipment(*item));
    EXPECT_EQ(EquipmentManager::GetConfigRow(*item)->WeaponName, "Rifle");
    p.manager->PickUpEquipment(item);
    EXPECT_EQ(p.Loadout(), "Pistol") << "reserved for holder 2";
    // Running for exactly the protection time of 1 is enough to end the reservation; no further
    // time is needed.
    p.RunFor(FP(1));
    p.manager->PickUpEquipment(item);
    EXPECT_EQ(p.Loadout(), "Rifle Pistol");
    EXPECT_NE(std::find(p.services.events.begin(), p.services.events.end(), "sound Common/equip"), p.services.events.end());
    p.manager->PickUpEquipment(item);  // already held: nothing
    EXPECT_EQ(p.Loadout(), "Rifle Pistol");

    weapons::BaseWeapon& wand = p.Weapon("Wand");
    wand.canSeePlayerIndex = 2;
    EXPECT_FALSE(p.manager->IsEquipment(*wand.GetComponent<sim::FastPhysicsItem>())) << "dropped for another player";
    // Disabled as well as hidden from this player, the item must leave the loadout as it was when
    // it is passed to the pick-up.
    wand.GetComponent<sim::FastPhysicsItem>()->SetEnabled(false);
    p.manager->PickUpEquipment(wand.GetComponent<sim::FastPhysicsItem>());
    EXPECT_EQ(p.Loadout(), "Rifle Pistol");
}

// Switching is a rotation: from Wand with Pistol, Rifle queued it goes to Pistol with Rifle, Wand,
// then to Rifle with Wand, Pistol. No weapon is lost or dropped on the way.
TEST_F(WeaponsTest, SwitchingTakesTheFirstExtraAndQueuesTheCurrentLast) {
    Peer p;
    p.Start();
    p.manager->PickUpEquipment(p.Weapon("Rifle"), false);
    p.manager->PickUpEquipment(p.Weapon("Wand"), false);
    ASSERT_EQ(p.Loadout(), "Wand Pistol Rifle");
    p.manager->ChangeActiveWeapon();
    EXPECT_EQ(p.Loadout(), "Pistol Rifle Wand");
    EXPECT_TRUE(p.manager->currentWeapon()->GetGameObject().ActiveSelf());
    p.manager->ChangeActiveWeapon();
    EXPECT_EQ(p.Loadout(), "Rifle Wand Pistol");

    // A character that may not use skills does not switch.
    p.holder->stateManager()->isAccumlate = true;
    const std::string before = p.Loadout();
    p.manager->ChangeActiveWeapon();
    // Confirms that the flag set above really blocks skills; without this an unchanged loadout
    // would not show that the refusal was the cause.
    ASSERT_FALSE(p.holder->stateManager()->CanUseSkill());
    EXPECT_EQ(p.Loadout(), before);
}

TEST_F(WeaponsTest, ALimitOfZeroRefusesExtrasAndTheSwitchOnlyPlaysItsSound) {
    Peer p;
    p.Start();
    // The argument is a change to the limit, not a new limit: 2 - 2 = 0. Taking the Rifle then
    // leaves no place for the Pistol, and the switch that follows has no extra to bring in.
    p.manager->ChangeExtraWeaponMaxNum(-2);
    p.manager->PickUpEquipment(p.Weapon("Rifle"), false);
    EXPECT_EQ(p.Loadout(), "Rifle");
    p.manager->ChangeActiveWeapon();
    EXPECT_EQ(p.Loadout(), "Rifle");
}

TEST_F(WeaponsTest, LoweringTheLimitDropsTheLastExtrasLastFirst) {
    Peer p;
    p.Start();
    // The limit rises to 2 + 1 = 3, so the three takes fill the queue with Pistol, Rifle and Wand
    // behind the Claw. The later change by -2 leaves room for one, and the Pistol at the front of
    // the queue is the one kept.
    p.manager->ChangeExtraWeaponMaxNum(1);
    for (const char* w : {"Rifle", "Wand", "Claw"}) p.manager->PickUpEquipment(p.Weapon(w), false);
    ASSERT_EQ(p.Loadout(), "Claw Pistol Rifle Wand");
    std::vector<std::string> thrown;
    p.manager->ChangeExtraWeaponMaxNum(-2);
    EXPECT_EQ(p.Loadout(), "Claw Pistol");
    for (weapons::BaseWeapon* w : engine::World::Current().FindComponents<weapons::BaseWeapon>(false)) {
        // Claw and Pistol still have a holder, so the weapons without one that are not templates
        // are the dropped ones.
        if (!w->GetGameObject().IsTemplate() && w->holder.Get() == nullptr) {
            EXPECT_TRUE(w->GetGameObject().ActiveSelf()) << w->ToString();
            thrown.push_back(w->ToString());
        }
    }
    // The world search need not visit the weapons in the order they were dropped, so the names are
    // compared sorted.
    std::sort(thrown.begin(), thrown.end());
    EXPECT_EQ(thrown, (std::vector<std::string>{"Rifle", "Wand"}));
}

// Regression: throwing the current weapon of an unarmed character dereferenced nothing.
TEST_F(WeaponsTest, ThrowingTheCurrentWeaponDestroysItAndUnarmedDoesNothing) {
    Peer p;
    p.Start();
    // The thrown weapon is destroyed, not laid on the ground, and with no extra queued the
    // character is left unarmed. The calls below all run in that state.
    p.manager->ThrowCurrentWeapon();
    EXPECT_EQ(p.Loadout(), "-");
    EXPECT_EQ(p.services.destroyed, (std::vector<std::string>{"Pistol"}));
    p.manager->ThrowCurrentWeapon();
    EXPECT_EQ(p.services.destroyed.size(), 1u);
    EXPECT_EQ(p.manager->GetWeaponAccumlateTime(0), FP::Zero);
    EXPECT_FALSE(p.manager->IsWeaponHasSpecialSkill());
    // These two calls have no result to compare; the test passes when they return without a
    // current weapon.
    p.manager->Reload();
    p.manager->StartWeaponAccumlate(0);
}

// Regression: carried extra weapons beyond the limit stayed attached to the character, neither
// current nor extra, and outlived it.
TEST_F(WeaponsTest, CarriedWeaponsBeyondTheLimitGoWithTheirHolder) {
    Peer p;
    // Key 1 carries the main weapon and key 3 the extras, separated by "%". The limit of 2 takes
    // Wand and Claw, so the third entry, "1^" for the base Pistol, finds no place and goes to the
    // orphan list.
    p.manager->DeSerialize({{1, "Rifle^"}, {3, "Wand^%Claw^%1^"}}, nullptr);
    p.Start();
    EXPECT_EQ(p.Loadout(), "Rifle Wand Claw");
    ASSERT_EQ(p.manager->orphanWeaponList.size(), 1u);
    const weapons::BaseWeapon* orphan = p.manager->orphanWeaponList.front().Get();
    EXPECT_EQ(orphan->ToString(), "Pistol");
    EXPECT_FALSE(orphan->GetGameObject().ActiveSelf());
    p.manager->OnCharacterDestroy();
    // The order is part of the check: the current weapon first, then the extras in queue order,
    // then the orphan.
    EXPECT_EQ(p.services.destroyed, (std::vector<std::string>{"Rifle", "Wand", "Claw", "Pistol"}));
    EXPECT_EQ(p.Loadout(), "-");
}

TEST_F(WeaponsTest, WeaponSkillBuffsFollowTheCurrentWeaponOnce) {
    Peer p;
    p.Start();
    p.manager->PickUpEquipment(p.Weapon("Rifle"), false);
    skills::CoolingTimeSkillBuff buff;
    p.manager->AddSkillBuff(buff);
    p.manager->AddSkillBuff(buff);
    EXPECT_EQ(p.manager->weaponSkillBuffList.size(), 1u);
    // Counts entries for this very buff object by its address, so a weapon carrying it twice would
    // give 2.
    const auto carries = [&buff](const weapons::BaseWeapon* w) {
        const auto& list = w->skillContainer->skillBuffList;
        return std::count(list.begin(), list.end(), &buff);
    };
    EXPECT_EQ(carries(p.manager->currentWeapon()), 1);
    // Kept before the switch, because afterwards the Rifle is an extra and the current weapon is
    // the Pistol. The buff has to leave the one and reach the other.
    const weapons::BaseWeapon* rifle = p.manager->currentWeapon();
    p.manager->ChangeActiveWeapon();
    EXPECT_EQ(carries(p.manager->currentWeapon()), 1);
    EXPECT_EQ(carries(rifle), 0) << "an extra weapon carries none";
    p.manager->RemoveSkillBuff(buff);
    EXPECT_EQ(carries(p.manager->currentWeapon()), 0);
}

// In the account's text the main weapon stands before "$" and the extras after it, separated by
// "%". With nothing before "$", as in "$Rifle^%Wand^", the character ends with a Rifle in hand and
// still has both listed extras, Rifle and Wand.
TEST_F(WeaponsTest, TakingTheAccountWeaponReplacesEveryWeapon) {
    struct Case {
        const char* setting;
        const char* loadout;
    };
    for (const Case& c : std::vector<Case>{{"1^$Wand^", "Pistol Wand"}, {"$Rifle^%Wand^", "Rifle Rifle Wand"}}) {
        SCOPED_TRACE(c.setting);
        Peer p;
        p.Start();
        p.manager->PickUpEquipment(p.Weapon("Claw"), false);
        // Cleared so that the list below holds only what ChangeWeapon destroys: the Claw in hand,
        // then the queued Pistol.
        p.services.destroyed.clear();
        p.services.accountWeapon = c.setting;
        p.manager->ChangeWeapon();
        EXPECT_EQ(p.Loadout(), c.loadout);
        EXPECT_EQ(p.services.destroyed, (std::vector<std::string>{"Claw", "Pistol"}));
        // The loadout's text up to the first space is the current weapon, so "Rifle Rifle Wand"
        // gives "Rifle".
        const std::string main = std::string(c.loadout).substr(0, std::string(c.loadout).find(' '));
        EXPECT_EQ(EquipmentManager::GetWeaponSerialize(*p.manager->currentWeapon()), main + "^Skin_B")
            << "the account's weapon wears the character's own skin";
    }
}

}  // namespace
}  // namespace battle::equipment::test

namespace battle::equipment::test {
namespace {

// The buffs' and the input controller's views of the equipment answer from the manager.
TEST_F(WeaponsTest, TheBuffAndInputSeamsReachTheManager) {
    Peer p;
    p.Start();
    p.manager->PickUpEquipment(p.Weapon("Wand"), false);
    EXPECT_TRUE(p.characters.HasEquipment(1));
    EXPECT_FALSE(p.characters.HasEquipment(2));
    EXPECT_EQ(p.characters.ActiveWeaponDamageTypes(1), std::optional<std::vector<int>>(std::vector<int>{7}));
    // The weapon count includes the one in hand: Wand and Pistol make 2. The maximum is also 2,
    // but that matches the limit on extras and not the three weapons that can be held in all.
    EXPECT_EQ(p.characters.SatisfiedNumber(1, static_cast<int>(SatisfiedCheckType::CurWeaponNum), 0), 2);
    EXPECT_EQ(p.characters.SatisfiedNumber(1, static_cast<int>(SatisfiedCheckType::MaxWeaponNum), 0), 2);
    EXPECT_EQ(p.characters.ActiveWeaponFirstContainer(1), p.manager->currentWeapon()->skillContainer);
    // Asking for the potions does not create them; the slots exist only after MakePotions.
    EXPECT_EQ(p.characters.Potions(1), nullptr);
    buffs::PotionSlots* slots = p.characters.MakePotions(1);
    ASSERT_NE(slots, nullptr);
    slots->bottleLeftTimesList.push_back(3);
    slots->bottleLeftList.push_back("Potion2");
    PlayerDataMap map;
    // Serializing shows that the slots filled above are the manager's own: the values written
    // through the pointer come back under key 15, the times left before the potion's name.
    p.manager->Serialize(map, nullptr);
    EXPECT_EQ(map[15], "3^Potion2");

    EquipmentInputServices input;
    input.ChangeActiveWeapon(*p.holder);
    EXPECT_EQ(p.Loadout(), "Pistol Wand");
    // 2 - 2 = 0 leaves no place for extras, so the queued Wand goes and the Pistol in hand stays.
    p.characters.ChangeExtraWeaponMaxNum(1, -2);
    EXPECT_EQ(p.Loadout(), "Pistol");
    p.TakeCard("A");
    input.ThrowPickUpCard(*p.holder, 0);
    EXPECT_EQ(p.services.drops, (std::vector<std::string>{"A at 0,0"}));
    // PickUpCard takes the card that is being read, so this has to be set first. Card A was thrown
    // before, which leaves B alone in the list and the card count at 1.
    p.manager->curReadingCard = Peer::Card("B");
    input.PickUpCard(*p.holder);
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "B");
    EXPECT_EQ(p.characters.SatisfiedNumber(1, static_cast<int>(SatisfiedCheckType::CardNum), 0), 1);
}

}  // namespace
}  // namespace battle::equipment::test

namespace battle::equipment::test {
namespace {

TEST_F(WeaponsTest, BackToThePoolTheManagerForgetsWithoutDestroying) {
    Peer p;
    // Carried data, a picked-up card and a base card are all put in first, so that finding them
    // gone after ResetObj means something.
    p.manager->DeSerialize({{1, "Rifle^"}}, nullptr);
    p.Start();
    p.TakeCard("A");
    p.manager->PickUpBaseCard(Peer::Card("B"));
    p.manager->ResetObj();
    EXPECT_EQ(p.Loadout(), "-");
    EXPECT_FALSE(p.manager->serializeData.has_value());
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "");
    EXPECT_EQ(Peer::Ids(p.manager->baseCardList), "");
    EXPECT_TRUE(p.services.destroyed.empty()) << "weapons are not destroyed here";
    EXPECT_EQ(p.manager->equipSoundIndex, -1);
}

// Before the game begins a character of no player shows its base weapon; at level start that
// same object becomes its weapon. Once the game runs nothing is shown.
TEST_F(WeaponsTest, TheDisplayWeaponBeforeTheGameBecomesTheLevelStartWeapon) {
    for (const bool started : {false, true}) {
        SCOPED_TRACE(started ? "game started" : "before the game");
        Peer p;
        p.services.showDisplayWeapon = true;
        // The flag is static and shared by all peers. It is raised only around the manager's own
        // Start and lowered at once, so that the level start below and later tests run with it
        // off.
        sim::TandemManager::IsGameStart = started;
        p.manager->Start();
        sim::TandemManager::IsGameStart = false;
        // Taken before the level start, which empties autoAddWeapon; the address is needed
        // afterwards to tell whether the same object became the weapon.
        engine::GameObject* shown = p.manager->autoAddWeapon.Get();
        EXPECT_EQ(shown != nullptr, !started);
        EXPECT_EQ(p.services.displayWeapons, started ? std::vector<std::string>{} : std::vector<std::string>{"Assets.Pistol"});
        p.Start();
        EXPECT_EQ(p.Loadout(), "Pistol");
        ASSERT_NE(p.manager->currentWeapon(), nullptr);
        if (shown) {
            EXPECT_EQ(&p.manager->currentWeapon()->GetGameObject(), shown) << "the shown object, not a new one";
            EXPECT_TRUE(shown->ActiveSelf());
        }
        EXPECT_EQ(p.manager->autoAddWeapon.Get(), nullptr);
    }
}

// Taking the account's weapon while the shown weapon waits uses that object.
TEST_F(WeaponsTest, TakingTheAccountWeaponUsesTheShownWeapon) {
    Peer p;
    p.services.showDisplayWeapon = true;
    p.manager->Start();
    engine::GameObject* shown = p.manager->autoAddWeapon.Get();
    ASSERT_NE(shown, nullptr);
    // The manager's steps are called one by one in place of the peer's Start, so the shown weapon
    // is still waiting when ChangeWeapon runs. The shown Pistol then takes the place of the
    // account's main Rifle, and only the Wand comes from the account's text.
    p.manager->InitAfterPropertyHolderStart();
    p.services.accountWeapon = "Rifle^$Wand^";
    p.manager->ChangeWeapon();
    EXPECT_EQ(p.Loadout(), "Pistol Wand") << "the shown base weapon, then the account's extras";
    ASSERT_NE(p.manager->currentWeapon(), nullptr);
    EXPECT_EQ(&p.manager->currentWeapon()->GetGameObject(), shown);
    EXPECT_TRUE(shown->ActiveSelf());
    EXPECT_EQ(p.manager->autoAddWeapon.Get(), nullptr);
}

// Each bound is weapon damage + attack + bonus + type bonus. For the Pistol that is 1 + 5 + 2 = 8
// and 2 + 5 + 2 = 9, and a bonus of 10 on its type 4 makes it 18 and 19. A bonus on type 7, which
// the Pistol does not deal, changes nothing.
TEST_F(WeaponsTest, TheShownDamageRangeAddsTheHoldersBonusesToTheWeaponsDamage) {
    struct Case {
        const char* weapon;  // null: every weapon destroyed
        std::map<int, int> typeBonus;
        std::array<int, 2> range;
    };
    // Attack 5 and bonus 2 on every case; the pistol deals 1-2 of type 4, the staff 3-8 of types 7 then 4.
    const std::vector<Case> cases = {
        {"Pistol", {}, {8, 9}},
        {"Pistol", {{4, 10}}, {18, 19}},
        {"Pistol", {{7, 10}}, {8, 9}},
        {"Staff", {{7, 10}}, {20, 25}},
        {"Staff", {{7, 10}, {4, 1}}, {11, 16}},
        {nullptr, {{4, 10}}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.weapon ? c.weapon : "(none)");
        Peer p;
        p.Start();
        p.holder->attack = 5;
        p.holder->addDamage = 2;
        for (const auto& [type, bonus] : c.typeBonus) p.holder->addDamageByDamageTypeDic[type] = bonus;
        if (c.weapon == nullptr) {
            // Without a weapon the range is 0 to 0: attack and bonuses alone do not count.
            p.manager->DestroyAllWeapon(false);
        } else if (std::string(c.weapon) != "Pistol") {
            p.manager->PickUpEquipment(p.Weapon(c.weapon), false);
        }
        // Bonuses of several types are not summed. The Staff's base is 3 + 7 = 10 to 8 + 7 = 15;
        // with 10 on type 7 and 1 on type 4 the range is 11 to 16, so only the bonus of type 4,
        // the later of its types, is added.
        EXPECT_EQ(GetDamageValue(*p.holder), c.range);
    }
}

}  // namespace
}  // namespace battle::equipment::test
