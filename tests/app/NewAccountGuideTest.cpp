// A new account's guide headless, as the client plays it after the first login: the guide
// stage to its end, then the lobby with the guide overlay's first tour, the headless player
// tapping whenever the overlay waits. The lockstep stays paused from the tour's story screen
// until the guide's end, the game server hears the guide's end several times and finishes the
// account once, and the next lobby opens no guide. The login announcement waits for the tour's
// end; the next lobby shows it at once.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "AssetPopupTemplates.h"
#include "net/ApiMessage.h"
#include "net/RecordingRoomTransport.h"
#include "platform/log/Logger.h"
#include "ui/framework/GuideTourLines.h"
#include "app/ClientPanels.h"
#include "app/GuideRun.h"
#include "app/LobbyHall.h"
#include "app/LobbyRun.h"
#include "app/MatchClient.h"
#include "app/RunContent.h"
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "player/rules/RoleRecords.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/gameserver/AppearanceRecords.h"
#include "server/devserver/gameserver/DemoContent.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/Rewards.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/activity/NightPatrolBounty.h"
#include "ui/guide/GuideNotification.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UINotificationUtil.h"
#include "common/TreePaths.h"

namespace app {
namespace {

class NewAccountGuide : public ::testing::Test {
protected:
    void SetUp() override {
        // The client registers every panel once at start-up.
        RegisterClientPanels();
        std::string tables;
        ASSERT_TRUE(LoadClientTables(tables));
        player::UserDataManager& store = player::UserDataManager::Instance();
        saved_ = store.mutableData();
        savedHero_ = store.GetCharacterCurSkin();
        store.mutableData().isFinishGuide = false;  // as the new account's login reply says
        // So does its go-ahead for the lobby: a new account has no settlement to send again (a
        // run settled earlier in the process cleared it).
        match::LobbyCustomTandemManager::isCanTandemBegin = true;
        store.SetUserChooseHero("BloodMage");
        gameserver::Account a;
        a.uid = kUid;
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        // The popup templates from their files under assets/, made in the lobby's world.
        ui::RegisterUIComponents();
        ui::UINotificationUtil::ResetForTesting();
        ui::UINotificationUtil::SetTemplateSource(app::test::AssetPopupTemplate);
    }
    void TearDown() override {
        player::UserDataManager& store = player::UserDataManager::Instance();
        store.SetUserChooseHero(savedHero_);
        store.mutableData() = saved_;
        store.isLobbyScene = false;
        sim::TandemManager::SetIsPauseGame(false);
        match::BeginnerGuideCustomTandemManager::PlayerDataDic.reset();
        ui::UINotificationUtil::SetTemplateSource({});
        ui::UINotificationUtil::ResetForTesting();
    }
    // What the client sends goes to the game server as this session's.
    void Deliver(const std::shared_ptr<net::BaseProtocol>& m) {
        if (dynamic_cast<net::C2S_FinishGuide*>(m.get())) ++finishSent;
        (void)game.HandleMessage(kUid, net::NetSystemManager::GetProtocolBytes(*m), "");
    }
    LobbyResult Lobby(std::function<void(int)> onFrame, int frames, const char* scene = "Demo_LobbyHall") {
        LobbyOptions options;
        options.content = FolderContent(tree_paths::AssetsDir());
        options.scene = scene;
        options.localUserId = [] { return std::string(kUid); };
        options.connected = [] { return true; };
        options.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { Deliver(m); };
        options.frames = frames;
        options.onFrame = std::move(onFrame);
        return PlayLobby(options);
    }

    static constexpr const char* kUid = "u-first";
    static constexpr const char* kRiser = "u-riser";
    gameserver::GameServer game{gameserver::GameServerSettings{}};
    int finishSent = 0;

private:
    player::UserData saved_;
    std::string savedHero_;
};

TEST_F(NewAccountGuide, TheFirstLoginPlaysTheGuideToItsFinishedEnd) {
    GuideOptions guide;
    guide.content = FolderContent(tree_paths::AssetsDir());
    guide.localUserId = [] { return std::string(kUid); };
    guide.send = [this](const std::shared_ptr<net::BaseProtocol>& m) { Deliver(m); };
    const GuideResult stage = PlayGuide(guide);
    ASSERT_TRUE(stage.ReachedLobby()) << stage.error;
    // The stage's overlay opened on its prologue flow.
    EXPECT_EQ(stage.presentation.errors, std::vector<std::string>{});

    auto note = std::make_shared<net::S2C_AnnouncementData>();
    note->index = 3;
    note->isAlwaysShow = true;
    note->isCanClose = true;
    note->content = std::string("welcome, hunters");
    player::UserDataManager::Instance().mutableData().announcementData = note;
    const auto announcementShown = [] {
        const engine::Popup* popup = ui::UINotificationUtil::Cached(ui::UINotificationUtil::BaseNotificationPath);
        return popup != nullptr && popup->IsVisible();
    };

    // Frame by frame: the story screen shown, the run paused, the account finished.
    int firstStory = -1;
    int finishedAt = -1;
    int announcedAt = -1;
    std::vector<int> unpausedAfterStory;
    const LobbyResult lobby = Lobby(
        [&](int frame) {
            if (announcedAt < 0 && announcementShown()) announcedAt = frame;
            const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
            const bool story = overlay && overlay->storyObj().ActiveInHierarchy();
            if (story && firstStory < 0) firstStory = frame;
            const bool finished = player::UserDataManager::Instance().mutableData().isFinishGuide;
            if (finished && finishedAt < 0) finishedAt = frame;
            const bool paused = sim::TandemManager::IsPauseGame();
            if (firstStory >= 0 && finishedAt < 0 && !paused) unpausedAfterStory.push_back(frame);
            if (finishedAt >= 0 && paused) unpausedAfterStory.push_back(-frame);
        },
        2500);
    ASSERT_TRUE(lobby.Played()) << lobby.error;
    EXPECT_EQ(lobby.shown.openedGuides, (std::vector<std::vector<int>>{{-1}}));
    ASSERT_GE(firstStory, 0) << "the tour's story screen was shown";
    ASSERT_GT(finishedAt, firstStory) << "the guide finished within the lobby's frames";
    EXPECT_TRUE(unpausedAfterStory.empty()) << "paused from the story to the end, never after: frame "
                                            << unpausedAfterStory.front();
    // The reveal of the first card page's cards, confirmed by the thumb, then the game-type panel.
    EXPECT_EQ(lobby.shown.guideOpened, (std::vector<std::string>{"SummonCardpoolNotification", "ChooseGameTypeNotification"}));
    for (const std::string& e : lobby.shown.popupErrors) {
        if (e.find("card pool") != std::string::npos) ADD_FAILURE() << e;
    }
    EXPECT_EQ(finishSent, 6);
    EXPECT_TRUE(game.store().Find(kUid)->isFinishGuide);
    EXPECT_FALSE(game.store().FinishGuide(kUid)) << "the server holds the one finish already";
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    EXPECT_GE(announcedAt, finishedAt) << "the announcement waited for the tour";
    ASSERT_EQ(lobby.shown.warnings.size(), 1u);
    EXPECT_NE(lobby.shown.warnings[0].find("welcome, hunters"), std::string::npos);

    // The next lobby, as a returning account's: the announcement at once, no guide held over it.
    if (announcementShown()) ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::BaseNotificationPath);
    announcedAt = -1;
    const LobbyResult again = Lobby([&](int frame) {
        if (announcedAt < 0 && announcementShown()) announcedAt = frame;
    }, 60);
    ASSERT_TRUE(again.Played()) << again.error;
    EXPECT_TRUE(again.shown.openedGuides.empty());
    EXPECT_EQ(again.shown.warnings.size(), 1u);
    EXPECT_GE(announcedAt, 0) << "shown while the lobby stood";
}

// A returning account with a hunter rank unlocked since its last visit: the lobby's unlock tour
// points at the level button, opens the hunter ladder and presses its first flag for the player,
// then points at the promotion view's upgrade; the run is paused for the tour only.
TEST_F(NewAccountGuide, ANewHunterUnlockIsIntroducedThroughTheHunterLadder) {
    player::UserDataManager& store = player::UserDataManager::Instance();
    store.mutableData().isFinishGuide = true;
    store.mutableData().newUnlockItem = {21};
    const LobbyResult lobby = Lobby({}, 600);
    ASSERT_TRUE(lobby.Played()) << lobby.error;
    EXPECT_EQ(lobby.shown.openedGuides, (std::vector<std::vector<int>>{{21}}));
    EXPECT_EQ(lobby.shown.guideOpened, (std::vector<std::string>{"HuntingNotification", "HuntingNotification"}))
        << "opened, then its first flag pressed";
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
    const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    EXPECT_TRUE(overlay == nullptr || !overlay->isShowing());
}

// A rank rise in the client's lobby: the game server's answer to the first promotion runs the
// level-up tour over the hall, its box revealed, its unlocks introduced (the daily tasks at the
// hall's board), then the first adventure's prompt, which points at the
// promotion view's go button and opens the game-type choice for the player; the overlay goes.
TEST_F(NewAccountGuide, TheFirstRankRiseRunsItsTourToTheFirstAdventurePrompt) {
    player::UserDataManager& store = player::UserDataManager::Instance();
    store.mutableData().isFinishGuide = true;
    store.mutableData().hunterLevel = 0;
    // BloodMage and Bowman owned: the hall's Bowman statue swaps rather than offering the hero.
    for (const int level : {0, 1}) {
        auto role = std::make_shared<player::MyRoleData>();
        role->roleLevel = level;
        store.mutableData().roleDataArray.push_back(role);
    }
    // The shipped first rank asks for a level of the main adventure passed.
    gameserver::Account riser;
    riser.uid = kRiser;
    riser.createdAt = 1;
    ASSERT_TRUE(game.store().Create(riser, {{0, 0}}));
    gameserver::PlayerLedger(game.store()).RecordProgress(kRiser, 0, 1);
    struct Restore {
        player::UserDataServices& services;
        std::function<void(const net::S2C_LevelUpHunter&)> saved = services.showLevelUpGuide;
        ~Restore() { services.showLevelUpGuide = saved; }
    } restore{store.services()};
    // As the client's lobby answers the store's rise.
    store.services().showLevelUpGuide = [](const net::S2C_LevelUpHunter& reply) { ui::Popups::ShowGuideNotification(reply); };
    int rank = -1;
    bool overlaySeen = false;
    bool dailyTasksPointedAt = false;
    const LobbyResult lobby = Lobby(
        [&](int frame) {
            if (const ui::GuideNotification* overlay = ui::GuideNotification::Instance()) {
                overlaySeen = true;
                for (const auto& target : overlay->heightLightObjList) {
                    dailyTasksPointedAt = dailyTasksPointedAt || (target && target->Name() == "DailyTaskNotification");
                }
            }
            if (frame != 30) return;
            net::C2S_LevelUpHunter ask;
            ask.uid = kRiser;
            for (const devserver::Frame& f : game.HandleMessage(kRiser, net::NetSystemManager::GetProtocolBytes(ask), "")) {
                std::unique_ptr<net::BaseProtocol> m = net::NetSystemManager::Instance().GetProtocol(f);
                if (const auto* up = dynamic_cast<const net::S2C_LevelUpHunter*>(m.get())) {
                    rank = up->curHunterLevel;
                    store.OnLevelUpHunterCallBack(*up);
                }
            }
        },
        1500, LobbyHall::kClientScene);
    ASSERT_TRUE(lobby.Played()) << lobby.error;
    ASSERT_EQ(rank, 1);
    EXPECT_TRUE(overlaySeen);
    EXPECT_TRUE(dailyTasksPointedAt) << "the rank's daily-task unlock points at the hall's board";
    EXPECT_EQ(store.data().hunterLevel, 1);
    ASSERT_FALSE(lobby.shown.guideOpened.empty());
    EXPECT_EQ(lobby.shown.guideOpened.back(), "ChooseGameTypeNotification") << "the first adventure's prompt opened the choice";
    for (const std::string& e : lobby.shown.popupErrors) ADD_FAILURE() << e;
    const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    EXPECT_TRUE(overlay == nullptr || !overlay->isShowing());
    EXPECT_FALSE(sim::TandemManager::IsPauseGame());
}

// A daily task's go button in the lobby opens where the task is done, by its check type; a type
// without a place opens nothing.
TEST_F(NewAccountGuide, ADailyTasksGoButtonOpensWhereTheTaskIsDone) {
    player::UserDataManager& store = player::UserDataManager::Instance();
    store.mutableData().isFinishGuide = true;
    const std::vector<int> types = {1, 3, 4, 5, 6, 7, 9};
    std::vector<std::string> visible;
    const LobbyResult lobby = Lobby(
        [&](int frame) {
            const int i = frame / 10 - 1;
            if (frame % 10 != 0 || i < 0 || i >= static_cast<int>(types.size())) return;
            ASSERT_TRUE(ui::NightPatrolBounty::goTo);
            ui::NightPatrolBounty::goTo(types[static_cast<std::size_t>(i)]);
        },
        100);
    ASSERT_TRUE(lobby.Played()) << lobby.error;
    for (const std::string& e : lobby.shown.popupErrors) {
        if (e.find("daily task") != std::string::npos) ADD_FAILURE() << e;
    }
    EXPECT_EQ(lobby.shown.guideOpened, (std::vector<std::string>{"FactorBackpackNotification", "BaseCardShop", "NewCardPackageNotification",
                                                                 "SummonCardNotification", "FactorShop"}));
}


// What one rank's level-up tour showed in the client's hall: each line that waited for its tap
// (its text and what it pointed at), the guide's errors and the panels still shown at its end.
struct WalkedRank {
    std::vector<std::string> lines;
    std::vector<std::string> errors;
    std::vector<std::string> leftOpen;
    bool ended = false;
    std::string lobbyError;
    int rank = 0;  // the client's rank after the walk: the game server granted the rise
};

// The panels the walkthroughs open; the battle pass stays open after its walkthrough, whose last
// line points at it.
constexpr const char* kWalkthroughPanels[] = {
    "NewCharacterNotification", "SummonCardNotification", "SummonCardpoolNotification", "NewCardPackageNotification",
    "NewCardBoxNotification", "FactorBackpackNotification", "FactorNotification", "NewPetsNotification",
    "NewPetsGemEquipNotification", "NewPetSigilExtractNotification", "NewArkEffectNotification"};

class RankWalkthroughs : public NewAccountGuide {
protected:
    void SetUp() override {
        NewAccountGuide::SetUp();
        player::UserDataManager& store = player::UserDataManager::Instance();
        savedServices_ = store.services();
        // The account store talks to the game server as the client's link does: each frame its
        // requests are answered and the replies handed back.
        net::testing::RecordingRoomTransport& transport = Transport();  // made first, so it outlives the link
        net::NetSystemManager::Instance().Init(transport);
        store.services().localUserId = [] { return std::string(kUid); };
        store.services().isConnected = [] { return true; };
        store.services().isInRoom = [] { return false; };
        store.services().hasRoomMatchManager = [] { return false; };
        store.services().showLevelUpGuide = [](const net::S2C_LevelUpHunter& reply) { ui::Popups::ShowGuideNotification(reply); };
        answered_ = Transport().operations.size();
    }
    void TearDown() override {
        player::UserDataManager::Instance().services() = savedServices_;
        NewAccountGuide::TearDown();
    }
    static net::testing::RecordingRoomTransport& Transport() {
        // Never destroyed: the process's link keeps its hook into it to the end.
        static auto* transport = new net::testing::RecordingRoomTransport;
        return *transport;
    }
    void Answer() {
        for (; answered_ < Transport().operations.size(); ++answered_) {
            const auto& frame = Transport().operations[answered_].parameters.at(net::NetSystemManager::kFrameParameterKey);
            for (const auto& reply : game.HandleMessage(kUid, frame, "")) Transport().Receive(net::NetSystemManager::kServerEventCode, reply);
        }
    }
    // Makes the account meet every requirement of `rank` in the game server's database, as a
    // player who rose to it had: a game type's level, a hero's level or talent level, daily-task
    // rewards. The figure of "any hero" is the first hero's.
    void MeetRequirements(int rank) {
        const auto needs = game.config().RankRequirements(rank);
        ASSERT_TRUE(needs) << "rank " << rank << " has no row";
        gameserver::PlayerLedger ledger(game.store());
        gameserver::HeroRecords heroes(game.store());
        for (const auto& item : *needs) {
            ASSERT_TRUE(item) << "rank " << rank << " names a requirement without a row";
            const int role = item->CheckType == 2 ? std::max(item->RoleType2, 0) : std::max(item->RoleType, 0);
            switch (item->CheckType) {
                case 0:
                    ASSERT_TRUE(item->TotalGameType && item->Level && !item->TotalGameType->empty() && !item->Level->empty());
                    ledger.RecordProgress(kUid, item->TotalGameType->front(), item->Level->front());
                    break;
                case 1: ledger.SetHeroLevel(kUid, role, std::max(ledger.HeroLevel(kUid, role), item->StarLevel)); break;
                case 2: {
                    const std::optional<gameserver::HeroState> hero = heroes.Hero(kUid, role);
                    ASSERT_TRUE(hero) << "hero " << role;
                    heroes.SetTalentLevels(kUid, role, std::max(hero->talentLevel, item->TalentLevel), hero->talentExperience,
                                           hero->normalTalentLevel);
                    break;
                }
                case 3:
                    for (int day = 0; day < item->TotalEveryDayMissionFinishNum; ++day) gameserver::AddClaim(game.store(), kUid, 0, 1, day);
                    break;
                default: FAIL() << "rank " << rank << " asks for check type " << item->CheckType << ", which the walk does not meet";
            }
        }
    }
    // An account of the rank below, holding what the boxes of the ranks below granted and meeting
    // the rank's requirements, logs in; in the client's hall it asks for the rise, and the game
    // server's rise, with the rank's box, runs the rank's tour, the player tapping each line.
    WalkedRank Walk(int rank) {
        WalkedRank walked;
        EXPECT_TRUE(game.store().FinishGuide(kUid));
        // What the demo server greets a new account with: its starting grant and ship.
        const gameserver::DemoContent demo = gameserver::DefaultDemoContent();
        EXPECT_TRUE(game.store().Apply(kUid, demo.startingGrant));
        gameserver::AppearanceRecords looks(game.store());
        for (const std::string& part : demo.startingShipParts) looks.Add(kUid, gameserver::Look::ShipEffect, part);
        looks.SetShipSlots(kUid, demo.startingShipSlots);
        gameserver::PlayerLedger ledger(game.store());
        ledger.SetHunterLevel(kUid, rank - 1);
        for (int below = 1; below < rank; ++below) {
            const std::optional<int> box = game.config().RankBox(below);
            const auto contents = box ? game.config().TreasureContents(*box) : std::nullopt;
            EXPECT_TRUE(contents && gameserver::GrantRewards(game.store(), kUid, *contents)) << "rank " << below << "'s box";
        }
        MeetRequirements(rank);
        devserver::LoginRequest login;
        login.parameters = {{"loginType", "-1"}, {"uid", kUid}};
        login.isRelogin = true;
        const auto result = game.BeginLogin(7, login, {});
        if (!result || !result->accepted) {
            walked.lobbyError = "the game server refused the login";
            return walked;
        }
        Transport().Receive(net::NetSystemManager::kServerEventCode, result->loginReply);
        player::UserDataManager& store = player::UserDataManager::Instance();
        store.SetUserChooseHero("BloodMage");
        store.mutableData().isFinishGuide = true;
        const std::uint64_t hook = engine::Logger::AddHook(
            [&walked](const std::string& message, const std::string&, engine::LogType type) {
                if (type < engine::LogType::Error) return;
                if (message.rfind("guide walkthrough", 0) == 0 || message.rfind("GuideNotification:", 0) == 0) {
                    walked.errors.push_back(message);
                }
            },
            engine::HookThread::Main);
        bool started = false;
        std::string waiting;
        const LobbyResult lobby = Lobby(
            [&](int frame) {
                Answer();
                const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
                if (frame == 30) {
                    EXPECT_TRUE(store.AskHunterRise());
                    started = true;
                }
                if (overlay == nullptr || !overlay->canClick()) {
                    waiting.clear();
                    return;
                }
                        std::string line = ui::test::CurrentStep(*overlay).text + " @ ";
                for (const auto& target : overlay->heightLightObjList) {
                    line += target ? target->Name() + (target->ActiveInHierarchy() ? "" : " (hidden)") : std::string("(gone)");
                }
                if (line != waiting) walked.lines.push_back(line);
                waiting = line;
                if (started && !overlay->isShowing() && frame > 40) walked.ended = true;
            },
            12000, LobbyHall::kClientScene);
        engine::Logger::RemoveHook(hook);
        walked.lobbyError = lobby.error;
        walked.rank = store.data().hunterLevel;
        const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
        walked.ended = started && (overlay == nullptr || !overlay->isShowing()) && !sim::TandemManager::IsPauseGame();
        for (const char* panel : kWalkthroughPanels) {
            const ui::BaseUIPanel* p = ui::UIPanelManager::GetPanel(panel);
            if (p != nullptr && p->isShow()) walked.leftOpen.emplace_back(panel);
        }
        return walked;
    }

private:
    player::UserDataServices savedServices_;
    std::size_t answered_ = 0;
};

// Every shipped rank whose unlocks go on into a walkthrough, risen to in the client's hall over
// the shipped templates by an account as the game server makes it: the tour runs to its end, no
// step's target is missing (a walkthrough that cannot find one says so and ends) and no panel a
// walkthrough opened is left over the hall. What such an account still lacks for a step is listed
// as the rank's known findings: the errors it logs and the lines said over a hidden target.
struct WalkthroughRank {
    int rank;
    std::vector<std::string> knownErrors;
    std::vector<std::string> knownHidden;
};

class EveryWalkthroughRank : public RankWalkthroughs, public ::testing::WithParamInterface<WalkthroughRank> {};

TEST_P(EveryWalkthroughRank, RunsToItsEndPointingAtItsTargetsAndClosesWhatItOpened) {
    const WalkthroughRank& row = GetParam();
    const WalkedRank walked = Walk(row.rank);
    std::string said;
    std::vector<std::string> hidden;
    for (const std::string& line : walked.lines) {
        said += "  " + line + "\n";
        EXPECT_EQ(line.find("(gone)"), std::string::npos) << line;
        if (line.find("(hidden)") != std::string::npos) hidden.push_back(line);
    }
    ASSERT_EQ(walked.lobbyError, "");
    ASSERT_EQ(walked.rank, row.rank) << "the game server refused the rise";
    EXPECT_EQ(walked.errors, row.knownErrors) << said;
    EXPECT_EQ(hidden, row.knownHidden) << said;
    EXPECT_TRUE(walked.ended) << said;
    EXPECT_EQ(walked.leftOpen, std::vector<std::string>{}) << said;
}

INSTANTIATE_TEST_SUITE_P(
    ShippedRanks, EveryWalkthroughRank,
    ::testing::Values(
        // The headless hall has no lobby HUD, whose battle-pass button the pass's first line
        // points at: the tour goes on into the walkthrough without it.
        WalkthroughRank{2, {"GuideNotification: the lobby has no battle-pass button"}, {}},
        // The account has no star level to spend (the talent level the rank asks gives it its
        // talent point, and the rank's box its first pet, whose carry and equip the pets
        // walkthrough presses); the card box's line after the draw keeps the ten-draw's highlight
        // over the closed summon window, as the tour has it.
        WalkthroughRank{3, {}, {"CaedGuide_000 @ TenBtn (hidden)", "hunterGuide_008 @ StarLevelUpBtnObj (hidden)"}},
        // Nor any factor to decompose.
        WalkthroughRank{4, {}, {"FactorGuider_004 @ DecomposeBtn (hidden)"}}),
    [](const ::testing::TestParamInfo<WalkthroughRank>& param) { return "Rank" + std::to_string(param.param.rank); });

}  // namespace
}  // namespace app
