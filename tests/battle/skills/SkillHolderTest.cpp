// Skill holders: containers by row order, forwarding, the manager's numbering, class creation.
#include <gtest/gtest.h>

#include "battle/skills/SkillHolder.h"
#include "battle/skills/SkillPosRotHookData.h"
#include "config/ConfigTestSupport.h"
#include "battle/skills/SkillTestSupport.h"

namespace battle::skills {
namespace {

using config::test::ErrorOf;
using sim::FP;

// Records what its holder forwards to it.
class RecordingContainer final : public ISkillContainer {
public:
    // The log is held by reference, so containers from different holders write into one shared
    // list and their entries keep the order of the calls.
    explicit RecordingContainer(std::vector<std::string>& log) : log_(log) {}
    void Init(const config::SkillContainerConfigRow& row, SkillHolder&, std::string name) override {
        id_ = row.Id;
        log_.push_back("init " + id_ + " " + name);
    }
    void InitUseObj(const SkillUser*) override { log_.push_back("user " + id_); }
    void AddTracking() override { log_.push_back("track " + id_); }
    void ChangeStateAttackObj(const void*) override { log_.push_back("parent " + id_); }
    void SetPropertyHolder(PropertyHolder*) override { log_.push_back("holder " + id_); }
    void Destroy() override { log_.push_back("destroy " + id_); }
    // Raises the holder's callback after logging, with true only for indices above 100. Index 7
    // therefore reports false and 101 reports true, which lets a test see that the flag itself
    // gets through.
    void Use(int holderIndex) override {
        log_.push_back("use " + id_ + " " + std::to_string(holderIndex));
        if (onSkillUse) onSkillUse(holderIndex > 100);
    }
    void Stop(int) override { log_.push_back("stop " + id_); }
    void StopAccumlate(int) override { log_.push_back("stopAcc " + id_); }

private:
    std::vector<std::string>& log_;
    std::string id_;
};

class SkillHolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // H_broken names one id with a row and one without, so a build fails at its second
        // container. H_empty has no container list at all.
        test::LoadTable("SkillContainerConfig", {{"C_a", {}}, {"C_b", {}}, {"C_c", {}}});
        test::LoadTable("SkillHolderConfig", {{"H_three", {{"SkillContainerName", "C_b;C_a;C_c"}}},
                                              {"H_broken", {{"SkillContainerName", "C_a;C_missing"}}},
                                              {"H_empty", {}}});
    }
    test::Peer peer;
    std::vector<std::string> log;
    // The lambda reads the fixture's log when it is called. Holders are locals of the test bodies,
    // so they are gone before the log is.
    SkillHolder::ContainerFactory factory = [this] { return std::make_unique<RecordingContainer>(log); };
};

TEST_F(SkillHolderTest, BuildsOneContainerPerRowIdInOrderAndForwards) {
    SkillHolder holder(peer.world, factory);
    holder.Init(2, "H_three", nullptr, "SkillHolder");
    // The holder row lists C_b first while the table starts with C_a, so this order can only come
    // from the row's list. The number in each name is the position in that list.
    EXPECT_EQ(log, (std::vector<std::string>{"init C_b SkillContainer0", "init C_a SkillContainer1",
                                             "init C_c SkillContainer2"}));
    EXPECT_TRUE(holder.HasSkillContainer(2));
    EXPECT_FALSE(holder.HasSkillContainer(3));
    EXPECT_EQ(holder.ToString(), "SkillHolderH_three2");

    std::vector<bool> raised;
    holder.onSkillUse = [&](bool isAccumlate) { raised.push_back(isAccumlate); };
    // Drops the three init entries, so the next comparison covers forwarded calls alone.
    log.clear();
    // The second argument is a position, not an id: position 1 of "C_b;C_a;C_c" is C_a. UseAll
    // then reaches all three in list order.
    holder.Use(7, 1);
    holder.UseAll(101);
    holder.StopAllSkillContainer(7);
    holder.Stop(7);
    EXPECT_EQ(log, (std::vector<std::string>{"use C_a 7", "use C_b 101", "use C_a 101", "use C_c 101",
                                             "stopAcc C_b", "stopAcc C_a", "stopAcc C_c", "stop C_b",
                                             "stop C_a", "stop C_c"}));
    // One false from Use with index 7, then three times true from UseAll with index 101, one per
    // container.
    EXPECT_EQ(raised, (std::vector<bool>{false, true, true, true}));
}

TEST_F(SkillHolderTest, MissingContainerIdThrowsTheTableErrorAndKeepsTheHolder) {
    SkillHolder holder(peer.world, factory);
    holder.Init(1, "H_three", nullptr, "SkillHolder");
    // A failed Init must leave the earlier one in force: still three containers and index 1, not
    // one container and index 4.
    EXPECT_EQ(ErrorOf([&] { holder.Init(4, "H_broken", nullptr, "SkillHolder"); }),
              "SkillContainerConfig C_missing 找不到");
    EXPECT_EQ(holder.skillContainerArray.size(), 3u);
    EXPECT_EQ(holder.index, 1);
    EXPECT_EQ(ErrorOf([&] { holder.Init(4, "H_none", nullptr, "SkillHolder"); }), "SkillHolderConfig H_none 找不到");
}

TEST_F(SkillHolderTest, AdditionsReplaceRowsWithoutChangingTheirCount) {
    SkillHolder holder(peer.world, factory);
    const auto& replacement = *config::SkillContainerConfig::Current().Get("C_c");
    // The callback changes the row pointers before containers are built from them. Putting C_c in
    // place of C_b makes C_c appear twice, and the size stays 3.
    holder.Init(0, "H_three", nullptr, "SkillHolder", [&](auto& rows) { rows[0] = &replacement; });
    EXPECT_EQ(log.front(), "init C_c SkillContainer0");
    EXPECT_EQ(holder.skillContainerArray.size(), 3u);
}

TEST_F(SkillHolderTest, ManagerNumbersHoldersAndParentsOrphans) {
    {
        // The inner scope ends the manager's life before the last check: Instance() points to it
        // while it lives and is null afterwards.
        SkillHolderManager manager(peer.world, factory);
        EXPECT_EQ(SkillHolderManager::Instance(), &manager);
        auto first = manager.CreateSkillHolder("H_empty");
        // Any address can serve as a parent here; the test compares only the pointer.
        const int owner = 0;
        auto second = manager.CreateSkillHolder("H_three", {}, &owner);
        EXPECT_EQ(first->index, 0);
        EXPECT_EQ(first->inParentValueName, "SkillHolder0");
        EXPECT_EQ(first->parent, &manager);
        EXPECT_FALSE(first->HasSkillContainer(0));
        EXPECT_EQ(second->index, 1);
        EXPECT_EQ(second->inParentValueName, "SkillHolder1");
        EXPECT_EQ(second->parent, &owner);
    }
    EXPECT_EQ(SkillHolderManager::Instance(), nullptr);
}

TEST(SkillPosRotHookData, ResetHooksNothingAndEachMarkerHooksAlone) {
    SkillPosRotHookData data;
    data.pos = {FP(3), FP(4)};
    data.rot = FP(90);
    data.targetHolderIndex = 101;
    // Reset leaves pos.y at 4, yet IsHookPos is false, so pos.x alone marks a hooked position.
    // Setting x to 1 below turns it on without touching the rotation.
    data.Reset();
    EXPECT_FALSE(data.IsHookPos());
    EXPECT_FALSE(data.IsHookRot());
    EXPECT_EQ(data.targetHolderIndex, 0);
    EXPECT_EQ(data.pos.y.RawValue(), FP(4).RawValue());
    data.pos.x = FP(1);
    EXPECT_TRUE(data.IsHookPos());
    EXPECT_FALSE(data.IsHookRot());
}

TEST(ClassRegistry, CreatesByExactNameAndRejectsOthers) {
    struct Base {
        virtual ~Base() = default;
        virtual int Kind() const { return 0; }
    };
    struct One : Base {
        int Kind() const override { return 1; }
    };
    ClassRegistry<Base> registry("Base");
    registry.Register<One>("One");
    EXPECT_EQ(registry.Create("One")->Kind(), 1);
    // The lookup is case-sensitive: "one" does not find "One".
    EXPECT_EQ(ErrorOf([&] { (void)registry.Create("one"); }), "Base class not found: one");
    // Registries are separate: the local registration of "One" does not reach the one of
    // BaseSkill, and each error starts with its own base name.
    EXPECT_EQ(ErrorOf([] { (void)BaseSkill::Registry().Create("One"); }), "BaseSkill class not found: One");
}

}  // namespace
}  // namespace battle::skills
