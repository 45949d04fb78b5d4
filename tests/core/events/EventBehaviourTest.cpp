/*
 * Tests components that listen to named events on a process-wide bus and keep a record of their
 * own registrations. Each component may hold a name once, and the record lets removal, pool reset
 * and destruction take off exactly its own handlers. Test listeners append their tag and the
 * received value to a shared log, so the log shows who was called and in what order.
 */
#include "core/events/EventBehaviour.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/singletons/TestWorld.h"

namespace core {
namespace {

// Make must fill in log before an event arrives, because the handler writes through the pointer
// unchecked.
struct Listener : EventBehaviour {
    std::vector<std::string>* log = nullptr;
    std::string tag;
    void Listen(const std::string& name) {
        // The handler captures this, so it must leave the bus no later than the component itself
        // dies.
        AddListener<int>(name, [this](int v) { log->push_back(tag + ":" + std::to_string(v)); });
    }
};

class EventBehaviourTest : public ::testing::Test {
protected:
    Listener& Make(const std::string& tag) {
        engine::GameObject& go = world.World().CreateObject("Listener_" + tag);
        Listener& l = go.AddComponent<Listener>();
        l.log = &log;
        l.tag = tag;
        return l;
    }
    void Raise(const std::string& eventName, int v) { EventDispatcher::Instance().Dispatcher(eventName, v); }

    test::TestWorld world;
    std::vector<std::string> log;
    // Names unique to each test: the bus lives for the whole process.
    std::string name = "EventBehaviourTest." + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(EventBehaviourTest, SecondRegistrationOfANameFailsAndKeepsTheFirst) {
    Listener& a = Make("a");
    a.Listen(name);
    try {
        // Uses the other form of AddListener: a name is taken whatever the handler's signature.
        // The failed call leaves both the record and the first handler as they were.
        a.AddListener(name, [this](const EventArgs&) { log.push_back("second"); });
        FAIL() << "expected the second registration to fail";
    } catch (const std::logic_error& e) {
        EXPECT_EQ(std::string(e.what()), "该事件已经被注册：" + name);
    }
    Raise(name, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(a.Registrations().size(), 1u);
}

TEST_F(EventBehaviourTest, RemovalTakesOffExactlyThisComponentsRegistration) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    a.Listen(name);
    b.Listen(name);
    a.RemoveListener(name);
    a.RemoveListener(name);  // nothing recorded any more: nothing happens
    a.RemoveListener("never registered");
    Raise(name, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2"}));
    // Registering again puts the handler at the end, so b, which stayed registered, is now called
    // before a.
    a.Listen(name);  // the name is free again
    Raise(name, 3);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "b:3", "a:3"}));
}

TEST_F(EventBehaviourTest, PoolResetClearsTheRecordSoTheSameNamesCanBeRegisteredAgain) {
    Listener& a = Make("a");
    a.Listen(name);
    a.Listen(name + "3");
    // The component survives the reset, as an object going back to a pool does. Its names leave
    // both the record and the bus; had they stayed in the record, the Listen below would throw.
    a.ResetObj();
    EXPECT_TRUE(a.Registrations().empty());
    Raise(name, 1);
    Raise(name + "3", 1);
    EXPECT_TRUE(log.empty());

    EXPECT_NO_THROW(a.Listen(name));
    Raise(name, 4);
    EXPECT_EQ(log, (std::vector<std::string>{"a:4"}));
}

TEST_F(EventBehaviourTest, DestroyedComponentIsNeverCalledAgain) {
    Listener& a = Make("a");
    Listener& b = Make("b");
    a.Listen(name);
    b.Listen(name);
    world.World().Destroy(a.GetGameObject());
    Raise(name, 1);  // deferred destroy: still registered during this frame
    // The frame carries out the destruction, after which the reference a must not be used.
    world.Frame();
    Raise(name, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "b:1", "b:2"}));

    // A scene load takes every listener of the old scene off the bus.
    world.ChangeScene("SceneB");
    Raise(name, 3);
    // Still three entries: b went with its scene, so the last event reached nobody.
    EXPECT_EQ(log.size(), 3u);
}

}  // namespace
}  // namespace core
