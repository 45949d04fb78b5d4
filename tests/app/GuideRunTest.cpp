// The beginner guide played headless from the demo content: each guide scene from its start to
// its level end, the scene it loads, the game-server requests and the analytics beacons sent.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "AssetPopupTemplates.h"
#include "app/ClientPanels.h"
#include "app/GuideRun.h"
#include "app/MatchClient.h"
#include "app/RunContent.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/input/MoblieInput.h"
#include "battle/input/ScriptedInputDevice.h"
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "common/LogCapture.h"
#include "config/tables/CardConfig.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/World.h"
#include "platform/ui/EventSystem.h"
#include "ui/common/Notifications.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UINotificationUtil.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/SceneFile.h"
#include "server/devserver/RoomHarness.h"
#include "session/LogManager.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/lockstep/TDTransform2D.h"
#include "ui/guide/GuideNotification.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "common/TreePaths.h"

namespace app {
namespace {

// The beacons' event ids and values, from their addresses.
class Beacons final : public session::IBeaconSender {
public:
    void Get(const std::string& url) override { urls.push_back(url); }
    void Post(const std::string&, const std::string&) override {}
    // "event=40005&...&value1=0&value2=5" as "40005:0:5".
    std::vector<std::string> Events() const {
        std::vector<std::string> out;
        for (const std::string& url : urls) {
            out.push_back(Field(url, "event") + ":" + Field(url, "value1") + ":" + Field(url, "value2"));
        }
        return out;
    }
    std::vector<std::string> urls;

private:
    static std::string Field(const std::string& url, const std::string& name) {
        const std::size_t at = url.find(name + "=");
        if (at == std::string::npos) return {};
        const std::size_t from = at + name.size() + 1;
        return url.substr(from, url.find('&', from) - from);
    }
};

class GuideRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The client registers every panel once at start-up.
        RegisterClientPanels();
        engine::UnfilledHook::Reset();
        // The cases read the run's info lines, which a game started earlier in the process
        // filters out (its start lets errors through only).
        logFilter_ = engine::Logger::Filter();
        engine::Logger::SetFilter(engine::LogType::Log);
        std::string tables;
        ASSERT_TRUE(LoadClientTables(tables));
        session::LogManager::Instance().ResetForTesting();
        session::LogManager::Instance().Init("http://log.test", "0", &beacons);
        session::LogManager::Instance().localUserId = [] { return std::string("u-new"); };
    }
    void TearDown() override {
        // The run is the client's own set-up: every hook it asks is filled.
        EXPECT_TRUE(engine::UnfilledHook::Reported().empty()) << engine::UnfilledHook::Reported().front();
        session::LogManager::Instance().ResetForTesting();
        match::BeginnerGuideCustomTandemManager::PlayerDataDic.reset();
        engine::Logger::SetFilter(logFilter_);
    }
    GuideResult Play(const std::string& first) {
        GuideOptions options;
        options.content = FolderContent(tree_paths::AssetsDir());
        options.firstScene = first;
        options.localUserId = [] { return std::string("u-new"); };
        options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
        return PlayGuide(options);
    }
    Beacons beacons;
    std::vector<std::shared_ptr<net::BaseProtocol>> sent;

private:
    engine::LogType logFilter_ = engine::LogType::Log;
};

// The popups from their template files under assets/, for the scenes' own popups.
class PrologueCardPopups {
public:
    PrologueCardPopups() {
        ui::RegisterUIComponents();
        // The activation's toast.
        ui::RegisterCommonPopups();
        ui::UINotificationUtil::ResetForTesting();
        ui::UINotificationUtil::SetTemplateSource(app::test::AssetPopupTemplate);
    }
    ~PrologueCardPopups() {
        ui::UINotificationUtil::SetTemplateSource({});
        ui::UINotificationUtil::ResetForTesting();
    }
    PrologueCardPopups(const PrologueCardPopups&) = delete;
    PrologueCardPopups& operator=(const PrologueCardPopups&) = delete;
};

// The first stage played by the bot with the headless thumb: the intro, then the stage's own
// triggers and bottles, to the ending's fade, which loads the lobby; nothing is timed.
TEST_F(GuideRunTest, TheFirstStagePlaysThroughItsTriggersToItsEndingAndLoadsTheLobby) {
    PrologueCardPopups popups;
    const GuideResult r = Play("BeginnerGuideStage1");
    ASSERT_TRUE(r.ReachedLobby()) << r.error << " after the beacons " << ::testing::PrintToString(beacons.Events());
    EXPECT_EQ(r.scenes, (std::vector<std::string>{"BeginnerGuideStage1"}));
    EXPECT_EQ(r.presentation.openedGuides, (std::vector<std::vector<int>>{{-1}}));
    EXPECT_TRUE(r.presentation.errors.empty()) << r.presentation.errors.front();
    // The stage ends by its ending, not at a gate.
    EXPECT_TRUE(r.presentation.disappearedGates.empty());
    // The prologue's steps in the order the stage reaches them: the film skipped, Alice joins,
    // the guards fall (the boss announced), the boss falls (the ending), the fade-out's end.
    std::vector<std::string> steps;
    for (const std::string& e : beacons.Events()) {
        if (e.rfind("40011:0:", 0) == 0) steps.push_back(e.substr(8));
    }
    const auto at = [&steps](const std::string& step) {
        return static_cast<int>(std::find(steps.begin(), steps.end(), step) - steps.begin());
    };
    for (const char* step : {"0", "4", "8", "9", "10"}) EXPECT_LT(at(step), static_cast<int>(steps.size())) << "step " << step;
    EXPECT_LT(at("0"), at("4"));
    EXPECT_LT(at("4"), at("8"));
    EXPECT_LT(at("8"), at("9"));
    EXPECT_LT(at("9"), at("10"));
    EXPECT_EQ(steps.back(), "10");
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(match::BeginnerGuideCustomTandemManager::PlayerDataDic);
}

// A person walking from the first frame: the hero stands until the intro hands the stage over
// (the on-screen controls are hidden so far, and the keys are held alike), then walks.
TEST_F(GuideRunTest, APersonsKeysMoveTheFirstStagesHeroOnlyOnceTheIntroHandsItOver) {
    PrologueCardPopups popups;
    battle::ScriptedInputDevice person([](int) {
        battle::PlayerInputRecord r = battle::ScriptedInputDevice::IdleRecord();
        r.move = sim::TDVector2(sim::FP::One, sim::FP::Zero);
        return r;
    });
    GuideOptions options;
    options.content = FolderContent(tree_paths::AssetsDir());
    options.firstScene = "BeginnerGuideStage1";
    options.localUserId = [] { return std::string("u-new"); };
    options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
    options.inputDevice = &person;
    options.maxFramesPerScene = 1500;
    std::optional<sim::TDVector2> start;
    int heldFrames = 0, movedWhileHeld = 0, movedAfter = 0;
    options.afterFrame = [&](const std::string&) {
        PressForTheGuide();  // the person's thumb on the prompts
        battle::PropertyHolder* hero = battle::PropertyManager::Instance().localPlayer.Get();
        auto* at = hero != nullptr ? hero->GetGameObject().GetComponent<sim::TDTransform2D>() : nullptr;
        if (at == nullptr) return;
        const sim::TDVector2 now = at->position();
        if (!start) start = now;
        const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
        if (overlay == nullptr || !overlay->prologueStageHooked()) {
            ++heldFrames;
            movedWhileHeld += now != *start ? 1 : 0;
        } else {
            movedAfter += now != *start ? 1 : 0;
        }
    };
    (void)PlayGuide(options);  // the person walks on and never ends the stage here
    ASSERT_TRUE(start) << "no hero";
    EXPECT_GT(heldFrames, 300);  // the film's ten seconds at least
    EXPECT_EQ(movedWhileHeld, 0);
    EXPECT_GT(movedAfter, 0);
    EXPECT_GT(person.SampledTicks(), 0);
}

TEST_F(GuideRunTest, ThePrologueEndsAtItsGateReportsThePrologueAndLoadsTheLobby) {
    const GuideResult r = Play("prologueMap_001");
    ASSERT_TRUE(r.ReachedLobby()) << r.error;
    EXPECT_EQ(r.presentation.disappearedGates, (std::vector<std::string>{"ExitGate"}));
    EXPECT_EQ(r.presentation.introductions, (std::vector<std::string>{"PrologueTips1"}));
    ASSERT_EQ(sent.size(), 1u);
    auto done = std::dynamic_pointer_cast<net::C2S_PrologueSuccess>(sent[0]);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->uid, "u-new");
    EXPECT_TRUE(done->isProloguesuccess);
    EXPECT_EQ(done->materialId, 2);
    EXPECT_EQ(done->num, 0);
    // The gate's tip as the hero enters, then the prologue's end after the lobby is asked for.
    EXPECT_EQ(beacons.Events(), (std::vector<std::string>{"40007:0:3", "40007:0:9"}));
}


TEST_F(GuideRunTest, TheProloguesSoulsLetTheBotActivateACardOfThePrologueDeckThroughThePopup) {
    testcommon::LogCapture log;
    PrologueCardPopups popups;
    GuideOptions options;
    options.content = FolderContent(tree_paths::AssetsDir());
    options.firstScene = "prologueMap_001";
    options.localUserId = [] { return std::string("u-new"); };
    options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
    // The hero's state as the scene's last frame left it.
    int energy = -1;
    std::vector<std::string> packages;
    std::optional<sim::TDVector2> start, last;
    int cardTick = -1, lastTick = -1;
    options.afterFrame = [&](const std::string&) {
        battle::PropertyHolder* hero = battle::PropertyManager::Instance().localPlayer.Get();
        if (!hero) return;
        if (!start) start = hero->pos();
        last = hero->pos();
        lastTick = sim::TandemManager::Ticks();
        energy = hero->cardPackageEnergyNum;
        packages.clear();
        const auto* equipment = hero->GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
        if (equipment && equipment->cardPackageList) {
            for (const auto& card : *equipment->cardPackageList) packages.push_back(card->row->ID);
        }
        if (cardTick < 0 && !packages.empty()) cardTick = sim::TandemManager::Ticks();
    };
    const GuideResult r = PlayGuide(options);
    ASSERT_TRUE(r.ReachedLobby()) << r.error;

    // The hero starts on the souls at the origin and, its card taken, walks into the gate at
    // (8, 3) (a 1 x 1 trigger the hero's 1 x 1 body overlaps).
    ASSERT_TRUE(start && last);
    EXPECT_EQ(start->x.RawValue(), sim::FP::Zero.RawValue());
    EXPECT_EQ(start->y.RawValue(), sim::FP::Zero.RawValue());
    EXPECT_LT(sim::FP::Abs(last->x - sim::FP(8)).RawValue(), sim::FP::One.RawValue()) << last->x.AsFloat();
    EXPECT_LT(sim::FP::Abs(last->y - sim::FP(3)).RawValue(), sim::FP::One.RawValue()) << last->y.AsFloat();
    EXPECT_GT(cardTick, 0);
    EXPECT_LT(cardTick, lastTick);

    // A hundred small souls are one package's energy; the bot took exactly one package.
    EXPECT_EQ(energy, 100);
    const std::vector<std::string> deck{"Fire_AttackCollateralBurningCard", "Fire_FireBallCard", "Fire_FlameFlickerCard",
                                        "Fire_CriticalFireMatrixCard", "Fire_AcromionCard", "Fire_EternalFireCard",
                                        "Fire_AsFireBladeCard"};
    ASSERT_EQ(packages.size(), 1u);
    EXPECT_NE(std::find(deck.begin(), deck.end(), packages[0]), deck.end()) << packages[0];
    int activations = 0;
    for (const auto& [type, line] : log.Entries()) {
        if (line.find("the bot activated a card") != std::string::npos) ++activations;
    }
    EXPECT_EQ(activations, 1);
    // The prologue still ends as before: reported once.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<net::C2S_PrologueSuccess>(sent[0]));
}

// The guide's frames run as fast as the machine allows: what the bot does reaches the ticks the
// same way whatever their pace, here the card it activates through the popup.
TEST_F(GuideRunTest, TheProloguesCardReachesTheHeroOnTheSameTickWhateverThePaceOfTheFrames) {
    testcommon::LogCapture log;
    PrologueCardPopups popups;
    const auto arrival = [this](std::chrono::milliseconds pause) {
        GuideOptions options;
        options.content = FolderContent(tree_paths::AssetsDir());
        options.firstScene = "prologueMap_001";
        options.localUserId = [] { return std::string("u-new"); };
        options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
        int tick = -1;
        options.afterFrame = [&](const std::string&) {
            std::this_thread::sleep_for(pause);
            battle::PropertyHolder* hero = battle::PropertyManager::Instance().localPlayer.Get();
            const auto* equipment = hero ? hero->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
            if (tick < 0 && equipment && equipment->cardPackageList && !equipment->cardPackageList->empty()) {
                tick = sim::TandemManager::Ticks();
            }
        };
        const GuideResult r = PlayGuide(options);
        EXPECT_TRUE(r.ReachedLobby()) << r.error;
        match::BeginnerGuideCustomTandemManager::PlayerDataDic.reset();
        return tick;
    };
    const int fast = arrival(std::chrono::milliseconds(0));
    EXPECT_GT(fast, 0);
    EXPECT_EQ(arrival(std::chrono::milliseconds(3)), fast);
}

// A person at the window plays the prologue with the window's device: neither the bot nor the
// headless thumb acts for the person. The person walks into the gate, so the prologue ends and is
// reported as the bot's does, but the souls' energy stays for the person's own card popup.
TEST_F(GuideRunTest, APersonsPrologueTakesTheirDeviceAndNothingElseActsForThem) {
    testcommon::LogCapture log;
    PrologueCardPopups popups;
    // Straight at the gate, (8, 3) from the hero's start.
    battle::ScriptedInputDevice person([](int) {
        battle::PlayerInputRecord r = battle::ScriptedInputDevice::IdleRecord();
        r.move = sim::TDVector2::Normalize(sim::TDVector2(sim::FP(8), sim::FP(3)));
        return r;
    });
    GuideOptions options;
    options.content = FolderContent(tree_paths::AssetsDir());
    options.firstScene = "prologueMap_001";
    options.localUserId = [] { return std::string("u-new"); };
    options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
    options.inputDevice = &person;
    int energy = -1;
    std::size_t packages = 0;
    bool touched = false;
    options.afterFrame = [&](const std::string&) {
        touched = touched || !engine::Input::Touches().empty();
        battle::PropertyHolder* hero = battle::PropertyManager::Instance().localPlayer.Get();
        if (!hero) return;
        energy = hero->cardPackageEnergyNum;
        const auto* equipment = hero->GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
        packages = equipment && equipment->cardPackageList ? equipment->cardPackageList->size() : 0;
    };
    const GuideResult r = PlayGuide(options);
    ASSERT_TRUE(r.ReachedLobby()) << r.error;
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(std::dynamic_pointer_cast<net::C2S_PrologueSuccess>(sent[0]));
    // The person's device sampled the hero's ticks; the bot's card choice never came.
    EXPECT_GT(person.SampledTicks(), 0);
    EXPECT_EQ(energy, 100);
    EXPECT_EQ(packages, 0u);
    EXPECT_FALSE(touched);
    for (const auto& [type, line] : log.Entries()) EXPECT_EQ(line.find("the bot activated a card"), std::string::npos) << line;
}

// The window's device goes on from a guide scene to the hall: the presses it counted there and
// the prediction it carried while the scene's hero moved ahead of the lockstep go with the
// scene. Kept, the hall's hero (counting from 0) would take the presses for new ones and cast the
// stage's skill, and the prediction's tick (past the hall's first ones) would put it where the
// scene's hero stood.
TEST_F(GuideRunTest, ADeviceLeavesAGuideSceneWithoutThatScenesPressesAndPrediction) {
    PrologueCardPopups popups;
    battle::MoblieInput person;
    GuideOptions options;
    options.content = FolderContent(tree_paths::AssetsDir());
    options.firstScene = "prologueMap_001";
    options.localUserId = [] { return std::string("u-new"); };
    options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };
    options.inputDevice = &person;
    constexpr std::int32_t kAbsent = std::numeric_limits<std::int32_t>::max();
    std::int32_t predictedTick = kAbsent;
    options.afterFrame = [&](const std::string&) {
        if (const std::int32_t tick = person.SampleRecord().predictionTick; tick != kAbsent) predictedTick = tick;
    };
    const sim::TDVector2 toGate = sim::TDVector2::Normalize(sim::TDVector2(sim::FP(8), sim::FP(3)));
    person.Update(battle::TouchFrame::Move(toGate.x, toGate.y));  // straight into the gate
    person.SetRotateAngleAndTargetIndex(sim::FP(90), 7);
    person.SetButtonIndex(battle::ButtonName::Button3, 3);  // the skill key pressed thrice
    const GuideResult r = PlayGuide(options);
    ASSERT_TRUE(r.ReachedLobby()) << r.error;
    EXPECT_GT(predictedTick, 0);  // the scene's hero predicted through the device
    const battle::PlayerInputRecord after = person.SampleRecord();
    EXPECT_EQ(after.predictionTick, kAbsent);
    EXPECT_EQ(after.predictionPos, sim::TDVector2(sim::FP::MaxValue, sim::FP::MaxValue));
    EXPECT_TRUE(after.predictionVelocity.empty());
    EXPECT_EQ(after.buttonIndex[static_cast<std::size_t>(battle::ButtonName::Button3)], 0);
    sim::FP angle = sim::FP(1);
    std::int32_t target = -1;
    person.state().GetRotateAngleAndTargetIndex(angle, target);
    EXPECT_EQ(angle.RawValue(), sim::FP::Zero.RawValue());
    EXPECT_EQ(target, 0);
}

TEST_F(GuideRunTest, AGuideSceneThatNeverEndsOrHasNoHeroIsReportedAndAMissingSceneNamed) {
    GuideOptions options;
    options.content = FolderContent(tree_paths::AssetsDir());
    options.firstScene = "BeginnerGuideStage2";
    options.maxFramesPerScene = 200;
    GuideResult r = PlayGuide(options);
    EXPECT_FALSE(r.ReachedLobby());
    EXPECT_NE(r.error.find("BeginnerGuideStage2 did not end"), std::string::npos) << r.error;

    // A stage stopped in its intro says where it stood: the film still shown, the hero held by
    // the scene, the bot's last sight.
    options.firstScene = "BeginnerGuideStage1";
    {
        PrologueCardPopups popups;
        r = PlayGuide(options);
    }
    EXPECT_FALSE(r.ReachedLobby());
    for (const char* said : {"BeginnerGuideStage1 did not end within 200 frames: tick ", "steps reached: none", "overlay flows: -1",
                             "the film shown", "the intro running", "bot: held still by the scene; it saw its character at "}) {
        EXPECT_NE(r.error.find(said), std::string::npos) << said << " in " << r.error;
    }

    // State carried from an earlier stage that cannot be read: the hero is not made.
    match::BeginnerGuideCustomTandemManager::PlayerDataDic = battle::PlayerDataMap{{1, "no weapon text"}};
    options.firstScene = "BeginnerGuideStage1";
    r = PlayGuide(options);
    EXPECT_FALSE(r.ReachedLobby());
    EXPECT_NE(r.error.find("BeginnerGuideStage1 ran without the player's hero"), std::string::npos) << r.error;
    match::BeginnerGuideCustomTandemManager::PlayerDataDic.reset();

    options.content = FolderContent(std::filesystem::temp_directory_path() / "no-such-assets");
    options.firstScene = "BeginnerGuideStage1";
    r = PlayGuide(options);
    EXPECT_FALSE(r.ReachedLobby());
    EXPECT_NE(r.error.find("BeginnerGuideStage1"), std::string::npos) << r.error;
}

// The guide's view of the room client: its local player's name.
class GuideRoomClient : public devserver::test::RoomHarness {};

TEST_F(GuideRoomClient, TheLocalPlayersNameIsTheRoomClientsOwn) {
    GuidePresentation shown;
    ClientGuideServices none(nullptr, shown);
    EXPECT_EQ(none.LocalPlayerName(), "");
    none.RefreshActors();
    devserver::test::TestClient& c = Login("guide-u", "Newbie");
    ClientGuideServices services(&c.peer, shown);
    EXPECT_EQ(services.LocalPlayerName(), "Newbie");
    services.RefreshActors();
    services.OpenGuide({-1});
    EXPECT_EQ(shown.openedGuides, (std::vector<std::vector<int>>{{-1}}));
}

}  // namespace
}  // namespace app
