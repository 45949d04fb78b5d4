/*
 * Checks how a red dot follows named events on the global dispatcher. Make builds a button
 * carrying the helper, with a hidden dot below it, and Raise sends an event through the same
 * singleton the helpers listen on. Each helper asks a callback whether to show its dot; the tests
 * count those calls and read the dot's active flag. They cover enabling, mirrors that copy another
 * helper's state, Clean and destruction.
 */
#include "ui/widgets/UIRedImageHelper.h"

#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "core/events/EventDispatcher.h"
#include "core/singletons/TestWorld.h"
#include "platform/engine/GameObject.h"

namespace ui {
namespace {

constexpr const char* kAchievement = "RedImageEventAchievement";
constexpr const char* kDailyTask = "RedImageEventDailyTask";

class RedDotTest : public ::testing::Test {
protected:
    struct Dot {
        UIRedImageHelper* helper;
        engine::GameObject* dot;
        bool Shown() const { return dot->ActiveSelf(); }
    };
    // The dot starts inactive, so a later Shown() of true has to come from the helper.
    Dot Make(const std::string& name) {
        engine::GameObject& button = world_.World().CreateObject(name);
        engine::GameObject& dot = world_.World().CreateObject(name + "Dot");
        dot.SetParent(&button, false);
        dot.SetActive(false);
        auto& helper = button.AddComponent<UIRedImageHelper>();
        helper.redImageObj = &dot;
        return {&helper, &dot};
    }
    // The dispatcher is a singleton rather than part of the test world, so a helper that failed to
    // detach could still be called by a later event.
    static void Raise(const char* name) { core::EventDispatcher::Instance().Dispatcher(name); }

    core::test::TestWorld world_;
};

TEST_F(RedDotTest, FollowsItsEventsOnlyWhileEnabled) {
    Dot a = Make("Task");
    bool waiting = true;
    int asked = 0;
    a.helper->Init(kAchievement, [&] {
        ++asked;
        return waiting;
    });
    EXPECT_TRUE(a.Shown());
    EXPECT_EQ(asked, 1);
    // Changing the answer alone does nothing; the dot is updated at the next event.
    waiting = false;
    Raise(kAchievement);
    EXPECT_FALSE(a.Shown());

    a.helper->AddListenerMore(kDailyTask);  // attached without asking
    EXPECT_EQ(asked, 2);
    waiting = true;
    Raise(kDailyTask);
    EXPECT_TRUE(a.Shown());
    EXPECT_EQ(asked, 3);

    a.helper->SetEnabled(false);  // keeps its last state, hears nothing
    EXPECT_EQ(a.helper->AttachedCount(), 0u);
    waiting = false;
    // While disabled, the helper drops its listeners but keeps its names, so enabling it attaches
    // both again and asks once.
    Raise(kAchievement);
    EXPECT_TRUE(a.Shown());
    EXPECT_EQ(asked, 3);
    a.helper->SetEnabled(true);  // asked afresh
    EXPECT_FALSE(a.Shown());
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(a.helper->AttachedCount(), 2u);
}

TEST_F(RedDotTest, InitOnADisabledDotWaitsForTheEnableAndANameTwiceIsHeardTwice) {
    Dot a = Make("Mail");
    a.helper->SetEnabled(false);
    int asked = 0;
    // The pre-increment makes every answer true, so the callback counts its calls and always wants
    // the dot shown.
    a.helper->Init(kAchievement, [&] { return ++asked > 0; });
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(a.Shown());
    a.helper->AddListenerMore(kAchievement);
    a.helper->SetEnabled(true);
    // Enabling asks once, though two names are attached.
    EXPECT_EQ(asked, 1);
    Raise(kAchievement);
    // The name is listed twice, so one event asks twice: 1 + 2 = 3.
    EXPECT_EQ(asked, 3);

    Dot none = Make("Idle");  // no names: not asked on enable
    int idleAsked = 0;
    none.helper->SetUpdateViewAction([&] { return ++idleAsked > 0; });
    none.helper->SetEnabled(false);
    none.helper->SetEnabled(true);
    EXPECT_EQ(idleAsked, 0);
}

TEST_F(RedDotTest, MirrorsFollowEverySetViewOfTheirSourceUntilUnlinked) {
    Dot source = Make("Achievement");
    Dot lobby = Make("LobbyTask");
    Dot second = Make("Second");
    bool waiting = false;
    source.helper->Init(kAchievement, [&] { return waiting; });
    // The answer turns true before the link is made, so the mirror, still hidden, must copy the
    // source when it is added.
    waiting = true;
    Raise(kAchievement);
    source.helper->AddSameFuncHelper(*lobby.helper);  // takes the source's state at once
    EXPECT_TRUE(lobby.Shown());
    source.helper->AddSameFuncHelper(*second.helper);
    waiting = false;
    Raise(kAchievement);
    EXPECT_FALSE(lobby.Shown());
    EXPECT_FALSE(second.Shown());
    waiting = true;
    Raise(kAchievement);
    EXPECT_TRUE(second.Shown());

    // A destroyed mirror leaves its source's list.
    world_.World().DestroyImmediate(second.helper->GetGameObject());
    EXPECT_EQ(source.helper->sameFuncHelperList.size(), 1u);

    // A loop is refused.
    {
        testcommon::LogCapture log;
        // The lobby dot already mirrors the source. Linking back would let each SetView trigger
        // the other without end, so the link is dropped and logged.
        lobby.helper->AddSameFuncHelper(*source.helper);
        EXPECT_TRUE(lobby.helper->sameFuncHelperList.empty());
        EXPECT_FALSE(log.Entries().empty());
    }

    // Clean: the mirror takes the closing SetView(false), then no longer follows.
    EXPECT_TRUE(lobby.Shown());
    source.helper->Clean();
    EXPECT_FALSE(source.Shown());
    EXPECT_FALSE(lobby.Shown());
    EXPECT_TRUE(lobby.helper->attachRedHelperList.empty());
    EXPECT_EQ(source.helper->AttachedCount(), 0u);
    EXPECT_TRUE(source.helper->listenEventName.empty());
    // After Clean the event must not bring the dot back, although the old callback would still
    // answer true.
    Raise(kAchievement);
    EXPECT_FALSE(source.Shown());

    // Rebound to another question after Clean, as a reused list item is.
    source.helper->Init(kDailyTask, [] { return true; });
    EXPECT_TRUE(source.Shown());
    // Clean removed the link, so the new state of the source does not reach its former mirror.
    EXPECT_FALSE(lobby.Shown());
}

TEST_F(RedDotTest, AnEventBeforeAnyQuestionIsLoggedNotCalled) {
    Dot a = Make("Early");
    // A name is attached but no callback was given. The event has to survive that with a log entry
    // and leave the dot hidden.
    a.helper->AddListenerMore(kDailyTask);
    testcommon::LogCapture log;
    Raise(kDailyTask);
    EXPECT_FALSE(a.Shown());
    EXPECT_FALSE(log.Entries().empty());
}

TEST_F(RedDotTest, DestroyedDotDetachesFromTheBus) {
    Dot a = Make("Gone");
    int asked = 0;
    a.helper->Init(kAchievement, [&] { return ++asked > 0; });
    world_.World().DestroyImmediate(a.helper->GetGameObject());
    // A listener left behind would run the callback for a destroyed helper and raise the count to
    // 2.
    Raise(kAchievement);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace ui
