// The level-end card reward popup between two peers: player 1 chooses on his popup (two taps,
// sent in his input record), player 2 through his own device; both choices are applied on both
// peers on the same tick, and a forged item index or slot is ignored on both. The random-card
// bottle's popup sends its choices one after the other, in the queue's order. In a scene that
// does not carry the live character the popup reads the cards and weapons from the carried data.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "battle/characters/BaseInputController.h"
#include "battle/characters/InputMessages.h"
#include "battle/input/PcInputDevice.h"
#include "battle/level/LevelPeers.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardPackageConfig.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/SkillConditionConfig.h"
#include "config/tables/SkillConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsHooks.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/RectTransform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/framework/PopupFixture.h"
#include "ui/common/Notifications.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/CardTipsNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using battle::level::RewardItem;
using battle::level::test::Peer;
using run::CardRewardNotification;

// (tick, holder, reward) of an applied reward.
using Applied = std::tuple<int, int, std::string>;

// One object serves both peers as their level and input services, so each hook asks Current()
// which peer is running. Peer a alone gets a popup on screen; peer b's player is played through
// deviceB. What the hooks record is kept per peer, so that the tests can compare the two sides.
class CardRewardPeers : public battle::level::test::LevelPeers, public battle::InputServices {
protected:
    // LevelServices: the reward set of every change type; the popup on each player's own peer.
    std::string HookCardRewardRandomConfig() override { return rewardSet; }
    // The base class handles the offers on both peers. The popup takes player 1's list alone, and
    // at(1) throws if that player was offered nothing.
    void ShowCardRewards(const std::string& row, const std::map<int, std::vector<RewardItem>>& offers) override {
        LevelPeers::ShowCardRewards(row, offers);
        if (Current() == &a) run::ShowCardRewardNotification(row, offers.at(1), false, &deviceA);
    }
    // The count goes up before the peer is checked, so a bottle offer that reached the wrong peer
    // would show in bottleShows[&b].
    void ShowBottleCardRewards(const std::vector<RewardItem>& offers) override {
        ++bottleShows[Current()];
        if (Current() == &a) run::ShowCardRewardNotification("", offers, true, &deviceA);
    }
    void HideRewardPanel() override {
        if (Current() == &a) run::HideCardRewardNotification();
    }
    // Records the reward instead of giving it. The tick is part of the entry, so comparing the
    // lists of both peers also catches a reward that is applied on one of them a tick later.
    void ApplyReward(battle::PropertyHolder& holder, const RewardItem& item, int) override {
        applied[Current()].emplace_back(sim::TandemManager::Ticks(), holder.index, item.config);
    }
    // Gold added directly gets an entry of its own, such as "gold 5". An unexpected payment
    // therefore breaks the checks on the number of entries.
    void AddGoldCount(int holderIndex, int amount) override {
        applied[Current()].emplace_back(sim::TandemManager::Ticks(), holderIndex, "gold " + std::to_string(amount));
    }

    // InputServices: each player's device on his own peer; choices go to the running peer's level.
    battle::IInputDevice* Device() override { return Current() == &a ? &deviceA : &deviceB; }
    battle::PlayerConnection InitialConnection(int) override { return battle::PlayerConnection::Normal; }
    std::string PlayerAITree(int) override { return ""; }
    int SmallestActivePlayerId() override { return 1; }
    // With one weapon slot, slot 0 is the one in range. The forged choice "0_1_0" relies on this.
    int WeaponSlotCount(battle::PropertyHolder&) override { return 1; }
    // The choice arrives out of the synced input on each peer and goes to the peer now running.
    // Sending it to one fixed peer would leave the other without the choice and the two
    // simulations would part.
    void PlayerSetRewardIndex(battle::PropertyHolder& holder, int c, int w, int s) override {
        Current()->triggers->PlayerSetRewardIndex(holder.index, c, w, s, true);
    }
    // A bottle's choice takes this separate way into the triggers, with its own last argument, and
    // does not touch the level-end choice.
    void DreamPlayerSetRewardIndex(battle::PropertyHolder& holder, int c, int w, int s) override {
        Current()->triggers->DreamPlayerSetRewardIndex(holder.index, c, w, s, false);
    }
    void RemoveHolderIndex(battle::PropertyHolder& holder) override { Current()->triggers->RemoveHolderIndex(holder.index); }

    // The scene's rules: the keys listed are not carried by the live character.
    bool CheckNeedSerialize(int key) override { return !storedKeys.contains(key); }
    // Returns null for a player without carried data. Otherwise the pointer leads into the
    // fixture's own map, so it holds as long as that player's entry is not removed.
    std::map<int, std::string>* PlayerDataDic(int playerId) override {
        const auto it = carried.find(playerId);
        return it == carried.end() ? nullptr : &it->second;
    }

    // The order matters here: the tables are loaded before ConfigHelper::Init builds on them, and
    // the services and finishHero are in place before Start creates the peers. The devices come
    // last because they are set on controllers that exist only after Start.
    void SetUp() override {
        RegisterUIComponents();
        UINotificationUtil::ResetForTesting();
        // The process id in the name keeps test processes that run at the same time out of each
        // other's folder.
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_card_reward_" + std::to_string(::getpid()));
        // A fatal failure in SetUp skips the test body, but TearDown still runs. It therefore has
        // to cope with a set-up that stopped here.
        ASSERT_TRUE(InstallTestBundles(world, dataDir_)) << "no bundles in " << tree_paths::ContentDir();
        RegisterCommonPopups();
        run::RegisterRunPanels();
        LevelPeers::SetUp();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::GoldConfig>("GoldConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        battle::test::LoadSample<config::WeaponConfig>("WeaponConfig");
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::SkillContainerConfig>("SkillContainerConfig");
        battle::test::LoadSample<config::SkillConfig>("SkillConfig");
        battle::test::LoadSample<config::SkillConditionConfig>("SkillConditionConfig");
        // Drops what an earlier test indexed. Init below builds the indexes anew and has to come
        // after the last table load.
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();  // the card indexes over the tables just loaded
        // Each set leads to one reward row below. Set_Peers is the default of rewardSet, Set_Looks
        // is chosen by the weapon and hidden gold test, and the third is reached by queueing the
        // bottle "Potion_RandomCard", whose name it starts with.
        config::CardRewardRandomConfig::LoadInstance(
            "Set_Peers$$Reward_Peers$0$$$\n"
            "Set_Looks$$Reward_Looks$0$$$\n"
            "Potion_RandomCard_NewReward$$Reward_Bottle$1$$$\n");
        // Kinds and names are parallel lists: "3;2;3" with "Card_1;Gold_Small;Fire_Card1" gives a
        // card at index 0, gold at 1 and a card at 2. The tests pick by these indexes, so
        // reordering a row changes what they expect. In Reward_Looks the list "0;1;0" marks the
        // middle item, the gold, as hidden.
        config::CardRewardConfig::LoadInstance(
            "Reward_Peers$0$$3;2;3$Card_1;Gold_Small;Fire_Card1$$0$$$Reward_Peers_Name$\n"
            "Reward_Looks$0$$1;2;1$Shotgun;Gold_Small;Pistol$0;1;0$0$$$Reward_Looks_Name$\n"
            "Reward_Bottle$0$$3;3$Card_1;Fire_Card1$$0$$$$\n");
        InputServices::Set(this);
        // Gives each hero the controller that the device lines below fetch and dereference without
        // a check. It has to be set before Start, which creates the heroes.
        finishHero = [](engine::GameObject& o) { o.AddComponent<battle::BaseInputController>(); };
        Start([](Peer&, engine::Scene&) {});
        a.manager->Activate();
        // Each peer gets a device for its own player alone: hero 1 on peer a, hero 2 on peer b.
        // The other peer's copy of a hero is given none here, so a choice has to travel through
        // the lockstep to count there.
        a.Hero(1)->GetGameObject().GetComponent<battle::BaseInputController>()->deviceOverride = &deviceA;
        b.manager->Activate();
        b.Hero(2)->GetGameObject().GetComponent<battle::BaseInputController>()->deviceOverride = &deviceB;
    }
    // The hooks cleared here are static and outlive the fixture. A stored lambda that captured
    // this would otherwise be called in a later test on a destroyed object.
    void TearDown() override {
        CardRewardNotification::storedCharacter = nullptr;
        core::UtilsHooks::HolderCharacterName = nullptr;
        SpriteManager::ResetAll();
        config::ConfigHelper::ResetForTesting();
        // The services point at this fixture, so they are withdrawn before the base class takes
        // the level down.
        InputServices::Set(nullptr);
        LevelPeers::TearDown();
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that is missing or cannot be
        // removed does not fail the test.
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Lets the popup's animations and frame updates run between lockstep rounds.
    void RunWithPopups(int ticks) {
        // The argument is the tick to reach, not a number of ticks to run, hence calls such as
        // Ticks() + 10. The lockstep goes first, then the popup gets 3 x 0.5 = 1.5 s of tween time
        // to show what the simulation reported.
        RunTo(ticks);
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            world.Frame();
        }
    }
    // Peer a's clock also dates the messages given to deviceB, as the peers advance together.
    int Ticks() { return a.manager->Lockstep()->Ticks(); }
    static UIDriver Popup() { return UIDriver::ForPopup(UINotificationUtil::CardRewardNotification); }
    // Child 0 of the list is the entry template, so item i is child i + 1: item 2 is Child(3).
    // Emitting onClick on the button stands for a tap.
    static engine::Button& ItemButton(std::size_t i) {
        return *Popup().Get("ScrollView/Content").Child(i + 1).GetComponent<engine::Button>();
    }
    // Needs a popup that has been shown at least once, since the cached entry is dereferenced
    // unchecked. It still works after hiding, and some tests read the panel then.
    static CardRewardNotification& Panel() {
        return *UINotificationUtil::Cached(UINotificationUtil::CardRewardNotification)->DataAs<CardRewardNotification>();
    }
    // The level ends for both peers at the tick.
    void EndLevelAt(int tick) {
        // The script is called for each peer with the tick it is on, so both end the level at the
        // same tick. It is stored and runs later, hence the capture by value. Set it before
        // running past that tick, or the comparison never matches.
        script = [tick](Peer& p, int t) {
            if (t == tick) p.triggers->ShowRewardNotification(battle::level::ChangeSceneType::Portal);
        };
    }
    // Maps a player's index to the index of the item he chose; a player who has not chosen has no
    // entry. It is a copy, so comparing it cannot disturb the simulation.
    std::map<int, int> Choices(Peer& p) { return p.triggers->holderSelectCardRewardDic; }

    // An atlas "CommonUI" of plain sprites of those names.
    void AddCommonUiAtlas(const std::vector<std::string>& names) { AddAtlas("CommonUI", names); }
    // Builds an atlas the way the sprite manager takes it: one object with a child per sprite. The
    // sprites carry their names, which is what SpriteName reads back, and a picture is then found
    // by a path such as "CommonUI/headSmall_0".
    void AddAtlas(const std::string& atlasName, const std::vector<std::string>& names) {
        engine::GameObject& atlas = world.World().CreateObject(atlasName);
        for (const std::string& name : names) {
            engine::GameObject& o = world.World().CreateObject(name);
            o.SetParent(&atlas, false);
            o.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
        }
        SpriteManager::AddSprite(atlas, true);
    }
    // A picks item 0 with its two taps, B the same through its input; both choices applied.
    void BothChooseTheFirstItem() {
        ItemButton(0).onClick.Emit();
        ItemButton(0).onClick.Emit();
        // The message holds the item index, the weapon slot and the skill-holder slot. "1_0_0"
        // gives player 2 item 1, the gold, while player 1 takes item 0, Card_1, so the two markers
        // show different rewards.
        deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "1_0_0"));
        RunWithPopups(Ticks() + 10);
    }
    // Returns a word instead of failing when there is nothing to name: "(no image)" if the child
    // or its Image is missing, "(none)" if the Image has no sprite. A failed comparison then tells
    // the two cases apart.
    static std::string SpriteName(engine::GameObject& o, std::string_view child) {
        engine::GameObject* part = o.Find(child);
        auto* image = part ? part->GetComponent<engine::Image>() : nullptr;
        if (image == nullptr) return "(no image)";
        return image->sprite ? image->sprite->name : std::string("(none)");
    }

    battle::PcInputDevice deviceA, deviceB;
    // Names the same set three times, so the offer is the same whichever entry is taken. A test
    // that wants other items changes it before the level ends.
    std::string rewardSet = "Set_Peers%Set_Peers%Set_Peers";
    // Empty by default, which makes CheckNeedSerialize true for every key: the scene carries the
    // live character. A key listed here is read from carried instead.
    std::set<int> storedKeys;
    // Player index, then serialize key, then the stored text, in the form PlayerDataDic hands out.
    std::map<int, std::map<int, std::string>> carried;
    // The entries stand in the order in which each peer applied them, so comparing the lists of a
    // and b checks reward, tick and order at once.
    std::map<Peer*, std::vector<Applied>> applied;
    std::map<Peer*, int> bottleShows;

private:
    std::filesystem::path dataDir_;
};

// Player 1 goes through the popup and player 2 through his device, which covers both ways into the
// synced input. The test then compares the choices, the applied rewards and the checksum of the
// two peers.
TEST_F(CardRewardPeers, EachPlayersChoiceIsAppliedOnBothPeersOnTheSameTick) {
    EndLevelAt(20);
    // Two ticks past the end of the level give the offer time to reach the popup before it is
    // read.
    RunWithPopups(22);
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::CardRewardNotification);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(Popup().ReadText("TitleText"), "Config/CardRewardConfig/Reward_Peers_Name");
    // Two players: the time-out's count-down shows from 15 s.
    EXPECT_TRUE(Popup().State("CountObj").active);
    EXPECT_EQ(Popup().ReadText("CountObj/TimeText"), "15 s");
    ASSERT_EQ(Panel().items().size(), 3u);
    // A hero without cards or weapon: Fire_Card1 would hold one card of the fire-ice combo (with
    // its weapon condition, none, met) and one of the fire-guard combo (whose weapon is missing).
    const auto& combos = Panel().items()[2].combos;
    ASSERT_EQ(combos.size(), 2u);
    EXPECT_EQ(combos[0].first->ID, "Combo_FireIce");
    EXPECT_EQ(combos[0].second, 2);
    EXPECT_EQ(combos[1].first->ID, "Combo_FireGuard");
    EXPECT_EQ(combos[1].second, 1);
    EXPECT_TRUE(Panel().items()[1].combos.empty()) << "gold has no combos";
    // A combo icon opens its tips with the hero's progress and the offered card counted.
    engine::GameObject& icon = Popup().Get("ScrollView/Content").Child(3).Find("CardComboGrid/Content")->Child(1);
    icon.GetComponent<engine::Button>()->onClick.Emit();
    engine::Popup* tips = UINotificationUtil::Cached(UINotificationUtil::CardTipsNotification);
    ASSERT_NE(tips, nullptr);
    EXPECT_TRUE(tips->IsVisible());
    const auto& rows = tips->DataAs<run::CardTipsNotification>()->rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->cardComboRow->ID, "Combo_FireIce");
    EXPECT_EQ(rows[0]->needItemDataList[0]->isSuitable, 1) << "the offered Fire_Card1";
    UINotificationUtil::HideNotification(UINotificationUtil::CardTipsNotification);

    // The first tap makes the item the candidate and sends nothing; the second sends it once.
    ItemButton(2).onClick.Emit();
    // The first tap marks the item in the panel and leaves isCardItemClick false; the second tap
    // on the same item sends it. From then on the panel is locked, so a tap on another item cannot
    // change the candidate.
    EXPECT_EQ(Panel().activeItemIndex(), 2);
    EXPECT_FALSE(Panel().isCardItemClick());
    ItemButton(2).onClick.Emit();
    EXPECT_TRUE(Panel().isCardItemClick());
    ItemButton(0).onClick.Emit();  // after sending, taps do nothing
    EXPECT_EQ(Panel().activeItemIndex(), 2);
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "1_0_0"));
    RunWithPopups(Ticks() + 10);

    a.manager->Activate();
    // Player 1 took item 2, Fire_Card1, and player 2 took item 1, the gold.
    const std::map<int, int> expected{{1, 2}, {2, 1}};
    EXPECT_EQ(Choices(a), expected);
    b.manager->Activate();
    EXPECT_EQ(Choices(b), expected);
    // Exactly one reward per player: a choice applied twice would add a third entry.
    ASSERT_EQ(applied[&a].size(), 2u);
    std::map<int, std::string> given;
    // Drops tick and order, as this check is about who got what. The comparison of the full lists
    // below covers the rest.
    for (const auto& [tick, holder, reward] : applied[&a]) given[holder] = reward;
    EXPECT_EQ(given, (std::map<int, std::string>{{1, "Fire_Card1"}, {2, "Gold_Small"}}));
    EXPECT_EQ(applied[&a], applied[&b]) << "same rewards on the same ticks";
    // Covers synced state that the recorded rewards do not show.
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());
    // The popup shows what the simulation reported: the local choice and a marker per player.
    EXPECT_TRUE(Popup().State("ScrollView/Content").active);
    // Child(3) is item 2, the local choice. Child(1) belongs to item 0, which was tapped after the
    // choice was sent and must not be marked.
    EXPECT_TRUE(Popup().Get("ScrollView/Content").Child(3).Find("SelectImage")->ActiveSelf());
    EXPECT_FALSE(Popup().Get("ScrollView/Content").Child(1).Find("SelectImage")->ActiveSelf());
    EXPECT_EQ(Panel().markerCount(), 2u);
}

// The local choice dims the other items and restores the chosen one, and hiding restores them
// all: the glow and the candidate highlight over an item keep the see-through colours of the
// entry template, shown again as well.
TEST_F(CardRewardPeers, TheChoiceDimsTheOtherItemsAndTheGlowStaysSeeThrough) {
    EndLevelAt(20);
    RunWithPopups(22);
    engine::GameObject& content = Popup().Get("ScrollView/Content");
    // Reads the alpha of a part of an entry, or of the entry itself when the part is empty. Entry
    // 0 is the template and items start at entry 1.
    auto alpha = [&](std::size_t entry, std::string_view part) {
        engine::GameObject* o = part.empty() ? &content.Child(entry) : content.Child(entry).Find(part);
        return o->GetComponent<engine::Graphic>()->color.a;
    };
    // Taken from the template before anything is chosen. These are the values that the dimming and
    // restoring must bring back on the items.
    const float glow = alpha(0, "LightObj");
    const float highlight = alpha(0, "HeightLightImage");
    ASSERT_LT(glow, 1.0f) << "the template's glow is see-through";
    ASSERT_LT(highlight, 1.0f);
    ItemButton(1).onClick.Emit();
    ItemButton(1).onClick.Emit();
    RunWithPopups(Ticks() + 10);
    ASSERT_EQ(Choices(a).at(1), 1);
    ASSERT_TRUE(content.Child(2).Find("LightObj")->ActiveSelf());
    ASSERT_TRUE(content.Child(2).Find("HeightLightImage")->ActiveSelf());
    // Entry 2 is the chosen item 1. Its own parts are back at full alpha and its two overlays at
    // the template's alpha, not at 1. Entries 1 and 3 are dimmed, the name less than the picture:
    // 0.5 against 0.3.
    const struct {
        std::size_t entry;
        const char* part;
        float shown;
    } table[] = {
        {2, "LightObj", glow}, {2, "HeightLightImage", highlight}, {2, "", 1.0f}, {2, "NameText", 1.0f},
        {1, "", 0.3f}, {1, "NameText", 0.5f}, {1, "CardImage", 0.3f}, {3, "", 0.3f}, {3, "NameText", 0.5f},
    };
    // The comparison is exact, so an alpha that was scaled and has drifted by rounding fails as
    // well as a wrong one.
    for (const auto& row : table) EXPECT_EQ(alpha(row.entry, row.part), row.shown) << "entry " << row.entry << " " << row.part;

    // Hiding restores every item, the dimmed ones too. Otherwise the entries would come back faded
    // at the next showing.
    run::HideCardRewardNotification();
    for (std::size_t entry = 1; entry <= 3; ++entry) {
        EXPECT_EQ(alpha(entry, ""), 1.0f) << entry;
        EXPECT_EQ(alpha(entry, "NameText"), 1.0f) << entry;
        EXPECT_EQ(alpha(entry, "LightObj"), glow) << entry;
        EXPECT_EQ(alpha(entry, "HeightLightImage"), highlight) << entry;
    }
}

// A forged choice from a player's record: the item index, the weapon slot or the skill-holder
// slot outside what was rolled for him.
class ForgedRewardChoice : public CardRewardPeers, public ::testing::WithParamInterface<const char*> {};

// Runs once for each forged message. A good choice follows the forged one from the same player,
// which shows that the forged one was dropped without using up his turn.
TEST_P(ForgedRewardChoice, IsIgnoredOnBothPeersAndTheRealChoiceStillCounts) {
    EndLevelAt(20);
    RunWithPopups(22);
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, GetParam()));
    RunWithPopups(Ticks() + 10);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        // count leaves the map as it is and does not need an entry, whereas at would throw for the
        // player who has none.
        EXPECT_EQ(Choices(*p).count(2), 0u) << GetParam();
    }
    // The popup must not show a marker for a choice that the simulation refused.
    EXPECT_EQ(Panel().markerCount(), 0u);
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "0_0_0"));
    RunWithPopups(Ticks() + 10);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        // Player 1 has not chosen in this test, so the map holds player 2 alone, with item 0.
        EXPECT_EQ(Choices(*p), (std::map<int, int>{{2, 0}}));
    }
    EXPECT_EQ(applied[&a], applied[&b]);
    EXPECT_EQ(Panel().markerCount(), 1u);
}

// Three items are offered, so 0 to 2 are in range: 3 is the first past the end, and -1 and -2 lie
// below. The last three keep the valid item 0 and put the weapon slot or the skill-holder slot
// just outside its range.
INSTANTIATE_TEST_SUITE_P(Choices, ForgedRewardChoice, ::testing::Values("3_0_0", "-1_0_0", "-2_0_0", "0_1_0", "0_0_1", "0_0_-1"));

TEST_F(CardRewardPeers, TheBottlesPopupSendsItsChoicesInTheQueuesOrder) {
    // Both peers queue the same two bottles for player 1 on tick 20, as a synced action would.
    // Queueing on one peer alone would make the simulations differ.
    script = [](Peer& p, int t) {
        if (t != 20) return;
        p.triggers->QueueRandomCardBottle(1, "Potion_RandomCard");
        p.triggers->QueueRandomCardBottle(1, "Potion_RandomCard");
    };
    RunWithPopups(22);
    EXPECT_FALSE(Popup().State("CountObj").active) << "no count-down for a bottle";
    // The bottle's row offers Card_1 at 0 and Fire_Card1 at 1. Taking item 1 first and item 0 from
    // the second bottle makes the order of the two rewards visible.
    ItemButton(1).onClick.Emit();
    ItemButton(1).onClick.Emit();
    // Right after the second tap the message is waiting in the device with the tick it is meant
    // for; nothing has been simulated yet.
    EXPECT_EQ(deviceA.PendingOtherMessageTick() > 0, true);
    RunWithPopups(Ticks() + 10);
    // The first choice hides the popup; the second bottle's offer comes 0.5 s later.
    RunWithPopups(Ticks() + 30);
    EXPECT_EQ(bottleShows[&a], 2);
    // The bottles belong to player 1, so his own peer shows both offers and peer b shows none.
    EXPECT_EQ(bottleShows[&b], 0);
    EXPECT_TRUE(UINotificationUtil::Cached(UINotificationUtil::CardRewardNotification)->IsVisible());
    EXPECT_FALSE(Panel().isCardItemClick()) << "a fresh showing";
    ItemButton(0).onClick.Emit();
    ItemButton(0).onClick.Emit();
    RunWithPopups(Ticks() + 10);
    // One reward per bottle, in the order of the choices: Fire_Card1 from the first, Card_1 from
    // the second.
    ASSERT_EQ(applied[&a].size(), 2u);
    EXPECT_EQ(std::get<2>(applied[&a][0]), "Fire_Card1");
    EXPECT_EQ(std::get<2>(applied[&a][1]), "Card_1");
    EXPECT_EQ(applied[&a], applied[&b]);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        // Both peers have used up the queue, so no offer is left waiting on one side.
        EXPECT_TRUE(p->triggers->dreamBottleDic.empty());
    }
}

TEST_F(CardRewardPeers, EveryMarkerShowsTheChoosersHeadAndSeatBadge) {
    // headSmall_0 is the picture given to the template, while the choosers need headSmall_1 and
    // headSmall_3. A marker that kept the template's head would therefore show the wrong name.
    AddCommonUiAtlas({"headSmall_0", "headSmall_1", "headSmall_3", "PlayerIconSmall_0", "PlayerIconSmall_1"});
    // Gives the two players different characters: holder 1 is "Bowman" and holder 2 "Old", which
    // lead to different heads.
    core::UtilsHooks::HolderCharacterName = [](int holderIndex) { return holderIndex == 1 ? std::string("Bowman") : std::string("Old"); };
    EndLevelAt(20);
    RunWithPopups(22);
    // The template's head names the sprite family the heads are taken from.
    Popup().Get("PlayerSelectRect/Marker/HeadIconImage").GetComponent<engine::Image>()->sprite =
        SpriteManager::LoadSpriteForce("CommonUI/headSmall_0");
    BothChooseTheFirstItem();
    ASSERT_EQ(Panel().markerCount(), 2u);
    engine::GameObject& rect = Popup().Get("PlayerSelectRect");
    std::map<std::string, std::string> headOfBadge;
    std::set<std::string> names;
    // Child 0 is the marker template; the choices start at child 1.
    for (std::size_t i = 1; i < rect.ChildCount(); ++i) {
        engine::GameObject& marker = rect.Child(i);
        EXPECT_EQ(marker.Find("PlayerIndex"), nullptr) << "no seat label any more";
        // Keyed by the badge, so the check does not depend on the order of the markers. It still
        // ties each head to its seat: PlayerIconSmall_0 is player 1 and must go with headSmall_1,
        // the bowman's.
        headOfBadge[SpriteName(marker, "PlayerIndexImage")] = SpriteName(marker, "HeadIconImage");
        names.insert(marker.Find("NameText")->GetComponent<engine::Text>()->text);
    }
    EXPECT_EQ(headOfBadge, (std::map<std::string, std::string>{{"PlayerIconSmall_0", "headSmall_1"}, {"PlayerIconSmall_1", "headSmall_3"}}));
    // The item's name, and for gold its amount.
    EXPECT_EQ(names, (std::set<std::string>{"Config/CardConfig/Card_1_Name",
                                            UIUtils::GetGoldNameNum(*config::GoldConfig::Current().Get("Gold_Small"))}));
}

TEST_F(CardRewardPeers, AMarkerOfTheShippedTemplateTakesTheSmallHeads) {
    // No headSmall_0 here, as the template's head has no sprite to name the family. The heads must
    // still come out as in the test above.
    AddCommonUiAtlas({"headSmall_1", "headSmall_3", "PlayerIconSmall_0", "PlayerIconSmall_1"});
    core::UtilsHooks::HolderCharacterName = [](int holderIndex) { return holderIndex == 1 ? std::string("Bowman") : std::string("Old"); };
    EndLevelAt(20);
    RunWithPopups(22);
    // The template's head has no picture of its own.
    ASSERT_EQ(Popup().Get("PlayerSelectRect/Marker/HeadIconImage").GetComponent<engine::Image>()->sprite, nullptr);
    BothChooseTheFirstItem();
    ASSERT_EQ(Panel().markerCount(), 2u);
    engine::GameObject& rect = Popup().Get("PlayerSelectRect");
    std::map<std::string, std::string> headOfBadge;
    for (std::size_t i = 1; i < rect.ChildCount(); ++i) {
        headOfBadge[SpriteName(rect.Child(i), "PlayerIndexImage")] = SpriteName(rect.Child(i), "HeadIconImage");
    }
    EXPECT_EQ(headOfBadge, (std::map<std::string, std::string>{{"PlayerIconSmall_0", "headSmall_1"}, {"PlayerIconSmall_1", "headSmall_3"}}));
}

TEST_F(CardRewardPeers, TheCandidateFlashesWhileEnlargedAndTheListScrollsPastThreeItems) {
    // This test shows the popup directly and runs no lockstep, so it makes peer a the current one
    // itself.
    a.manager->Activate();
    // Each item starts with its kind and its config name: 3 for a card and 2 for gold, as in the
    // reward rows. Four items are one more than fit without scrolling.
    const std::vector<RewardItem> four{{3, "Card_1", 0, false}, {3, "Fire_Card1", 0, false}, {2, "Gold_Small", 0, false}, {3, "Card_2", 0, false}};
    run::ShowCardRewardNotification("", four, true, &deviceA);
    auto* scroll = Popup().Get("ScrollView").GetComponent<engine::ScrollRect>();
    ASSERT_NE(scroll, nullptr);
    EXPECT_TRUE(scroll->vertical) << "four items";
    auto alphaOf = [](std::size_t i) {
        return Popup().Get("ScrollView/Content").Child(i + 1).Find("HeightLightImage")->GetComponent<engine::Image>()->color.a;
    };
    // Taken before the tap, as the value to which the flashing must return.
    const float resting = alphaOf(1);
    ItemButton(1).onClick.Emit();
    ASSERT_TRUE(Panel().items()[1].tween);
    // Stops partway through the flash, where the alpha has to be below its resting value.
    engine::TweenManager::Default().Update(0.25f);
    EXPECT_LT(alphaOf(1), resting) << "flashing";
    // A tap on another item moves the candidate. The old item's tween must end and its alpha must
    // be put back; otherwise it would stay at whatever value the flash had reached.
    ItemButton(3).onClick.Emit();
    EXPECT_FALSE(Panel().items()[1].tween) << "back to normal size: the flashing ends";
    EXPECT_EQ(alphaOf(1), resting) << "left at its own alpha";
    EXPECT_TRUE(Panel().items()[3].tween);
    EXPECT_FALSE(Panel().items()[0].tween);
    run::HideCardRewardNotification();
    // A tween left running would go on changing an item of a hidden popup.
    EXPECT_FALSE(Panel().items()[3].tween) << "hiding ends it too";

    // The same popup is shown again with the first three items, so the scrolling switched on by
    // the showing of four must be switched off. The scroll pointer from above still refers to it.
    run::ShowCardRewardNotification("", {four.begin(), four.begin() + 3}, true, &deviceA);
    EXPECT_FALSE(scroll->vertical) << "three items";
}

// A scene that does not carry the live character: the tally counts the carried card lists and the
// worn achievement card; the weapon slots come from the carried weapons, and the tally takes slot
// 0's weapon even with no weapon offered.
TEST_F(CardRewardPeers, AStoredSceneReadsTheCarriedCardsAndWeapons) {
    using K = battle::SerializeKey;
    // These two keys are not carried by the live character, so the popup has to take cards and
    // weapons from the carried texts.
    storedKeys = {static_cast<int>(K::EquipmentManagerWeapon), static_cast<int>(K::EquipmentManagerPickUpCard)};
    // Several cards in one text are parted by "%", and a weapon is written as its name and skin,
    // "Sword^0". Two extra weapons on top of the base one make three slots.
    carried[1] = {{static_cast<int>(K::EquipmentManagerPickUpCard), "Fire_Card1%Fire_CardEcho"},
                  {static_cast<int>(K::EquipmentManagerRewardCard), "Guard_Card2"},
                  {static_cast<int>(K::EquipmentManagerWeapon), "Sword^0"},
                  {static_cast<int>(K::EquipmentManagerExtraWeaponMaxNum), "2"}};
    // Supplies what the live character would otherwise tell. The carried pointer leads into the
    // fixture's map, and the hook captures this, which is why TearDown clears it.
    CardRewardNotification::storedCharacter = [this](battle::PropertyHolder& local) {
        CardRewardNotification::StoredCharacter c;
        c.carried = PlayerDataDic(local.index);
        c.wearAchievement = config::CardConfig::Current().Get("Guard_Card1");
        return c;
    };
    EndLevelAt(20);
    RunWithPopups(22);
    const auto& tally = Panel().equipmentManager();
    // Fire_Card1 is held once itself and once as Fire_CardEcho, which makes 2. The two guard cards
    // come from different places, one worn and one from the reward list.
    EXPECT_EQ(tally.GetCardNum(config::CardConfig::Current().Get("Fire_Card1")), 2) << "an extra card counts as its origin";
    EXPECT_EQ(tally.GetCardNum(config::CardConfig::Current().Get("Guard_Card1")), 1) << "the worn achievement card";
    EXPECT_EQ(tally.GetCardNum(config::CardConfig::Current().Get("Guard_Card2")), 1) << "a reward card";
    ASSERT_TRUE(tally.weaponRow());
    EXPECT_EQ(tally.weaponRow()->WeaponName, "Sword");
    // The sword fills slot 0 and the two extra slots are empty. The popup selects the first empty
    // slot, which is index 1.
    EXPECT_EQ(Panel().weaponSlots(), (std::vector<std::string>{"Sword^0", "", ""}));
    EXPECT_EQ(Panel().weaponIndex(), 1);
    EXPECT_FALSE(Popup().State("PackageGrid/WeaponStrip").active) << "no weapon offered";
    // With the sword and a fire and a guard card held, Fire_Card1's fire-guard combo is on.
    const auto& combos = Panel().items()[2].combos;
    ASSERT_FALSE(combos.empty());
    EXPECT_EQ(combos[0].first->ID, "Combo_FireGuard");
    // A complete combo reports the marker kActive in place of a count of fulfilled conditions.
    EXPECT_EQ(combos[0].second, CardRewardNotification::kActive);
}

// One input for StoredWeaponSlots with the slots it must return, each written as weapon and skin,
// and the index it must report as the first empty slot.
struct StoredSlotsCase {
    const char* name;
    std::map<int, std::string> carried;
    // Tells a character without carried data, passed as null, from one whose carried data is
    // present but has no entries.
    bool withCarried;
    const char* baseWeapon;
    int extraWeapon;
    const char* skinId;
    const char* weaponSetting;
    std::vector<std::string> slots;
    // -1 when every slot holds a weapon.
    int emptyIndex;
};

class StoredWeaponSlots : public ::testing::TestWithParam<StoredSlotsCase> {};

// Builds the character by hand and calls the static method, so no popup, peer or loaded table is
// needed. The carried pointer refers to the test parameter, which outlives the call.
TEST_P(StoredWeaponSlots, FollowTheCarriedDataThenTheSettings) {
    const StoredSlotsCase& c = GetParam();
    auto row = std::make_shared<config::PropertyConfig::Row>();
    row->BaseWeapon = c.baseWeapon;
    row->ExtraWeapon = c.extraWeapon;
    CardRewardNotification::StoredCharacter character;
    character.carried = c.withCarried ? &c.carried : nullptr;
    character.row = row;
    character.skinId = c.skinId;
    character.weaponSetting = c.weaponSetting;
    // Starts at a value that no case expects, so a call that leaves the index unset fails even
    // where -1 would be right.
    int empty = -2;
    EXPECT_EQ(CardRewardNotification::StoredWeaponSlots(character, empty), c.slots) << c.name;
    EXPECT_EQ(empty, c.emptyIndex) << c.name;
}

// There is one slot for the base weapon plus the extras. The carried number of extras wins over
// the row: in the second case "1" beats 3, giving two slots, and Claw is dropped. Without a
// carried number the row decides: the third case has 2 extras and three slots. A setting lists its
// slots parted by "$", and "1^" stands for the base weapon in the character's skin: with weapon A
// and skin 7 it becomes "A^7". Carried weapons go before the setting, even an empty one.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredWeaponSlots,
    ::testing::Values(
        StoredSlotsCase{"the base-weapon marker in the skin, then the second weapon", {}, true, "A", 1, "7", "1^$Shotgun^2",
                        {"A^7", "Shotgun^2"}, -1},
        StoredSlotsCase{"carried extras beyond the carried count are dropped", {{1, "Pistol^0"}, {3, "Sword^0%Claw^0"}, {20, "1"}}, true,
                        "A", 3, "", "", {"Pistol^0", "Sword^0"}, -1},
        StoredSlotsCase{"an empty carried weapon stays empty", {{1, ""}}, true, "A", 2, "", "Pistol^0", {"", "", ""}, 0},
        StoredSlotsCase{"the first slot without an extra", {{1, "Pistol^0"}, {3, "Sword^0"}, {20, "3"}}, true, "A", 0, "", "",
                        {"Pistol^0", "Sword^0", "", ""}, 2},
        StoredSlotsCase{"the base weapon in the skin without a setting", {}, false, "Claw", 0, "3", "", {"Claw^3"}, -1},
        StoredSlotsCase{"the marker without a base weapon is no weapon", {}, true, "", 1, "", "1^$Pistol^1", {"", "Pistol^1"}, 0}),
    [](const auto& param) { return "Case" + std::to_string(param.index); });

// Taking "Bowman" off "Bowman3" leaves 3. An empty id gives 0, and with an empty character name
// the whole id is the number, so "12" gives 12.
TEST(CardRewardSkins, TheSkinNumberIsTheIdWithoutTheCharacterName) {
    EXPECT_EQ(CardRewardNotification::SkinNumber("Bowman3", "Bowman"), 3);
    EXPECT_EQ(CardRewardNotification::SkinNumber("", "Bowman"), 0);
    EXPECT_EQ(CardRewardNotification::SkinNumber("12", ""), 12);
}

// Weapons compare with the weapon in the selected slot and show their kind's mark; a hidden gold
// reward opens its gift box and reads the gold texts once chosen, with the flourishes for a moment.
TEST_F(CardRewardPeers, WeaponsCompareWithTheSelectedSlotAndAChosenHiddenGoldIsRevealed) {
    using K = battle::SerializeKey;
    // The closed and the open box as named sprites, so that the test can tell by name which one is
    // shown.
    AddAtlas("CardRewardNotification", {"rewardsGiftBox_0", "rewardsGiftBox_01"});
    // Has to be set before the level ends, when the offer is rolled. The set offers Shotgun, a
    // hidden Gold_Small and Pistol.
    rewardSet = "Set_Looks%Set_Looks%Set_Looks";
    storedKeys = {static_cast<int>(K::EquipmentManagerWeapon)};
    // The pistol is in slot 0 and one extra is allowed, so there are two slots and slot 1 is
    // empty.
    carried[1] = {{static_cast<int>(K::EquipmentManagerWeapon), "Pistol^0"}, {static_cast<int>(K::EquipmentManagerExtraWeaponMaxNum), "1"}};
    EndLevelAt(20);
    RunWithPopups(22);
    ASSERT_EQ(Panel().items().size(), 3u);
    engine::GameObject& content = Popup().Get("ScrollView/Content");
    engine::GameObject& shotgun = content.Child(1);
    engine::GameObject& gold = content.Child(2);
    engine::GameObject& pistol = content.Child(3);
    EXPECT_TRUE(shotgun.Find("WeaponItemRect")->ActiveSelf());
    EXPECT_FALSE(shotgun.Find("IntroduceText")->ActiveSelf()) << "the rows stand in for the description";
    // No sample weapon charges its attack: both show the normal mark.
    for (engine::GameObject* weapon : {&shotgun, &pistol}) {
        EXPECT_TRUE(weapon->Find("NormalImage")->ActiveSelf());
        EXPECT_FALSE(weapon->Find("AccumlateImage")->ActiveSelf());
    }
    EXPECT_FALSE(gold.Find("WeaponItemRect")->ActiveSelf());
    // The empty extra slot is selected: nothing to compare with.
    ASSERT_EQ(Panel().weaponIndex(), 1);
    for (const auto& row : Panel().items()[0].weaponItemArray) {
        ASSERT_TRUE(row);
        EXPECT_EQ(row->curValue, WeaponItem::kNoValue);
    }
    // Child 0 of the strip is its template, so Child(1) is slot 0, which holds the pistol.
    // Choosing it must give the rows a value to compare with.
    Popup().Get("PackageGrid/WeaponStrip/Content").Child(1).GetComponent<engine::Button>()->onClick.Emit();
    ASSERT_EQ(Panel().weaponIndex(), 0);
    EXPECT_NE(Panel().items()[0].weaponItemArray[0]->curValue, WeaponItem::kNoValue) << "the pistol in hand";

    // The hidden gold: its gift box instead of the rarity bar, until chosen.
    EXPECT_FALSE(gold.Find("RarityImage")->ActiveSelf());
    EXPECT_TRUE(gold.Find("UnknownRarityImage")->ActiveSelf());
    EXPECT_EQ(SpriteName(gold, "UnknownRarityImage"), "rewardsGiftBox_0");
    // Item 1 is the gold: the first tap makes it the candidate, the second sends it.
    ItemButton(1).onClick.Emit();
    ItemButton(1).onClick.Emit();
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "0_0_0"));
    // Limits the wait to 20 ticks, so a choice that is never reported fails the assertion below
    // instead of looping for ever. The loop goes tick by tick with RunTo, because RunWithPopups
    // would also run popup time and could end the flourishes before they are checked.
    int guard = Ticks() + 20;
    while (!gold.Find("SelectImage")->ActiveSelf() && Ticks() < guard) RunTo(Ticks() + 1);
    ASSERT_TRUE(gold.Find("SelectImage")->ActiveSelf()) << "the local choice is reported";
    EXPECT_TRUE(gold.Find("ChooseLeft")->ActiveSelf());
    EXPECT_TRUE(gold.Find("ChooseRight")->ActiveSelf());
    EXPECT_EQ(SpriteName(gold, "UnknownRarityImage"), "rewardsGiftBox_01") << "the box opens";
    const auto row = config::GoldConfig::Current().Get("Gold_Small");
    // Once chosen, the gold's name is the translated prefix and the name of its kind; the
    // description adds the gold's name with its amount.
    EXPECT_EQ(gold.Find("NameText")->GetComponent<engine::Text>()->text,
              core::Utils::GetTranslationSafely("一箱") + UIUtils::GetGameItemTypeName(2, "Gold_Small"));
    EXPECT_EQ(gold.Find("IntroduceText")->GetComponent<engine::Text>()->text,
              core::Utils::GetTranslationSafely("一箱宝物") + UIUtils::GetGoldNameNum(*row));
    // 20 frames of 0.02 s are 0.4 s, enough for the flourishes to go.
    for (int i = 0; i < 20; ++i) world.Frame(0.02);
    EXPECT_FALSE(gold.Find("ChooseLeft")->ActiveSelf()) << "the flourishes last a moment";
    EXPECT_FALSE(gold.Find("ChooseRight")->ActiveSelf());
}

// The offered items are one row in the middle of the list, 10 apart, however many there are: as
// much room left of the row as right of it, and above as below.
TEST_F(CardRewardPeers, TheRewardRevealsItsItemsInARowCentredInTheList) {
    a.manager->Activate();
    const std::vector<RewardItem> three{{3, "Card_1", 0, false}, {3, "Fire_Card1", 0, false}, {2, "Gold_Small", 0, false}};
    struct Box {
        // Edges instead of centres, so that the gaps and margins below are plain differences.
        float left, top, right, bottom;  // from the list's top left, y down
    };
    for (std::size_t n = 1; n <= three.size(); ++n) {
        SCOPED_TRACE(n);
        // Each round shows the first n of the three items, to check the centring for one, two and
        // three.
        run::ShowCardRewardNotification("", {three.begin(), three.begin() + static_cast<std::ptrdiff_t>(n)}, true, &deviceA);
        // The positions are read after a frame has passed since the showing.
        world.Frame();
        engine::GameObject& content = Popup().Get("ScrollView/Content");
        const engine::Rect list = content.GetComponent<engine::RectTransform>()->LocalRect();
        // Three items need 3 x 220 + 2 x 10 = 680, so a list wider than 700 leaves room on both
        // sides and the centring can be seen.
        ASSERT_GT(list.width, 700.0f);
        std::vector<Box> items;
        for (std::size_t i = 1; i <= n; ++i) {
            const auto* r = content.Child(i).GetComponent<engine::RectTransform>();
            // anchoredPosition is where the pivot sits, so the pivot's share of the width is taken
            // off: with pivot 0.5, width 220 and x 110 the left edge is at 0.
            const float left = r->anchoredPosition.x - r->pivot.x * r->sizeDelta.x;
            // The y axis points up while the box counts down from the top, hence the minus sign.
            // With pivot 0.5, height 300 and y -150 the top is 150 - 150 = 0.
            const float top = -r->anchoredPosition.y - (1.0f - r->pivot.y) * r->sizeDelta.y;
            items.push_back({left, top, left + r->sizeDelta.x, top + r->sizeDelta.y});
            EXPECT_EQ(r->sizeDelta, (engine::Vector2{220, 300})) << "the template's size";
        }
        // For three items in a list 800 wide, the row of 680 would leave 60 on each side.
        EXPECT_EQ(items.front().left, list.width - items.back().right) << "as much room left of the row as right";
        EXPECT_EQ(items.front().top, list.height - items.front().bottom) << "as much room above as below";
        for (std::size_t i = 1; i < n; ++i) {
            EXPECT_EQ(items[i].left - items[i - 1].right, 10.0f);
            EXPECT_EQ(items[i].top, items[0].top);
        }
        // Each count starts from a hidden popup, so the next round is a new showing.
        run::HideCardRewardNotification();
    }
}

// The choice markers are one row in the middle of their strip, 20 apart, as the items are in
// theirs: the strip spans the list's width right under it, so the markers sit centred under the
// cards whether one player or both have chosen; each marker holds its item's picture.
TEST_F(CardRewardPeers, TheChoiceMarkersSitInARowCentredUnderTheCards) {
    EndLevelAt(20);
    RunWithPopups(22);
    const engine::RectTransform& strip = *Popup().Get("PlayerSelectRect").GetComponent<engine::RectTransform>();
    const engine::RectTransform& list = *Popup().Get("ScrollView/Content").GetComponent<engine::RectTransform>();
    // CanvasRect puts both in the same space, although they have different parents. There y grows
    // upwards, so the strip lies right under the list when its upper edge, yMax, equals the list's
    // lower edge, y.
    EXPECT_EQ(strip.CanvasRect().x, list.CanvasRect().x) << "the strip starts where the list starts";
    EXPECT_EQ(strip.CanvasRect().width, list.CanvasRect().width) << "and is as wide";
    EXPECT_FLOAT_EQ(strip.CanvasRect().yMax(), list.CanvasRect().y) << "right under it";
    // Checks the row for n markers and is used after each choice. An ASSERT that fails in here
    // leaves the lambda and not the test, so the later steps still run.
    const auto markersCentred = [&](std::size_t n) {
        SCOPED_TRACE(n);
        engine::GameObject& rect = Popup().Get("PlayerSelectRect");
        ASSERT_EQ(Panel().markerCount(), n);
        ASSERT_EQ(rect.ChildCount(), n + 1) << "the template and the markers";
        const engine::Rect inside = strip.LocalRect();
        struct Box {
            float left, top, right, bottom;  // from the strip's top left, y down
        };
        std::vector<Box> boxes;
        for (std::size_t i = 1; i <= n; ++i) {
            const auto* r = rect.Child(i).GetComponent<engine::RectTransform>();
            EXPECT_EQ(r->sizeDelta, (engine::Vector2{160, 40})) << "the template's size";
            // The same conversion from pivot to edges as for the items, here with the strip's top
            // left as origin.
            const float left = r->anchoredPosition.x - r->pivot.x * r->sizeDelta.x;
            const float top = -r->anchoredPosition.y - (1.0f - r->pivot.y) * r->sizeDelta.y;
            boxes.push_back({left, top, left + r->sizeDelta.x, top + r->sizeDelta.y});
        }
        // A row that filled the whole strip would also have equal margins, both 0; this makes sure
        // there is room to be centred in.
        EXPECT_GT(boxes.front().left, 0.0f) << "not at the strip's left edge";
        EXPECT_EQ(boxes.front().left, inside.width - boxes.back().right) << "as much room left of the row as right";
        // The chosen item's picture, shown at its own size, stays inside its marker.
        for (std::size_t i = 1; i <= n; ++i) {
            // Marker and picture are compared in canvas space, because the picture's own position
            // is relative to the marker.
            const engine::Rect marker = rect.Child(i).GetComponent<engine::RectTransform>()->CanvasRect();
            const engine::Image& picture = *rect.Child(i).Find("ItemImage")->GetComponent<engine::Image>();
            ASSERT_NE(picture.sprite, nullptr);
            const engine::Rect drawn = picture.GetGameObject().GetComponent<engine::RectTransform>()->CanvasRect();
            EXPECT_GE(drawn.x, marker.x);
            EXPECT_LE(drawn.xMax(), marker.xMax());
            EXPECT_GE(drawn.y, marker.y);
            EXPECT_LE(drawn.yMax(), marker.yMax());
        }
        // Every marker must be centred in height, and from the second on the gap to the one before
        // is checked; the first has no neighbour on its left.
        for (std::size_t i = 0; i < n; ++i) {
            EXPECT_EQ(boxes[i].top, inside.height - boxes[i].bottom) << "as much room above as below";
            if (i > 0) {
                EXPECT_EQ(boxes[i].left - boxes[i - 1].right, 20.0f);
            }
        }
    };
    ItemButton(0).onClick.Emit();
    ItemButton(0).onClick.Emit();
    RunWithPopups(Ticks() + 10);
    // Player 2 has not chosen yet, so a single marker 160 wide must sit in the middle.
    markersCentred(1);
    // Player 2 takes item 2. The row grows to 160 + 20 + 160 = 340, so the first marker has to
    // move left for the row to stay centred.
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "2_0_0"));
    RunWithPopups(Ticks() + 10);
    markersCentred(2);
}

}  // namespace
}  // namespace ui::test
