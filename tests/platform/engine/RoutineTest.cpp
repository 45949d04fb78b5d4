/*
 * Checks when coroutine routines start, resume, end and release what they hold, with frames
 * stepped by hand so that the outcome is exact. Starting a routine runs it up to its first wait;
 * after that Frame() moves the clock and resumes it when the wait is over. The routines report
 * through the shared journal, whose lines TakeJournal() hands over and clears, or through counters
 * in the test body. The lifetime tests look at the handle, which no longer counts as running once
 * its routine has ended, and at a shared_ptr count that shows whether the coroutine frame is gone.
 */
#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Probe.h"

namespace engine::test {
namespace {

class Routines : public WorldTest {
protected:
    static void Note(std::string s) { Journal().push_back(std::move(s)); }
    // Records the frame count at every step.
    Routine Steps(std::string name) {
        Note(name + ".begin@" + std::to_string(World::Current().FrameCount()));
        co_await WaitFrames{2};
        Note(name + ".frames@" + std::to_string(World::Current().FrameCount()));
        co_await WaitSeconds{0.1f};
        Note(name + ".scaled@" + std::to_string(World::Current().FrameCount()));
        co_await WaitRealSeconds{0.05f};
        Note(name + ".real@" + std::to_string(World::Current().FrameCount()));
    }
};

TEST_F(Routines, WaitsResumeOnLaterFramesOnTheManualClock) {
    GameObject& go = world.CreateObject("R");
    Probe& probe = go.AddComponent<Probe>();
    // Drops what adding the probe recorded, so that the next check sees the routine's first line
    // alone.
    TakeJournal();
    const RoutineHandle h = probe.StartRoutine(Steps("r"));
    EXPECT_TRUE(h.IsValid());
    EXPECT_EQ(TakeJournal(), (Lines{"r.begin@0"}));  // runs at once up to the first wait
    // A routine resumes after the Update and before the LateUpdate of its frame. The last four
    // frames show that nothing more is recorded once it has finished at frame 8.
    for (int i = 0; i < 12; ++i) Frame(0.025);
    // frames: 0 + 2 = frame 2; scaled: 0.05 + 0.1 at frame 6 (0.15 s); real: 0.15 + 0.05 at frame 8
    EXPECT_EQ(TakeJournal(), (Lines{"R.Start", "R.Update", "R.LateUpdate", "R.Update", "r.frames@2", "R.LateUpdate",
                                    "R.Update", "R.LateUpdate", "R.Update", "R.LateUpdate", "R.Update", "R.LateUpdate",
                                    "R.Update", "r.scaled@6", "R.LateUpdate", "R.Update", "R.LateUpdate", "R.Update",
                                    "r.real@8", "R.LateUpdate", "R.Update", "R.LateUpdate", "R.Update", "R.LateUpdate",
                                    "R.Update", "R.LateUpdate", "R.Update", "R.LateUpdate"}));
    EXPECT_FALSE(world.IsRunning(h));
}

TEST_F(Routines, ScaledWaitsFollowTheTimeScaleRealWaitsDoNot) {
    world.SetTimeScale(0.0f);
    int scaled = 0;
    int real = 0;
    // The counter is a reference, and the coroutine frame keeps just that reference, so scaled and
    // real must outlive the routines.
    const auto routine = [](int& counter, bool useScaled) -> Routine {
        if (useScaled) {
            co_await WaitSeconds{0.1f};
        } else {
            co_await WaitRealSeconds{0.1f};
        }
        ++counter;
    };
    world.StartRoutine(routine(scaled, true));
    world.StartRoutine(routine(real, false));
    // Ten frames make 0.5 real seconds, well past the 0.1 asked for, while at scale 0 the scaled
    // clock gains nothing.
    for (int i = 0; i < 10; ++i) Frame(0.05);
    EXPECT_EQ(scaled, 0);
    EXPECT_EQ(real, 1);
    world.SetTimeScale(2.0f);
    Frame(0.05);  // 0.1 scaled seconds pass
    EXPECT_EQ(scaled, 1);
    EXPECT_FLOAT_EQ(world.DeltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(world.UnscaledDeltaTime(), 0.05f);
}

TEST_F(Routines, WaitUntilChildRoutinesAndStopByHandle) {
    bool open = false;
    const auto child = []() -> Routine {
        Note("child.begin");
        co_await WaitFrames{1};
        Note("child.end");
    };
    // The closure must stay a named local: a coroutine lambda reaches its captures through the
    // closure object, so a temporary one would be gone by the time the routine resumes.
    const auto parent = [&]() -> Routine {
        co_await WaitUntil{[&] { return open; }};
        Note("opened@" + std::to_string(World::Current().FrameCount()));
        co_await child();
        Note("after child");
        co_await WaitFrames{100};
        Note("never");
    };
    const RoutineHandle h = world.StartRoutine(parent());
    Frame();
    Frame();
    // The condition is next tested in frame 3. The child starts within that same frame, its
    // one-frame wait ends in frame 4, and the parent goes on in frame 4 without losing another
    // frame.
    open = true;
    Frame();
    Frame();
    EXPECT_EQ(TakeJournal(), (Lines{"opened@3", "child.begin", "child.end", "after child"}));
    EXPECT_TRUE(world.IsRunning(h));
    world.StopRoutine(h);
    EXPECT_FALSE(world.IsRunning(h));
    // The wait of 100 began at frame 4 and would be over at frame 104. These frames run to 105, so
    // a routine that was still alive would have recorded its last line.
    for (int i = 0; i < 101; ++i) Frame();
    EXPECT_EQ(TakeJournal(), Lines{});
}

TEST_F(Routines, EndWhenTheObjectIsDeactivatedOrDestroyedAndLocalsAreReleased) {
    auto token = std::make_shared<int>(0);
    // Taken by value, the token is copied into the coroutine frame, so use_count() is one more
    // than the number of frames still alive.
    const auto hold = [](std::shared_ptr<int> held) -> Routine {
        for (;;) {
            ++*held;
            co_await WaitFrames{1};
        }
    };
    GameObject& a = world.CreateObject("A");
    GameObject& b = world.CreateObject("B");
    Probe& pa = a.AddComponent<Probe>();
    Probe& pb = b.AddComponent<Probe>();
    const RoutineHandle ha = pa.StartRoutine(hold(token));
    const RoutineHandle hb = pb.StartRoutine(hold(token));
    EXPECT_EQ(token.use_count(), 3);
    Frame();
    // Two routines, each adding 1 when started and 1 in this frame: 2 + 2 = 4. From here on each
    // routine still running adds 1 per frame.
    EXPECT_EQ(*token, 4);
    a.SetActive(false);
    EXPECT_FALSE(world.IsRunning(ha));
    a.SetActive(true);  // reactivation does not bring it back
    Frame();
    EXPECT_EQ(*token, 5);
    world.Destroy(b);
    Frame();  // no resume once Destroy was called; the routine ends with the object
    EXPECT_EQ(*token, 5);
    EXPECT_FALSE(world.IsRunning(hb));
    EXPECT_EQ(token.use_count(), 1);  // both frames destroyed with their locals
    Logger::SetConsoleOutput(false);
    a.SetActive(false);
    EXPECT_FALSE(pa.StartRoutine(hold(token)).IsValid());  // inactive: refused
    Logger::SetConsoleOutput(true);
    // The refused routine had its own copy of the token, so a count of 1 shows that its coroutine
    // frame was destroyed too.
    EXPECT_EQ(token.use_count(), 1);
}

TEST_F(Routines, StoppingItselfEndsAtTheNextWaitAndExceptionsAreLogged) {
    RoutineHandle self;
    int after = 0;
    const auto stopper = [&]() -> Routine {
        // This wait lets StartRoutine return and fill in self first. Without it the body would run
        // before the assignment and pass an unset handle to StopRoutine.
        co_await WaitFrames{1};
        World::Current().StopRoutine(self);
        ++after;  // still runs up to the next wait
        co_await WaitFrames{1};
        ++after;
    };
    self = world.StartRoutine(stopper());
    Frame();
    Frame();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(world.IsRunning(self));

    Logger::SetConsoleOutput(false);
    std::string logged;
    const auto hook = Logger::AddHook([&](const std::string& m, const std::string&, LogType) { logged = m; });
    const auto thrower = []() -> Routine {
        co_await WaitFrames{1};
        throw std::runtime_error("routine failed");
    };
    const RoutineHandle h = world.StartRoutine(thrower());
    // The throw happens while this frame resumes the routine and has to be caught there: if it
    // escaped Frame(), the hook would stay registered with a reference to the dead local logged.
    Frame();
    Logger::RemoveHook(hook);
    Logger::SetConsoleOutput(true);
    EXPECT_FALSE(world.IsRunning(h));
    EXPECT_EQ(logged, "routine of a routine threw: routine failed");
}

}  // namespace
}  // namespace engine::test
