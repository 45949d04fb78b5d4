// The run's talk panels: the card shop's clear-card choice is the shared selection-list popup of
// the content bundles, and its answer leaves through the local input device once.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <functional>

#include "player/store/UserDataManager.h"
#include "app/ClientPanels.h"
#include "app/MatchClient.h"
#include "app/RunTalk.h"
#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "common/LogCapture.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/common/Notifications.h"
#include "ui/daily/ClawMachine.h"
#include "ui/hero/SkinWindow.h"
#include "ui/framework/PopupFixture.h"
#include "ui/guide/NewTalk.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/guide/Talk.h"
#include "common/TreePaths.h"

namespace app {
namespace {

// What a device was told by the popup.
class AnswerRecorder final : public battle::IInputDevice {
public:
    battle::PlayerInputRecord SampleRecord() override { return {}; }
    void SetButtonIndex(battle::ButtonName, std::uint8_t) override {}
    std::int32_t PendingOtherMessageTick() const override { return 0; }
    void SetOtherMessage(std::int32_t, const std::string& message) override { messages.push_back(message); }
    void SetUISelectKey(std::int32_t, int key) override { keys.push_back(key); }
    std::vector<std::string> messages;
    std::vector<int> keys;
};

// The talking player: his picked-up cards.
class CardHolder final : public battle::talk::ITalkCharacter {
public:
    int Index() const override { return 1; }
    int PlayerId() const override { return 1; }
    bool IsLocal() const override { return true; }
    int Gold() const override { return 100; }
    void AddGold(int) override {}
    int Hp() const override { return 10; }
    void AddHp(int) override {}
    std::string WeaponName() const override { return ""; }
    int PickUpCardNum() const override { return static_cast<int>(cards.size()); }
    void ThrowCard(int) override {}
    std::vector<std::string> PickUpCardIds() const override { return cards; }
    void SetBaseOperationInput(bool) override {}
    void SetInvincible(bool) override {}
    std::vector<std::string> cards{"Card_1", "Fire_Card1", "Fire_Card2"};
};

// An NPC of the talk: its character by holder index, a talk scene that is never asked.
class TalkingNpc final : public battle::talk::ITalkCharacter {
public:
    explicit TalkingNpc(int index) : index_(index) {}
    int Index() const override { return index_; }
    int PlayerId() const override { return 0; }
    bool IsLocal() const override { return false; }
    int Gold() const override { return 0; }
    void AddGold(int) override {}
    int Hp() const override { return 1; }
    void AddHp(int) override {}
    std::string WeaponName() const override { return ""; }
    int PickUpCardNum() const override { return 0; }
    void ThrowCard(int) override {}
    void SetBaseOperationInput(bool) override {}
    void SetInvincible(bool) override {}

private:
    int index_;
};

class UnaskedTalkScene final : public battle::talk::ITalkScene {
public:
    explicit UnaskedTalkScene(battle::talk::ITalkPanels& panels) : panels_(panels) {}
    sim::FP Now() const override { return sim::FP(0); }
    int After(sim::FP, std::function<void()>) override { return -1; }
    void Cancel(int) override {}
    battle::talk::ITalkPanels& Panels() override { return panels_; }
    battle::ai::ITreeContext& TreeContext() override { throw std::logic_error("the talk scene has no trees here"); }
    const battle::ai::TreeAsset* LoadTalkTree(const std::string&) override { return nullptr; }

private:
    battle::talk::ITalkPanels& panels_;
};

class RunTalkPopups : public ui::test::BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        // The client registers every panel once at start-up.
        RegisterClientPanels();
        ui::RegisterCommonPopups();
        std::ifstream in(tree_paths::AssetsDir() + "/Config/CardConfig.txt", std::ios::binary);
        ASSERT_TRUE(in) << "no CardConfig under " << tree_paths::AssetsDir();
        std::ostringstream text;
        text << in.rdbuf();
        config::CardConfig::LoadInstance(text.str());
        panels.device = &device;
    }
    void TearDown() override {
        // A case's unlocks go with it.
        if (savedUnlocks_) player::UserDataManager::Instance().mutableData().unlockItemSet = *savedUnlocks_;
        BundlePopupWorld::TearDown();
    }
    // The account's unlocks, as they were before the case (its tables loaded first).
    std::set<int>& Unlocks() {
        std::set<int>& unlocks = player::UserDataManager::Instance().mutableData().unlockItemSet;
        if (!savedUnlocks_) savedUnlocks_ = unlocks;
        return unlocks;
    }
    static engine::Popup* ClearCardPopup() {
        return ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseSelectListNotificationPath);
    }

    AnswerRecorder device;
    CardHolder player;
    RunTalkPanels panels;
    std::optional<std::set<int>> savedUnlocks_;
};

TEST_F(RunTalkPopups, TheClearCardChoiceOpensThePopupAndTheBotsAnswerLeavesOnce) {
    std::vector<int> asked;
    panels.onClearCard = [&asked](int count) { asked.push_back(count); };
    panels.ShowClearCard(player, 2, 2);
    Settle();
    engine::Popup* popup = ClearCardPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->IsVisible());
    EXPECT_EQ(popup->title->text, "选择你要清除的2张卡牌");
    EXPECT_EQ(asked, std::vector<int>{2});

    RunTalkPanels::AnswerClearCard(2);
    RunTalkPanels::AnswerClearCard(2);  // a second press of the same opening sends nothing
    EXPECT_EQ(device.messages, std::vector<std::string>{battle::GetCardShopOtherMessage({0, 1})});
    EXPECT_TRUE(device.keys.empty());

    panels.HideClearCard();
    Settle();
    EXPECT_FALSE(popup->IsVisible());
}

// The merchant's goods stand from his offer until his talk ends, also an offer withdrawn
// unanswered when the player walks away (which ends no shop use); they show again at the next
// visit.
TEST_F(RunTalkPopups, TheMerchantsGoodsGoWithHisTalkAnsweredOrNot) {
    RunTalkScene scene;
    for (const bool answered : {false, true}) {
        SCOPED_TRACE(answered ? "answered, at the second visit" : "walked away");
        scene.ShowShop(player, battle::talk::ShopRow{{3}, {"Fire_Card1"}, {10}});
        Settle();
        engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::ShopSelectNotification);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsVisible());
        if (answered) scene.LogEndUseShop(player);
        scene.panels.TalkEnd(player.Index());
        Settle();
        EXPECT_FALSE(popup->IsVisible());
    }
}

// The claw machine NPC's talk opens its popup over the shipped prices.
TEST_F(RunTalkPopups, TheClawMachinesTalkOpensItsPopup) {
    std::ifstream in(tree_paths::AssetsDir() + "/Config/BaseSettingConfig.txt", std::ios::binary);
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    config::BaseSettingConfig::LoadInstance(text.str());
    panels.OpenNotification(4, 0);
    Settle();
    engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::DollMachineNotification);
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popup->GetGameObject().ActiveInHierarchy());
    ASSERT_NE(popup->DataAs<ui::DollMachineNotification>(), nullptr);
    EXPECT_EQ(popup->DataAs<ui::DollMachineNotification>()->coinCost(), 10);
    EXPECT_EQ(popup->DataAs<ui::DollMachineNotification>()->diamondCost(), 20);
    popup->Hide();
    Settle();
}

// The store keeper's, smith's and alchemist's talk trees (of the lobby's NPC rows) each open
// their panel (talk types 8, 9 and 10), which the run's talk panels show; the store once the
// account has unlocked it.
TEST_F(RunTalkPopups, TheStoreForgeAndRefiningTalksOpenTheirPanels) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    std::set<int>& unlocks = Unlocks();
    unlocks.insert(18);
    std::function<std::string(const nlohmann::json&)> opened = [&](const nlohmann::json& task) -> std::string {
        if (task.value("Type", std::string()) == "OpenNotificationTalk") return task.value("NotificationTypenotification", std::string());
        for (const auto& child : task.value("Children", nlohmann::json::array())) {
            if (std::string found = opened(child); !found.empty()) return found;
        }
        return {};
    };
    const struct {
        const char* tree;
        int type;
        std::string popup;
        const char* name;
    } talks[] = {{"LobbyStore", 8, ui::UINotificationUtil::NewStoreNotification, "NewStoreNotification"},
                 {"LobbySmith", 9, ui::UINotificationUtil::NewForgingNotification, "NewForgingNotification"},
                 {"LobbyAlchemist", 10, ui::UINotificationUtil::NewForgingPotionNotification, "NewForgingPotionNotification"}};
    for (const auto& t : talks) {
        SCOPED_TRACE(t.tree);
        std::ifstream in(tree_paths::AssetsDir() + "/AITree/Talk/" + t.tree + ".json", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        const nlohmann::json tree = nlohmann::json::parse(text.str(), nullptr, false);
        ASSERT_TRUE(tree.is_object());
        EXPECT_EQ(opened(tree["Tree"]["RootTask"]), t.name);
        panels.OpenNotification(t.type, 0);
        Settle();
        engine::Popup* popup = ui::UINotificationUtil::Cached(t.popup);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsVisible());
        popup->Hide();
        Settle();
    }
}

// The talk table's account panels: the hero panel at a place of the hero list or on the chosen
// hero, the tower allowed to enter, the daily tasks' page of the hunting activity, and the
// achievements once unlocked (a toast of the lock's reason before).
TEST_F(RunTalkPopups, TheTalkTableOpensTheHeroTowerDailyAndAchievementPanels) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    std::set<int>& unlocks = Unlocks();
    std::optional<std::string> chosenHero;
    int chosenSkin = 0;
    player::UserDataManager::GetCharacterNameAndSkinId(player::UserDataManager::Instance().GetCharacterCurSkin(), chosenHero, chosenSkin);
    ASSERT_TRUE(chosenHero.has_value());
    const int chosen = player::UserDataManager::CharacterNameIndex(*chosenHero);
    ASSERT_GE(chosen, 0);
    using U = ui::UINotificationUtil;
    const struct {
        const char* name;
        int type, param;
        bool achievementUnlocked;
        const std::string& popup;
        int hero;  // the hero panel's hero; -1: not the hero panel
    } talks[] = {
        {"the hero panel at place 1", 0, 1, false, U::CharacterNotification, 1},
        {"the hero panel on the chosen hero", 0, -1, false, U::CharacterNotification, chosen},
        {"the tower", 1, 0, false, U::TowerNotification, -1},
        {"the daily tasks", 2, 0, false, U::HuntingActivityNotification, -1},
        {"the locked achievements", 3, 0, false, U::ToastNotificationPath, -1},
        {"the achievements", 3, 0, true, U::AchievementNotification, -1},
    };
    for (const auto& t : talks) {
        SCOPED_TRACE(t.name);
        if (t.achievementUnlocked) unlocks.insert(1);
        else unlocks.erase(1);
        panels.OpenNotification(t.type, t.param);
        Settle();
        engine::Popup* popup = U::Cached(t.popup);
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->IsVisible());
        if (t.hero >= 0) {
            const auto* window = popup->DataAs<ui::CharacterNotification>();
            ASSERT_NE(window, nullptr);
            EXPECT_EQ(window->curSelectCharacter(), t.hero);
        }
        if (t.type == 3 && !t.achievementUnlocked) {
            EXPECT_EQ(U::Cached(U::AchievementNotification), nullptr) << "opened while locked";
        }
        popup->notHideable = false;
        U::HideNotification(t.popup);
        Settle();
    }
}

// The training ground's talk opens no panel: it asks the lobby's room front-end, once per talk,
// for a room of the adventure's game type at difficulty 1 without a game config, whatever its
// param; a client without the front-end reports the unfilled hook and opens nothing.
TEST_F(RunTalkPopups, TheTrainingGroundsTalkAsksTheLobbysRoomFrontEndForItsRoom) {
    struct Asked {
        int gameType, difficulty;
        std::string gameConfig;
        bool operator==(const Asked&) const = default;
    };
    std::vector<Asked> asked;
    auto before = std::exchange(RunTalkPanels::lobbyRoom, [&asked](int gameType, int difficulty, const std::string& config) {
        asked.push_back({gameType, difficulty, config});
    });
    panels.OpenNotification(15, 0);
    panels.OpenNotification(15, 7);
    Settle();
    EXPECT_EQ(asked, (std::vector<Asked>{{0, 1, ""}, {0, 1, ""}}));
    EXPECT_TRUE(engine::PopupManager::Visible().empty());
    RunTalkPanels::lobbyRoom = nullptr;
    engine::UnfilledHook::Reset();
    panels.OpenNotification(15, 0);
    EXPECT_EQ(engine::UnfilledHook::Reported(), (std::vector<std::string>{"RunTalkPanels.lobbyRoom"}));
    engine::UnfilledHook::Reset();
    RunTalkPanels::lobbyRoom = std::move(before);
    EXPECT_EQ(asked.size(), 2u);
}

TEST_F(RunTalkPopups, ABotAnswerWithoutAnOpenPopupSendsNothing) {
    RunTalkPanels::AnswerClearCard(2);
    EXPECT_TRUE(device.messages.empty());
    EXPECT_TRUE(device.keys.empty());
}

TEST_F(RunTalkPopups, TheTalkOfTheLocalPlayerReachesTheHudsTalkBox) {
    ui::RegisterGuidePanels();
    engine::GameObject& canvas = world.World().CreateObject("HudCanvas");
    ui::UINewTalk& box = ui::UINewTalk::Create(world.World(), &canvas);
    battle::talk::SelectItemData data;
    data.strList = {"Talk/Buy", "Talk/Refuse"};
    panels.NewPlayerTalk(player, nullptr, data);
    EXPECT_TRUE(box.StripShown());
    panels.NewSelect(1);
    panels.TalkEnd(player.Index());
    EXPECT_TRUE(box.StripShown()) << "the pick stays lit for its moment";
    for (int i = 0; i < 7; ++i) world.Frame(0.1);
    EXPECT_FALSE(box.StripShown());
    EXPECT_FALSE(box.BubbleShown());
}

// Every kind of talk line is put together in one kept text: a short line after a long one
// carries nothing of it.
TEST_F(RunTalkPopups, EachTalkLogLineHoldsOnlyItsOwnParts) {
    // The talk lines are info lines, which a client started earlier in the process filters out.
    const engine::LogType filter = engine::Logger::Filter();
    engine::Logger::SetFilter(engine::LogType::Log);
    testcommon::LogCapture log;
    battle::talk::SelectItemData data;
    data.strList = {"Talk_Merchant_Heal_With_A_Long_Name", "Talk_Merchant_Leave"};
    panels.NewPlayerTalk(player, nullptr, data);
    panels.NewSelect(1);
    panels.TalkBegin(player.Index());
    panels.TalkEnd(player.Index());
    std::vector<std::string> lines;
    for (const auto& [type, text] : log.Entries()) {
        if (text.starts_with("battle: talk ")) lines.push_back(text.substr(0, text.find(" at tick ")));
    }
    const std::string who = std::to_string(player.Index());
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "battle: talk player " + who + " is asked: Talk_Merchant_Heal_With_A_Long_Name;Talk_Merchant_Leave",
                         "battle: talk answer 1", "battle: talk begins for player " + who,
                         "battle: talk ends for player " + who}));
    engine::Logger::SetFilter(filter);
}

// The choices float over the NPC answered, whose own head-up line is hidden until the talk ends.
TEST_F(RunTalkPopups, TheChoicesFollowTheNpcAnsweredAndHideItsSpeech) {
    ui::RegisterGuidePanels();
    engine::GameObject& canvas = world.World().CreateObject("HudCanvas");
    ui::UINewTalk& box = ui::UINewTalk::Create(world.World(), &canvas);
    engine::GameObject& npcObject = world.World().CreateObject("Merchant");
    auto& npcHolder = npcObject.AddComponent<battle::PropertyHolder>();
    npcHolder.index = 407;
    npcHolder.miniMapShowType = battle::MiniMapShowType::Hide;
    battle::PropertyManager::Instance().Register(407, npcHolder);
    TalkingNpc merchant(407);
    UnaskedTalkScene scene(panels);
    battle::talk::NPCTalker talker(scene, &merchant);
    std::vector<bool> hidden;
    auto handle = core::EventDispatcher::Instance().AddListener<bool>("GameEventOnForceHideSpeak407",
                                                                     [&hidden](const bool& on) { hidden.push_back(on); });
    battle::talk::SelectItemData data;
    data.strList = {"Talk/Buy", "Talk/Refuse"};
    panels.NewPlayerTalk(player, &talker, data);
    EXPECT_EQ(box.FollowTarget(), &npcObject);
    EXPECT_EQ(hidden, std::vector<bool>{true});
    panels.TalkEnd(player.Index());
    EXPECT_EQ(hidden, (std::vector<bool>{true, false}));
    core::EventDispatcher::Instance().RemoveListener("GameEventOnForceHideSpeak407", handle);
    battle::PropertyManager::Instance().Unregister(407, npcHolder);
}

TEST_F(RunTalkPopups, TheCardShopsOfferReachesTheAnswerBoxAndItsPickLeavesThroughTheDevice) {
    ui::RegisterGuidePanels();
    engine::GameObject& canvas = world.World().CreateObject("HudCanvas");
    ui::UITalk& box = ui::UITalk::Create(world.World(), &canvas);
    panels.PlayerTalk(player, {"Talk/PayGold", "Talk/Refuse"}, {false, false});
    EXPECT_TRUE(box.BoxShown());
    box.OnAnswerClick(1);
    for (int i = 0; i < 12; ++i) world.Frame(0.1);
    EXPECT_EQ(device.keys, std::vector<int>{1});
    panels.TalkEnd(player.Index());
    EXPECT_FALSE(box.BoxShown());
}

}  // namespace
}  // namespace app
