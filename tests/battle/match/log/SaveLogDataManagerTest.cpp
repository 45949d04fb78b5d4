// The run's usage counters (carried from level to level) and the analytics events at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "battle/match/log/SaveLogDataManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "session/LogManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/replay/ReplayRecord.h"

namespace match {
namespace {

class RecordingSender final : public session::IBeaconSender {
public:
    std::vector<std::string> gets;
    void Get(const std::string& url) override { gets.push_back(url); }
    void Post(const std::string&, const std::string&) override {}
    // The event numbers sent, in order.
    std::vector<int> Events() const {
        std::vector<int> out;
        for (const auto& url : gets) {
            const auto at = url.find("event=");
            out.push_back(std::stoi(url.substr(at + 6)));
        }
        return out;
    }
};

class RecordedRun final : public MatchLogServices {
public:
    std::shared_ptr<net::C2S_Count> count = std::make_shared<net::C2S_Count>();
    MatchLogFacts facts;
    std::shared_ptr<net::C2S_Count> Settlement() override { return count; }
    MatchLogFacts Facts(bool) override { return facts; }
    int PlayerCount() override { return 3; }
};

class MatchLog : public ::testing::Test {
protected:
    void SetUp() override {
        SaveLogDataManager::services = &services;
        session::LogManager::Instance().ResetForTesting();
        session::LogManager::Instance().Init("http://log.example", "c", &sender);
        engine::Scene& scene = world.AddScene("Log");
        manager = &world.World().CreateObject("Log", scene).AddComponent<SaveLogDataManager>();
        manager->DeSerialize();
        auto money = std::make_shared<net::MoneyData>();
        money->crystal = 7;
        services.count->moneyData = money;
        services.count->passCountConfig = std::string("Pass_3");
        services.count->materialData.emplace();
        for (auto [id, num] : {std::pair{2100, 2}, std::pair{3000, 1}, std::pair{2599, 4}}) {
            auto m = std::make_shared<net::MaterialData>();
            m->id = id;
            m->num = num;
            services.count->materialData->push_back(m);
        }
    }
    void TearDown() override {
        SaveLogDataManager::services = nullptr;
        session::LogManager::Instance().ResetForTesting();
        sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    }

    sim::test::TestWorld world;
    RecordedRun services;
    RecordingSender sender;
    SaveLogDataManager* manager = nullptr;
};

TEST_F(MatchLog, CountersCountPerPlayerAndTravelToTheNextLevel) {
    battle::PropertyHolder& hero = world.World().CreateObject("Hero2", world.World().ActiveScene()).AddComponent<battle::PropertyHolder>();
    hero.index = 2;
    manager->Buy(hero, 3, 40);
    manager->Buy(hero, 1, 25);
    manager->Buy(hero, 2, 5);
    manager->FallTreasure(SaveLogDataManager::kBlue, 0, 2);
    manager->FallTreasure(SaveLogDataManager::kWhite, 0, -1);
    manager->FallTreasure(123, 0, 1);  // not a chest colour: logged, nothing counted
    manager->FallTreasure(SaveLogDataManager::kBlue, 1, 3);
    EXPECT_EQ(manager->PlayerUseGoldInShopInWholeGame, (std::vector<int32_t>{0, 70, 0}));
    EXPECT_EQ(manager->playerBuyCardInShopInWholeGame, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(manager->playerBuyWeaponInShopInWholeGame, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(manager->blueTreasure, (std::vector<int32_t>{0, 1, 0}));
    EXPECT_EQ(manager->whiteTreasure, (std::vector<int32_t>{1, 1, 1}));
    EXPECT_EQ(manager->pocket, (std::vector<int32_t>{0, 0, 1}));

    const std::vector<uint8_t> bytes = manager->Serialize();
    SaveLogDataManager& next = world.World().CreateObject("Next", world.World().ActiveScene()).AddComponent<SaveLogDataManager>();
    next.CustomDeserialize(bytes);
    EXPECT_EQ(next.Serialize(), bytes);
    EXPECT_EQ(next.whiteTreasure, manager->whiteTreasure);
    // A damaged state starts from zero, of the player count.
    next.CustomDeserialize(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9));
    EXPECT_EQ(next.whiteTreasure, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(MatchLog, AFinishSendsTheSummaryThenTheGains) {
    services.facts.roomName = "r1";
    services.facts.playerCount = 1;
    services.facts.ownUserId = "me";
    manager->OnFinish(true);
    EXPECT_EQ(sender.Events(), (std::vector<int>{40002, 50001, 50005}));
    EXPECT_NE(sender.gets[0].find("value1=r1&"), std::string::npos) << sender.gets[0];
    EXPECT_NE(sender.gets[0].find("&value5=Pass_3&"), std::string::npos) << sender.gets[0];
    EXPECT_NE(sender.gets[0].find("&value12=2100%2C2%3B3000%2C1%3B2599%2C4&"), std::string::npos) << sender.gets[0];
    EXPECT_NE(sender.gets[0].find("&value27=me&value28=&"), std::string::npos) << sender.gets[0];
    EXPECT_NE(sender.gets[2].find("value5=2100%3B2599&value6=2%3B4"), std::string::npos) << sender.gets[2];
}

TEST_F(MatchLog, AForcedQuitWithoutSigilsSendsNoSigilEventAndAReplayNothing) {
    services.count->materialData->clear();
    services.count->moneyData->crystal = 0;
    manager->OnForceQuit();
    EXPECT_EQ(sender.Events(), std::vector<int>{40003});
    EXPECT_NE(sender.gets[0].find("&value5=UNDONEPass_3&"), std::string::npos) << sender.gets[0];
    sender.gets.clear();
    sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
    manager->OnFinish(true);
    EXPECT_TRUE(sender.gets.empty());
}

TEST(MatchLogReporter, TheSelectionHolderOrTheMasterReportsTheOthersFollowInListOrder) {
    MatchLogFacts f;
    f.playerCount = 3;
    f.ownUserId = "b";
    f.masterUserId = "a";
    f.roomUserIds = {"a", "b", "c"};
    EXPECT_EQ(SaveLogDataManager::ReportingPlayers(f), (std::pair<std::string, std::vector<std::string>>{"a", {"b", "c"}}));
    f.selectionUserId = "c";
    EXPECT_EQ(SaveLogDataManager::ReportingPlayers(f), (std::pair<std::string, std::vector<std::string>>{"c", {"a", "b"}}));
    f.playerCount = 1;
    EXPECT_EQ(SaveLogDataManager::ReportingPlayers(f), (std::pair<std::string, std::vector<std::string>>{"b", {}}));
}

}  // namespace
}  // namespace match
