// The lobby hall on a peer that draws and on a headless one: the client's view dresses the
// statues on the first only, the statue the hero stands on wakes there and the old hero's statue
// freezes back, and the hall plays the same on both.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ClientPanels.h"
#include "app/ClientOptions.h"
#include "app/LobbyHall.h"
#include "app/LocalPlayClock.h"
#include "app/MatchClient.h"
#include "app/RunContent.h"
#include "app/view/BattleView.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/input/ScriptedInputDevice.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "player/rules/RoleRecords.h"
#include "player/store/UserDataManager.h"
#include "view/objects/TriggerRenderControllers.h"
#include "common/TreePaths.h"

namespace app {
namespace {

player::RolePtr HallRole(int level) {
    auto role = std::make_shared<player::MyRoleData>();
    role->roleLevel = level;
    return role;
}

std::string SpriteOf(const engine::SpriteRenderer* r) { return r && r->sprite ? r->sprite->name : "-"; }

struct HallPlay {
    std::vector<std::string> statues;  // the lobby's record of its statues' moves
    std::string localHero;
    std::int64_t heroX = 0, heroY = 0;
    int dressedStatues = 0;
    bool bowmanLightShown = false;
    bool bloodMageHiddenFirst = false;
    bool bowmanHeroVisibleAtEnd = true;
    float bowmanBlueLight = 0, bowmanUnfreeze = 0;
    bool bloodMageHeroVisibleAtEnd = false;
    std::string bloodMageSpriteAtEnd;
    std::string firstHeroController = "-";  // the controller the hall's first hero plays
};

class LobbyHallView : public ::testing::Test {
protected:
    void SetUp() override {
        // The client registers every panel once at start-up.
        RegisterClientPanels();
        std::string tables;
        ASSERT_TRUE(LoadClientTables(tables));
        player::UserDataManager& store = player::UserDataManager::Instance();
        saved_ = store.data();
        player::UserData& data = store.mutableData();
        // BloodMage and Bowman owned: the hero standing on the Bowman statue swaps to it.
        data.roleDataArray = {HallRole(0), HallRole(1)};
        data.isFinishGuide = true;
        data.unlockItemSet.clear();
        data.newUnlockItem.clear();
        savedHero_ = store.GetCharacterCurSkin();
        store.SetUserChooseHero("BloodMage");
    }
    void TearDown() override {
        player::UserDataManager& store = player::UserDataManager::Instance();
        store.SetUserChooseHero(savedHero_);
        store.mutableData() = saved_;
        store.isLobbyScene = false;
    }

    static engine::GameObject* Statue(engine::World& world, const char* name) {
        for (auto* c : world.FindComponents<view::ChooseHeroTriggerRenderController2>(true)) {
            if (c->GetGameObject().Name() == name) return &c->GetGameObject();
        }
        return nullptr;
    }

    HallPlay Play(bool drawing) {
        player::UserDataManager::Instance().SetUserChooseHero("BloodMage");
        HallPlay out;
        engine::ManualClock clock;
        engine::World world(clock);
        auto content = FolderContent(std::filesystem::path(tree_paths::SourceDir()) / "assets");
        std::unique_ptr<BattleView> view;
        if (drawing) {
            view = std::make_unique<BattleView>(ClientOptions{});
            view->UseContent(*content);
        }
        LobbyOptions options;
        options.content = content;
        options.scene = "Demo_LobbyHall";
        options.localUserId = [] { return std::string("u-hall"); };
        options.connected = [] { return true; };
        options.send = [](const std::shared_ptr<net::BaseProtocol>&) {};
        options.tapGuide = false;
        LobbyHall::SetUp setUp;
        setUp.frameClock = &clock;
        setUp.ownScene = true;
        {
            LobbyHall hall(world, options, setUp);
            for (int frame = 0; frame < 300; ++frame) {
                clock.Advance(LocalPlayClock::kFrameSeconds);
                world.RunFrame();
                hall.AfterFrame();
                auto* bowman = Statue(world, "StatueBowman");
                auto* bloodMage = Statue(world, "StatueBloodMage");
                if (!bowman || !bloodMage) continue;
                auto& bowmanView = *bowman->GetComponent<view::ChooseHeroTriggerRenderController2>();
                auto& bloodMageView = *bloodMage->GetComponent<view::ChooseHeroTriggerRenderController2>();
                if (bowmanView.blueLight() && bowmanView.blueLight()->ActiveSelf()) out.bowmanLightShown = true;
                if (out.statues.empty() && !hall.Shown().statues.empty() && bloodMageView.hero()) {
                    out.bloodMageHiddenFirst = !bloodMageView.hero()->visible;
                }
                out.statues = hall.Shown().statues;
                const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
                const auto* animator = local ? local->GetGameObject().GetComponentInChildren<engine::Animator>() : nullptr;
                if (out.firstHeroController == "-" && animator && animator->Controller()) out.firstHeroController = animator->Controller()->name;
            }
            out.statues = hall.Shown().statues;
            out.dressedStatues = static_cast<int>(world.FindComponents<view::ChooseHeroTriggerRenderController2>(true).size());
            if (auto* bowman = Statue(world, "StatueBowman")) {
                const auto& v = *bowman->GetComponent<view::ChooseHeroTriggerRenderController2>();
                out.bowmanHeroVisibleAtEnd = v.hero() && v.hero()->visible;
                out.bowmanBlueLight = v.BlueLightTime;
                out.bowmanUnfreeze = v.UnfreezeTime;
            }
            if (auto* bloodMage = Statue(world, "StatueBloodMage")) {
                const auto* r = bloodMage->GetComponent<view::ChooseHeroTriggerRenderController2>()->hero();
                out.bloodMageHeroVisibleAtEnd = r && r->visible;
                out.bloodMageSpriteAtEnd = SpriteOf(r);
            }
            out.localHero = hall.LocalHero();
            if (battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get()) {
                out.heroX = local->pos().x.RawValue();
                out.heroY = local->pos().y.RawValue();
            }
        }
        view.reset();
        return out;
    }

private:
    player::UserData saved_;
    std::string savedHero_;
};

TEST_F(LobbyHallView, TheStatuesAreDressedAndMoveOnTheDrawingPeerOnlyAndTheHallPlaysAlikeOnBoth) {
    const HallPlay drawn = Play(true);
    const HallPlay headless = Play(false);
    ASSERT_EQ(drawn.dressedStatues, 2);
    EXPECT_EQ(headless.dressedStatues, 0);
    // The chosen hero's statue stands empty; the hero wakes out of the one it stands on (the blue
    // light, then its hero goes: the hero walks the hall), and the old hero freezes back.
    EXPECT_TRUE(drawn.bloodMageHiddenFirst);
    EXPECT_TRUE(drawn.bowmanLightShown);
    // On the times the lobby's swap runs on.
    EXPECT_FLOAT_EQ(drawn.bowmanBlueLight, 0.7f);
    EXPECT_FLOAT_EQ(drawn.bowmanUnfreeze, 0.7f);
    EXPECT_FALSE(drawn.bowmanHeroVisibleAtEnd);
    EXPECT_TRUE(drawn.bloodMageHeroVisibleAtEnd);
    EXPECT_EQ(drawn.bloodMageSpriteAtEnd, "Statue/BloodMageFrozen");
    // The pictures take no part in the hall's play.
    EXPECT_EQ(drawn.localHero, "Bowman");
    EXPECT_EQ(drawn.statues, headless.statues);
    EXPECT_EQ(drawn.localHero, headless.localHero);
    EXPECT_EQ(drawn.heroX, headless.heroX);
    EXPECT_EQ(drawn.heroY, headless.heroY);
    EXPECT_EQ(drawn.firstHeroController, "BloodMage") << "skin 0: the hero's own look";
    EXPECT_EQ(headless.firstHeroController, "-");
}

// The hall's hero wears the skin the account chose for it.
TEST_F(LobbyHallView, TheHallsHeroWearsItsChosenSkin) {
    player::MyRoleData& bloodMage = *player::UserDataManager::Instance().mutableData().roleDataArray.front();
    bloodMage.role = "BloodMage";
    bloodMage.curSkin = 1;
    EXPECT_EQ(Play(true).firstHeroController, "Assets.Resources.Animation.Player.BloodMage1.BloodMage1_Controller.controller");
}

// The client's hall at the window: its camera follows the hero as a level's does, at the size a
// scene without "OrthographicSize" frames (7.5). The hero walks up from the hall's middle past the
// NPCs' row (y 2.5) and the camera stands on it there; before, it stood still over the middle, and
// the walk ended at the view's top edge.
TEST_F(LobbyHallView, TheHallsCameraFollowsTheHeroToTheNpcRow) {
    engine::ManualClock clock;
    engine::World world(clock);
    auto content = FolderContent(std::filesystem::path(tree_paths::SourceDir()) / "assets");
    auto view = std::make_unique<BattleView>(ClientOptions{});
    view->UseContent(*content);
    constexpr int kWalkFrom = 60, kWalkTo = 94;
    battle::ScriptedInputDevice walkUp([](int tick) {
        battle::PlayerInputRecord r = battle::ScriptedInputDevice::IdleRecord();
        if (tick >= kWalkFrom && tick < kWalkTo) r.move = sim::TDVector2(sim::FP::Zero, sim::FP::One);
        return r;
    });
    LobbyOptions options;
    options.content = content;
    options.scene = LobbyHall::kClientScene;
    options.localUserId = [] { return std::string("u-hall"); };
    options.connected = [] { return true; };
    options.send = [](const std::shared_ptr<net::BaseProtocol>&) {};
    options.tapGuide = false;
    options.inputDevice = &walkUp;
    LobbyHall::SetUp setUp;
    setUp.frameClock = &clock;
    setUp.ownScene = true;
    struct Seen {
        sim::FP heroX, heroY;                  // the hero's last position
        engine::Vector3 hero{}, camera{};      // its transform and the camera's, at the end
        float size = 0;
        bool cameraMovedWhileWalking = false;  // the camera stood elsewhere than the middle
    } seen;
    {
        LobbyHall hall(world, options, setUp);
        for (int frame = 0; frame < 200; ++frame) {
            clock.Advance(LocalPlayClock::kFrameSeconds);
            world.RunFrame();
            hall.AfterFrame();
            // As at the window, where the hall's hero stands before the lobby's screen shows.
            if (hall.HeroSeen()) view->KeepHallCamera(world);
            const engine::Camera* camera = engine::Camera::Main();
            if (camera != nullptr && camera->GetTransform().Position().y > 1.0f) seen.cameraMovedWhileWalking = true;
        }
        // One more frame: the rig steps in the frame's late update, after the hero moved.
        clock.Advance(LocalPlayClock::kFrameSeconds);
        world.RunFrame();
        battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
        const engine::Camera* camera = engine::Camera::Main();
        ASSERT_NE(local, nullptr);
        ASSERT_NE(camera, nullptr);
        seen.heroX = local->pos().x;
        seen.heroY = local->pos().y;
        seen.hero = local->GetGameObject().GetTransform().Position();
        seen.camera = camera->GetTransform().Position();
        seen.size = camera->orthographicSize;
    }
    view.reset();
    // The walk ends past the NPCs' row, over the forger (5.25).
    EXPECT_EQ(seen.heroX.RawValue(), 0);
    EXPECT_EQ(seen.heroY.RawValue(), 22548576256);
    EXPECT_TRUE(seen.cameraMovedWhileWalking);
    // Exactly over the hero (the rig follows without damping), at the default size.
    EXPECT_EQ(seen.camera.x, seen.hero.x);
    EXPECT_EQ(seen.camera.y, seen.hero.y);
    EXPECT_EQ(seen.camera.z, -10.0f);
    EXPECT_EQ(seen.size, 7.5f);
}

}  // namespace
}  // namespace app
