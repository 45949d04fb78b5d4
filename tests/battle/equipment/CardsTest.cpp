// Cards and combos: combos from card sets and weapons (a table of cases), extra cards counting
// as their origin, the pick-up capacity and its trim, drop spots of thrown cards, card
// packages by energy, and buffs of a card or combo taken again not healing twice.
#include "EquipmentTestSupport.h"

namespace battle::equipment::test {
namespace {

using CardsTest = EquipmentTest;

// The probe buffs write their switches into log, "on again" while p re-adds a card it had.
void WatchBuffs(const Peer& p, std::vector<std::string>& log) {
    CardProbeBuff::log = &log;
    CardProbeBuff::watch = p.manager;
}

TEST_F(CardsTest, CombosFromCardSetsAndTheCurrentWeapon) {
    struct Case {
        std::vector<std::string> cards;
        const char* weapon;  // the current weapon
        const char* combos;  // active combos
    };
    const std::vector<Case> cases = {
        {{"A", "A", "B"}, "Pistol", "Combo_AB"},
        {{"A", "A", "A"}, "Pistol", ""},       // A counts at most twice
        {{"A", "B"}, "Pistol", ""},            // 2 of 3
        {{"X", "A", "B"}, "Pistol", "Combo_AB"},  // X is an extra card of A
        {{"C"}, "Pistol", "Combo_Fire"},       // the pistol deals damage type 4
        {{"C"}, "Wand", ""},                   // the wand deals 7
        {{"D"}, "Pistol", ""},                 // needs the rifle
        {{"D", "C"}, "Rifle", "Combo_Rifle Combo_Fire"},
    };
    for (const Case& c : cases) {
        std::string trace = c.weapon;
        for (const std::string& id : c.cards) trace += " " + id;
        SCOPED_TRACE(trace);
        Peer p;
        p.Start();
        if (std::string(c.weapon) != "Pistol") p.manager->PickUpEquipment(p.Weapon(c.weapon), false);
        for (const std::string& id : c.cards) p.manager->PickUpBaseCard(Peer::Card(id));
        EXPECT_EQ(p.Combos(), c.combos);
        EXPECT_EQ(p.manager->HaveCardCombo(config::CardComboConfig::Current().Get("Combo_AB")),
                  std::string(c.combos).find("Combo_AB") != std::string::npos);
    }
}

TEST_F(CardsTest, CardsAndCombosAddAndRemoveTheirBuffs) {
    Peer p;
    p.Start();
    for (const char* id : {"A", "A", "B"}) p.manager->PickUpBaseCard(Peer::Card(id));
    EXPECT_EQ(p.Buffs(), "Buff_A Buff_A Buff_B Buff_Combo");
    EXPECT_EQ(p.manager->GetCardNum(Peer::Card("A")), 2);
    p.manager->ThrowBaseCard(0);
    EXPECT_EQ(p.Combos(), "");
    EXPECT_EQ(p.Buffs(), "Buff_A Buff_B");
    EXPECT_EQ(p.manager->GetCardNum(Peer::Card("A")), 1);
    EXPECT_THROW(p.manager->ThrowBaseCard(5), std::out_of_range);
}

TEST_F(CardsTest, AComboMetByCardsWaitsForAFittingWeaponAndReturnsWithoutHealingAgain) {
    Peer p;
    std::vector<std::string> log;
    WatchBuffs(p, log);
    p.Start();
    p.manager->PickUpEquipment(p.Weapon("Wand"), false);  // current Wand, extra Pistol
    p.manager->PickUpBaseCard(Peer::Card("C"));
    EXPECT_EQ(p.Combos(), "");
    ASSERT_TRUE(p.manager->cardSuitableList.has_value());
    EXPECT_EQ(p.manager->cardSuitableList->size(), 1u) << "met by the cards, waiting for the weapon";
    p.manager->ChangeActiveWeapon();  // the pistol
    EXPECT_EQ(p.Combos(), "Combo_Fire");
    p.manager->ChangeActiveWeapon();  // the wand again
    EXPECT_EQ(p.Combos(), "");
    p.manager->ChangeActiveWeapon();
    EXPECT_EQ(p.Combos(), "Combo_Fire");
    EXPECT_EQ(log, (std::vector<std::string>{"Buff_C on", "Buff_Fire on", "Buff_Fire off", "Buff_Fire on again"}));
}

TEST_F(CardsTest, ADroppedCardTakenBackDoesNotHealAgain) {
    Peer p;
    std::vector<std::string> log;
    WatchBuffs(p, log);
    p.Start();
    p.TakeCard("A");
    p.manager->ThrowPickUpCard(0, true);
    ASSERT_EQ(p.services.dropped.size(), 1u);
    p.services.dropped.front()->PickUpCard(*p.holder, p.manager);
    EXPECT_EQ(log, (std::vector<std::string>{"Buff_A on", "Buff_A off", "Buff_A on again"}));
}

TEST_F(CardsTest, OnlyPickUpCardsAreLimitedByTheCapacity) {
    Peer p;
    p.Start();
    EXPECT_EQ(p.manager->PickUpCardMaxNum(), 5);
    for (const char* id : {"A", "B", "C", "D", "X"}) p.TakeCard(id);
    EXPECT_FALSE(p.manager->CanPickUpCard());
    p.manager->curReadingCard = Peer::Card("B");
    EXPECT_FALSE(p.manager->PickUpCard());
    EXPECT_EQ(p.manager->PickUpCardNum(), 5);
    p.TakeCard("R");  // a reward card
    p.manager->PickUpBaseCard(Peer::Card("B"));
    p.manager->PickUpTalentdCard(Peer::Card("C"));
    EXPECT_EQ(Peer::Ids(p.manager->rewardCardList), "R");
    EXPECT_EQ(p.manager->BaseCardNum(), 1);
    EXPECT_EQ(Peer::Ids(p.manager->talentCardList), "C");

    p.manager->curReadingCard = Peer::Card("Bad");
    EXPECT_EQ(config::test::ErrorOf([&] { (void)p.manager->PickUpCard(); }), "Bad没有PickUpAsOther类型9");
}

TEST_F(CardsTest, ALowerCapacityDropsTheLastUnlockedCards) {
    Peer p;
    p.Start();
    for (const char* id : {"B", "Lock", "C", "A", "Lock"}) p.TakeCard(id);
    p.holder->addPickUpCardMaxNum = -2;
    p.manager->PickUpCardMaxNumChange();
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "B Lock Lock");
    EXPECT_EQ(p.services.drops, (std::vector<std::string>{"A at 0,0", "C at 2,0"}));
    p.holder->addPickUpCardMaxNum = -4;
    p.manager->PickUpCardMaxNumChange();
    EXPECT_EQ(Peer::Ids(p.manager->pickUpCardList), "Lock Lock") << "locked cards stay above the capacity";
}

TEST_F(CardsTest, CardsThrownFromOneSpotFanOutAndAMoveStartsOver) {
    Peer p;
    p.Start();
    for (const char* id : {"A", "B", "C", "D"}) p.TakeCard(id);
    for (int i = 0; i < 3; ++i) p.manager->ThrowPickUpCard(0, true);
    p.holder->GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(10), FP::Zero));
    p.manager->ThrowPickUpCard(0, true);
    EXPECT_EQ(p.services.drops, (std::vector<std::string>{"A at 0,0", "B at 2,0", "C at 3,0", "D at 10,0"}));
    p.manager->ThrowPickUpCard(7, true);  // outside the list: nothing
    EXPECT_EQ(p.services.drops.size(), 4u);
}

TEST_F(CardsTest, CardPackagesByEnergyThresholds) {
    struct Case {
        const char* scene;
        int energy;
        std::vector<std::string> offered;
        const char* held;
    };
    for (const Case& c : std::vector<Case>{{"Grass_Level_1", 250, {"A", "B", "C"}, "A B"},
                                           {"Grass_Level_1", 1000, {"A", "A", "B"}, "A B"},
                                           {"Grass_Level_1", 50, {"A"}, ""},
                                           {"BeginnerGuideStage1", 0, {"A", "A"}, "A A"},
                                           {"DreamDramaMap_2", 0, {"A", "B"}, "A B"}}) {
        SCOPED_TRACE(std::string(c.scene) + " " + std::to_string(c.energy));
        Peer p;
        p.services.scene = c.scene;
        p.Start();
        p.holder->cardPackageEnergyNum = c.energy;
        for (const std::string& id : c.offered) p.manager->PickUpCardPackage(Peer::Card(id));
        EXPECT_EQ(Peer::Ids(p.manager->cardPackageList), c.held);
        // Each card that activates closes the activation panel of the local player.
        EXPECT_EQ(p.services.activationViewCloses, p.manager->CardPackageNum());
    }
}

// The weapon and damage-type condition of a combo, read from rows made in code: the table
// reader never yields an empty damage-type list, but a row built by other code may hold one.
TEST_F(CardsTest, TheWeaponAndDamageTypeConditionOfACombo) {
    class Owner final : public IEquipmentManager {
    public:
        std::shared_ptr<const config::WeaponConfig::Row> row;
        std::optional<std::vector<int>> damageTypes;
        std::shared_ptr<const config::WeaponConfig::Row> weaponRow() const override { return row; }
        std::optional<std::vector<int>> weaponDamageTypeSet() const override { return damageTypes; }
        int GetCardNum(const config::CardConfig::RowPtr&) const override { return 0; }
        bool HaveCardCombo(const config::CardComboConfig::RowPtr&) const override { return false; }
    };
    using List = std::optional<std::vector<int>>;
    struct Case {
        const char* name;
        std::optional<std::vector<std::string>> weapons;  // the combo's weapon list
        List damageTypes;                                 // the combo's damage-type list
        bool armed;                                       // the owner holds the pistol (damage type 4)
        bool met;
    };
    const std::vector<Case> cases = {
        {"no conditions, armed", std::nullopt, std::nullopt, true, true},
        {"no conditions, unarmed", std::nullopt, std::nullopt, false, true},
        {"empty damage list, armed", std::nullopt, std::vector<int>{}, true, false},
        {"empty damage list, unarmed", std::nullopt, std::vector<int>{}, false, false},
        {"damage 4, armed", std::nullopt, std::vector<int>{7, 4}, true, true},
        {"damage 7 only, armed", std::nullopt, std::vector<int>{7}, true, false},
        {"damage 4, unarmed", std::nullopt, std::vector<int>{4}, false, false},
        {"pistol listed", std::vector<std::string>{"Pistol"}, std::nullopt, true, true},
        {"pistol listed, empty damage list", std::vector<std::string>{"Pistol"}, std::vector<int>{}, true, false},
        {"rifle listed", std::vector<std::string>{"Rifle"}, std::nullopt, true, false},
        {"pistol listed, unarmed", std::vector<std::string>{"Pistol"}, std::nullopt, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        config::CardComboConfig::Row combo;
        if (c.weapons) combo.WeaponConfig = config::MakeConfigList(*c.weapons);
        if (c.damageTypes) combo.WeaponDamageType = config::MakeConfigList(*c.damageTypes);
        Owner owner;
        if (c.armed) {
            owner.row = config::WeaponConfig::Current().Get("Pistol");
            owner.damageTypes = std::vector<int>{4};
        }
        EXPECT_EQ(CardComboRules::CheckCardComboWeaponAndDamageType(combo, owner), c.met);
    }
}

// A weapon's base cards: their buffs follow the weapon while it is current, they are not counted
// (no combo sees them), and taking the weapon up again does not heal twice.
TEST_F(CardsTest, TheCardsAWeaponBringsFollowItWhileItIsCurrent) {
    Peer p;
    std::vector<std::string> log;
    WatchBuffs(p, log);
    p.Start();
    p.manager->PickUpBaseCard(Peer::Card("A"));
    p.manager->PickUpBaseCard(Peer::Card("A"));
    p.manager->PickUpEquipment(p.Weapon("Lance"), false);  // current Lance, extra Pistol
    EXPECT_EQ(p.Loadout(), "Lance Pistol");
    EXPECT_EQ(p.Buffs(), "Buff_A Buff_A Buff_B");
    EXPECT_EQ(p.manager->GetCardNum(Peer::Card("B")), 0);
    EXPECT_EQ(p.Combos(), "") << "Combo_AB needs a counted B";
    p.manager->ChangeActiveWeapon();  // the pistol
    EXPECT_EQ(p.Buffs(), "Buff_A Buff_A");
    p.manager->ChangeActiveWeapon();  // the lance again
    EXPECT_EQ(p.Buffs(), "Buff_A Buff_A Buff_B");
    EXPECT_EQ(log, (std::vector<std::string>{"Buff_A on", "Buff_A on", "Buff_B on", "Buff_B off", "Buff_B on again"}));
    p.manager->PickUpBaseCard(Peer::Card("B"));
    EXPECT_EQ(p.Combos(), "Combo_AB") << "a held B counts";
}

// The pet's share at level start is skipped in scenes that carry no pet and in dream maps.
TEST_F(CardsTest, ThePetSharesOnlyWhereTheSceneCarriesIt) {
    struct Case {
        const char* scene;
        bool noSerializePet;
        int shares;
    };
    for (const Case& c : std::vector<Case>{{"Grass_Level_1", false, 1}, {"Grass_Level_1", true, 0}, {"DreamDramaMap_2", false, 0}}) {
        SCOPED_TRACE(std::string(c.scene) + (c.noSerializePet ? " NoSerializePet" : ""));
        Peer p;
        p.services.scene = c.scene;
        if (c.noSerializePet) p.services.sceneKeys.insert("NoSerializePet");
        p.Start();
        EXPECT_EQ(p.services.petShares, c.shares);
    }
}

// The match's pet rules: the owner's side turns Hero into HeroPetted, the pet's side any row
// into WolfPetted; each call is written down.
class PetRules final : public CharacterServices {
public:
    std::vector<std::string> calls;
    PropertyRowPtr GetPet(PropertyRowPtr row, bool isPet, int ownerPlayerId, std::vector<AdditionRowPtr>& additions) override {
        calls.push_back(row->ID + (isPet ? " pet " : " owner ") + std::to_string(ownerPlayerId));
        additions.clear();
        return config::PropertyConfig::Current().Get(isPet ? "WolfPetted" : "HeroPetted");
    }
};

TEST_F(CardsTest, APetGivesItsCardsAndSigilsToItselfAndItsOwner) {
    PetRules rules;
    CharacterServices::Set(&rules);
    struct Unset {
        ~Unset() { CharacterServices::Set(nullptr); }
    } unset;
    Peer p;
    p.manager->PickUpTalentdCard(Peer::Card("A"));
    PropertyHolder& pet = p.AddPet("Wolf");
    auto& petManager = *pet.GetComponent<EquipmentManager>();

    p.holder->GetPetAddStats();  // not a pet: nothing
    EXPECT_TRUE(rules.calls.empty());

    pet.GetPetAddStats();
    EXPECT_EQ(rules.calls, (std::vector<std::string>{"Hero owner 0", "Wolf pet 0"}));
    EXPECT_EQ(p.holder->propertyConfigRow->ID, "HeroPetted");
    EXPECT_EQ(pet.propertyConfigRow->ID, "WolfPetted");
    // A, held by the owner as a talent card, is given to neither.
    EXPECT_EQ(Peer::Ids(p.manager->PetCardList), "B");
    EXPECT_EQ(Peer::Ids(petManager.PetCardList), "C");
    EXPECT_EQ(Peer::Ids(petManager.talentCardList), "");
    EXPECT_EQ(p.Buffs(), "Buff_A Buff_B");

    // Sigils in order; empty sockets (-1, 0) give nothing, a sigil without pet cards gives
    // the pet nothing.
    pet.GetPetSigiAddStats({11, -1, 0, 12});
    EXPECT_EQ(Peer::Ids(p.manager->PetCardList), "B D B");
    EXPECT_EQ(Peer::Ids(petManager.PetCardList), "C k1");
    EXPECT_EQ(p.holder->equipmentManager()->HasTalentCard("A"), true);
    EXPECT_EQ(p.holder->equipmentManager()->HasTalentCard("B"), false);

    // A sigil missing from its table is the table's missing-key error.
    EXPECT_ANY_THROW(pet.GetPetSigiAddStats({99}));
}

TEST_F(CardsTest, TheNewCardPackageAsCardIds) {
    struct Case {
        std::optional<std::vector<int>> package;
        std::vector<std::string> ids;
    };
    // CardConfig rows in file order: k1, A, B, C, D, ...
    for (const Case& c : std::vector<Case>{{std::nullopt, {}},
                                           {std::vector<int>{}, {}},
                                           {std::vector<int>{2, 0, 3}, {"B", "k1", "C"}},
                                           {std::vector<int>{1, 999, -1, 4}, {"A", "D"}}}) {  // past the table: skipped
        Peer p;
        p.services.newCardPackage = c.package;
        p.Activate();
        EXPECT_EQ(EquipmentManager::EquipCardArray(), c.ids);
    }
}

}  // namespace
}  // namespace battle::equipment::test
