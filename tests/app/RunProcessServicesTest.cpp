// The match process on the client's own process services: the level file's scene data on the
// process's object decides the game mode (a "PKMode" scene installs the PK camp tables), the
// bare keys count as present, and the death rules reach the live characters.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ClientPanels.h"
#include "app/ClientSession.h"
#include "app/MatchClient.h"
#include "app/RunBattle.h"
#include "battle/ai/CampManager.h"
#include "battle/level/SerializeData.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Preferences.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "common/TreePaths.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/LongMapPlayback.h"
#include "ui/modes/NewLongMapAnimator.h"

namespace app {
namespace {

std::string ShippedTable(const std::string& table) {
    std::ifstream in(std::filesystem::path(tree_paths::AssetsDir()) / "Config" / (table + ".txt"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class RunProcessServicesTest : public ::testing::Test {
protected:
    void SetUp() override {
        config::BaseSettingConfig::LoadInstance(ShippedTable("BaseSettingConfig"));
        engine::UnfilledHook::Reset();
        battle::ai::CampManager::ResetTables();
    }
    void TearDown() override {
        battle::ai::CampManager::ResetTables();
        match::ProcessManager::Instance = nullptr;
    }
    // A level's manager object as the level file leaves it, with its process woken on the
    // client's services.
    match::ProcessManager& Level(const std::vector<std::pair<std::string, std::string>>& data) {
        engine::GameObject& manager = world.CreateObject("Manager");
        auto& scene = manager.AddComponent<battle::level::SceneSerializeData>();
        for (const auto& [key, value] : data) {
            if (value.empty()) (void)scene.FindOrAdd(key);
            else scene.Set(key, value);
        }
        auto& process = manager.AddComponent<match::ProcessManager>();
        process.SetServices(&services);
        process.ApplySceneGameMode();
        return process;
    }

    engine::ManualClock clock;
    // Before the world: the process it destroys at the end still calls its services.
    RunProcessServices services;
    engine::World world{clock};
};

TEST_F(RunProcessServicesTest, APkSceneInstallsThePkCampTables) {
    const int camp1 = static_cast<int>(battle::ai::CampName::Camp_1);
    const auto normalAim = battle::ai::CampManager::GetAimEnemy(camp1);
    match::ProcessManager& process = Level({{"GameMode", "PKMode"}, {"BGM", "Battle_1"}, {"NoSerializeNPC", ""}});
    EXPECT_EQ(process.curGameMode, match::GameMode::PKMode);
    EXPECT_EQ(battle::ai::CampManager::GetAimEnemy(camp1), match::ProcessManager::PkAimTable()[0]);
    EXPECT_EQ(battle::ai::CampManager::GetAttackEnemy(camp1), match::ProcessManager::PkAttackTable()[0]);
    EXPECT_NE(battle::ai::CampManager::GetAimEnemy(camp1), normalAim);
    EXPECT_EQ(services.SceneData("BGM"), "Battle_1");
    EXPECT_TRUE(services.HasSceneData("NoSerializeNPC")) << "a bare key is there";
    EXPECT_FALSE(services.HasSceneData("NoSerializePet"));
    EXPECT_TRUE(engine::UnfilledHook::Reported().empty());
}

TEST_F(RunProcessServicesTest, EachGameModeOfTheSceneDataIsTheProcesssMode) {
    struct Case {
        std::string text;
        match::GameMode mode;
    };
    const Case cases[] = {{"", match::GameMode::Normal},
                          {"Escape", match::GameMode::Escape},
                          {"alldeadpass", match::GameMode::AllDeadPass},
                          {"NoSuchMode", match::GameMode::Normal}};
    for (const Case& k : cases) {
        match::ProcessManager& process = k.text.empty() ? Level({}) : Level({{"GameMode", k.text}});
        EXPECT_EQ(process.curGameMode, k.mode) << k.text;
    }
}

// No character of that index: nobody is made invincible, and the PK rule walks on.
TEST_F(RunProcessServicesTest, AMissingCharacterIsNotMadeInvincible) {
    Level({{"GameMode", "PKMode"}});
    EXPECT_FALSE(services.MakeInvincibleIfAlive(7));
    services.ChangeSceneAllPlayerDead();  // no trigger manager: nothing to pass
    EXPECT_TRUE(engine::UnfilledHook::Reported().empty());
}

// An endless run's settlement: the survival time comes from the account, whose run flag it
// clears, and the settled run is forgotten on the device and in the account. A match process
// without the client's services says so for both.
TEST_F(RunProcessServicesTest, TheEndlessRunsSettlementReadsAndForgetsTheAccountsRun) {
    using core::PlayerPrefsKey;
    using core::PlayerPrefsManager;
    engine::Preferences prefs(std::filesystem::path(::testing::TempDir()) / "endless_settlement_prefs.json");
    PlayerPrefsManager::SetStore(&prefs);
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "01:02:03", "u1");
    PlayerPrefsManager::SavePlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 6, "u1");
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "DeepDark_room", "u1");
    PlayerPrefsManager::SavePlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, 42.5f, "u1");
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "g7", "u1");
    PlayerPrefsManager::SavePlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "00:09", "u2");

    player::UserData account;
    account.IsDeepDark = true;
    account.DeepDarkTime = 3723000;
    account.DeepDarkDifferenceTime = sim::FP::FromFloat(42.5f);
    SessionProcessServices client;
    client.account = [&account]() -> player::UserData& { return account; };
    EXPECT_EQ(client.TakeDeepDarkTime(), 3723000);
    EXPECT_FALSE(account.IsDeepDark);
    client.ForgetDeepDarkRun("u1");
    EXPECT_EQ(account.DeepDarkDifferenceTime.RawValue(), 0);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "x", false, "u1"), "");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::int32_t>(PlayerPrefsKey::DeepDarkGameLevel, 9, false, "u1"), 0);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinRoomName, "x", false, "u1"), "");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<float>(PlayerPrefsKey::DeepDarkShopTime, 1.0f, false, "u1"), 0.0f);
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::LastSpecialJoinServerRoomName, "x", false, "u1"), "");
    EXPECT_EQ(PlayerPrefsManager::GetPlayerPrefs<std::string>(PlayerPrefsKey::DeepDarkGameTime, "x", false, "u2"), "00:09")
        << "another account's run stays";
    EXPECT_TRUE(engine::UnfilledHook::Reported().empty());

    match::ProcessServices bare;
    EXPECT_EQ(bare.TakeDeepDarkTime(), 0);
    bare.ForgetDeepDarkRun("u1");
    EXPECT_EQ(engine::UnfilledHook::Reported(),
              (std::vector<std::string>{"ProcessServices.TakeDeepDarkTime", "ProcessServices.ForgetDeepDarkRun"}));
    PlayerPrefsManager::SetStore(nullptr);
}


// A long map's level at its map's first step opens the route popup on the client's services: the
// first map's in its opening form, a later map's in its moving form; any other level none.
class LongMapLevelStart : public ui::test::BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        std::string tables;
        ASSERT_TRUE(LoadClientTables(tables));
        RegisterClientPanels();
        world.AddScene("Grass_Level_1");
        LoadScene("Grass_Level_1");
        auto& clock = ui::longmap::Services();
        clock = {};
        clock.ticks = [] { return 100; };
        clock.setSyncTimer = [](std::function<void()>, sim::FP) {};
        clock.playerIds = [] { return std::vector<int>{1}; };
    }
    void TearDown() override {
        ui::longmap::Services() = {};
        match::RoomCustomDataManager::Instance().ClearData();
        BundlePopupWorld::TearDown();
    }
};

TEST_F(LongMapLevelStart, TheLevelAtItsMapsFirstStepOpensTheRoutePopup) {
    using Show = ui::NewLongMapAnimatorPanel::ShowType;
    const auto& kPopup = ui::UINotificationUtil::NewLongMapAnimatorNotificaion;
    const struct {
        int gameType, pathIndex;
        std::optional<std::vector<int32_t>> maps;
        std::optional<Show> shown;
    } cases[] = {
        {2, 3, std::vector<int32_t>{0}, Show::Begin},
        {2, 3, std::vector<int32_t>{0, 1}, Show::Middle},
        {2, 2, std::vector<int32_t>{0}, std::nullopt},  // a later step of the map
        {0, 3, std::nullopt, std::nullopt},             // no long map
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.gameType) + " " + std::to_string(c.pathIndex));
        auto& room = match::RoomCustomDataManager::Instance();
        room.ClearData();
        room.gameType = c.gameType;
        room.difficulty = 0;
        room.bigMapPathIndex = c.pathIndex;
        room.specialMapIntArray = c.maps;
        if (c.maps) room.specialMapRow = "LongMap";
        room.bigMapName = "BigMapGrass";
        RunProcessServices services;
        match::ProcessManager process;
        process.SetServices(&services);
        process.SetAnimator();
        Settle();
        engine::Popup* popup = ui::UINotificationUtil::Cached(kPopup);
        const bool visible = popup != nullptr && ui::UIDriver::ForPopup(kPopup).State("").visible;
        EXPECT_EQ(visible, c.shown.has_value());
        if (c.shown) {
            auto* panel = popup->GetGameObject().GetComponent<ui::NewLongMapAnimatorNotificaion>();
            ASSERT_NE(panel, nullptr);
            EXPECT_EQ(panel->panel().showType, *c.shown);
        }
        if (visible) {
            ui::UINotificationUtil::HideNotification(kPopup);
            Settle();
        }
    }
}

}  // namespace
}  // namespace app
