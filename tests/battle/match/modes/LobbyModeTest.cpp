// The lobby's manager: its set-up of the local lockstep, its answers from the account, and the
// weapon and potion reports it sends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "battle/level/LevelManager.h"

#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/BaseTrigger.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "battle/match/modes/LobbyTriggerManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Preferences.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"

namespace match {
namespace {

// Stands in for both service interfaces of the lobby: requests are appended to lists or counted,
// and the answers are fixed or taken from `main` and `extras`, which a test fills in first.
class RecordingLobby : public BattleSceneServices, public LobbyServices {
public:
    std::vector<std::shared_ptr<net::BaseProtocol>> sent;
    std::vector<std::vector<int>> guides;
    bool lobbyScene = false;
    std::optional<LobbyWeapon> main;
    std::vector<LobbyWeapon> extras;
    std::string LocalUserId() override { return "u1"; }
    void Send(const std::shared_ptr<net::BaseProtocol>& message) override { sent.push_back(message); }
    void SetLobbyScene(bool inLobby) override { lobbyScene = inLobby; }
    void OpenGuide(const std::vector<int>& steps) override { guides.push_back(steps); }
    std::string LocalPlayerName() override { return "hunter"; }
    std::string ChosenHero() override { return "Bowman"; }
    std::vector<std::string> warnings;
    int versionChecks = 0;
    // The title and the first flag are not kept. A warning that cannot be hidden is marked in its
    // text, so one list of strings checks both.
    void ShowWarning(const std::string&, const std::string& text, bool, bool cannotHide) override {
        warnings.push_back(text + (cannotHide ? " (stays)" : ""));
    }
    void StartVersionCheck() override { ++versionChecks; }
    std::optional<LobbyWeapon> MainWeapon() override { return main; }
    std::vector<LobbyWeapon> ExtraWeapons() override { return extras; }
};

// Points the managers' static hooks at this fixture's own recorder and account, so a test changes
// the account and sees the effect through any manager it creates.
class Lobby : public ::testing::Test {
protected:
    void SetUp() override {
        CustomTandemManager::services = &lobby;
        LobbyCustomTandemManager::lobbyServices = &lobby;
        LobbyCustomTandemManager::accountData = &account;
    }
    // The hooks are static and would outlive the members they point to. IsNeedCalculate belongs to
    // a singleton, and setting up a lobby manager switches it off, so it is switched on again for
    // later tests.
    void TearDown() override {
        LobbyCustomTandemManager::accountData = nullptr;
        CustomTandemManager::services = nullptr;
        LobbyCustomTandemManager::lobbyServices = nullptr;
        battle::level::LevelManager::Instance().IsNeedCalculate = true;
    }
    player::UserData& Account() { return account; }

    RecordingLobby lobby;
    player::UserData account;
    // Declared last and therefore destroyed first, while the recorder and the account still exist.
    sim::test::TestWorld world;
};

TEST_F(Lobby, SetUpRunsTheLockstepLocallyWithoutScalingAndOpensAnUnfinishedGuide) {
    Account().isFinishGuide = false;
    engine::Scene& scene = world.AddScene("Lobby");
    // The chosen hero's double goes; the others stay.
    engine::GameObject& npcs = world.World().CreateObject("NPCCharacter", scene);
    // The recorder's chosen hero is "Bowman", so "NPCBowman" is the double that has to go and
    // "NPCBloodMage" the one that stays.
    for (const char* id : {"NPCBloodMage", "NPCBowman"}) {
        engine::GameObject& npc = world.World().CreateObject(id, scene);
        npc.SetParent(&npcs);
        npc.AddComponent<battle::mapeditor::MapEditorPrefabInit>().prefabInitId = id;
    }
    engine::GameObject& o = world.World().CreateObject("Manager", scene);
    // Adding the component is enough for the set-up: the checks up to the guide run before any
    // frame.
    o.AddComponent<LobbyCustomTandemManager>();
    EXPECT_TRUE(o.GetComponent<sim::SimulationServerCommunicator>());
    EXPECT_TRUE(lobby.lobbyScene);
    EXPECT_FALSE(battle::level::LevelManager::Instance().IsNeedCalculate);
    EXPECT_EQ(lobby.guides, std::vector<std::vector<int>>{{-1}});
    // The doubles are looked at only after a frame has run.
    world.Frame();
    std::vector<std::string> left;
    for (engine::GameObject* c : npcs.Children()) left.push_back(c->Name());
    EXPECT_EQ(left, std::vector<std::string>{"NPCBloodMage"});
}

TEST_F(Lobby, AnswersComeFromTheAccount) {
    Account().CurOutEffect.clear();
    Account().CurPotion = {"Bottle_1", "Bottle_2"};
    Account().weaponSerialize = "Gun^$";
    LobbyCustomTandemManager m;
    // An empty effect is answered with "0", not with an empty string.
    EXPECT_EQ(m.GetPlayerOutEffect(1), "0");
    Account().CurOutEffect = "Effect_3";
    EXPECT_EQ(m.GetPlayerOutEffect(1), "Effect_3");
    // Several potions are joined with '%' in the order of the account's list.
    EXPECT_EQ(m.GetPlayerForginBottle(1), "Bottle_1%Bottle_2");
    EXPECT_EQ(m.GetPlayerWeapon(1), "Gun^$");
    EXPECT_EQ(m.GetPlayerName(1), "hunter");
    EXPECT_EQ(m.GetPlayerAIBehaviour(1), "NormalPlayerAITree");
    EXPECT_FALSE(m.GetPlayerProerptyConfig(0));
    // The lobby gives an engaged but empty map, so callers can tell it from having no map at all.
    ASSERT_TRUE(m.GetPlayerDataDic(1));
    EXPECT_TRUE(m.GetPlayerDataDic(1)->empty());
    EXPECT_TRUE(m.GetRoomCustomDataFactor(1).empty());
    m.CheckType();
    ASSERT_EQ(lobby.sent.size(), 1u);
    auto state = std::dynamic_pointer_cast<net::C2S_PlaySceneState>(lobby.sent[0]);
    ASSERT_TRUE(state);
    EXPECT_EQ(state->uid, "u1");
    EXPECT_EQ(state->type, 0);
}

TEST_F(Lobby, WeaponReportsOnlyWithAnExtraWeaponAndPotionReportsOnlyForForgedOnes) {
    // After the '$' come the extra weapons as name^skin, joined with '%'. An axe without a skin
    // keeps its '^' and becomes "Axe^"; the main weapon's name is not in the string.
    EXPECT_EQ(LobbyCustomTandemManager::WeaponReport({"Staff", ""}, {{"Bow", "Bow_Skin2"}, {"Axe", ""}}, "Staff"),
              "1^$Bow^Bow_Skin2%Axe^");
    LobbyCustomTandemManager m;
    // `extras` stays empty, so changing the main weapon alone must send nothing.
    lobby.main = LobbyWeapon{"Bow", ""};
    m.OnLocalPlayerWeaponChange();
    EXPECT_TRUE(lobby.sent.empty()) << "no extra weapon, no report";
    // Only names in this list count as forged, which is why "Bottle_Plain" goes unreported and
    // "Forged_1" is sent.
    Account().potionlist = {"Forged_1"};
    m.OnLocalPlayerPotionChange("Bottle_Plain");
    EXPECT_TRUE(lobby.sent.empty());
    m.OnLocalPlayerPotionChange("Forged_1");
    ASSERT_EQ(lobby.sent.size(), 1u);
    auto potion = std::dynamic_pointer_cast<net::C2S_PlayerPotionSerialize>(lobby.sent[0]);
    ASSERT_TRUE(potion);
    EXPECT_EQ(potion->PotionSerialize, "Forged_1");
}

TEST_F(Lobby, NewUnlocksAreAnnouncedOnceAndTheListCleared) {
    Account().newUnlockItem = {11};
    LobbyCustomTandemManager m;
    m.OnServerGameStarted();
    ASSERT_EQ(lobby.sent.size(), 1u);
    auto shown = std::dynamic_pointer_cast<net::C2S_ShowUnlockItem>(lobby.sent[0]);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->itemData, std::vector<int32_t>{11});
    // Clearing the account's list is what keeps the second start silent.
    EXPECT_TRUE(Account().newUnlockItem.empty());
    m.OnServerGameStarted();
    EXPECT_EQ(lobby.sent.size(), 1u) << "nothing new the second time";
}

TEST_F(Lobby, AnAnnouncementIsShownOncePerIndexUnlessAlwaysShownOrUnclosable) {
    // The process id in the name keeps test processes running at the same time from sharing one
    // preferences file.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / ("lobby_prefs_" + std::to_string(::getpid()) + ".json");
    engine::Preferences prefs(file);
    core::PlayerPrefsManager::SetStore(&prefs);
    struct Case {
        int index;
        bool canClose;
        bool always;
        // The warnings expected after two calls in a row, so an announcement shown once has one
        // entry here.
        std::vector<std::string> shownTwice;
    };
    // All cases share one store, so what one case remembers is still there for the next. Index 0
    // shows nothing on a fresh store unless it is marked as always shown; index 3 shows once;
    // index 4 cannot be closed and shows on both calls.
    const Case cases[] = {
        {0, true, false, {}},
        {3, true, false, {"news"}},
        {4, false, false, {"news (stays)", "news (stays)"}},
        {0, true, true, {"news", "news"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto note = std::make_shared<net::S2C_AnnouncementData>();
        note->index = c.index;
        note->isCanClose = c.canClose;
        note->isAlwaysShow = c.always;
        note->content = std::string("news");
        Account().announcementData = note;
        lobby.warnings.clear();
        LobbyCustomTandemManager m;
        m.ShowAnnouncement();
        m.ShowAnnouncement();
        EXPECT_EQ(lobby.warnings, c.shownTwice);
    }
    // Four cases with two calls each: the version check starts on every call, even when no warning
    // is shown. Unlike the warnings, this count is not reset between cases.
    EXPECT_EQ(lobby.versionChecks, 8);
    // The static store pointer must be let go before `prefs`, a local, is destroyed.
    core::PlayerPrefsManager::SetStore(nullptr);
    std::filesystem::remove(file);
}

// Notes each popup as a short label, with the arguments that matter to the test: the hero's name
// and the hunting page and sub-page. The flags of the tower and deep dark popups are ignored.
class RecordingPopups final : public LobbyPopups {
public:
    std::vector<std::string> opened;
    void GameTypeChoice() override { opened.push_back("game type"); }
    void NewCharacter(const std::string& hero) override { opened.push_back("new character " + hero); }
    void Tower(bool) override { opened.push_back("tower"); }
    void HuntingActivity(int page, int sub) override { opened.push_back("hunting " + std::to_string(page) + "/" + std::to_string(sub)); }
    void Mail() override { opened.push_back("mail"); }
    void CardSummon() override { opened.push_back("summon"); }
    void DeepDark(bool) override { opened.push_back("deep dark"); }
};

TEST_F(Lobby, TheLobbysTriggersOpenItsServices) {
    using battle::level::TriggerType;
    RecordingPopups popups;
    // Points at a local, so it is set back to null at the end of the test.
    LobbyTriggerManager::popups = &popups;
    engine::Scene& scene = world.AddScene("Lobby");
    LobbyTriggerManager& triggers = world.World().CreateObject("Triggers", scene).AddComponent<LobbyTriggerManager>();
    battle::PropertyHolder& hero = world.World().CreateObject("Hero1", scene).AddComponent<battle::PropertyHolder>();
    battle::level::BaseTrigger& trigger = world.World().CreateObject("Trigger", scene).AddComponent<battle::level::BaseTrigger>();
    // "Bowman" is not in the trigger; it is the chosen hero the recorder answers with. The daily
    // task trigger must open the hunting window at page 6, sub-page 0.
    const std::pair<TriggerType, const char*> cases[] = {
        {TriggerType::EnterRoom, "game type"}, {TriggerType::CharacterNotification, "new character Bowman"},
        {TriggerType::TowerNotificationTrigger, "tower"}, {TriggerType::DailyTaskNotificationTrigger, "hunting 6/0"},
        {TriggerType::MailNotification, "mail"}, {TriggerType::SummonCardNotification, "summon"},
        {TriggerType::DeepDarkNotificationTrigger, "deep dark"},
    };
    // One trigger object is reused with a new type each round. Comparing the whole list also
    // proves that no second popup opened.
    for (const auto& [type, popup] : cases) {
        popups.opened.clear();
        trigger.triggerType = type;
        triggers.Trigger(trigger, hero);
        EXPECT_EQ(popups.opened, std::vector<std::string>{popup});
    }
    LobbyTriggerManager::popups = nullptr;
}

// The flag is static and the check needs no manager. The test sets both values itself, so it does
// not depend on what earlier tests left behind.
TEST_F(Lobby, TheReadyCheckFollowsTheProcessWideFlag) {
    LobbyCustomTandemManager::isCanTandemBegin = false;
    EXPECT_FALSE(LobbyCustomTandemManager::CustomReadyBeforeTandem());
    LobbyCustomTandemManager::isCanTandemBegin = true;
    EXPECT_TRUE(LobbyCustomTandemManager::CustomReadyBeforeTandem());
}

}  // namespace
}  // namespace match
