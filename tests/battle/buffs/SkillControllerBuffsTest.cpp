// The buff container inside a character's skill controller: buffs queued before the start are
// added when it starts, the controller's late update ticks them, and buffs reach the
// controller back through the characters.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/SkillControllerBuffs.h"

namespace battle::buffs::test {
namespace {

class SkillControllerBuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        LoadTable("BuffSkillConfig", {{"Short", {{"ClassName", "ProbeBuff"}, {"Duration", "100"}}},
                                      {"Long", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}}});
        s.buffWorld.characters = &characters;
        UseControllerBuffSkillContainers([this](PropertyHolder&) { return &s.buffWorld; });
        holder = s.Add(1).holder;
        controller = &holder->GetGameObject().AddComponent<skills::BaseSkillController>();
    }
    void TearDown() override { UseControllerBuffSkillContainers(nullptr); }
    void Tick() {
        s.Tick();
        controller->OnSyncedLateUpdate();
    }
    std::vector<std::string> Ids() { return *controller->buffSkillContainer->BuffSkillIds(); }

    SkillControllerCharacters characters;  // outlives the scene's objects
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    BuffScene& s = *owned_;
    PropertyHolder* holder = nullptr;
    skills::BaseSkillController* controller = nullptr;
};

TEST_F(SkillControllerBuffsTest, QueuedBuffsJoinAtTheStartAndTickInTheLateUpdate) {
    controller->AddBuffSkill("Short", 1, 0);
    EXPECT_EQ(controller->buffSkillContainer, nullptr);
    controller->InitAfterPropertyHolderStart();
    ASSERT_NE(controller->buffSkillContainer, nullptr);
    EXPECT_EQ(Ids(), std::vector<std::string>{"Short"});
    EXPECT_EQ(characters.Container(1), &dynamic_cast<ControllerBuffSkillContainer&>(*controller->buffSkillContainer).container);

    // Through the characters as the buffs reach them: the controller's own rules, its container.
    const int index = characters.AddBuffSkill(1, "Long", 1, 0);
    EXPECT_EQ(Ids(), (std::vector<std::string>{"Short", "Long"}));
    Tick();
    Tick();
    EXPECT_EQ(Ids(), std::vector<std::string>{"Long"}) << "ended at 100 ms";
    characters.DeleteBuffSkill(1, index);
    EXPECT_TRUE(Ids().empty());

    controller->ResetObj();
    EXPECT_EQ(characters.Container(1), nullptr) << "a pooled character leaves the world's characters";
}

}  // namespace
}  // namespace battle::buffs::test
