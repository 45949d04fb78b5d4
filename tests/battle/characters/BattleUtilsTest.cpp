// Bottles, material drops and one-shot skills on a character.
#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/BattleUtils.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "config/tables/MaterialConfig.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::test {
namespace {

using sim::FP;

std::vector<std::string> uses;

class RecordingBottle final : public IBottle {
public:
    // Overwritten by each Init, so one pooled object can serve different rows; a skipped Init
    // would show up as the previous bottle's id in the log.
    std::string id;
    void Init(const config::BottleConfig::Row& row) override { id = row.ID; }
    void Use(PropertyHolder& holder, int times) override {
        // Row id, character index and times go into one string, so a single comparison covers all
        // three.
        uses.push_back(id + " on " + std::to_string(holder.index) + " x" + std::to_string(times));
    }
};

class Skill final : public IOneShotSkill {
public:
    explicit Skill(std::string n) : name(std::move(n)) {}
    std::string name;
    bool destroyed = false;
    void Stop(int) override {}
    void Destroy() override { destroyed = true; }
    FP GetSkillLastTime() const override { return FP(1); }
};

class Lobby final : public CharacterServices {
public:
    std::vector<std::string> cur;
    std::string scene = "Lobby";
    // Hands out the address of the member itself, so potions that BattleUtils adds can be read
    // from cur afterwards.
    std::vector<std::string>* CurPotionList() override { return &cur; }
    // The owned potions. A used bottle joins the current list only if its id is here, which holds
    // for Heal and Big but not for Rage.
    std::vector<std::string> PotionList() override { return {"Heal", "Big"}; }
    std::string SceneName() override { return scene; }
};

class BattleUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        uses.clear();
        BattleUtils::ResetForTesting();
        CharacterServices::Set(&lobby);
        for (const char* c : BattleUtils::kBottleClasses) {
            BattleUtils::RegisterBottle(c, [this] {
                // One counter for all classes: it goes up when a bottle is built, not when a
                // pooled one is reused.
                ++made;
                return std::make_unique<RecordingBottle>();
            });
        }
        // Row positions 0, 1, 2 hold the ids 200, 7, 300001.
        config::MaterialConfig::LoadInstance("200$0$-1$$$$$$$\n7$0$-1$$$$$$$\n300001$0$-1$$$$$$$\n");
        engine::Scene& scene = world.AddScene("Utils");
        engine::GameObject& o = world.World().CreateObject("Hero", scene);
        o.AddComponent<sim::TDTransform2D>();
        states = &o.AddComponent<BaseStateManager>();
        holder = &o.AddComponent<PropertyHolder>();
        // The number that appears after "on" in the recorded uses.
        holder->index = 3;
    }
    void TearDown() override {
        // The services pointer refers to the lobby member and the bottle factories capture this
        // fixture, so both must be let go before the fixture is destroyed.
        CharacterServices::Set(nullptr);
        BattleUtils::ResetForTesting();
    }
    static config::BottleConfig::Row Bottle(const std::string& id, const std::string& cls) {
        config::BottleConfig::Row r;
        r.ID = id;
        r.ClassName = cls;
        return r;
    }

    // Declared before the world, so it is destroyed after it and is still there for messages
    // written while the world goes down.
    sim::test::LogRecorder log;
    sim::test::TestWorld world;
    Lobby lobby;
    int made = 0;
    BaseStateManager* states = nullptr;
    PropertyHolder* holder = nullptr;
};

TEST_F(BattleUtilsTest, ABottleIsBorrowedUsedAndReturned) {
    BattleUtils::UseBottleOnce(*holder, Bottle("Heal", "AddBaseStateBottle"), 2);
    // Another row of the same class: pools go by class name, not by row id, so this use gets the
    // bottle that the first one returned.
    BattleUtils::UseBottleOnce(*holder, Bottle("Big", "AddBaseStateBottle"), 1);
    EXPECT_EQ(uses, (std::vector<std::string>{"Heal on 3 x2", "Big on 3 x1"}));
    EXPECT_EQ(made, 1) << "the second use reuses the pooled object";
    // The scene is named "Lobby" and both ids are owned, so using them also made them current
    // potions.
    EXPECT_EQ(lobby.cur, (std::vector<std::string>{"Heal", "Big"}));
    // A class name without a factory throws at the use.
    EXPECT_THROW(BattleUtils::UseBottleOnce(*holder, Bottle("X", "NoSuchBottle"), 1), std::out_of_range);
    EXPECT_THROW(BattleUtils::RegisterBottle("NoSuchBottle", nullptr), std::invalid_argument);
}

// A level's loading stocks every class's pool: the battle's uses make no bottle, each use reads
// only its own row, and stocking again does not add to a full pool.
TEST_F(BattleUtilsTest, StockedPoolsServeTheUsesWithoutMakingABottle) {
    BattleUtils::StockBottlePools(2);
    const int stocked = made;
    // Two bottles for each registered class, including classes that this test never uses.
    EXPECT_EQ(stocked, 2 * static_cast<int>(std::size(BattleUtils::kBottleClasses)));
    BattleUtils::UseBottleOnce(*holder, Bottle("Heal", "AddBaseStateBottle"), 2);
    BattleUtils::UseBottleOnce(*holder, Bottle("Rage", "AddBuffSkillBottle"), 1);
    BattleUtils::UseBottleOnce(*holder, Bottle("Big", "AddBaseStateBottle"), 3);
    EXPECT_EQ(uses, (std::vector<std::string>{"Heal on 3 x2", "Rage on 3 x1", "Big on 3 x3"}));
    // The borrowed bottles are back by now, so each pool already holds two and none is built. A
    // use that kept its bottle would raise made here.
    BattleUtils::StockBottlePools(2);
    EXPECT_EQ(made, stocked);
}

TEST_F(BattleUtilsTest, CurrentPotionsOnlyInTheLobbyOwnedUniqueAndAtMostFive) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::string id;
        bool inLobby;
        // The expected size of the list, not its contents; a refused id leaves the size as it was.
        std::size_t after;
    };
    const std::vector<std::string> owned{"A", "B"};
    // The potion has to be owned, not yet current and chosen in the lobby, and there must be room:
    // with four entries B becomes the fifth, with five it is refused although it is owned.
    const Case cases[] = {
        {"added", {}, "A", true, 1},
        {"not in the lobby", {}, "A", false, 0},
        {"not owned", {}, "C", true, 0},
        {"already current", {"A"}, "A", true, 1},
        {"fifth added", {"1", "2", "3", "4"}, "B", true, 5},
        {"no sixth", {"1", "2", "3", "4", "5"}, "B", true, 5},
    };
    for (const Case& c : cases) {
        std::vector<std::string> cur = c.before;
        BattleUtils::AddCurPotion(cur, owned, c.id, c.inLobby);
        EXPECT_EQ(cur.size(), c.after) << c.name;
    }
}

TEST_F(BattleUtilsTest, MaterialDropsTallyByRowPositionAndMayUseABottle) {
    config::BottleConfig::LoadInstance("Heal$$AddBaseStateBottle$$$$$$$0$$$0$$0\n");
    config::MaterialFallConfig::Row row;
    row.ID = "Drop";
    // Each id is paired with the Num at the same position. Id 7 comes twice and adds 2 + 3 = 5
    // under row 1, 300001 adds 1 under row 2, and 999 has no row, so its 4 goes under -1.
    row.MaterialConfig = std::make_shared<std::vector<int>>(std::vector<int>{7, 300001, 7, 999});
    row.Num = std::make_shared<std::vector<int>>(std::vector<int>{2, 1, 3, 4});
    row.BottleConfig = "Heal";
    BattleUtils::HolderPickUpMaterialFall(*holder, row);
    // A fatal check, because the lines below dereference the dictionary.
    ASSERT_TRUE(holder->materialDic);
    EXPECT_EQ(*holder->materialDic->Find(1), 5) << "id 7 is row 1";
    EXPECT_EQ(*holder->materialDic->Find(2), 1);
    EXPECT_EQ(*holder->materialDic->Find(-1), 4) << "an unknown id tallies under -1";
    // The bottle that comes with a drop is used with -1 as its times value.
    EXPECT_EQ(uses, std::vector<std::string>{"Heal on 3 x-1"});

    // One Num for four materials. The whole drop is refused, not cut to the pairs that exist;
    // otherwise id 7 would have gone from 5 to 6.
    row.Num = std::make_shared<std::vector<int>>(std::vector<int>{1});
    row.BottleConfig.clear();
    BattleUtils::HolderPickUpMaterialFall(*holder, row);
    EXPECT_EQ(*holder->materialDic->Find(1), 5) << "a short Num list credits nothing";
    EXPECT_TRUE(log.Contains("fewer Num"));
}

TEST_F(BattleUtilsTest, OneShotSkillsKeepParallelListsAndRefuseTheDead) {
    // Held through unique_ptr, so the raw pointers given to the character stay valid when the
    // vector grows.
    std::vector<std::unique_ptr<Skill>> skills;
    BattleUtils::SetOneShotSkillMaker([&](PropertyHolder&, const std::string& id) {
        skills.push_back(std::make_unique<Skill>(id));
        return skills.back().get();
    });
    IOneShotSkill* born = BattleUtils::HolderUseSkillOnce(*holder, "Born", false);
    IOneShotSkill* onDeath = BattleUtils::HolderUseSkillOnce(*holder, "OnDeath", true);
    ASSERT_EQ(skills.size(), 2u);
    EXPECT_EQ(born, skills[0].get());
    EXPECT_EQ(onDeath, skills[1].get());
    ASSERT_EQ(holder->useSkillList.size(), 2u);
    // Position i in the timer list belongs to position i in the skill list, so code that adds or
    // removes an entry must do it in both.
    ASSERT_EQ(holder->useSkillDestroyTimerIndexList.size(), 2u);
    EXPECT_EQ(holder->useSkillDestroyTimerIndexList[1], -1) << "a dead skill waits to be removed";

    // Once the character is dead, an ordinary skill is refused with null and a log line, while one
    // passed with true still runs.
    states->SetOpeationState(OperationMoveState::Dead, FP(0), false);
    EXPECT_EQ(BattleUtils::HolderUseSkillOnce(*holder, "Born", false), nullptr);
    EXPECT_TRUE(log.Contains("非法调用HolderUseSkillOnce Hero"));
    EXPECT_NE(BattleUtils::HolderUseSkillOnce(*holder, "OnDeath", true), nullptr);
    // Two from before the death and one after it; the refused call added nothing.
    EXPECT_EQ(holder->useSkillList.size(), 3u);
}

// A character's first one-shot skill lists are written in the storage a gone character's left:
// they hold only the new character's own skills and timers.
TEST_F(BattleUtilsTest, ANewCharactersOneShotListsHoldOnlyItsOwnSkills) {
    std::vector<std::unique_ptr<Skill>> skills;
    BattleUtils::SetOneShotSkillMaker([&](PropertyHolder&, const std::string& id) {
        skills.push_back(std::make_unique<Skill>(id));
        return skills.back().get();
    });
    engine::Scene& scene = *world.World().GetScene("Utils");
    // Builds a monster with the same components as the fixture's hero, under an index of its own.
    const auto character = [&](int index) -> PropertyHolder& {
        engine::GameObject& o = world.World().CreateObject("Monster", scene);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<BaseStateManager>();
        PropertyHolder& h = o.AddComponent<PropertyHolder>();
        h.index = index;
        return h;
    };
    PropertyHolder& gone = character(100);
    // Three skills give both lists of the first character three entries, so leftovers would be
    // plain to see in the next one.
    for (const char* id : {"A", "B", "C"}) ASSERT_NE(BattleUtils::HolderUseSkillOnce(gone, id, true), nullptr);
    // Destroyed at once, so that its storage is free before the next character is made.
    world.World().DestroyImmediate(gone.GetGameObject());

    PropertyHolder& next = character(101);
    IOneShotSkill* own = BattleUtils::HolderUseSkillOnce(next, "D", true);
    ASSERT_NE(own, nullptr);
    // One entry, not four: nothing of A, B or C may show through. The timer list must agree, with
    // a single -1 for D.
    ASSERT_EQ(next.useSkillList.size(), 1u);
    EXPECT_EQ(next.useSkillList[0], own);
    ASSERT_EQ(next.useSkillDestroyTimerIndexList.size(), 1u);
    EXPECT_EQ(next.useSkillDestroyTimerIndexList[0], -1);
}

}  // namespace
}  // namespace battle::test
