#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/tween/Tweens.h"

namespace engine {
namespace {

// Values land exactly on the sampled times: durations and steps are powers of two.
class TweenFixture : public ::testing::Test {
protected:
    std::shared_ptr<Tweener<float>> FloatTo(float& v, float end, float duration) {
        auto t = Tweens::To<float>([&v] { return v; }, [&v](const float& x) { v = x; }, end, duration, {}, manager);
        t->SetEase(Ease::Linear);
        return t;
    }
    void Run(float seconds, float step = 0.125f) {
        for (float t = 0; t < seconds; t += step) manager.Update(step);
    }
    TweenManager manager;
    float a = 0.0f;
    float b = 0.0f;
    std::vector<std::string> log;
};

TEST_F(TweenFixture, EasesStartAtZeroEndAtOneAndOvershootWhereTheyShould) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutCubic, Ease::OutBack, Ease::OutBounce,
                   Ease::InOutElastic, Ease::InExpo, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint}) {
        EXPECT_EQ(Evaluate(e, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(e, 1.0f), 1.0f);
    }
    EXPECT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_EQ(Evaluate(Ease::InQuad, 0.5f), 0.25f);
    EXPECT_EQ(Evaluate(Ease::InQuint, 0.5f), 0.03125f);
    EXPECT_EQ(Evaluate(Ease::InOutQuint, 0.5f), 0.5f);
    EXPECT_GT(Evaluate(Ease::OutBack, 0.75f), 1.0f);
    EXPECT_LT(Evaluate(Ease::InBack, 0.25f), 0.0f);
}

TEST_F(TweenFixture, SequenceSampledAtFixedTimes) {
    // a: 0 -> 4 over 1 s; then b: 0 -> 2 over 0.5 s after a 0.5 s interval; a callback at 0.25.
    auto s = Tweens::MakeSequence(manager);
    s->Append(FloatTo(a, 4.0f, 1.0f)).AppendInterval(0.5f).Append(FloatTo(b, 2.0f, 0.5f));
    s->InsertCallback(0.25f, [this] { log.push_back("quarter@" + std::to_string(a)); });
    s->OnComplete([this] { log.push_back("done"); });
    EXPECT_EQ(s->Duration(), 2.0f);
    EXPECT_EQ(manager.Count(), 3u);  // the helpers registered them; the sequence drives them now
    struct Sample {
        float at, a, b;
    };
    const Sample samples[] = {{0.25f, 1.0f, 0.0f}, {0.5f, 2.0f, 0.0f}, {1.0f, 4.0f, 0.0f},
                              {1.5f, 4.0f, 0.0f},  {1.75f, 4.0f, 1.0f}, {2.0f, 4.0f, 2.0f}};
    float t = 0.0f;
    for (const Sample& sample : samples) {
        Run(sample.at - t);
        t = sample.at;
        EXPECT_EQ(a, sample.a) << "at " << sample.at;
        EXPECT_EQ(b, sample.b) << "at " << sample.at;
    }
    EXPECT_EQ(log, (std::vector<std::string>{"quarter@1.000000", "done"}));
    EXPECT_FALSE(s->IsActive());  // auto-killed
    manager.Update(0.125f);
    EXPECT_EQ(manager.Count(), 0u);
}

TEST_F(TweenFixture, InsertStartsTogetherAndRewindRestoresTheStart) {
    a = 1.0f;
    auto s = Tweens::MakeSequence(manager);
    s->Insert(0.0f, FloatTo(a, 3.0f, 1.0f)).Insert(0.0f, FloatTo(b, -1.0f, 0.5f));
    s->SetAutoKill(false);
    Run(0.25f);
    EXPECT_EQ(a, 1.5f);
    EXPECT_EQ(b, -0.5f);
    Run(1.0f);
    EXPECT_TRUE(s->IsComplete());
    s->Rewind();
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    s->Play();
    Run(1.0f);  // replays from the start, same values
    EXPECT_EQ(a, 3.0f);
    EXPECT_EQ(b, -1.0f);
}

TEST_F(TweenFixture, SequenceLoopsRestartOrComeBackWithTheirCallbacks) {
    auto s = Tweens::MakeSequence(manager);
    s->Append(FloatTo(a, 2.0f, 0.5f)).Append(FloatTo(b, 1.0f, 0.5f));
    s->InsertCallback(0.0f, [this] { log.push_back("start"); });
    s->SetLoops(2, LoopType::Restart);
    Run(0.75f);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 0.5f);
    Run(0.5f);  // into the second loop: back to the start values, then forward
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"start", "start"}));
    Run(1.0f);
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_FALSE(s->IsActive());

    a = 0.0f;
    b = 0.0f;
    auto yoyo = Tweens::MakeSequence(manager);
    yoyo->Append(FloatTo(a, 2.0f, 0.5f)).Append(FloatTo(b, 1.0f, 0.5f));
    yoyo->SetLoops(2, LoopType::Yoyo);
    Run(1.25f);  // a quarter into the way back
    EXPECT_EQ(a, 2.0f);
    EXPECT_EQ(b, 0.5f);
    Run(0.75f);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
}

TEST_F(TweenFixture, LoopsYoyoIncrementalAndDelay) {
    auto yoyo = FloatTo(a, 1.0f, 0.5f);
    yoyo->SetLoops(3, LoopType::Yoyo).SetDelay(0.25f);
    auto inc = FloatTo(b, 2.0f, 0.5f);
    inc->SetLoops(2, LoopType::Incremental);
    Run(0.25f);
    EXPECT_EQ(a, 0.0f);  // in its delay
    Run(0.5f);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 3.0f);  // second loop half way: 2 + 1
    Run(0.25f);
    EXPECT_EQ(a, 0.5f);  // coming back
    Run(0.75f);
    EXPECT_EQ(a, 1.0f);  // third loop goes forward again
    EXPECT_EQ(b, 4.0f);
    EXPECT_FALSE(yoyo->IsActive());
}

TEST_F(TweenFixture, RelativeAddsTheStartAndKillEitherCompletesOrStops) {
    a = 10.0f;
    auto rel = FloatTo(a, 2.0f, 1.0f);
    rel->SetRelative();
    rel->OnComplete([this] { log.push_back("rel done"); });
    auto plain = FloatTo(b, 8.0f, 1.0f);
    plain->OnComplete([this] { log.push_back("plain done"); });
    Run(0.5f);
    EXPECT_EQ(a, 11.0f);
    rel->Kill(true);
    plain->Kill(false);
    EXPECT_EQ(a, 12.0f);
    EXPECT_EQ(b, 4.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"rel done"}));
    Run(1.0f);
    EXPECT_EQ(b, 4.0f);  // killed tweens are inert
    plain->Play();
    plain->Complete();
    EXPECT_EQ(b, 4.0f);
}

TEST_F(TweenFixture, CompleteWithoutCallbacksAndIndependentUpdate) {
    auto t = FloatTo(a, 1.0f, 1.0f);
    t->SetUpdate(true);
    t->OnComplete([this] { log.push_back("done"); });
    manager.Update(0.0f, 0.5f);  // time scale 0: unscaled time still moves it
    EXPECT_EQ(a, 0.5f);
    t->Complete(false);
    EXPECT_EQ(a, 1.0f);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(t->IsActive());
}

TEST_F(TweenFixture, TransformTweenStopsWhenItsObjectIsDestroyed) {
    ManualClock clock;
    World world{clock};
    GameObject& g = world.CreateObject("mover");
    auto t = Tweens::LocalMove(g.GetTransform(), {8, 0, 0}, 1.0f);
    t->SetEase(Ease::Linear);
    TweenManager::Default().Update(0.5f);
    EXPECT_EQ(g.GetTransform().LocalPosition(), (Vector3{4, 0, 0}));
    world.DestroyImmediate(g);
    TweenManager::Default().Update(0.25f);  // must not touch the freed transform
    EXPECT_FALSE(t->IsActive());
    TweenManager::Default().KillAll();
}

// A killed sequence reset and added again plays as a new one: nothing applied by the reset, its
// tweens read their start again (relative: from the value at the new start), once per update.
TEST_F(TweenFixture, AResetSequencePlaysAgainFromItsNewStart) {
    auto s = Tweens::MakeSequence(manager);
    s->Append(FloatTo(a, 2.0f, 1.0f)).SetRelative(true);
    s->OnComplete([this] { log.push_back("done@" + std::to_string(a)); });
    Run(1.0f);
    EXPECT_FALSE(s->IsActive());
    a = 10.0f;
    s->Reset();
    EXPECT_TRUE(s->IsActive());
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Position(), 0.0f);
    EXPECT_EQ(a, 10.0f);
    s->Play();
    manager.AddAgain(s);
    manager.AddAgain(s);  // held once however often it is added again
    EXPECT_EQ(manager.Count(), 1u);
    Run(0.5f);
    EXPECT_EQ(a, 11.0f);
    Run(0.5f);
    EXPECT_EQ(a, 12.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"done@2.000000", "done@12.000000"}));
    EXPECT_FALSE(s->IsActive());
    manager.Update(0.125f);
    EXPECT_EQ(manager.Count(), 0u);
}

// Reset from its own completion callback (before the manager swept it): the new play is not
// auto-killed by the end of the old one, and runs once per update.
TEST_F(TweenFixture, ASequenceResetInItsOwnCallbackPlaysOnce) {
    auto s = Tweens::MakeSequence(manager);
    s->Append(FloatTo(a, 4.0f, 1.0f));
    int plays = 0;
    s->OnComplete([&] {
        if (++plays > 1) return;
        a = 0.0f;
        s->Reset();
        s->Play();
        manager.AddAgain(s);
    });
    Run(1.0f);
    EXPECT_EQ(plays, 1);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(manager.Count(), 1u);
    Run(0.5f);
    EXPECT_EQ(a, 2.0f);
    Run(0.5f);
    EXPECT_EQ(a, 4.0f);
    EXPECT_EQ(plays, 2);
    EXPECT_FALSE(s->IsActive());
}

// A completion callback may replace or clear itself; the next completion runs what it left.
TEST_F(TweenFixture, ACompletionCallbackMayReplaceOrClearItself) {
    auto replaced = FloatTo(a, 1.0f, 0.5f);
    auto cleared = FloatTo(b, 1.0f, 0.5f);
    for (Tween* t : {static_cast<Tween*>(replaced.get()), static_cast<Tween*>(cleared.get())}) t->SetAutoKill(false);
    replaced->OnComplete([&] {
        log.push_back("first");
        replaced->OnComplete([this] { log.push_back("second"); });
    });
    cleared->OnComplete([&] {
        log.push_back("once");
        cleared->OnComplete(nullptr);
    });
    for (int play = 0; play < 3; ++play) {
        replaced->Restart();
        cleared->Restart();
        Run(0.5f);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"first", "once", "second", "second"}));
}

TEST_F(TweenFixture, SequencesRejectWhatTheyCannotHold) {
    auto s = Tweens::MakeSequence(manager);
    auto endless = FloatTo(a, 1.0f, 1.0f);
    endless->SetLoops(-1);
    EXPECT_THROW(s->Append(endless), std::invalid_argument);
    EXPECT_THROW(s->Append(s), std::invalid_argument);
    s->Append(FloatTo(b, 1.0f, 0.5f));
    Run(0.125f);
    EXPECT_THROW(s->Append(FloatTo(b, 1.0f, 0.5f)), std::logic_error);
}

}  // namespace
}  // namespace engine
