/*
 * Checks the collection, conversion, registry, device, scene and threading helpers of Utils. The
 * plain tests call the helpers with small literal data and pin what happens on null, missing or
 * out-of-range input. The tests on the WithWorld fixture need a world and a manual clock, since
 * component removal and queued actions take effect only when a frame runs. The hooks, the class
 * registry and the main-thread queue are shared by the whole program, so tests that change the
 * hooks or the queue put them back at the end.
 */
#include "core/utils/UtilsCollections.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/utils/LayerName.h"
#include "core/utils/UtilsHooks.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace core {
namespace {
using sim::FP;

TEST(Collections, MergeContainExtendGetAndCompare) {
    const char* a = "a";
    const char* b = "b";
    const char* c = "c";
    const std::vector<const char*> first = {a, b, nullptr};
    const std::vector<const char*> second = {b, c};
    // The merge keeps the order of first appearance, skips null entries and drops repeats, so b
    // appears once.
    EXPECT_EQ(Utils::ArrayMerge(&first, &second), (std::vector<const char*>{a, b, c}));
    const std::vector<std::string> x = {"x"};
    // A null list counts as an empty one. The element type is spelled out because it cannot be
    // deduced from nullptr.
    EXPECT_EQ(Utils::ArrayMerge<std::string>(nullptr, &x), x);
    const std::vector<std::optional<int>> opt = {1, std::nullopt, 1, 2};
    EXPECT_EQ(Utils::ArrayMerge(&opt, static_cast<const std::vector<std::optional<int>>*>(nullptr)),
              (std::vector<std::optional<int>>{1, 2}));

    EXPECT_TRUE(Utils::ArrayContain(second, c));
    EXPECT_FALSE(Utils::ArrayContain(second, a));
    EXPECT_EQ(Utils::ArrayFind(std::vector<int>{1, 4, 6}, [](int v) { return v % 2 == 0; }), 4);
    // No match gives the default value of the element type, so for int the result looks the same
    // as a found 0.
    EXPECT_EQ(Utils::ArrayFind(std::vector<int>{1, 3}, [](int v) { return v % 2 == 0; }), 0);

    std::vector<int> list = {1, 2, 3};
    Utils::ExtendList(list, 5);
    EXPECT_EQ(list, (std::vector<int>{1, 2, 3, 0, 0}));
    // A target shorter than the list leaves it alone; nothing is cut off.
    Utils::ExtendList(list, 2);
    EXPECT_EQ(list.size(), 5u);

    EXPECT_EQ(Utils::TryGetValue(&list, 1), 2);
    EXPECT_EQ(Utils::TryGetValue(&list, 9), 0);
    EXPECT_EQ(Utils::TryGetValue<int>(nullptr, 0), 0);
    // Only an index past the end falls back to the default value. A negative one throws.
    EXPECT_THROW(Utils::TryGetValue(&list, -1), std::out_of_range);

    // Order and repeats do not count: {1, 1, 2} and {2, 1} hold the same values.
    EXPECT_TRUE(Utils::ListEquals(std::vector<int>{1, 1, 2}, std::vector<int>{2, 1}));
    EXPECT_FALSE(Utils::ListEquals(std::vector<int>{1, 3}, std::vector<int>{1}));
    EXPECT_TRUE(Utils::ListEquals(std::vector<int>{}, std::vector<int>{}));

    const std::map<std::string, int> dic = {{"b", 2}, {"a", 1}};
    // std::map iterates in key order, so the value of "a" comes first although "b" was listed
    // first.
    EXPECT_EQ(Utils::GetDicValueArray(dic), (std::vector<int>{1, 2}));
}

TEST(Collections, ConfigListsToArrays) {
    const std::vector<int> list = {1500, 3};
    // Array type 1 reads the list as a value and a count: {1500, 3} becomes three copies of 1.5.
    // Type 0, below, converts each element in place.
    const auto copies = Utils::ListConvertToArray(&list, 1, Utils::ToMilliFP);
    ASSERT_TRUE(copies);
    EXPECT_EQ(*copies, (std::vector<FP>(3, Utils::ToMilliFP(1500))));
    const auto each = Utils::ListConvertToArray(&list, 0, Utils::ToMilliFP);
    EXPECT_EQ(*each, (std::vector<FP>{Utils::ToMilliFP(1500), Utils::ToMilliFP(3)}));
    try {
        Utils::ListConvertToArray(&list, 2, Utils::ToMilliFP);
        FAIL() << "array type 2 does not exist";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "没有此arrayType 2");
    }
    // A null list gives an empty result that tests false, which callers can tell apart from an
    // empty array.
    EXPECT_FALSE(Utils::ListConvertToArray(static_cast<const std::vector<int>*>(nullptr), 0, Utils::ToMilliFP));
    const auto shared = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"w", "2"});
    // The count is read from the unconverted element: "2" gives two copies, while the converter
    // turns only the value "w" into "w!".
    EXPECT_EQ(*Utils::ListConvertToArray(shared, 1, [](const std::string& s) { return s + "!"; }),
              (std::vector<std::string>{"w!", "w!"}));
    const std::vector<int> single = {5};
    // Type 1 needs the second element for its count, so a list of one throws.
    EXPECT_THROW(Utils::ListConvertToArray(&single, 1, Utils::ToMilliFP), std::out_of_range);
}

TEST(Collections, EnumsByNameIgnoringCase) {
    EXPECT_EQ(Utils::ToEnum<LayerName>("bullet"), LayerName::Bullet);
    EXPECT_EQ(Utils::ToEnum<LayerName>("CAMP_8"), LayerName::Camp_8);
    try {
        Utils::ToEnum<LayerName>("Camp_6");
        FAIL();
    } catch (const std::invalid_argument& e) {
        // The message repeats the name as the caller spelled it.
        EXPECT_STREQ(e.what(), "Requested value 'Camp_6' was not found.");
    }
}

// Base and derived class for the registry test. The registry ties a name to both the concrete
// class and the base it was registered under.
struct Skill {
    virtual ~Skill() = default;
    virtual std::string Name() const = 0;
};
struct FireSkill : Skill {
    std::string Name() const override { return "fire"; }
};

TEST(Collections, ClassesByName) {
    // With no name given, the class is registered under its bare name, without the namespaces
    // around it.
    ClassRegistry::Register<Skill, FireSkill>();
    EXPECT_EQ(Utils::CreateInstance<Skill>("FireSkill")->Name(), "fire");
    EXPECT_THROW(Utils::CreateInstance<Skill>("IceSkill"), std::invalid_argument);
    EXPECT_THROW(Utils::CreateInstance<FireSkill>("FireSkill"), std::invalid_argument);  // not registered as that base
    EXPECT_NO_THROW((ClassRegistry::Register<Skill, FireSkill>()));  // the same class again is fine
    struct OtherSkill : Skill {
        std::string Name() const override { return "other"; }
    };
    // A name belongs to one class. Claiming it for a second type throws, and the check below shows
    // that the first registration stays in force.
    EXPECT_THROW((ClassRegistry::Register<Skill, OtherSkill>("FireSkill")), std::logic_error);
    EXPECT_EQ(ClassRegistry::Find("FireSkill")->type, std::type_index(typeid(FireSkill)));
    EXPECT_FALSE(ClassRegistry::Find("IceSkill"));
}

TEST(Collections, DeviceAndAccountChecks) {
    // The hooks are static, so they are cleared before the test relies on their defaults and again
    // at its end.
    UtilsHooks::ResetForTesting();
    const struct {
        const char* model;
        bool pad;
    } models[] = {{"iPad8,1", true}, {"  IPAD13 ", true}, {"iPhone12,1", false}, {"ip", false},
                  {"", false},        {"SM-T860", false}, {"ipa", true}};
    // Blanks around the model and letter case are ignored. The cases fit a comparison of the first
    // three letters: "ipa" is enough, "ip" is too short, and "iPhone" differs at the third.
    for (const auto& m : models) EXPECT_EQ(Utils::IsPad(m.model), m.pad) << m.model;
    EXPECT_FALSE(Utils::IsPad());  // no device model: the desktop
    UtilsHooks::DeviceModel = [] { return std::string("iPad7,5"); };
    EXPECT_TRUE(Utils::IsPad());

    // Without its hooks the check throws instead of assuming an answer.
    EXPECT_THROW(Utils::PayDeviceCheck(), std::logic_error);
    int type = 1;
    bool android = false;
    // Both hooks capture by reference, so assigning type or android below changes their answers
    // without installing them again.
    UtilsHooks::RegisterDeviceType = [&] { return type; };
    UtilsHooks::IsAndroid = [&] { return android; };
    // Type 1 off Android is the one combination here that fails; Android or type 2 is enough to
    // pass.
    EXPECT_FALSE(Utils::PayDeviceCheck());
    android = true;
    EXPECT_TRUE(Utils::PayDeviceCheck());
    android = false;
    type = 2;
    EXPECT_TRUE(Utils::PayDeviceCheck());

    EXPECT_THROW(Utils::GetHolderCharacterName(1), std::logic_error);
    UtilsHooks::HolderCharacterName = [](int i) { return "Knight" + std::to_string(i); };
    EXPECT_EQ(Utils::GetHolderCharacterName(2), "Knight2");
    UtilsHooks::ResetForTesting();
}

// Gives each test its own clock and world. The clock is declared first because members are built
// in that order and the world is constructed from it.
class WithWorld : public ::testing::Test {
protected:
    WithWorld() { engine::Logger::SetConsoleOutput(false); }
    engine::ManualClock clock;
    engine::World world{clock};
};

struct Marker : engine::Behaviour {};

TEST_F(WithWorld, NumberedChildrenUpToTheFirstGap) {
    auto& panel = world.CreateObject("Panel");
    for (const char* name : {"Btn1", "Btn2", "Btn4", "Other"}) world.CreateObject(name).SetParent(&panel);
    panel.Find("Btn2")->AddComponent<Marker>();
    // The search counts up from Btn1 and stops at the missing Btn3, so Btn4 is not reached. A
    // limit of -1 means no limit.
    EXPECT_EQ(Utils::FindComponentArray<engine::GameObject>(panel.GetTransform(), "Btn", -1).size(), 2u);
    const auto one = Utils::FindComponentArray<engine::GameObject>(panel.GetTransform(), "Btn", 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0]->Name(), "Btn1");
    const auto markers = Utils::FindComponentArray<Marker>(panel.GetTransform(), "Btn", -1);
    ASSERT_EQ(markers.size(), 2u);
    // A child without the component keeps its place as null, so index i still belongs to the child
    // numbered i + 1.
    EXPECT_EQ(markers[0], nullptr);
    EXPECT_NE(markers[1], nullptr);

    Utils::RemoveObjectComponent<Marker>(*panel.Find("Btn2"));
    world.RunFrame();  // destroyed at the end of the frame
    EXPECT_EQ(panel.Find("Btn2")->GetComponent<Marker>(), nullptr);
}

TEST_F(WithWorld, WorkerThreadActionsWaitForTheNextFrame) {
    std::vector<std::string> ran;
    Utils::AutoExecuteInMainThread([&] { ran.push_back("main"); });  // on the main thread: at once
    EXPECT_EQ(ran, (std::vector<std::string>{"main"}));
    std::thread worker([&] { Utils::AutoExecuteInMainThread([&] { ran.push_back("worker"); }); });
    worker.join();
    // The worker has been joined, so a size of 1 shows that its action was queued and did not run
    // on the worker thread.
    EXPECT_EQ(ran.size(), 1u);
    clock.Advance(0.02);
    world.RunFrame();
    EXPECT_EQ(ran, (std::vector<std::string>{"main", "worker"}));

    // Once installed, this queue receives the worker's actions in place of the world's, and they
    // run when it is drained by hand.
    engine::MainThreadQueue own;
    Utils::SetMainThreadQueue(&own);
    std::thread second([&] { Utils::AutoExecuteInMainThread([&] { ran.push_back("own"); }); });
    second.join();
    EXPECT_EQ(own.Pending(), 1u);
    own.Drain();
    EXPECT_EQ(ran.back(), "own");
    // The queue is a local variable, so it must be uninstalled before it goes out of scope or
    // Utils would be left with a dangling pointer.
    Utils::SetMainThreadQueue(nullptr);
}

TEST_F(WithWorld, StopWatchesLogTheirMilliseconds) {
    std::vector<std::string> lines;
    const auto hook = engine::Logger::AddHook([&](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    const int a = Utils::StartStopWatch();
    const int b = Utils::StartStopWatch();
    EXPECT_EQ(b, a + 1);
    Utils::StopStopWatch(a);
    // The hook writes into a local vector and has to go before that vector does. Removing it here
    // also keeps the later stop of b out of the count.
    engine::Logger::RemoveHook(hook);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].find_first_not_of("0123456789"), std::string::npos) << lines[0];
    // Stopping a watch forgets its id, so a second stop throws.
    EXPECT_THROW(Utils::StopStopWatch(a), std::out_of_range);
    Utils::StopStopWatch(b);
}

TEST(Collections, ByteArrays) {
    std::vector<std::uint8_t> bytes = {1, 2, 255};
    EXPECT_EQ(Utils::ReadByteArray(bytes, 2), 255);
    Utils::WriteByteArray(bytes, 0, 300);  // cut to a byte
    // 300 - 256 = 44: only the low eight bits are kept.
    EXPECT_EQ(bytes[0], 44);
    EXPECT_EQ(Utils::ByteArrayLength(bytes), 3);
    EXPECT_THROW(Utils::ReadByteArray(bytes, 3), std::out_of_range);
    EXPECT_THROW(Utils::WriteByteArray(bytes, -1, 0), std::out_of_range);
    int ran = 0;
    Utils::SmallestAndActiveID([&] { ++ran; });
    EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace core
