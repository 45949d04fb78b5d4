// The pick-up preview beside the local player's status: a weapon on the ground compared with the
// one in hand, its name kept off its description, the other kinds of pick-up, nothing in reach, a
// shop stand offering gold, and the padlock over goods another player has just bought.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "LayoutCheck.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/common/AutoSetAlpha.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/run/CardTipsNotification.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/ConfigTestSupport.h"
#include "config/ConfigManager.h"
#include "battle/characters/CharacterTestSupport.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/SkillConditionConfig.h"
#include "config/tables/SkillConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/PickUpPreview.h"
#include "ui/hud/UIBigMap.h"
#include "ui/hud/UIMobileControl.h"
#include "ui/hud/UIPlayerInfo.h"

namespace ui::test {
namespace {

using PP = NewPickUpShowSubPanel::Widget;
using PreviewCells = std::map<std::string, std::string, std::less<>>;

// Fills one config table with just the rows a test needs. The table's entry is looked up by
// Table::Name and dereferenced at once, so the name must be one FindConfigTable knows. Each row is
// given as a key and the cells that matter to the test, and the joined text is loaded in one go; a
// second call has to list all the rows it wants.
template <class Table>
void PreviewRows(const std::vector<std::pair<std::string, PreviewCells>>& rows) {
    const config::ConfigTableEntry& entry = *config::FindConfigTable(Table::Name);
    std::string text;
    // The line break goes before a row only when text is already there, so the first row has no
    // blank line above it and the last none below.
    for (const auto& [key, cells] : rows) text += (text.empty() ? "" : "\n") + config::test::RowWith(entry, key, cells);
    Table::LoadInstance(text);
}

// Takes channels from 0 to 255 and gives them as fractions with full opacity: 255, 219, 128
// becomes 1.0, about 0.859 and about 0.502. The tests compare colours by equality, so the division
// is done in float.
engine::Color PreviewRgb(int r, int g, int b) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

// Fixture for the tests that drive the HUD through the pick-up event. It supplies small tables, a
// clock and a weapon in hand that a test can change at will, and a local player with index 1.
class PickUpPreview : public HudWorld {
protected:
    // The order matters to the tests: tables first, then the two hooks, then the HUD, and the
    // local character last, so that the HUD is already there when the character appears.
    void SetUp() override {
        HudWorld::SetUp();
        // Held: damage 5-9, 500 ms, a clip of 30, 100 thousandths. Ground: 12-18, 250 ms, no clip, 155.
        PreviewRows<config::SkillConfig>({{"S_held", {{"Damage", "0;5;9"}, {"CriticalChance", "100"}}},
                                          {"S_ground", {{"Damage", "0;12;18"}, {"CriticalChance", "155"}}}});
        // The held weapon's container names two conditions, one for the interval and one for the
        // clip; the ground weapon's names only an interval. That missing clip is why the fourth
        // comparison row is expected to read as none.
        PreviewRows<config::SkillConditionConfig>({{"Cd_held", {{"AttackInterval", "500"}}},
                                                   {"Cd_clip", {{"ClassName", "BulletNumSkillCondition"}, {"ClipCapacity", "30"}}},
                                                   {"Cd_ground", {{"AttackInterval", "250"}}}});
        // The two containers hang their skill on different columns, Skill and AccumlateSkill. The
        // second is what makes the ground weapon a charging one, so the test expects
        // AccumlateImageObj and not NormalImageObj.
        PreviewRows<config::SkillContainerConfig>({{"C_held", {{"Skill", "S_held"}, {"SkillConditionName", "Cd_held;Cd_clip"}}},
                                                   {"C_ground", {{"AccumlateSkill", "S_ground"}, {"SkillConditionName", "Cd_ground"}}}});
        // These rows link the chain by name: weapon to skill holder, holder to container,
        // container to skill and conditions. A name changed in one table has to change in the
        // table that points at it. Orb stands outside the chain and serves as a pick-up of its
        // own.
        PreviewRows<config::SkillHolderConfig>({{"H_held", {{"SkillContainerName", "C_held"}}},
                                                {"H_ground", {{"SkillContainerName", "C_ground"}}},
                                                {"Orb", {{"Rarity", "2"}, {"Name_I2Localize", "Orb_Name"}, {"Introduction_I2Localize", "Orb_Intro"}}}});
        // The rarities differ, 1 in hand and 3 on the ground, so a name coloured for the wrong
        // weapon shows up in the colour checks.
        PreviewRows<config::WeaponConfig>({{"Held", {{"SkillHolder", "H_held"}, {"Rarity", "1"}}},
                                           {"Ground", {{"SkillHolder", "H_ground"}, {"Rarity", "3"}, {"Name_I2Localize", "Ground_Name"},
                                                       {"Introduce_I2Localize", "Ground_Intro"}}}});
        // IsLock is the cell behind the mark for a card that cannot be thrown.
        PreviewRows<config::CardConfig>({{"Card_Lock", {{"IsLock", "1"}, {"CardRarity", "2"}, {"Name_I2Localize", "Lock_Name"}}}});
        // Potion is given no introduction, which lets a test check that the description is blanked
        // for it.
        PreviewRows<config::BottleConfig>({{"Potion", {{"Rarity", "0"}, {"Name_I2Localize", "Potion_Name"}}}});
        PreviewRows<config::GoldConfig>({{"Gold_Small", {}}});
        PreviewRows<config::MaterialFallConfig>({{"Ore", {{"Name_I2Localize", "Ore_Name"}}}});
        // Both hooks read the fixture's members when they are called, so a test may change held or
        // now after the HUD is made and the next call sees the new value.
        UIPlayerInfo::heldWeapon = [this](battle::PropertyHolder&) { return held; };
        NewPickUpShowSubPanel::simulationTime = [this] { return now; };
        MakeHud();
        // Index 1 makes this the local player: goods protected for buyer 1 are its own, and those
        // for buyer 2 are someone else's.
        local = MakeHudCharacter(world.World(), 1, 10, 0, true);
    }
    // The hooks are static and capture this fixture, so they must be cleared before it goes; left
    // in place they would point at a dead object in the next test. The config singletons are reset
    // last, after the world has been torn down.
    void TearDown() override {
        UIPlayerInfo::heldWeapon = nullptr;
        NewPickUpShowSubPanel::simulationTime = nullptr;
        HudWorld::TearDown();
        config::ConfigHelper::ResetForTesting();
        config::ConfigManager::ResetForTesting();
    }
    // Dereferences what the player info returns, so it can be used only once MakeHud has run.
    NewPickUpShowSubPanel& preview() { return *hud->PlayerInfo().pickUpPreview(); }
    engine::GameObject& Part(int widget) { return preview().WidgetObject(widget); }
    std::string Text(int widget) { return Part(widget).GetComponent<engine::Text>()->text; }
    engine::Color Colour(int widget) { return Part(widget).GetComponent<engine::Text>()->color; }
    // Rows count from 1, as in the child names WeaponItem1 to WeaponItem4: damage, speed, critical
    // chance and clip.
    std::string Row(int row) { return UIDriver(Part(PP::WeaponObj)).ReadText("WeaponItem" + std::to_string(row) + "/NumText"); }
    engine::Color RowColour(int row) {
        return UIDriver(Part(PP::WeaponObj)).Get("WeaponItem" + std::to_string(row) + "/NumText").GetComponent<engine::Text>()->color;
    }
    // Sends the record the way the game does, so one call drives the preview, the hint and the
    // control pad together. The parameter's type also gives a plain nullptr the pointer type the
    // event carries; null means nothing is in reach.
    void Announce(const battle::level::PickUpData* data) {
        core::EventDispatcher::Instance().Dispatcher(battle::level::BasePickUpController::kPickUpChangeEvent, data);
    }
    // The hint's label belongs to the player info and not to the preview, so its colour is read
    // from there.
    engine::Color HintColour() {
        return hud->PlayerInfo().WidgetObject(UIPlayerInfo::NoTitleIntroduceText).GetComponent<engine::Text>()->color;
    }
    // A weapon lying on the ground, its collider naming it.
    battle::level::PickUpData GroundWeapon(int protectHolder, float protectUntil) {
        // The object is created in the world, which keeps it after this function returns. The
        // record given back holds only pointers and a row, so it is good for as long as that world
        // object is.
        engine::GameObject& o = world.World().CreateObject("GroundWeapon");
        o.SetActive(false);
        auto& weapon = o.AddComponent<battle::weapons::BulletWeapon>();
        weapon.protectHolderIndex = protectHolder;
        // A moment on the simulation clock at which the protection ends, not a duration: 8 means
        // the goods are free once now reaches 8.
        weapon.shoppingProtectTime = sim::FP::FromFloat(protectUntil);
        auto& item = o.AddComponent<sim::FastPhysicsItem>();
        // The record itself says nothing about the buyer or the end of the protection. Both are
        // reachable only from its collider, through customData, to this weapon, so without this
        // link no padlock could be shown.
        item.customData = engine::Ref<engine::Object>(&weapon);
        battle::level::PickUpData data;
        data.collider = &item;
        data.weaponRow = config::WeaponConfig::Current().TryGet("Ground");
        return data;
    }

    // Null stands for empty hands, which is what a test gets unless it picks a row itself.
    std::shared_ptr<const config::WeaponConfigRow> held;
    // Simulation time in seconds. It moves only when a test sets it; running a world frame leaves
    // it alone.
    float now = 0;
    HudCharacter local;
};

TEST_F(PickUpPreview, AWeaponOnTheGroundIsComparedWithTheOneInHand) {
    // Must be set before the record is announced, since the comparison is made against whatever
    // the hook returns at that point.
    held = config::WeaponConfig::Current().TryGet("Held");
    battle::level::PickUpData data = GroundWeapon(0, 0);
    Announce(&data);
    EXPECT_TRUE(preview().GetGameObject().ActiveSelf());
    EXPECT_TRUE(Part(PP::WeaponObj).ActiveSelf());
    EXPECT_FALSE(Part(PP::OtherObj).ActiveSelf());
    EXPECT_TRUE(Part(PP::AccumlateImageObj).ActiveSelf()) << "the ground weapon charges";
    EXPECT_FALSE(Part(PP::NormalImageObj).ActiveSelf());
    // The damage row joins the lower and upper bounds of the Damage cell, 0;12;18. The held
    // weapon's 5 to 9 does not appear in the text.
    EXPECT_EQ(Row(1), "12-18");
    EXPECT_EQ(RowColour(1), PreviewRgb(255, 219, 128));
    // Speed is shown as a word, here the one for "fast", for an interval of 250 ms. The row stays
    // white although the held weapon's interval is 500 ms.
    EXPECT_EQ(Row(2), core::Utils::GetTranslationSafely("快"));
    EXPECT_EQ(RowColour(2), engine::Color::White());
    // 155 thousandths are 15.5 per cent, shown as the whole number 16.
    EXPECT_EQ(Row(3), "16%");
    EXPECT_EQ(RowColour(3), PreviewRgb(242, 146, 109));
    // The word for "none", as the ground weapon's container has no clip condition.
    EXPECT_EQ(Row(4), core::Utils::GetTranslationSafely("无"));
    // The expected text goes through the same term and translation helpers as the game's text, so
    // the check holds whether or not the term has a translation.
    EXPECT_EQ(Text(PP::WeaponNameText), core::Utils::GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm("Ground_Name")));
    EXPECT_EQ(Colour(PP::WeaponNameText), UIUtils::GetGameItemColor(3));
    EXPECT_EQ(Text(PP::WeaponIntroduceText), core::Utils::GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm("Ground_Intro")));
    EXPECT_EQ(HintColour(), UIUtils::GetGameItemColor(3)) << "the hint takes the name's colour";
    EXPECT_FALSE(Part(PP::LockObj).ActiveSelf());
    // Buyer 0 with an end time of 0 means unprotected goods: no padlock, and the unlock time stays
    // at zero.
    EXPECT_EQ(preview().unlockTime(), 0.0f);
    // The control pad hears the same record: a row to take.
    EXPECT_TRUE(pad().WidgetObject(UIMobileControl::PickUpIcon).ActiveSelf());

    // Null has to close the card and the hint and also put the hint's colour back to white, or the
    // rarity colour of the last weapon would linger.
    Announce(nullptr);
    EXPECT_FALSE(preview().GetGameObject().ActiveSelf());
    EXPECT_FALSE(hud->PlayerInfo().WidgetObject(UIPlayerInfo::PickUpShowObj).ActiveSelf());
    EXPECT_EQ(HintColour(), engine::Color::White());
}

TEST_F(PickUpPreview, OtherKindsShowTheirNameColourAndMarks) {
    struct Case {
        const char* name;
        battle::level::PickUpData data;
        std::string title;
        engine::Color colour;
        bool cannotThrow;
    };
    // Each record carries one row and no collider, so the kind of pick-up can be told from the row
    // alone.
    battle::level::PickUpData card, holder, bottle;
    card.cardRow = config::CardConfig::Current().TryGet("Card_Lock");
    holder.skillHolderRow = config::SkillHolderConfig::Current().TryGet("Orb");
    bottle.bottleRow = config::BottleConfig::Current().TryGet("Potion");
    const std::vector<Case> cases = {
        {"a card that cannot be thrown", card, config::CardConfig::GetI2LocalizeTerm("Lock_Name"), UIUtils::GetGameItemColor(2), true},
        {"a skill holder", holder, config::SkillHolderConfig::GetI2LocalizeTerm("Orb_Name"), UIUtils::GetGameItemColor(2), false},
        {"a bottle", bottle, config::BottleConfig::GetI2LocalizeTerm("Potion_Name"), UIUtils::GetGameItemColor(0), false},
    };
    // The records follow one another with no null between them, so each must also clear what the
    // one before it left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Announce(&c.data);
        EXPECT_TRUE(preview().GetGameObject().ActiveSelf());
        EXPECT_FALSE(Part(PP::WeaponObj).ActiveSelf());
        EXPECT_TRUE(Part(PP::OtherObj).ActiveSelf());
        EXPECT_EQ(Text(PP::OtherNameText), core::Utils::GetTranslationSafely(c.title));
        EXPECT_EQ(Colour(PP::OtherNameText), c.colour);
        EXPECT_EQ(HintColour(), c.colour);
        // The first case raises this mark, so the second also checks that it is taken down again.
        EXPECT_EQ(Part(PP::OtherCanNotThrowImageObj).ActiveSelf(), c.cannotThrow);
    }
    // The last record announced was the bottle. The skill holder before it does have a
    // description, so text left over from it would fail here.
    EXPECT_EQ(Text(PP::OtherIntroduceText), "") << "a bottle without a description";
}

// A card on the ground lists its combos as if it were already added; other kinds close the list.
TEST_F(PickUpPreview, ACardOnTheGroundListsItsCombosCountingItselfOnce) {
    // These samples take the place of the small card and weapon tables from SetUp. The skill
    // holder table is not reloaded, which is why Orb can still be looked up further down.
    battle::test::LoadSample<config::CardConfig>("CardConfig");
    battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
    battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
    // The helper is reset here and initialised again only after all the sample tables are in, so
    // that it starts afresh with them and not with the rows SetUp loaded.
    config::ConfigHelper::ResetForTesting();
    battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
    battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
    config::ConfigHelper::Init();
    battle::level::PickUpData card;
    card.cardRow = config::CardConfig::Current().TryGet("Fire_Card1");
    Announce(&card);
    ASSERT_TRUE(Part(PP::CardComboObj).ActiveSelf());
    // The preview hands out its list by a more general type. The cast proves that it is the run's
    // own panel, and the assertion after it guards the dereference.
    const auto* list = dynamic_cast<const run::CardTipsPanel*>(preview().cardComboList());
    ASSERT_NE(list, nullptr) << "the run's combo list, through the HUD's links";
    const run::CardTipsPanel& panel = *list;
    // An assertion rather than an expectation, because rows 0 and 1 are indexed below.
    ASSERT_EQ(panel.rows().size(), 2u);
    const run::CardComboUIData& fireIce = *panel.rows()[0];
    EXPECT_EQ(fireIce.cardComboRow->ID, "Combo_FireIce");
    EXPECT_EQ(fireIce.needItemDataList[0]->isSuitable, 1) << "the card on the ground alone";
    EXPECT_EQ(panel.rows()[1]->cardComboRow->ID, "Combo_FireGuard");
    // The second of the two rows is the last one and carries the end mark.
    EXPECT_TRUE(panel.rows()[1]->isEnd);
    // Two rows are taller than this card's list: it scrolls at its full height.
    EXPECT_TRUE(panel.scrollRect().vertical);
    EXPECT_EQ(panel.cardComboRect().sizeDelta, panel.baseCardComboGroundSize());
    // A skill holder closes the list.
    battle::level::PickUpData holder;
    holder.skillHolderRow = config::SkillHolderConfig::Current().TryGet("Orb");
    Announce(&holder);
    EXPECT_FALSE(Part(PP::CardComboObj).ActiveSelf());
    // A card without combos closes it too.
    card.cardRow = config::CardConfig::Current().TryGet("Speed_Card1");
    Announce(&card);
    EXPECT_FALSE(Part(PP::CardComboObj).ActiveSelf());
}

TEST_F(PickUpPreview, AShopStandOfferingGoldHidesTheCardAndAnUnknownKindThrows) {
    // A stand is recognised through its collider: customData leads to a trigger of type Shop, and
    // the controller on the same object says what is on offer. No row is set in the record itself.
    engine::GameObject& stand = world.World().CreateObject("Stand");
    stand.SetActive(false);
    auto& trigger = stand.AddComponent<battle::level::BaseTrigger>();
    trigger.triggerType = battle::level::TriggerType::Shop;
    stand.AddComponent<battle::level::BaseShopTriggerRenderController>().SetItem(2, "Gold_Small", 10);
    auto& item = stand.AddComponent<sim::FastPhysicsItem>();
    item.customData = engine::Ref<engine::Object>(&trigger);
    battle::level::PickUpData data;
    data.collider = &item;
    // Starts as black so that white afterwards proves Show wrote to it even though it returned
    // false.
    engine::Color colour = engine::Color::Black();
    EXPECT_FALSE(preview().Show(&data, colour));
    EXPECT_EQ(colour, engine::Color::White());
    EXPECT_FALSE(preview().GetGameObject().ActiveSelf());
    // The kind is a plain number, and one the panel does not know is refused with an exception.
    EXPECT_THROW(preview().SetSubPanel(8, "x"), std::invalid_argument);
}

// The hint over what is in reach: the name of a pick-up, a trigger's own name or the default, the
// shop's "buy", nothing for a trigger that is not set off by a player or asks not to be shown; it
// follows the trigger's hint spot, else the collider's drawn sprite, else the collider; a fallen
// team-mate shows the rescue box instead.
TEST_F(PickUpPreview, TheHintNamesWhatIsInReachAndFollowsIt) {
    using core::Utils::GetTranslationSafely;
    UIPlayerInfo& info = hud->PlayerInfo();
    // The return type is spelled out because a lambda would otherwise return the object by value.
    const auto hint = [&](int widget) -> engine::GameObject& { return info.WidgetObject(widget); };
    // A trigger object with its collider; way and name as given.
    const auto triggerItem = [&](const char* name, battle::level::TriggerWay way, const char* showName, bool spot,
                                 bool shop) -> sim::FastPhysicsItem& {
        // Builds the trigger, its optional parts and its collider on one object, with customData
        // tying the collider back to the trigger.
        engine::GameObject& o = world.World().CreateObject(name);
        o.SetActive(false);
        auto& trigger = o.AddComponent<battle::level::BaseTrigger>();
        // The warp gate type merely stands for a trigger that is not a shop; what the hint says
        // about it depends on the name and way set below.
        trigger.triggerType = shop ? battle::level::TriggerType::Shop : battle::level::TriggerType::CreateWarpGate;
        trigger.triggerWay = way;
        // With a null name no SerializeData is added at all, which is the case where the hint
        // falls back on its default text.
        if (showName != nullptr) o.AddComponent<battle::level::SerializeData>().Set("PickUpShowName", showName);
        // The spot is an object of its own, so following it can be told apart from following the
        // collider's object.
        if (spot) {
            engine::GameObject& pos = world.World().CreateObject(std::string(name) + "Spot");
            trigger.pickUpShowPos = &pos;
        }
        if (shop) o.AddComponent<battle::level::BaseShopTriggerRenderController>().SetItem(2, "Gold_Small", 10);
        auto& item = o.AddComponent<sim::FastPhysicsItem>();
        item.customData = engine::Ref<engine::Object>(&trigger);
        return item;
    };
    struct Case {
        const char* what;
        sim::FastPhysicsItem* item;
        std::string text;  // empty: the hint hides
        engine::GameObject* follows;
    };
    // The weapon's collider gets a sprite on a separate object in customData4. The hint is
    // expected to follow that object and not the one the collider sits on.
    battle::level::PickUpData weapon = GroundWeapon(0, 0);
    engine::GameObject& drawn = world.World().CreateObject("DrawnSprite");
    auto& sprite = drawn.AddComponent<engine::SpriteRenderer>();
    weapon.collider->customData4 = engine::Ref<engine::Object>(&sprite);
    auto& door = triggerItem("Door", battle::level::TriggerWay::PlayerTrigger, "开门", true, false);
    auto& lever = triggerItem("Lever", battle::level::TriggerWay::PlayerTrigger, nullptr, false, false);
    // "DontShow" is a reserved name: it hides the hint instead of being displayed.
    auto& hidden = triggerItem("Hidden", battle::level::TriggerWay::PlayerTrigger, "DontShow", false, false);
    auto& plate = triggerItem("Plate", static_cast<battle::level::TriggerWay>(1), nullptr, false, false);
    auto& stand = triggerItem("Stand", battle::level::TriggerWay::PlayerTrigger, nullptr, false, true);
    // A material drop names its row by the key its pick-up reads.
    engine::GameObject& oreObj = world.World().CreateObject("Ore");
    oreObj.SetActive(false);
    auto& oreTrigger = oreObj.AddComponent<battle::level::BaseTrigger>();
    oreTrigger.triggerType = battle::level::TriggerType::MaterialFall;
    // The key leads to the Ore row of the material table, whose term gives the hint its text.
    oreObj.AddComponent<battle::level::BuilderCreateSerializeData>().Set("ConfigKey", "Ore");
    auto& ore = oreObj.AddComponent<sim::FastPhysicsItem>();
    ore.customData = engine::Ref<engine::Object>(&oreTrigger);
    const std::vector<Case> cases = {
        {"a weapon, over its drawn sprite", weapon.collider.Get(),
         GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm("Ground_Name")), &drawn},
        {"a trigger's own name, over its hint spot", &door, "开门", door.GetComponent<battle::level::BaseTrigger>()->pickUpShowPos.Get()},
        {"a trigger without a name", &lever, GetTranslationSafely("触发机关"), &lever.GetGameObject()},
        {"a trigger asking not to be shown", &hidden, "", nullptr},
        {"a trigger not set off by a player", &plate, "", nullptr},
        {"a shop stand", &stand, GetTranslationSafely("购买"), &stand.GetGameObject()},
        {"a material drop", &ore, GetTranslationSafely(config::MaterialFallConfig::GetI2LocalizeTerm("Ore_Name")), &oreObj},
    };
    // One HUD serves all the cases in turn, so a hint has to appear again after the two cases that
    // hide it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        battle::level::PickUpData data;
        data.collider = c.item;
        // Only the weapon brings a row. The other cases give just a collider, so their text has to
        // be found through the trigger behind it.
        if (c.item == weapon.collider.Get()) data.weaponRow = weapon.weaponRow;
        Announce(&data);
        EXPECT_EQ(hint(UIPlayerInfo::PickUpShowObj).ActiveSelf(), !c.text.empty());
        // Once hidden, the hint has no text or target worth checking; the case's follows is null
        // as well.
        if (c.text.empty()) continue;
        EXPECT_TRUE(hint(UIPlayerInfo::NoTitleIntroduceObj).ActiveSelf());
        EXPECT_FALSE(hint(UIPlayerInfo::SaveObj).ActiveSelf());
        EXPECT_EQ(hint(UIPlayerInfo::NoTitleIntroduceText).GetComponent<engine::Text>()->text, c.text);
        EXPECT_EQ(hint(UIPlayerInfo::PickUpShowObj).GetComponent<UIFollow>()->target.Get(), c.follows);
        EXPECT_EQ(hint(UIPlayerInfo::PickUpShowObj).GetComponent<AutoSetAlphaByPhysics2D>()->referenceRectTransform.Get(),
                  hint(UIPlayerInfo::NoTitleIntroduceObj).GetComponent<engine::RectTransform>())
            << "the hint fades over the box it shows";
    }
    // A fallen team-mate in reach.
    HudCharacter mate = MakeHudCharacter(world.World(), 2, 10, 0);
    battle::level::PickUpData rescue;
    // The collider is the lever, which on its own showed the default trigger text above. The
    // holder added next must win over it and switch the hint to the rescue box.
    rescue.collider = &lever;
    rescue.targetHolder = mate.holder;
    Announce(&rescue);
    EXPECT_TRUE(hint(UIPlayerInfo::PickUpShowObj).ActiveSelf());
    EXPECT_TRUE(hint(UIPlayerInfo::SaveObj).ActiveSelf());
    EXPECT_FALSE(hint(UIPlayerInfo::NoTitleIntroduceObj).ActiveSelf());
    EXPECT_EQ(hint(UIPlayerInfo::PickUpShowObj).GetComponent<AutoSetAlphaByPhysics2D>()->referenceRectTransform.Get(),
              hint(UIPlayerInfo::SaveObj).GetComponent<engine::RectTransform>());
}

// The hint over something within the local player's reach (around the middle of the window, where
// the camera holds the player, its name up to a hundred units off to a side, above or below) and
// the preview of it show together: at every screen no label of the one draws over the other's.
TEST_F(PickUpPreview, TheHintWithinReachAndThePreviewKeepApartOnEveryScreen) {
    battle::level::PickUpData weapon = GroundWeapon(0, 0);
    battle::level::PickUpData card = GroundWeapon(0, 0);
    // The card borrows a weapon's record for its collider, so the weapon row has to be cleared
    // before the card row is set.
    card.weaponRow = nullptr;
    card.cardRow = config::CardConfig::Current().TryGet("Card_Lock");
    UIPlayerInfo& info = hud->PlayerInfo();
    engine::GameObject& hint = info.WidgetObject(UIPlayerInfo::PickUpShowObj);
    engine::Canvas& canvas = hud->Canvas();
    auto* scaler = canvas.GetGameObject().GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    // Offsets in canvas units from the parent's middle: x to the right, y upwards.
    const engine::Vector2 offsets[] = {{-100, 0}, {100, 0}, {0, -50}, {0, 50}, {0, 100}, {-100, 100}, {100, 100}, {100, -50}};
    // Problems are gathered over all screens and offsets and compared at the end, so one failure
    // message lists every one of them.
    std::string findings;
    for (const battle::level::PickUpData* data : {&weapon, &card}) {
        Announce(data);
        ASSERT_TRUE(preview().GetGameObject().ActiveSelf());
        ASSERT_TRUE(hint.ActiveSelf());
        for (const auto& [w, h] : layoutcheck::kScreens) {
            canvas.pixelWidth = w;
            canvas.pixelHeight = h;
            // The scaler's match depends on the shape of the window, so it has to be worked out
            // again for each size before the layout runs.
            scaler->matchWidthOrHeight = UIBigMap::CanvasMatchFor(static_cast<float>(w), static_cast<float>(h));
            for (const engine::Vector2 off : offsets) {
                // Two layouts are needed. This one gives the parent its size for the current
                // screen, from which the hint's place is computed; the second applies that place
                // before the check.
                Layout();
                // The hint's root is anchored at its parent's lower left.
                const engine::Rect parent = hint.Parent()->GetComponent<engine::RectTransform>()->CanvasRect();
                // Measured from the lower left: in a parent of 1000 by 600, the offset -100, 100
                // puts the hint at 400, 400.
                hint.GetComponent<engine::RectTransform>()->anchoredPosition = {parent.width / 2 + off.x, parent.height / 2 + off.y};
                Layout();
                for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(info.GetGameObject())) {
                    // The whole player info is checked, but only findings that involve the hint
                    // count here. An overlap may name the hint as the element or inside the
                    // problem text, so both are searched.
                    if (f.element.find("/PickUpShow/") == std::string::npos && f.problem.find("/PickUpShow/") == std::string::npos) continue;
                    findings += std::to_string(w) + "x" + std::to_string(h) + " " + std::to_string(static_cast<int>(off.x)) + "," +
                                std::to_string(static_cast<int>(off.y)) + ": " + f.element + " " + f.problem + "\n";
                }
            }
        }
    }
    // Puts the fixture's window size and the matching scale back, and lays out once more before
    // the result is judged.
    canvas.pixelWidth = kWindowWidth;
    canvas.pixelHeight = kWindowHeight;
    scaler->matchWidthOrHeight = UIBigMap::CanvasMatchFor(static_cast<float>(kWindowWidth), static_cast<float>(kWindowHeight));
    Layout();
    EXPECT_EQ(findings, "");
}

// A weapon's name of two lines (the untranslated term here) stays above its description, and no
// label of the preview draws over another, on every screen.
TEST_F(PickUpPreview, AWeaponsNameOfTwoLinesKeepsAboveItsDescriptionOnEveryScreen) {
    held = config::WeaponConfig::Current().TryGet("Held");
    battle::level::PickUpData data = GroundWeapon(0, 0);
    Announce(&data);
    engine::Canvas& canvas = hud->Canvas();
    auto* scaler = canvas.GetGameObject().GetComponent<engine::CanvasScaler>();
    ASSERT_NE(scaler, nullptr);
    std::string findings;
    for (const auto& [w, h] : layoutcheck::kScreens) {
        canvas.pixelWidth = w;
        canvas.pixelHeight = h;
        scaler->matchWidthOrHeight = UIBigMap::CanvasMatchFor(static_cast<float>(w), static_cast<float>(h));
        Layout();
        const engine::Text& name = *Part(PP::WeaponNameText).GetComponent<engine::Text>();
        // Without a wrapped name the overlap check would prove nothing, so the test stops here. At
        // a font size of 24 the limit is 36, which two lines exceed.
        ASSERT_GT(name.Layout().height, name.fontSize * 3 / 2) << "the name takes two lines";
        // Only the preview's own panel is checked, so all its findings count and no filter is
        // needed.
        for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(preview().GetGameObject())) {
            findings += std::to_string(w) + "x" + std::to_string(h) + ": " + f.element + " " + f.problem + "\n";
        }
    }
    canvas.pixelWidth = kWindowWidth;
    canvas.pixelHeight = kWindowHeight;
    scaler->matchWidthOrHeight = UIBigMap::CanvasMatchFor(static_cast<float>(kWindowWidth), static_cast<float>(kWindowHeight));
    Layout();
    EXPECT_EQ(findings, "");
}

TEST_F(PickUpPreview, GoodsAnotherPlayerBoughtShowThePadlockUntilTheProtectionEnds) {
    struct Case {
        int buyer;
        bool locked;
    };
    // Buyer 2 is another player and buyer 1 the local one. Both weapons are protected until 8, so
    // only the buyer makes the difference.
    for (const Case c : {Case{2, true}, Case{1, false}}) {
        SCOPED_TRACE(c.buyer);
        // The first case leaves the clock at 8. Without this reset the second would show no
        // padlock merely because the protection had run out.
        now = 0;
        battle::level::PickUpData data = GroundWeapon(c.buyer, 8.0f);
        Announce(&data);
        EXPECT_EQ(Part(PP::LockObj).ActiveSelf(), c.locked);
        if (!c.locked) continue;
        EXPECT_EQ(preview().unlockTime(), 8.0f);
        // 8 less 5.2 leaves 2.8 seconds, shown raised to 3. At 7.9 only a tenth is left and the
        // text still says 1, so 0 is not shown while the padlock is up.
        now = 5.2f;
        world.Frame(0.1f);
        EXPECT_EQ(Text(PP::LockTimeText), "3s");
        now = 7.9f;
        world.Frame(0.1f);
        EXPECT_EQ(Text(PP::LockTimeText), "1s");
        EXPECT_TRUE(Part(PP::LockObj).ActiveSelf());
        // The end time itself already counts as free: the padlock goes at exactly 8, not after it.
        now = 8.0f;
        world.Frame(0.1f);
        EXPECT_FALSE(Part(PP::LockObj).ActiveSelf());
    }
}

}  // namespace
}  // namespace ui::test
