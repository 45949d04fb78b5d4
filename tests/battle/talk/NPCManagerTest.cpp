/*
 * Checks how NPC companions travel from one level to the next: the byte form of their records, the
 * list that Register and Remove keep, and the restore that follows Init. The fake world holds
 * timers and position answers back until Run, so a test fills the maps and the stored bytes, calls
 * Init, and only then lets the restore happen. Serialize of the first manager supplies the stored
 * bytes of the second. The last test reaches the manager through NPC talkers, which are never
 * handed a reference to it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/talk/NPCManager.h"
#include "platform/log/Logger.h"

using battle::talk::INpcCarryWorld;
using battle::talk::NPCManager;
using sim::FP;
using sim::TDVector2;

namespace {

using Bytes = std::vector<std::uint8_t>;
using Lines = std::vector<std::string>;

// One level's room data, holders and scene.
class CarryWorld final : public INpcCarryWorld {
public:
    void RegisterCustomSerialize(NPCManager&) override { log.push_back("register"); }
    void UnregisterCustomSerialize(NPCManager&) override { log.push_back("unregister"); }
    std::optional<Bytes> StoredData() override { return stored; }
    void After(FP delay, std::function<void()> work) override { timers.emplace_back(delay, std::move(work)); }
    bool DescribeHolder(int index, std::string& templateName, std::string& playerData) override {
        auto it = holders.find(index);
        if (it == holders.end()) return false;
        templateName = it->second.first;
        playerData = it->second.second;
        return true;
    }
    // A player without an entry has no position, which is how a test makes him absent from the
    // room.
    std::optional<TDVector2> HolderPosition(int index) override {
        auto it = positions.find(index);
        return it == positions.end() ? std::nullopt : std::optional<TDVector2>(it->second);
    }
    // The spots lie to the right of the centre, one unit apart: centre 10 and count 2 give 11 and
    // 12. The answer is queued rather than called, so the manager cannot count on having it when
    // this returns.
    void FindFreePositions(TDVector2 centre, int count, std::int32_t mask,
                           std::function<void(std::vector<TDVector2>)> answer) override {
        lastMask = mask;
        std::vector<TDVector2> spots;
        for (int i = 0; i < count; ++i) spots.emplace_back(centre.x + FP(i + 1), centre.y);
        answers.push_back([answer, spots] { answer(spots); });
    }
    void Recreate(const std::string& templ, TDVector2 pos, const std::string& data, int player) override {
        log.push_back(templ + "@" + std::to_string(pos.x.ToInt()) + " " + data + " of " + std::to_string(player));
    }
    // The 0.1 s timer, then the position search's answers (they come on a later tick).
    void Run() {
        // The list is emptied before the work runs, so a timer started by that work lands in a
        // fresh list and waits for the next Run instead of disturbing this loop.
        for (auto& t : std::exchange(timers, {})) {
            EXPECT_EQ(t.first.RawValue(), FP::EN1.RawValue());
            t.second();
        }
        // Taken only after the timers have run, so a search started by a timer is answered within
        // the same Run.
        for (auto& a : std::exchange(answers, {})) a();
    }
    std::optional<Bytes> stored;
    std::map<int, std::pair<std::string, std::string>> holders;
    std::map<int, TDVector2> positions;
    std::vector<std::pair<FP, std::function<void()>>> timers;
    std::vector<std::function<void()>> answers;
    std::int32_t lastMask = 0;
    Lines log;
};

// Collects the error log.
struct Errors {
    Errors() {
        // The hook captures this object, so it has to be removed before the object dies; the
        // destructor does that. A test puts it in a scope to count the errors of one step alone.
        hook = engine::Logger::AddHook([this](const std::string& m, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) said.push_back(m);
        });
    }
    ~Errors() { engine::Logger::RemoveHook(hook); }
    std::uint64_t hook = 0;
    Lines said;
};

TEST(NPCManagerTest, CarriedNpcsHaveAFixedByteForm) {
    const std::vector<NPCManager::Record> records = {{1, "NPCDog", "7@1$"}, {2, "狗", ""}};
    // Numbers have their high byte first: four bytes for the count, one for the player, two for
    // each text length. The length counts UTF-8 bytes and not characters, so the single character
    // of the second record has length 3.
    const Bytes expected = {0, 0, 0, 2,                                 // count
                            1, 0, 6, 'N', 'P', 'C', 'D', 'o', 'g',      // player, template
                            0, 4, '7', '@', '1', '$',                   // player data
                            2, 0, 3, 0xE7, 0x8B, 0x97, 0, 0};
    EXPECT_EQ(NPCManager::Encode(records), expected);
    EXPECT_EQ(NPCManager::Decode(expected), records);
    EXPECT_EQ(NPCManager::Encode(NPCManager::Decode(expected)), expected);
}

TEST(NPCManagerTest, CorruptDataIsRefused) {
    const Bytes good = NPCManager::Encode(std::vector<NPCManager::Record>{{1, "A", "B"}});
    struct Case {
        std::string what;
        Bytes data;
    };
    // The huge count promises 2147483647 records but brings the bytes of one small one, so the
    // count alone must not be believed. The negative length is 0x8000 read as a signed 16-bit
    // number.
    std::vector<Case> cases = {{"empty", {}}, {"short count", {0, 0, 1}}, {"negative count", {0xFF, 0xFF, 0xFF, 0xFF}},
                               {"huge count", {0x7F, 0xFF, 0xFF, 0xFF, 1, 0, 0, 0, 0}},
                               {"negative length", {0, 0, 0, 1, 1, 0x80, 0, 0, 0}},
                               {"trailing", good}};
    // One byte too many is as wrong as one too few: the records must use up the data exactly.
    cases.back().data.push_back(0);
    // The good form has 11 bytes (4 + 1 + 3 + 3), so this adds every cut from 1 to 10 bytes; a cut
    // to 0 is the "empty" case.
    for (std::size_t cut = 1; cut < good.size(); ++cut) cases.push_back({"cut at " + std::to_string(cut), Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
    for (const Case& c : cases) EXPECT_THROW((void)NPCManager::Decode(c.data), std::invalid_argument) << c.what;
}

TEST(NPCManagerTest, RecordsFollowRegisterAndRemove) {
    CarryWorld world;
    NPCManager manager(world);
    manager.Register(30, 1);
    manager.Register(31, 2);
    manager.Register(30, 1);  // not looked for: appended again
    // Takes out the first match only: 30, 31, 30 becomes 31, 30. An unknown index, as on the next
    // line, changes nothing.
    manager.Remove(30);
    manager.Remove(99);
    ASSERT_EQ(manager.npcHolderDataList.size(), 2U);
    EXPECT_EQ(manager.npcHolderDataList[0].ToString(), "31 2");
    EXPECT_EQ(manager.npcHolderDataList[1].ToString(), "30 1");
}

TEST(NPCManagerTest, NpcsComeBackNextToTheirPlayerInTheNextLevel) {
    // Level 1: player 1 has two companions, player 2 one; one record lost its holder.
    CarryWorld level1;
    NPCManager first(level1);
    first.Init();
    level1.Run();  // nothing stored: nothing restored
    first.Register(30, 1);
    first.Register(40, 2);
    first.Register(31, 1);
    // Index 77 gets no entry in holders, so Serialize cannot describe it: it logs one error,
    // leaves the record out and goes on with the others.
    first.Register(77, 2);
    level1.holders = {{30, {"NPCDog", "7@1$"}}, {31, {"NPCCat", ""}}, {40, {"NPCBird", "6@Tree$"}}};
    Bytes carried;
    {
        Errors errors;
        carried = first.Serialize();
        EXPECT_EQ(errors.said.size(), 1U);
    }
    first.Destroy();
    EXPECT_EQ(NPCManager::Instance, nullptr);

    // Level 2: player 2 left the room.
    CarryWorld level2;
    level2.stored = carried;
    // Only player 1 has a position, so the bird of player 2 is reported as an error and not
    // recreated.
    level2.positions = {{1, TDVector2(FP(10), FP(0))}};
    NPCManager second(level2);
    second.Init();
    EXPECT_EQ(NPCManager::Instance, &second);
    Errors errors;
    level2.Run();
    EXPECT_EQ(level2.lastMask, NPCManager::kPositionLayerMask);
    // Dog and cat stand at 11 and 12, so both came from one search with count 2; a search for each
    // would put both at 11. The cat's empty player data leaves two spaces in the line.
    EXPECT_EQ(level2.log, (Lines{"register", "NPCDog@11 7@1$ of 1", "NPCCat@12  of 1"}));
    EXPECT_EQ(errors.said, (Lines{"没有2玩家 NPCBird"}));
}

TEST(NPCManagerTest, CorruptStoredDataRestoresNothing) {
    CarryWorld world;
    // One record for player 1 whose name claims 9 bytes, with none following. The failure has to
    // end as one logged error, not as an exception out of the timer.
    world.stored = Bytes{0, 0, 0, 1, 1, 0, 9};
    world.positions = {{1, TDVector2()}};
    NPCManager manager(world);
    manager.Init();
    Errors errors;
    world.Run();
    EXPECT_EQ(world.log, (Lines{"register"}));
    EXPECT_EQ(errors.said.size(), 1U);
}

}  // namespace

#include "TalkTestSupport.h"

namespace {

TEST(NPCManagerTest, NpcTalkersThatBelongToAPlayerAreRecordedUntilTheyGo) {
    CarryWorld world;
    NPCManager manager(world);
    manager.Init();
    talktest::Peer peer(1);
    talktest::Character dog(30, false), statue(31, false), stray(32, false);
    battle::talk::NPCTalker dogTalker(peer, &dog), statueTalker(peer, &statue), strayTalker(peer, &stray);
    // Set before the start, since the start is what records a talker. The statue belongs to player
    // 1 too and still stays out of the list.
    statueTalker.isDontSerialize = true;
    dogTalker.OnSyncedStart({true, "", "", "", "", 1});
    statueTalker.OnSyncedStart({true, "", "", "", "", 1});
    // Owner 0 means no player, so the stray is not recorded here; JoinPlayer adds it later under
    // player 2.
    strayTalker.OnSyncedStart({true, "", "", "", "", 0});
    strayTalker.JoinPlayer(32, 2);  // summoned by a chain that ends at player 2
    ASSERT_EQ(manager.npcHolderDataList.size(), 2U);
    EXPECT_EQ(manager.npcHolderDataList[0].ToString(), "30 1");
    EXPECT_EQ(manager.npcHolderDataList[1].ToString(), "32 2");
    dogTalker.OnHolderDestroy();
    ASSERT_EQ(manager.npcHolderDataList.size(), 1U);
    EXPECT_EQ(manager.npcHolderDataList[0].holderIndex, 32);
}

}  // namespace
