/*
 * Tests a set of static helpers: a weighted pick, a seed computed from two integers, and look-ups
 * of objects, components and classes by path, type or name. The weighted pick takes its value from
 * the caller, so it can be checked without randomness. Seeding acts on the process-wide random
 * engine, whereas the component helpers work on a world the test creates. Class look-up depends on
 * earlier registration, either explicit or through adding a component.
 */
#include "core/debug/PluginUtils.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/utils/ClassRegistry.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Random.h"

namespace core {
namespace {

// The index is the first whose running sum exceeds the value. The sums are 10, 30 and 60, so 9
// gives 0, 10 gives 1 and 30 gives 2. From 60 on, or with no weights, the caller's fallback is
// returned.
TEST(PluginUtils, CumulativeWeightIndex) {
    const std::vector<int> w = {10, 20, 30};
    const struct {
        int value, index;
    } cases[] = {{0, 0}, {9, 0}, {10, 1}, {25, 1}, {29, 1}, {30, 2}, {59, 2}, {60, -7}, {1000, -7}};
    for (const auto& c : cases) EXPECT_EQ(PluginUtils::GetProbabilityIndex(w, c.value, -7), c.index) << c.value;
    EXPECT_EQ(PluginUtils::GetProbabilityIndex(std::vector<int>{}, 0, 3), 3);
}

TEST(PluginUtils, VessaRandomSeedIsPinned) {
    // Golden values: computed once from the bit-for-bit formula (and checked by a separate
    // computation outside C++), pinned with the engine generator's first draws after seeding.
    const struct {
        int x, y;
        std::int32_t seed;
    } cases[] = {
        {0, 0, 485501609},
        {1, 2, 312085500},
        {-1, -1, -1062951713},
        {123456, 789, -1174888320},
        {2147483647, -2147483647 - 1, -1573180936},
    };
    // The cases include negative inputs and both ends of the int range, where a change in overflow
    // or sign handling would alter the seed.
    for (const auto& c : cases) EXPECT_EQ(PluginUtils::VessaRandomSeed(c.x, c.y), c.seed) << c.x << "," << c.y;

    PluginUtils::SetVessaRandomSeed(123456, 789);
    engine::Random expected(PluginUtils::VessaRandomSeed(123456, 789));
    // States are compared before anything is drawn, since a draw advances the shared engine.
    EXPECT_EQ(engine::Random::Engine().GetState(), expected.GetState());
    // A braced list evaluates its elements from left to right, so the three draws land in the
    // order they were made.
    const std::vector<std::uint32_t> draws = {engine::Random::Engine().Next(), engine::Random::Engine().Next(),
                                              engine::Random::Engine().Next()};
    EXPECT_EQ(draws, (std::vector<std::uint32_t>{1320346585U, 1079238484U, 2986759581U}));
}

struct Weapon : engine::Behaviour {};
struct PlainThing {
    virtual ~PlainThing() = default;
};
struct NamedThing : PlainThing {};

TEST(PluginUtils, ObjectsComponentsAndClasses) {
    engine::Logger::SetConsoleOutput(false);
    engine::ManualClock clock;
    engine::World world(clock);
    auto& root = world.CreateObject("Map");
    auto& mid = world.CreateObject("Room");
    auto& leaf = world.CreateObject("Chest");
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    EXPECT_EQ(PluginUtils::DebugTransformName(root.GetTransform()), "Map");
    EXPECT_EQ(PluginUtils::DebugTransformName(leaf.GetTransform()), "Map/Room/Chest");

    Weapon& added = PluginUtils::GetOrAddComponent<Weapon>(leaf);
    // The game object and its transform lead to the same component; a second one is not added.
    EXPECT_EQ(&PluginUtils::GetOrAddComponent<Weapon>(leaf.GetTransform()), &added);
    // The result tells whether there was something to remove. Removal is immediate, so the look-up
    // on the next line already finds nothing.
    EXPECT_TRUE(PluginUtils::DestroyImmediateComponent<Weapon>(leaf));
    EXPECT_EQ(leaf.GetComponent<Weapon>(), nullptr);
    EXPECT_FALSE(PluginUtils::DestroyImmediateComponent<Weapon>(leaf));

    ClassRegistry::Register<PlainThing, NamedThing>();
    EXPECT_EQ(PluginUtils::GetAssemblyType("NamedThing"), std::type_index(typeid(NamedThing)));
    // Works only because the component was added earlier in this test; destroying it did not undo
    // the registration.
    EXPECT_EQ(PluginUtils::GetAssemblyType("Weapon"), std::type_index(typeid(Weapon)));  // registered by AddComponent
    EXPECT_FALSE(PluginUtils::GetAssemblyType("Nothing"));
}

}  // namespace
}  // namespace core
