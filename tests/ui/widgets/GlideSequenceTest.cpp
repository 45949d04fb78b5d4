#include "ui/widgets/GlideSequence.h"

#include <gtest/gtest.h>

#include "core/singletons/TestWorld.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenAnimation.h"

namespace ui {
namespace {

class GlideTest : public ::testing::Test {
protected:
    void TearDown() override { engine::TweenManager::Default().KillAll(); }

    // An object with two relative moves of one second each, (10, 0) then (0, 5), and a
    // disabled third; the sequence component is created after them.
    GlideSequence& Make(const std::function<void(GlideSequence&)>& before = {}, bool secondScales = false) {
        go_ = &world_.World().CreateObject("Glide");
        go_->SetActive(false);
        AddMove({10.0f, 0.0f, 0.0f});
        if (secondScales) {
            AddMove({1.0f, 1.0f, 0.0f}).kind = engine::TweenAnimation::Kind::Scale;
        } else {
            AddMove({0.0f, 5.0f, 0.0f});
        }
        AddMove({99.0f, 99.0f, 0.0f}).SetEnabled(false);
        auto& glide = go_->AddComponent<GlideSequence>();
        glide.setRelative = true;
        if (before) before(glide);
        glide.onComplete.Connect([this] { ++completed_; });
        go_->SetActive(true);
        return glide;
    }
    engine::TweenAnimation& AddMove(engine::Vector3 by) {
        auto& a = go_->AddComponent<engine::TweenAnimation>();
        a.kind = engine::TweenAnimation::Kind::LocalMove;
        a.endValueV3 = by;
        a.duration = 1.0f;
        a.ease = engine::Ease::Linear;
        return a;
    }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) engine::TweenManager::Default().Update(0.1f);
    }
    engine::Vector3 Pos() const { return go_->GetTransform().LocalPosition(); }

    core::test::TestWorld world_;
    engine::GameObject* go_ = nullptr;
    int completed_ = 0;
};

TEST_F(GlideTest, PlayedBothWaysWithItsCallback) {
    auto& glide = Make();
    ASSERT_EQ(glide.animations().size(), 2u);  // the disabled one takes no part
    EXPECT_EQ(glide.endVector3[0], (engine::Vector3{10.0f, 0.0f, 0.0f}));
    for (const auto& a : glide.animations()) EXPECT_FALSE(a->autoPlay);

    glide.Play();
    EXPECT_TRUE(glide.isPlaying());
    Run(1.0f);
    EXPECT_NEAR(Pos().x, 10.0f, 1e-4);  // appended: the second waits for the first
    EXPECT_NEAR(Pos().y, 0.0f, 1e-4);
    Run(1.0f);
    EXPECT_NEAR(Pos().y, 5.0f, 1e-4);
    EXPECT_EQ(completed_, 1);
    EXPECT_FALSE(glide.isPlaying());

    glide.PlayReverse();
    Run(2.0f);
    EXPECT_NEAR(Pos().x, 0.0f, 1e-4);
    EXPECT_NEAR(Pos().y, 0.0f, 1e-4);
    EXPECT_EQ(completed_, 2);

    glide.Play();  // rebuilt from the stored values, not from the negated ones
    Run(2.0f);
    EXPECT_NEAR(Pos().x, 10.0f, 1e-4);
    EXPECT_NEAR(Pos().y, 5.0f, 1e-4);
    EXPECT_EQ(completed_, 3);
    EXPECT_EQ(glide.endVector3[1], (engine::Vector3{0.0f, 5.0f, 0.0f}));
}

TEST_F(GlideTest, TogetherKillAndCompleteAndTheCreateHook) {
    int created = 0;
    auto& glide = Make([&](GlideSequence& g) {
        g.autoAppend = false;
        g.CallOnSequenceCreate([&](engine::Sequence&) { ++created; });
    }, true);
    glide.Play();
    Run(0.5f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-4);  // both at once
    EXPECT_NEAR(go_->GetTransform().LocalScale().x, 1.5f, 1e-4);
    glide.KillSequnce(false);  // stops where it is
    Run(1.0f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-4);
    EXPECT_EQ(completed_, 0);

    glide.Play();
    Run(0.5f);
    glide.KillSequnce(true);  // to its end, with its callback
    EXPECT_NEAR(Pos().x, 15.0f, 1e-4);
    EXPECT_NEAR(go_->GetTransform().LocalScale().x, 2.5f, 1e-4);
    EXPECT_EQ(completed_, 1);

    glide.PlayReverse();
    Run(0.2f);
    glide.CompleteSequence(false);  // to the end without callbacks
    EXPECT_NEAR(Pos().x, 5.0f, 1e-4);
    EXPECT_EQ(completed_, 1);
    EXPECT_EQ(created, 3);
}

TEST_F(GlideTest, WithoutAutoKillASecondPlayReplaysTheSameSequence) {
    auto& glide = Make([](GlideSequence& g) {
        g.setAutoSkill = false;
        g.setRelative = false;
    });
    glide.Play();
    const auto first = glide.sequence();
    Run(2.0f);
    glide.Play();
    EXPECT_EQ(glide.sequence(), first);
    Run(0.5f);
    EXPECT_NEAR(Pos().x, 5.0f, 1e-4);  // from its start again
    EXPECT_NEAR(Pos().y, 0.0f, 1e-4);
    world_.World().DestroyImmediate(*go_);
    EXPECT_FALSE(first->IsActive());
}

// With auto-kill, a play after the last one ended replays its tweens (the same sequence) from
// where the object is now; a changed animation or a create hook's build makes them anew.
TEST_F(GlideTest, APlayAfterTheEndReplaysItsTweensUnlessTheyChanged) {
    auto& glide = Make();
    glide.Play();
    Run(2.0f);
    const auto first = glide.sequence();
    ASSERT_FALSE(first->IsActive());
    go_->GetTransform().SetLocalPosition({100.0f, 0.0f, 0.0f});
    glide.Play();
    EXPECT_EQ(glide.sequence(), first);
    Run(1.0f);
    EXPECT_NEAR(Pos().x, 110.0f, 1e-4);
    EXPECT_NEAR(Pos().y, 0.0f, 1e-4);
    Run(1.0f);
    EXPECT_NEAR(Pos().y, 5.0f, 1e-4);
    EXPECT_EQ(completed_, 2);

    glide.animations()[0]->duration = 2.0f;
    glide.Play();
    const auto second = glide.sequence();
    EXPECT_NE(second, first);
    Run(1.0f);
    EXPECT_NEAR(Pos().x, 115.0f, 1e-4);
    Run(2.1f);  // a frame more: thirty steps of 0.1 s fall just short of 3 s
    EXPECT_NEAR(Pos().x, 120.0f, 1e-4);
    EXPECT_NEAR(Pos().y, 10.0f, 1e-4);
    EXPECT_EQ(completed_, 3);

    glide.CallOnSequenceCreate([](engine::Sequence& s) { s.AppendInterval(1.0f); });
    glide.Play();
    glide.CallOnSequenceCreate({});
    const auto hooked = glide.sequence();
    EXPECT_NE(hooked, second);
    EXPECT_EQ(hooked->Duration(), 4.0f);
    Run(4.1f);
    EXPECT_FALSE(hooked->IsActive());
    glide.Play();  // what the hook added is not played again
    EXPECT_NE(glide.sequence(), hooked);
    EXPECT_EQ(glide.sequence()->Duration(), 3.0f);
}

// A rotation reads its start when made: turned since its last play, it is made again from there.
TEST_F(GlideTest, ARotationTurnedSinceItsLastPlayStartsFromItsNewAngle) {
    auto& glide = Make([](GlideSequence& g) { g.setRelative = false; });
    glide.animations()[1]->kind = engine::TweenAnimation::Kind::LocalRotate;
    glide.endVector3[1] = {0.0f, 0.0f, 90.0f};
    glide.Play();
    Run(2.1f);
    const auto first = glide.sequence();
    EXPECT_NEAR(go_->GetTransform().LocalEulerAngles().z, 90.0f, 1e-3);
    go_->GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 30.0f});
    glide.Play();
    EXPECT_NE(glide.sequence(), first);
    Run(1.5f);
    EXPECT_NEAR(go_->GetTransform().LocalEulerAngles().z, 60.0f, 1e-3);  // half way from 30
}

// A handler of the end that kills and plays again gets a whole new play.
TEST_F(GlideTest, PlayedAgainFromItsOwnEndItRunsToTheEndAgain) {
    auto& glide = Make();
    bool again = true;
    glide.onComplete.Connect([&] {
        if (!again) return;
        again = false;
        glide.KillSequnce(false);
        glide.Play();
    });
    glide.Play();
    Run(2.0f);
    EXPECT_TRUE(glide.isPlaying());
    Run(2.0f);
    EXPECT_NEAR(Pos().x, 20.0f, 1e-4);
    EXPECT_NEAR(Pos().y, 10.0f, 1e-4);
    EXPECT_EQ(completed_, 2);
    EXPECT_FALSE(glide.isPlaying());
}

TEST_F(GlideTest, DropdownRaisesItsCreateAndDestroyEventsInOrder) {
    engine::GameObject& canvasGo = world_.World().CreateObject("Canvas");
    canvasGo.AddComponent<engine::RectTransform>();
    canvasGo.AddComponent<engine::Canvas>().pixelWidth = 400;
    engine::GameObject& go = world_.World().CreateObject("Dropdown");
    go.SetParent(&canvasGo, false);
    go.AddComponent<engine::RectTransform>();
    auto& dropdown = go.AddComponent<MyDropdown>();
    dropdown.options = {{"one", nullptr}, {"two", nullptr}};
    std::vector<std::string> events;
    dropdown.onCreateBlocker.Connect([&](engine::GameObject&) { events.push_back("create blocker"); });
    dropdown.onCreateDropdownList.Connect([&](engine::GameObject&) { events.push_back("create list"); });
    dropdown.onCreateItem.Connect([&](const MyDropdownItem& item) { events.push_back("create " + item.text->text); });
    dropdown.onDestroyItem.Connect([&](const MyDropdownItem& item) {
        events.push_back(std::string("destroy ") + (item.text ? item.text->text : "gone"));
    });
    dropdown.onDestroyDropdownList.Connect([&](engine::GameObject& list) {
        events.push_back(list.IsDestroying() ? "list already going" : "destroy list");
    });
    dropdown.onDestroyBlocker.Connect([&](engine::GameObject&) { events.push_back("destroy blocker"); });
    dropdown.Show();
    dropdown.Hide();
    EXPECT_EQ(events, (std::vector<std::string>{"create blocker", "create list", "create one", "create two", "destroy one",
                                                "destroy two", "destroy list", "destroy blocker"}));
    world_.World().DestroyImmediate(go);  // drops its events with it
}

}  // namespace
}  // namespace ui
