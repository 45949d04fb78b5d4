// Floating numbers for a recorded hit sequence: each emitter lets maxText + 1 fly, the capped
// kind stops at 30 game-wide while the local player's numbers still show, nothing shows while
// the lockstep reconnects, and number objects come back from the pool after the warm-up; numbers
// of hits landing together start stacked, rise alike and drift apart by their own draws, and a
// number starts clear of those still flying at its character and at its neighbours.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "LayoutCheck.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/tween/TweenManager.h"
#include "startup/resources/GameResourceManager.h"
#include "ui/framework/UIRoot.h"
#include "ui/hud/UIFlyObj.h"

namespace ui::test {
namespace {

using Kind = BattleHud::HitKind;
using resources::GameObjectType;

class FlyNumbers : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // As in the client, the popup root (and its tween runner) is there before the HUD.
        UIRoot::Get();
        MakeHud();
    }
    void TearDown() override {
        resources::GameResourceManager::isReconnecting = nullptr;
        HudWorld::TearDown();
    }
    // Lets every flying number finish its sequence.
    void Land() {
        for (int i = 0; i < 4; ++i) world.Frame(0.5);
    }
    resources::GameResourceManager& pool() { return resources::GameResourceManager::Instance(); }
    // The number objects now showing under a marker's emitters.
    std::vector<engine::GameObject*> Flying(int marker) {
        std::vector<engine::GameObject*> out;
        engine::GameObject* m = hud->Canvas().GetGameObject().Find("Markers/Marker" + std::to_string(marker));
        if (m == nullptr) return out;
        for (engine::GameObject* emitter : m->Children()) {
            for (engine::GameObject* n : emitter->Children()) {
                if (n->ActiveSelf()) out.push_back(n);
            }
        }
        return out;
    }
};

struct Hit {
    int marker;
    Kind kind;
    int amount;
    bool local;
    bool shown;
};

TEST_F(FlyNumbers, ARecordedHitSequenceRespectsTheEmitterLimitAndTheGameWideCap) {
    std::vector<Hit> hits;
    // Seven hits on one character at once: six fly, the seventh is dropped.
    for (int i = 0; i < 7; ++i) hits.push_back({0, Kind::Damage, 10 + i, false, i < 6});
    // Four more characters fill the capped kind to 30 (criticals on one emitter, heals on another).
    for (int m = 1; m <= 4; ++m) {
        for (int i = 0; i < 6; ++i) hits.push_back({m, m % 2 ? Kind::Critical : Kind::Heal, 100 + i, false, true});
    }
    // At the cap: hits between other characters show nothing, the local player's still do.
    hits.push_back({5, Kind::Damage, 3, false, false});
    hits.push_back({5, Kind::Dodge, 0, false, false});
    hits.push_back({6, Kind::Damage, 4, true, true});
    hits.push_back({6, Kind::Dodge, 0, true, true});
    for (std::size_t i = 0; i < hits.size(); ++i) {
        const Hit& h = hits[i];
        EXPECT_EQ(hud->Hit(h.marker, h.kind, h.amount, h.local), h.shown) << "hit " << i;
    }
    EXPECT_EQ(pool().LiveCount(GameObjectType::UIFlyNum), 30);
    EXPECT_EQ(Flying(0).size(), 6u);
    // The local player's dodge shows the dodge marker and no digits; a critical "+" and the number.
    const auto local = Flying(6);
    ASSERT_EQ(local.size(), 2u);
    EXPECT_TRUE(local[0]->Child(0).ActiveSelf());
    EXPECT_EQ(local[0]->Child(0).GetComponent<engine::Text>()->text, "4");
    EXPECT_FALSE(local[1]->Child(0).ActiveSelf());
    EXPECT_TRUE(local[1]->Child(1).ActiveSelf());
    EXPECT_EQ(Flying(1)[0]->Child(0).GetComponent<engine::Text>()->text, "+100");
    EXPECT_EQ(Flying(2)[0]->Child(0).GetComponent<engine::Text>()->text, "100");

    // Landed: every number is back in the pool and the cap is free again.
    Land();
    EXPECT_EQ(pool().LiveCount(GameObjectType::UIFlyNum), 0);
    EXPECT_TRUE(Flying(0).empty());
    EXPECT_TRUE(hud->Hit(5, Kind::Damage, 3, false));
}

TEST_F(FlyNumbers, NumbersOfHitsLandingTogetherStartStackedRiseAlikeAndDriftApartByTheirOwnDraws) {
    struct Case {
        const char* what;
        Kind kind;
        float second;  // where the second number starts
    };
    // The template's place is (0, 20) and a number 30 high, but for a critical one: its larger
    // font draws a 31-high line, past its rectangle.
    const Case cases[] = {{"damage", Kind::Damage, 50}, {"a dodge", Kind::Dodge, 50}, {"a critical hit", Kind::Critical, 51}, {"a heal", Kind::Heal, 50}};
    for (const Case& c : cases) {
        engine::Random::Engine().InitState(11);
        engine::Random draws(11);
        // Each hit's own number (pooled objects come back in any order) and its draw.
        std::vector<engine::GameObject*> numbers;
        std::vector<engine::Vector2> start;
        std::vector<float> drift;
        for (int amount : {5, 6}) {
            const std::vector<engine::GameObject*> before = Flying(0);
            ASSERT_TRUE(hud->Hit(0, c.kind, amount, false)) << c.what;
            for (engine::GameObject* n : Flying(0)) {
                if (std::find(before.begin(), before.end(), n) == before.end()) numbers.push_back(n);
            }
            ASSERT_EQ(numbers.size(), before.size() + 1) << c.what;
            start.push_back(numbers.back()->GetComponent<engine::RectTransform>()->anchoredPosition);
            drift.push_back(static_cast<float>(draws.Range(-100, 100)));
        }
        ASSERT_NE(drift[0], drift[1]);
        EXPECT_EQ(start[0], engine::Vector2(0, 20)) << c.what << ": the first starts at the template's place";
        EXPECT_EQ(start[1], engine::Vector2(0, c.second)) << c.what << ": the second on top of the first";
        world.Frame(0.7);
        std::vector<engine::Vector2> at;
        for (engine::GameObject* n : numbers) at.push_back(n->GetComponent<engine::RectTransform>()->anchoredPosition);
        for (std::size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(at[i].y, start[i].y + 70.0f) << c.what << ": the top of the jump at 0.7 s";
            const float moved = at[i].x - start[i].x;
            EXPECT_GT(moved * drift[i], 0.0f) << c.what << ": towards its own draw " << drift[i];
            EXPECT_LT(std::abs(moved), std::abs(drift[i])) << c.what << ": not all of it before 1.2 s";
        }
        EXPECT_EQ(at[0].x < at[1].x, drift[0] < drift[1]) << c.what;
        world.Frame(0.4);
        EXPECT_EQ(Flying(0).size(), 2u) << c.what << ": the motion lasts 1.2 s, longer than the template's own";
        world.Frame(0.2);
        EXPECT_TRUE(Flying(0).empty()) << c.what;
        for (engine::GameObject* n : numbers) {
            EXPECT_EQ(n->GetComponent<engine::RectTransform>()->anchoredPosition, start[0]) << c.what << ": back at the template's place";
        }
    }
}

TEST_F(FlyNumbers, ANumberStartsClearOfTheNumbersStillFlyingAtItsCharacterAndItsNeighbours) {
    hud->PlaceMarker(0, {300, 200});
    hud->PlaceMarker(1, {700, 200});  // far to the side
    hud->PlaceMarker(2, {320, 200});  // beside character 0, in its numbers' way
    const auto startOf = [this](int marker, const std::vector<engine::GameObject*>& before) {
        for (engine::GameObject* n : Flying(marker)) {
            if (std::find(before.begin(), before.end(), n) == before.end()) return n->GetComponent<engine::RectTransform>()->anchoredPosition;
        }
        ADD_FAILURE() << "no new number on marker " << marker;
        return engine::Vector2{};
    };
    struct Step {
        const char* what;
        int marker;
        Kind kind;
        engine::Vector2 start;
    };
    // Every number template starts at (0, 20) and draws 30 high, a critical one 31; all these hits
    // land on one frame.
    const Step steps[] = {
        {"damage on 0", 0, Kind::Damage, {0, 20}},
        {"a critical hit on 0 sits on it", 0, Kind::Critical, {0, 50.5f}},
        {"a heal on 0 on top of both", 0, Kind::Heal, {0, 81}},
        {"a character far to the side starts at the template's place", 1, Kind::Damage, {0, 20}},
        {"a neighbour's number clears those of 0", 2, Kind::Damage, {0, 111}},
        {"a dodge on 0 clears the neighbour's too", 0, Kind::Dodge, {0, 141}},
    };
    for (const Step& s : steps) {
        const std::vector<engine::GameObject*> before = Flying(s.marker);
        ASSERT_TRUE(hud->Hit(s.marker, s.kind, 7, false)) << s.what;
        EXPECT_EQ(startOf(s.marker, before), s.start) << s.what;
    }
    // A frame later the others are still flying: the next number starts over them, as high over
    // the top one as their rises part in the time between.
    world.Frame(0.02);
    const std::vector<engine::GameObject*> before = Flying(0);
    ASSERT_TRUE(hud->Hit(0, Kind::Damage, 8, false));
    const engine::Vector2 later = startOf(0, before);
    EXPECT_EQ(later.x, 0.0f);
    EXPECT_GE(later.y, 171.0f);
    EXPECT_LT(later.y, 176.0f);
    // All through their flights no number draws over another.
    engine::GameObject& layer = *hud->Canvas().GetGameObject().Find("Markers");
    std::string overlaps;
    for (int frame = 1; frame <= 75; ++frame) {
        world.Frame(1.0 / 60.0);
        engine::Canvas::ForceUpdateCanvases();
        for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(layer)) {
            overlaps += "frame " + std::to_string(frame) + ": " + f.element + " " + f.problem + "\n";
        }
    }
    EXPECT_EQ(overlaps, "");
    // Landed: a new number starts at the template's place again.
    Land();
    const std::vector<engine::GameObject*> none = Flying(0);
    ASSERT_TRUE(none.empty());
    ASSERT_TRUE(hud->Hit(0, Kind::Damage, 9, false));
    EXPECT_EQ(startOf(0, none), engine::Vector2(0, 20));
}

TEST_F(FlyNumbers, NumberObjectsAreReusedFromThePoolAfterTheWarmUp) {
    std::set<const engine::GameObject*> warm;
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(hud->Hit(0, Kind::Damage, i, false));
    for (engine::GameObject* o : Flying(0)) warm.insert(o);
    Land();
    EXPECT_EQ(pool().PooledCount(BattleHud::kFlyDamageNormal), 6u);
    // Another character's emitter takes the same objects; the first emitter's list stays empty.
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(hud->Hit(1, Kind::Damage, i, false));
    for (engine::GameObject* o : Flying(1)) EXPECT_TRUE(warm.count(o)) << "a new object after the warm-up";
    EXPECT_EQ(pool().PooledCount(BattleHud::kFlyDamageNormal), 0u);
    Land();
    for (int i = 0; i < 6; ++i) ASSERT_TRUE(hud->Hit(0, Kind::Damage, i, false)) << "the first emitter's list was left";
}

TEST_F(FlyNumbers, NothingShowsWhileTheLockstepReconnectsButTheLocalPlayersKind) {
    resources::GameResourceManager::isReconnecting = [] { return true; };
    EXPECT_FALSE(hud->Hit(0, Kind::Damage, 5, false));
    EXPECT_TRUE(hud->Hit(1, Kind::Damage, 5, true));
    resources::GameResourceManager::isReconnecting = nullptr;
    EXPECT_TRUE(hud->Hit(0, Kind::Damage, 5, false));
}

TEST_F(FlyNumbers, PickUpTextsAndTheirLimit) {
    for (int i = 0; i < 6; ++i) EXPECT_TRUE(hud->FlyText(0, "+" + std::to_string(3)));
    EXPECT_FALSE(hud->FlyText(0, "+3"));
    const auto flying = Flying(0);
    ASSERT_EQ(flying.size(), 6u);
    EXPECT_EQ(flying[0]->GetComponent<engine::Text>()->text, "+3");
}

}  // namespace
}  // namespace ui::test
