// The level-end card reward popup between two peers: player 1 chooses on his popup (two taps,
// sent in his input record), player 2 through his own device; both choices are applied on both
// peers on the same tick, and a forged item index or slot is ignored on both. The random-card
// bottle's popup sends its choices one after the other, in the queue's order.
#include <unistd.h>

#include <filesystem>
#include <map>
#include <memory>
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
#include "platform/tween/TweenManager.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/framework/PopupFixture.h"
#include "ui/common/Notifications.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/run/CardTipsNotification.h"

namespace ui::test {
namespace {

using battle::level::RewardItem;
using battle::level::test::Peer;
using run::CardRewardNotification;

// (tick, holder, reward) of an applied reward.
using Applied = std::tuple<int, int, std::string>;

class CardRewardPeers : public battle::level::test::LevelPeers, public battle::InputServices {
protected:
    // LevelServices: the reward set of every change type; the popup on each player's own peer.
    std::string HookCardRewardRandomConfig() override { return "Set_Peers%Set_Peers%Set_Peers"; }
    void ShowCardRewards(const std::string& row, const std::map<int, std::vector<RewardItem>>& offers) override {
        LevelPeers::ShowCardRewards(row, offers);
        if (Current() == &a) run::ShowCardRewardNotification(row, offers.at(1), false, &deviceA);
    }
    void ShowBottleCardRewards(const std::vector<RewardItem>& offers) override {
        ++bottleShows[Current()];
        if (Current() == &a) run::ShowCardRewardNotification("", offers, true, &deviceA);
    }
    void HideRewardPanel() override {
        if (Current() == &a) run::HideCardRewardNotification();
    }
    void ApplyReward(battle::PropertyHolder& holder, const RewardItem& item, int) override {
        applied[Current()].emplace_back(sim::TandemManager::Ticks(), holder.index, item.config);
    }
    void AddGoldCount(int holderIndex, int amount) override {
        applied[Current()].emplace_back(sim::TandemManager::Ticks(), holderIndex, "gold " + std::to_string(amount));
    }

    // InputServices: each player's device on his own peer; choices go to the running peer's level.
    battle::IInputDevice* Device() override { return Current() == &a ? &deviceA : &deviceB; }
    battle::PlayerConnection InitialConnection(int) override { return battle::PlayerConnection::Normal; }
    std::string PlayerAITree(int) override { return ""; }
    int SmallestActivePlayerId() override { return 1; }
    int WeaponCount(battle::PropertyHolder&) override { return 1; }
    void PlayerSetRewardIndex(battle::PropertyHolder& holder, int c, int w, int s) override {
        Current()->triggers->PlayerSetRewardIndex(holder.index, c, w, s, true);
    }
    void DreamPlayerSetRewardIndex(battle::PropertyHolder& holder, int c, int w, int s) override {
        Current()->triggers->DreamPlayerSetRewardIndex(holder.index, c, w, s, false);
    }
    void RemoveHolderIndex(battle::PropertyHolder& holder) override { Current()->triggers->RemoveHolderIndex(holder.index); }

    void SetUp() override {
        RegisterUIComponents();
        UINotificationUtil::ResetForTesting();
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_card_reward_" + std::to_string(::getpid()));
        ASSERT_TRUE(InstallTestBundles(world, dataDir_)) << "no bundles in " << GAME_CONTENT_DIR;
        RegisterCommonPopups();
        run::RegisterRunPanels();
        LevelPeers::SetUp();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        battle::test::LoadSample<config::GoldConfig>("GoldConfig");
        battle::test::LoadSample<config::CardComboConfig>("CardComboConfig");
        config::ConfigHelper::ResetForTesting();
        battle::test::LoadSample<config::BaseSettingConfig>("BaseSettingConfig");
        battle::test::LoadSample<config::CardPackageConfig>("CardPackageConfig");
        config::ConfigHelper::Init();  // the card indexes over the tables just loaded
        config::CardRewardRandomConfig::LoadInstance(
            "Set_Peers$$Reward_Peers$0$$$\n"
            "Potion_RandomCard_NewReward$$Reward_Bottle$1$$$\n");
        config::CardRewardConfig::LoadInstance(
            "Reward_Peers$0$$3;2;3$Card_1;Gold_Small;Fire_Card1$$0$$$Reward_Peers_Name$\n"
            "Reward_Bottle$0$$3;3$Card_1;Fire_Card1$$0$$$$\n");
        InputServices::Set(this);
        finishHero = [](engine::GameObject& o) { o.AddComponent<battle::BaseInputController>(); };
        Start([](Peer&, engine::Scene&) {});
        a.manager->Activate();
        a.Hero(1)->GetGameObject().GetComponent<battle::BaseInputController>()->deviceOverride = &deviceA;
        b.manager->Activate();
        b.Hero(2)->GetGameObject().GetComponent<battle::BaseInputController>()->deviceOverride = &deviceB;
    }
    void TearDown() override {
        config::ConfigHelper::ResetForTesting();
        InputServices::Set(nullptr);
        LevelPeers::TearDown();
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    // Lets the popup's animations and frame updates run between lockstep rounds.
    void RunWithPopups(int ticks) {
        RunTo(ticks);
        for (int i = 0; i < 3; ++i) {
            engine::TweenManager::Default().Update(0.5f);
            world.Frame();
        }
    }
    int Ticks() { return a.manager->Lockstep()->Ticks(); }
    static UIDriver Popup() { return UIDriver::ForPopup(UINotificationUtil::CardRewardNotification); }
    static engine::Button& ItemButton(std::size_t i) {
        return *Popup().Get("ScrollView/Content").Child(i + 1).GetComponent<engine::Button>();
    }
    static CardRewardNotification& Panel() {
        return *UINotificationUtil::Cached(UINotificationUtil::CardRewardNotification)->DataAs<CardRewardNotification>();
    }
    // The level ends for both peers at the tick.
    void EndLevelAt(int tick) {
        script = [tick](Peer& p, int t) {
            if (t == tick) p.triggers->ShowRewardNotification(battle::level::ChangeSceneType::Portal);
        };
    }
    std::map<int, int> Choices(Peer& p) { return p.triggers->holderSelectCardRewardDic; }

    battle::PcInputDevice deviceA, deviceB;
    std::map<Peer*, std::vector<Applied>> applied;
    std::map<Peer*, int> bottleShows;

private:
    std::filesystem::path dataDir_;
};

TEST_F(CardRewardPeers, EachPlayersChoiceIsAppliedOnBothPeersOnTheSameTick) {
    EndLevelAt(20);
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
    EXPECT_EQ(rows[0].cardComboRow->ID, "Combo_FireIce");
    EXPECT_EQ(rows[0].needItemDataList[0].isSuitable, 1) << "the offered Fire_Card1";
    UINotificationUtil::HideNotification(UINotificationUtil::CardTipsNotification);

    // The first tap makes the item the candidate and sends nothing; the second sends it once.
    ItemButton(2).onClick.Emit();
    EXPECT_EQ(Panel().activeItemIndex(), 2);
    EXPECT_FALSE(Panel().isCardItemClick());
    ItemButton(2).onClick.Emit();
    EXPECT_TRUE(Panel().isCardItemClick());
    ItemButton(0).onClick.Emit();  // after sending, taps do nothing
    EXPECT_EQ(Panel().activeItemIndex(), 2);
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "1_0_0"));
    RunWithPopups(Ticks() + 10);

    a.manager->Activate();
    const std::map<int, int> expected{{1, 2}, {2, 1}};
    EXPECT_EQ(Choices(a), expected);
    b.manager->Activate();
    EXPECT_EQ(Choices(b), expected);
    ASSERT_EQ(applied[&a].size(), 2u);
    std::map<int, std::string> given;
    for (const auto& [tick, holder, reward] : applied[&a]) given[holder] = reward;
    EXPECT_EQ(given, (std::map<int, std::string>{{1, "Fire_Card1"}, {2, "Gold_Small"}}));
    EXPECT_EQ(applied[&a], applied[&b]) << "same rewards on the same ticks";
    EXPECT_EQ(a.manager->Lockstep()->GetChecksumForSyncedInfo(), b.manager->Lockstep()->GetChecksumForSyncedInfo());
    // The popup shows what the simulation reported: the local choice and a marker per player.
    EXPECT_TRUE(Popup().State("ScrollView/Content").active);
    EXPECT_TRUE(Popup().Get("ScrollView/Content").Child(3).Find("SelectImage")->ActiveSelf());
    EXPECT_FALSE(Popup().Get("ScrollView/Content").Child(1).Find("SelectImage")->ActiveSelf());
    EXPECT_EQ(Panel().markerCount(), 2u);
}

// A forged choice from a player's record: the item index, the weapon slot or the skill-holder
// slot outside what was rolled for him.
class ForgedRewardChoice : public CardRewardPeers, public ::testing::WithParamInterface<const char*> {};

TEST_P(ForgedRewardChoice, IsIgnoredOnBothPeersAndTheRealChoiceStillCounts) {
    EndLevelAt(20);
    RunWithPopups(22);
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, GetParam()));
    RunWithPopups(Ticks() + 10);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(Choices(*p).count(2), 0u) << GetParam();
    }
    EXPECT_EQ(Panel().markerCount(), 0u);
    deviceB.SetOtherMessage(Ticks(), battle::GetOtherMessage(battle::OtherMessageKeyValue::SelectRewardCard, "0_0_0"));
    RunWithPopups(Ticks() + 10);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(Choices(*p), (std::map<int, int>{{2, 0}}));
    }
    EXPECT_EQ(applied[&a], applied[&b]);
    EXPECT_EQ(Panel().markerCount(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Choices, ForgedRewardChoice, ::testing::Values("3_0_0", "-1_0_0", "-2_0_0", "0_1_0", "0_0_1", "0_0_-1"));

TEST_F(CardRewardPeers, TheBottlesPopupSendsItsChoicesInTheQueuesOrder) {
    script = [](Peer& p, int t) {
        if (t != 20) return;
        p.triggers->QueueRandomCardBottle(1, "Potion_RandomCard");
        p.triggers->QueueRandomCardBottle(1, "Potion_RandomCard");
    };
    RunWithPopups(22);
    EXPECT_FALSE(Popup().State("CountObj").active) << "no count-down for a bottle";
    ItemButton(1).onClick.Emit();
    ItemButton(1).onClick.Emit();
    EXPECT_EQ(deviceA.PendingOtherMessageTick() > 0, true);
    RunWithPopups(Ticks() + 10);
    // The first choice hides the popup; the second bottle's offer comes 0.5 s later.
    RunWithPopups(Ticks() + 30);
    EXPECT_EQ(bottleShows[&a], 2);
    EXPECT_EQ(bottleShows[&b], 0);
    EXPECT_TRUE(UINotificationUtil::Cached(UINotificationUtil::CardRewardNotification)->IsVisible());
    EXPECT_FALSE(Panel().isCardItemClick()) << "a fresh showing";
    ItemButton(0).onClick.Emit();
    ItemButton(0).onClick.Emit();
    RunWithPopups(Ticks() + 10);
    ASSERT_EQ(applied[&a].size(), 2u);
    EXPECT_EQ(std::get<2>(applied[&a][0]), "Fire_Card1");
    EXPECT_EQ(std::get<2>(applied[&a][1]), "Card_1");
    EXPECT_EQ(applied[&a], applied[&b]);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_TRUE(p->triggers->dreamBottleDic.empty());
    }
}

}  // namespace
}  // namespace ui::test
