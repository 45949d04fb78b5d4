// The lobby's manager: its set-up of the local lockstep, its answers from the account, and the
// weapon and potion reports it sends.
#include <gtest/gtest.h>

#include "battle/level/LevelManager.h"

#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"

namespace match {
namespace {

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
    std::optional<LobbyWeapon> MainWeapon() override { return main; }
    std::vector<LobbyWeapon> ExtraWeapons() override { return extras; }
};

class Lobby : public ::testing::Test {
protected:
    void SetUp() override {
        CustomTandemManager::services = &lobby;
        LobbyCustomTandemManager::lobbyServices = &lobby;
        LobbyCustomTandemManager::accountData = &account;
    }
    void TearDown() override {
        LobbyCustomTandemManager::accountData = nullptr;
        CustomTandemManager::services = nullptr;
        LobbyCustomTandemManager::lobbyServices = nullptr;
        battle::level::LevelManager::Instance().IsNeedCalculate = true;
    }
    player::UserData& Account() { return account; }

    RecordingLobby lobby;
    player::UserData account;
    sim::test::TestWorld world;
};

TEST_F(Lobby, SetUpRunsTheLockstepLocallyWithoutScalingAndOpensAnUnfinishedGuide) {
    Account().isFinishGuide = false;
    engine::Scene& scene = world.AddScene("Lobby");
    // The chosen hero's double goes; the others stay.
    engine::GameObject& npcs = world.World().CreateObject("NPCCharacter", scene);
    for (const char* id : {"NPCBloodMage", "NPCBowman"}) {
        engine::GameObject& npc = world.World().CreateObject(id, scene);
        npc.SetParent(&npcs);
        npc.AddComponent<battle::mapeditor::MapEditorPrefabInit>().prefabInitId = id;
    }
    engine::GameObject& o = world.World().CreateObject("Manager", scene);
    o.AddComponent<LobbyCustomTandemManager>();
    EXPECT_TRUE(o.GetComponent<sim::SimulationServerCommunicator>());
    EXPECT_TRUE(lobby.lobbyScene);
    EXPECT_FALSE(battle::level::LevelManager::Instance().IsNeedCalculate);
    EXPECT_EQ(lobby.guides, std::vector<std::vector<int>>{{-1}});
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
    EXPECT_EQ(m.GetPlayerOutEffect(1), "0");
    Account().CurOutEffect = "Effect_3";
    EXPECT_EQ(m.GetPlayerOutEffect(1), "Effect_3");
    EXPECT_EQ(m.GetPlayerForginBottle(1), "Bottle_1%Bottle_2");
    EXPECT_EQ(m.GetPlayerWeapon(1), "Gun^$");
    EXPECT_EQ(m.GetPlayerName(1), "hunter");
    EXPECT_EQ(m.GetPlayerAIBehaviour(1), "NormalPlayerAITree");
    EXPECT_FALSE(m.GetPlayerProerptyConfig(0));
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
    EXPECT_EQ(LobbyCustomTandemManager::WeaponReport({"Staff", ""}, {{"Bow", "Bow_Skin2"}, {"Axe", ""}}, "Staff"),
              "1^$Bow^Bow_Skin2%Axe^");
    LobbyCustomTandemManager m;
    lobby.main = LobbyWeapon{"Bow", ""};
    m.OnLocalPlayerWeaponChange();
    EXPECT_TRUE(lobby.sent.empty()) << "no extra weapon, no report";
    Account().potionlist = {"Forged_1"};
    m.OnLocalPlayerPotionChange("Bottle_Plain");
    EXPECT_TRUE(lobby.sent.empty());
    m.OnLocalPlayerPotionChange("Forged_1");
    ASSERT_EQ(lobby.sent.size(), 1u);
    auto potion = std::dynamic_pointer_cast<net::C2S_PlayerPotionSerialize>(lobby.sent[0]);
    ASSERT_TRUE(potion);
    EXPECT_EQ(potion->PotionSerialize, "Forged_1");
}

TEST_F(Lobby, TheReadyCheckFollowsTheProcessWideFlag) {
    LobbyCustomTandemManager::isCanTandemBegin = false;
    EXPECT_FALSE(LobbyCustomTandemManager::CustomReadyBeforeTandem());
    LobbyCustomTandemManager::isCanTandemBegin = true;
    EXPECT_TRUE(LobbyCustomTandemManager::CustomReadyBeforeTandem());
}

}  // namespace
}  // namespace match
