// Whole numbers from level data: only a whole number in int range is taken, anything else is
// logged with its object and key and read as missing.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/level/SerializeData.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDFollowTransform2D.h"

namespace battle::level::test {
namespace {

// Checks two lookups on level objects in a small world without peers. Integer texts are set one at
// a time on a SerializeData component and read back with FindInt, while a log recorder shows
// whether a refusal was reported. The hit-centre test builds up one user step by step, so each
// expectation depends on the objects added before it.
struct IntCase {
    const char* text;
    std::optional<int> value;
};

// Regression: std::stoi read "2m" as 2 and threw a bare "stoi" out of the tick for a word.
TEST(SerializeDataInt, OnlyAWholeNumberInRangeIsRead) {
    // Spaces around a number are accepted, and the last two rows sit on either side of the largest
    // int.
    const std::vector<IntCase> cases{
        {"1500", 1500}, {"-3", -3}, {" 7 ", 7}, {"", std::nullopt}, {"2m", std::nullopt}, {"abc", std::nullopt},
        {"1.5", std::nullopt}, {"0x10", std::nullopt}, {"99999999999", std::nullopt}, {"-", std::nullopt},
        {"2147483647", 2147483647}, {"2147483648", std::nullopt},
    };
    sim::test::TestWorld world;
    engine::GameObject& o = world.World().CreateObject("Trigger_7", world.AddScene("Level"));
    auto& data = o.AddComponent<SerializeData>();
    sim::test::LogRecorder log;
    for (const IntCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Entries and log are cleared for each text, so no earlier value or message can satisfy a
        // later check.
        data.entries.clear();
        data.Set("RewardTime", c.text);
        log.Clear();
        EXPECT_EQ(data.FindInt("RewardTime"), c.value);
        const bool named = log.Contains("Trigger_7: \"RewardTime\" is not a whole number: \"" + std::string(c.text) + "\"");
        // Empty text is the exception: it gives no value, like "abc", but must not be logged.
        EXPECT_EQ(named, !c.value && *c.text != '\0');
    }
    EXPECT_EQ(data.FindInt("Missing"), std::nullopt);
}

TEST(SkillHitCentre, ByChildThenByTheUsersData) {
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Level");
    const auto make = [&](const char* name, engine::GameObject* parent = nullptr) -> engine::GameObject& {
        engine::GameObject& o = world.World().CreateObject(name, scene);
        if (parent != nullptr) o.SetParent(parent);
        return o;
    };
    engine::GameObject& user = make("Boss");
    EXPECT_EQ(FindSkillHitTransform(&user, 1, ""), nullptr);
    engine::GameObject& far = make("Elsewhere");
    auto& farFollow = far.AddComponent<sim::TDFollowTransform2D>();
    // With no matching child yet, the object listed in the user's data is the one found.
    user.AddComponent<SerializeData>().SetObjects("HitCenter", {&far});
    EXPECT_EQ(FindSkillHitTransform(&user, 1, ""), &farFollow);
    // Added only after the data lookup was checked, because from here on the child wins over the
    // data.
    auto& child = make("HitCenter", &user).AddComponent<sim::TDFollowTransform2D>();
    auto& circle = make("HitCircleCenter", &user).AddComponent<sim::TDFollowTransform2D>();
    auto& rectC = make("HitRectCenter", &user).AddComponent<sim::TDFollowTransform2D>();
    auto& named = make("Muzzle", &user).AddComponent<sim::TDFollowTransform2D>();
    EXPECT_EQ(FindSkillHitTransform(&user, 1, ""), &child);
    // Type 2 looks for the circle child and type 0 for the rectangle child.
    EXPECT_EQ(FindSkillHitTransform(&user, 2, ""), &circle);
    EXPECT_EQ(FindSkillHitTransform(&user, 0, ""), &rectC);
    // A given name overrides the type: type 2 alone would have found the circle.
    EXPECT_EQ(FindSkillHitTransform(&user, 2, "Muzzle"), &named);
    EXPECT_EQ(FindSkillHitTransform(nullptr, 1, ""), nullptr);
}

}  // namespace
}  // namespace battle::level::test
