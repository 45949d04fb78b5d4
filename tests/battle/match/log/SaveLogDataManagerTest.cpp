// The run's usage counters (carried from level to level) and the analytics events at its end.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/match/MatchQuit.h"
#include "battle/match/log/MatchLogTalk.h"
#include "battle/match/log/SaveLogDataManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "session/LogManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/replay/ReplayRecord.h"

namespace match {
namespace {

// The tests play a run's events into SaveLogDataManager and read the results from its per-player
// counters or from the URLs it sends. RecordedRun supplies the settlement and the facts of the
// match, and RecordingSender keeps every GET in order in place of a network. The fixture connects
// both through static pointers and singletons, which must be in place before the manager is used
// and cleared afterwards. The later tests call the static helpers directly, without a world.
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
            // The offset 6 skips "event="; stoi then stops at the first character that is not a
            // digit, so "event=40002&value1=r1" yields 40002.
            out.push_back(std::stoi(url.substr(at + 6)));
        }
        return out;
    }
};

// The settlement is handed out as a shared pointer, so a test that edits services.count changes
// what the manager reads next. The player count of 3 is the length of the counter vectors the
// tests expect.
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
        // Set before the manager's DeSerialize below, because the manager gets the match's data,
        // the player count among them, through this pointer.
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
        // The summary lists all three materials, while the sigil event 50005 reports only 2100 and
        // 2599; 3000 is there to show that the others are left out.
        for (auto [id, num] : {std::pair{2100, 2}, std::pair{3000, 1}, std::pair{2599, 4}}) {
            auto m = std::make_shared<net::MaterialData>();
            m->id = id;
            m->num = num;
            services.count->materialData->push_back(m);
        }
    }
    // The services and the sender are members of this fixture, so the static references to them
    // are dropped while they still exist. The replay mode is global too, and several tests change
    // it.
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
    // Every purchase adds its price, so 40 + 25 + 5 gives 70, but only two of the three kinds also
    // raise the card or weapon counter. Player 2 counts in slot 1, as the vectors start with
    // player 1.
    manager->Buy(hero, 3, 40);
    manager->Buy(hero, 1, 25);
    manager->Buy(hero, 2, 5);
    manager->FallTreasure(SaveLogDataManager::kBlue, 0, 2);
    // The player index -1 stands for everyone, which gives each of the three slots one white
    // chest.
    manager->FallTreasure(SaveLogDataManager::kWhite, 0, -1);
    manager->FallTreasure(123, 0, 1);  // not a chest colour: logged, nothing counted
    // With 1 as the second argument the drop counts as a pocket for player 3 and not as a blue
    // chest, so blueTreasure keeps only the earlier one.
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
    // Comparing the bytes again covers every serialized counter, including those without an
    // expectation of their own.
    EXPECT_EQ(next.Serialize(), bytes);
    EXPECT_EQ(next.whiteTreasure, manager->whiteTreasure);
    // A damaged state starts from zero, of the player count.
    next.CustomDeserialize(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 9));
    // The nine bytes end too early to be a full state. The counts loaded just before must not
    // survive, so the ones become zeros.
    EXPECT_EQ(next.whiteTreasure, (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(MatchLog, AFinishSendsTheSummaryThenTheGains) {
    services.facts.roomName = "r1";
    services.facts.playerCount = 1;
    services.facts.ownUserId = "me";
    manager->OnFinish(true);
    // The order is part of the check, and the expectations below rely on it by picking the summary
    // and the sigil event by position.
    EXPECT_EQ(sender.Events(), (std::vector<int>{40002, 50001, 50005}));
    EXPECT_NE(sender.gets[0].find("value1=r1&"), std::string::npos) << sender.gets[0];
    EXPECT_NE(sender.gets[0].find("&value5=Pass_3&"), std::string::npos) << sender.gets[0];
    // Decoded, this is 2100,2;3000,1;2599,4: id and number joined by a comma, entries by a
    // semicolon, in the order of the settlement list and not sorted by id.
    EXPECT_NE(sender.gets[0].find("&value12=2100%2C2%3B3000%2C1%3B2599%2C4&"), std::string::npos) << sender.gets[0];
    // With one player the reporter is the own user, and the list of other players is empty.
    EXPECT_NE(sender.gets[0].find("&value27=me&value28=&"), std::string::npos) << sender.gets[0];
    // Here ids and numbers travel in two parallel lists, 2100;2599 and 2;4, so their positions
    // must match.
    EXPECT_NE(sender.gets[2].find("value5=2100%3B2599&value6=2%3B4"), std::string::npos) << sender.gets[2];
}

TEST_F(MatchLog, AForcedQuitWithoutSigilsSendsNoSigilEventAndAReplayNothing) {
    // With neither materials nor crystals there is nothing gained, so both 50001 and 50005 are
    // absent and the quit event stands alone.
    services.count->materialData->clear();
    services.count->moneyData->crystal = 0;
    manager->OnForceQuit();
    EXPECT_EQ(sender.Events(), std::vector<int>{40003});
    // The pass name gets the prefix UNDONE on a quit, whereas a finish sends it unchanged.
    EXPECT_NE(sender.gets[0].find("&value5=UNDONEPass_3&"), std::string::npos) << sender.gets[0];
    sender.gets.clear();
    sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
    manager->OnFinish(true);
    EXPECT_TRUE(sender.gets.empty());
}

// Only the index matters to the reports; it is how the character's holder is found. The other
// members give fixed answers and change nothing.
class TalkingHero final : public battle::talk::ITalkCharacter {
public:
    explicit TalkingHero(int index) : index_(index) {}
    int Index() const override { return index_; }
    int PlayerId() const override { return index_; }
    bool IsLocal() const override { return true; }
    int Gold() const override { return 0; }
    void AddGold(int) override {}
    int Hp() const override { return 1; }
    void AddHp(int) override {}
    std::string WeaponName() const override { return {}; }
    int PickUpCardNum() const override { return 0; }
    void ThrowCard(int) override {}
    void SetBaseOperationInput(bool) override {}
    void SetInvincible(bool) override {}

private:
    int index_;
};

// The shop talk's reports reach the counters of the character the talk is with, and nothing
// happens for a character without a holder or without a match log.
TEST_F(MatchLog, ShopTalkReportsCountTheTalkingPlayersShopUse) {
    battle::PropertyHolder& hero = world.World().CreateObject("Hero3", world.World().ActiveScene()).AddComponent<battle::PropertyHolder>();
    hero.index = 3;
    battle::PropertyManager::Instance().Register(3, hero);
    // The talk functions take no manager and find it through SaveLogDataManager::Instance, so it
    // has to be started before they are called.
    manager->OnSyncedStart();
    const TalkingHero talking(3);
    const TalkingHero stranger(2);  // no holder under this index
    // Both characters make the same calls. Player 2 has no registered holder, so slot 1 must stay
    // zero while slot 2 counts for player 3.
    for (const TalkingHero* who : {&talking, &stranger}) {
        LogTalkBeginUseShop(*who);
        LogTalkBuy(*who, 1, 30);
        LogTalkEndUseShop(*who);
    }
    SaveLogDataManager::Instance = nullptr;
    LogTalkBuy(talking, 3, 99);  // no match log: nothing
    // The property manager is shared, so the entry is removed while the holder still exists.
    battle::PropertyManager::Instance().Unregister(3, hero);
    // The 30 comes from the one purchase by player 3; the 99 reported after the instance was
    // cleared is not in it.
    EXPECT_EQ(manager->PlayerUseGoldInShopInWholeGame, (std::vector<int32_t>{0, 0, 30}));
    EXPECT_EQ(manager->playerBuyWeaponInShopInWholeGame, (std::vector<int32_t>{0, 0, 1}));
    EXPECT_EQ(manager->playerBuyCardInShopInWholeGame, (std::vector<int32_t>{0, 0, 0}));
    // A begin and an end together make one use of the shop.
    EXPECT_EQ(manager->playerUseShopNumInWholeGame, (std::vector<int32_t>{0, 0, 1}));
}

// Leaving a running match: the forced-exit settlement, the quit event (40003 goes out once, and a
// later finish sends nothing more), then the room run's own steps in order.
TEST_F(MatchLog, QuittingARunningMatchSendsTheQuitSummaryOnce) {
    manager->OnSyncedStart();
    struct Case {
        sim::ReplayMode mode;
        std::vector<std::string> steps;
    };
    // Both cases use the same manager on purpose: the first sends the summary, the second quits
    // with that already done. The single-player case also shows that its own ending replaces
    // saving the replay and leaving the room.
    for (const Case& c : {Case{sim::ReplayMode::NO_REPLAY, {"flush", "save", "leave"}},
                          Case{sim::ReplayMode::SINGLE_PLAYER, {"flush", "single"}}}) {
        sender.gets.clear();
        sim::ReplayRecord::replayMode = c.mode;
        std::vector<std::string> steps;
        MatchQuitSteps quit;
        quit.flushOutgoing = [&] { steps.push_back("flush"); };
        quit.endSinglePlayer = [&] { steps.push_back("single"); };
        quit.saveReplay = [&] { steps.push_back("save"); };
        quit.leaveRoom = [&] { steps.push_back("leave"); };
        quit.returnToLobby = [&] { steps.push_back("lobby"); };
        EXPECT_EQ(QuitRunningMatch(nullptr, quit), nullptr);
        // Each step adds its name when called, so this checks the order as well as the steps that
        // must not run; "lobby" is expected in neither case.
        EXPECT_EQ(steps, c.steps);
        // Quitting resets the global mode, which is why the loop sets it again for each case.
        EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::NO_REPLAY);
        if (c.mode == sim::ReplayMode::NO_REPLAY) {
            EXPECT_EQ(sender.Events(), (std::vector<int>{40003, 50001, 50005}));
            EXPECT_NE(sender.gets[0].find("&value5=UNDONEPass_3&"), std::string::npos) << sender.gets[0];
        } else {
            EXPECT_TRUE(sender.gets.empty());  // sent already
        }
    }
    manager->OnFinish(true);
    EXPECT_TRUE(sender.gets.empty());
}

TEST(MatchLogUtility, DicToArrayJoinsKeysAndValuesInOrder) {
    // The strings start filled to show that the result replaces the old text and is not appended
    // to it.
    std::string key = "old";
    std::string value = "old";
    SaveLogDataManager::DicToArray(std::map<int, int>{{2100, 3}, {7, 1}}, key, value);
    // A map is walked in key order, so 7 comes first although it was listed second; the vector
    // below keeps its own order, b before a.
    EXPECT_EQ(key, "7;2100");
    EXPECT_EQ(value, "1;3");
    SaveLogDataManager::DicToArray(std::vector<std::pair<std::string, int>>{{"b", 2}, {"a", 5}}, key, value);
    EXPECT_EQ(key, "b;a");
    EXPECT_EQ(value, "2;5");
    SaveLogDataManager::DicToArray(std::map<int, int>{}, key, value);
    EXPECT_EQ(key, "");
    EXPECT_EQ(value, "");
}

TEST(MatchLogReporter, TheSelectionStoredUnderTheSkyBattlesMobCountNamesTheReporter) {
    RoomCustomDataManager room;
    room.curskyBattleMobseNum = 302;  // player 2
    // Player 2 is pointed to but has no stored selection yet, so nobody is named.
    EXPECT_EQ(SaveLogDataManager::SelectionReporter(room), std::nullopt);
    room.playerSelectLightFactorDic[2] = std::vector<int32_t>{};  // an empty selection: the master reports
    EXPECT_EQ(SaveLogDataManager::SelectionReporter(room), std::nullopt);
    room.playerSelectLightFactorDic[2] = std::vector<int32_t>{5};
    EXPECT_EQ(SaveLogDataManager::SelectionReporter(room), std::optional<int>(2));
    // The selection of player 2 is still stored, but the count no longer points to it, so it is
    // not used.
    room.curskyBattleMobseNum = 3;
    EXPECT_EQ(SaveLogDataManager::SelectionReporter(room), std::nullopt);
}

TEST(MatchLogWeapon, AQuitOnTheAdventureMapReportsTheCarriedWeaponElseTheRolesBaseWeapon) {
    auto row = std::make_shared<config::PropertyConfig::Row>();
    row->BaseWeapon = "Staff_01";
    // The carried weapon is looked up under this key alone; the case with key + 1 shows that an
    // entry under another key is ignored.
    const int key = static_cast<int>(battle::equipment::EquipmentSerializeKey::EquipmentManagerWeapon);
    struct Case {
        std::optional<battle::PlayerDataMap> carried;
        bool withRow;
        std::string weapon;
    };
    // The weapon is the text before the first '^', or the whole text if there is none:
    // "Bow_02^3^x" gives Bow_02. For "^1" that part is empty, so the role's base weapon is used,
    // and without a row the result is empty.
    for (const Case& c : {Case{battle::PlayerDataMap{{key, "Bow_02^3^x"}}, true, "Bow_02"},
                          Case{battle::PlayerDataMap{{key, "Bow_02"}}, true, "Bow_02"},
                          Case{battle::PlayerDataMap{{key, "^1"}}, true, "Staff_01"},
                          Case{battle::PlayerDataMap{{key + 1, "Bow_02^"}}, true, "Staff_01"},
                          Case{std::nullopt, true, "Staff_01"}, Case{std::nullopt, false, ""}}) {
        EXPECT_EQ(SaveLogDataManager::AdventureMapWeapon(c.carried ? &*c.carried : nullptr, c.withRow ? row : nullptr), c.weapon);
    }
}

TEST(MatchLogReporter, TheSelectionHolderOrTheMasterReportsTheOthersFollowInListOrder) {
    MatchLogFacts f;
    f.playerCount = 3;
    f.ownUserId = "b";
    f.masterUserId = "a";
    f.roomUserIds = {"a", "b", "c"};
    // No selection holder is set, so the master "a" reports although the own user is "b"; the rest
    // keep the order of the room list.
    EXPECT_EQ(SaveLogDataManager::ReportingPlayers(f), (std::pair<std::string, std::vector<std::string>>{"a", {"b", "c"}}));
    f.selectionUserId = "c";
    EXPECT_EQ(SaveLogDataManager::ReportingPlayers(f), (std::pair<std::string, std::vector<std::string>>{"c", {"a", "b"}}));
    f.playerCount = 1;
    // A single player always reports alone: the own id "b" wins even though the selection holder
    // "c" and the three room ids are still set.
    EXPECT_EQ(SaveLogDataManager::ReportingPlayers(f), (std::pair<std::string, std::vector<std::string>>{"b", {}}));
}

}  // namespace
}  // namespace match
