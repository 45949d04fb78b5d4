// Head-up markers: one per character from its creation to its destruction, each hearing only its
// own character's events; the bars, the name, the bubble and the numbers for a table of events.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "HudCharacters.h"
#include "HudFixture.h"
#include "LayoutCheck.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "battle/skills/SkillConditions.h"
#include "config/tables/CardConfig.h"
#include "core/audio/AudioClipManager.h"
#include "platform/audio/RecordingSoundPlayer.h"
#include "config/tables/NewCardPackageConfig.h"
#include "sim/math/FP.h"
#include "ui/framework/UIDriver.h"
#include "ui/hud/UIFlyObj.h"
#include "ui/hud/UIFollowObj.h"
#include "common/TreePaths.h"

namespace engine {
// GoogleTest looks this printer up by the argument's type, so it has to sit in the namespace of
// Rect. With it a failed comparison of two rectangles reads like "(-60, 41, 120 x 30)" instead of
// raw bytes.
void PrintTo(const Rect& r, std::ostream* out) { *out << "(" << r.x << ", " << r.y << ", " << r.width << " x " << r.height << ")"; }
}  // namespace engine

namespace ui::test {
namespace {

using GE = core::EventName::GameEvent;

// The markers' world with a clock moved by hand. Events go out on the shared dispatcher, and the
// helpers read the result back from the objects under a marker, by path. Since the markers' time
// comes from the field now, frames alone do not advance the timed bars; a test sets now and then
// runs a frame.
class HeadUpMarkers : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        // The second field is the character's index: character 2 is the one whose marker reads
        // "Bob". An index missing from this list, such as 100, gets the plain template and stands
        // for a monster.
        HudPlayers::source = [] { return std::vector<HudPlayer>{{11, 1, "Ann", 0}, {12, 2, "Bob", 1}}; };
        // The hook reads the field at each call, so a test that writes now changes the markers'
        // time without installing anything again.
        UIFollowObj::simulationTime = [this] { return now; };
        MakeHud();
    }
    // These hooks are static and outlive the fixture, while their lambdas hold this or a test's
    // local variable. Clearing them here also covers a test that stopped early on a failed ASSERT.
    void TearDown() override {
        HudPlayers::Reset();
        UIFollowObj::simulationTime = nullptr;
        UIFollowObj::chargeOf = nullptr;
        HudWorld::TearDown();
    }
    UIFollowObjManager& markers() { return hud->Followers(); }
    // A path that is not found counts as hidden, which lets the same check serve both templates.
    // The marker itself must exist, because its pointer is used unchecked.
    bool Shown(int index, const char* path) {
        engine::GameObject* o = markers().Marker(index)->GetGameObject().Find(path);
        return o != nullptr && o->ActiveSelf();
    }
    // The bars show their share by the width of their rectangle, so a test compares this with the
    // width read while the bar was full. Both the marker and the path must exist.
    float BarWidth(int index, const char* path) {
        return markers().Marker(index)->GetGameObject().Find(path)->GetComponent<engine::RectTransform>()->sizeDelta.x;
    }
    float SliderValue(int index, const char* path) {
        return markers().Marker(index)->GetGameObject().Find(path)->GetComponent<engine::Slider>()->Value();
    }
    // T is the emitter component expected on the object at that path. It has to be named exactly
    // as the template carries it, since the looked-up pointer is used at once.
    template <class T>
    int Flying(int index, const char* path) {
        return markers().Marker(index)->GetGameObject().Find(path)->GetComponent<T>()->FlyingCount();
    }
    // A character's own events are named by the event followed by its index, so OnBeHurt for
    // character 2 is that name with "2" at its end. Events about the whole battle, such as
    // creation and destruction, go out without the suffix.
    static std::string Name(int i, std::string_view event) { return std::string(event) + std::to_string(i); }

    // In seconds, on the same scale as the start and duration passed with the timed events.
    float now = 0;
};

TEST_F(HeadUpMarkers, EachCharacterGetsItsMarkerWithItsNameAndLosesItOnDestruction) {
    // The last argument makes this character the local player; left out, the character is someone
    // else's or a monster.
    const HudCharacter self = MakeHudCharacter(world.World(), 1, 10, 0, true);
    const HudCharacter other = MakeHudCharacter(world.World(), 2, 8, 4);
    const HudCharacter monster = MakeHudCharacter(world.World(), 100, 30, 0);
    // An ASSERT, because the lines below use the markers' pointers without a check.
    ASSERT_EQ(markers().Count(), 3u);
    // Players take the player template; the others the plain one.
    EXPECT_NE(dynamic_cast<UIFollowObjPlayer*>(markers().Marker(1)), nullptr);
    EXPECT_NE(dynamic_cast<UIFollowObjPlayer*>(markers().Marker(2)), nullptr);
    // The cast tells the two templates apart: a marker of the plain class gives null here.
    EXPECT_EQ(dynamic_cast<UIFollowObjPlayer*>(markers().Marker(100)), nullptr);
    // Only another player shows a name, and only it hides the base bars.
    EXPECT_FALSE(Shown(1, "StateObj/PlayerNickName"));
    EXPECT_FALSE(Shown(100, "StateObj/PlayerNickName"));
    EXPECT_EQ(markers().Marker(2)->nickNameText()->text, "Bob");
    EXPECT_TRUE(markers().Marker(2)->hideBaseBar());
    EXPECT_FALSE(markers().Marker(1)->hideBaseBar());
    // The marker follows its character's object.
    EXPECT_EQ(markers().Marker(100)->GetGameObject().GetComponent<UIFollow>()->target.Get(), &monster.holder->GetGameObject());

    // Destruction is announced to everyone with the index as its argument, while creation passes
    // the holder itself. The marker is looked up after a frame has passed.
    core::EventDispatcher::Instance().Dispatcher(GE::OnCharacterDestroy, 100);
    world.Frame();
    EXPECT_EQ(markers().Marker(100), nullptr);
    EXPECT_EQ(markers().Count(), 2u);
    // A destroy event for an index without a marker does nothing; a repeated creation keeps one.
    core::EventDispatcher::Instance().Dispatcher(GE::OnCharacterDestroy, 77);
    core::EventDispatcher::Instance().Dispatcher(GE::OnCharacterCreate, other.holder);
    // Still the two players 1 and 2: the unknown index 77 removed nobody, and the second creation
    // of character 2 added nothing.
    EXPECT_EQ(markers().Count(), 2u);
    (void)self;
}

// One row of the event table: raise sends the event or changes the state, expect reads the markers
// right after it. The closures hold the test's locals by reference, so the rows must be run inside
// that test.
struct MarkerStep {
    const char* what;
    std::function<void()> raise;
    std::function<void()> expect;
};

// The rows run in order on the same three markers and build on each other: a rescue must start
// before it can go on or stop, and the second line needs the first one still showing. A new row
// has to leave the state the next one expects.
TEST_F(HeadUpMarkers, CharacterEventsReachOnlyTheirOwnMarker) {
    const HudCharacter self = MakeHudCharacter(world.World(), 1, 10, 0, true);
    const HudCharacter other = MakeHudCharacter(world.World(), 2, 8, 4);
    MakeHudCharacter(world.World(), 100, 30, 0);
    auto& bus = core::EventDispatcher::Instance();
    // Read before any row runs, while character 2 still has its full 8 health; a later row
    // compares against this width.
    const float fullBlood = BarWidth(2, "BloodObj/Blood");
    const std::vector<MarkerStep> steps = {
        {"a hit", [&] { bus.Dispatcher(Name(2, GE::OnBeHurt), 5, false, static_cast<battle::PropertyHolder*>(nullptr)); },
         [&] {
             EXPECT_EQ(Flying<UIFlyDamgeNormalNum>(2, "BeHurtNormalText"), 1);
             // The hit was raised for character 2, so the same emitter on marker 1 must stay
             // empty.
             EXPECT_EQ(Flying<UIFlyDamgeNormalNum>(1, "BeHurtNormalText"), 0);
         }},
        {"a critical hit by the local player", [&] { bus.Dispatcher(Name(100, GE::OnBeHurt), 9, true, self.holder); },
         [&] { EXPECT_EQ(Flying<UIFlyDamgeCritNum>(100, "BeHurtCriticalText"), 1); }},
        {"a heal", [&] { bus.Dispatcher(Name(2, GE::OnAddBlood), 3); }, [&] { EXPECT_EQ(Flying<UIFlyNum>(2, "AddBloodText"), 1); }},
        {"gold", [&] { bus.Dispatcher(Name(1, GE::OnPickUpGold), 7); }, [&] { EXPECT_EQ(Flying<UIFlyText>(1, "GoldFlyText"), 1); }},
        {"a star", [&] { bus.Dispatcher(Name(1, GE::OnPickUpStar), 2); }, [&] { EXPECT_EQ(Flying<UIFlyText>(1, "StarFlyText"), 1); }},
        {"a rescue starts", [&] {
             now = 1;
             bus.Dispatcher(Name(2, GE::OnBeginBeSaved), sim::FP(0), sim::FP(2));
         },
         [&] {
             EXPECT_TRUE(Shown(2, "StateObj/SaveBar"));
             // The rescue began at 0 and takes 2 s, so at now = 1 the bar stands at (1 - 0) / 2 =
             // 0.5. The event alone sets this value; no frame has run since.
             EXPECT_FLOAT_EQ(SliderValue(2, "StateObj/SaveBar"), 0.5f);
             EXPECT_FALSE(Shown(2, "StateObj/PlayerNickName")) << "the rescue bar stands in for the name";
         }},
        {"the rescue goes on", [&] {
             // Here no event comes, so a frame has to carry the new time to the bar: 1.5 / 2 =
             // 0.75.
             now = 1.5f;
             world.Frame();
         },
         [&] { EXPECT_FLOAT_EQ(SliderValue(2, "StateObj/SaveBar"), 0.75f); }},
        {"the rescue stops", [&] { bus.Dispatcher(Name(2, GE::OnStopBeSaved)); },
         [&] {
             EXPECT_FALSE(Shown(2, "StateObj/SaveBar"));
             EXPECT_TRUE(Shown(2, "StateObj/PlayerNickName"));
         }},
        {"going home", [&] { bus.Dispatcher(Name(1, GE::OnBeginGoHome), sim::FP(4)); },
         [&] {
             EXPECT_TRUE(Shown(1, "StateObj/ReloadFilledBar"));
             EXPECT_EQ(markers().Marker(1)->timedIcon(), "CommonUI/statusIcon_backCity");
         }},
        {"going home cancelled", [&] { bus.Dispatcher(Name(1, GE::OnStopGoHome)); },
         [&] { EXPECT_FALSE(Shown(1, "StateObj/ReloadFilledBar")); }},
        {"a timed action at the fairies' well", [&] { bus.Dispatcher(Name(1, GE::OnNewTalkBeginTime), sim::FP(3), std::string("PTCamp_FairiesWell")); },
         [&] { EXPECT_EQ(markers().Marker(1)->timedIcon(), "CommonUI/statusIcon_thrash"); }},
        {"the timed action ends", [&] { bus.Dispatcher(Name(1, GE::OnNewTalkEndTime)); },
         [&] {
             EXPECT_FALSE(Shown(1, "StateObj/ReloadFilledBar"));
             // After the talk ends the icon is no longer the well's but the one named here, so a
             // special icon does not stay for the next timed action.
             EXPECT_EQ(markers().Marker(1)->timedIcon(), "CommonUI/statusIcon_5");
         }},
        {"death", [&] { bus.Dispatcher(Name(2, GE::OnCharacterDead)); },
         [&] { EXPECT_EQ(markers().Marker(2)->nickNameText()->color.g, 0.0f) << "the name turns red"; }},
        {"rebirth", [&] { bus.Dispatcher(Name(2, GE::OnCharcterReborn)); },
         [&] { EXPECT_EQ(markers().Marker(2)->nickNameText()->color.g, 1.0f); }},
        {"disappearing", [&] { bus.Dispatcher(Name(2, GE::OnCharacterDisappear), true); },
         [&] { EXPECT_FALSE(Shown(2, "StateObj/PlayerNickName")); }},
        {"reappearing", [&] { bus.Dispatcher(Name(2, GE::OnCharacterDisappear), false); },
         [&] { EXPECT_TRUE(Shown(2, "StateObj/PlayerNickName")); }},
        {"health bars hidden", [&] { bus.Dispatcher(Name(100, GE::OnShowBlood), false); },
         [&] { EXPECT_FALSE(Shown(100, "BloodObj")); }},
        {"half the health gone", [&] {
             // The values are set first and announced after, so the marker reads the new ones.
             // Health goes from 8 to 4, which halves the bar, and the shield from 4 to 0, which
             // empties it.
             other.health->SetCurHP(4);
             other.health->SetCurShield(0);
             RaiseStateChange(other);
         },
         [&] {
             EXPECT_FLOAT_EQ(BarWidth(2, "BloodObj/Blood"), fullBlood / 2);
             EXPECT_FLOAT_EQ(BarWidth(2, "BloodObj/Shield"), 0.0f);
         }},
        {"a line", [&] { bus.Dispatcher(Name(1, GE::OnSpeak), std::string("<b>hi</b>"), false); },
         [&] {
             EXPECT_TRUE(Shown(1, "Speak"));
             // The tags are part of the text that is read back. This line must stay up for the
             // next row, where an unforced line may not replace it.
             EXPECT_EQ(UIDriver(markers().Marker(1)->GetGameObject()).ReadText("Speak/Text"), "<b>hi</b>");
         }},
        {"a second line while the first shows, not forced", [&] { bus.Dispatcher(Name(1, GE::OnSpeak), std::string("later"), false); },
         [&] { EXPECT_EQ(UIDriver(markers().Marker(1)->GetGameObject()).ReadText("Speak/Text"), "<b>hi</b>"); }},
        {"speech forced off", [&] { bus.Dispatcher(Name(1, GE::OnForceHideSpeak), true); },
         [&] { EXPECT_FALSE(Shown(1, "Speak")); }},
        {"a forced line while speech is off", [&] { bus.Dispatcher(Name(1, GE::OnSpeak), std::string("no"), true); },
         [&] { EXPECT_FALSE(Shown(1, "Speak")); }},
    };
    // The trace puts the row's name into each failure, as the expectations sit in closures whose
    // line alone would not tell which event led there.
    for (const MarkerStep& step : steps) {
        SCOPED_TRACE(step.what);
        step.raise();
        step.expect();
    }
}

// The numbers of a hit, a critical hit and a heal start clear above the name and the buff strip
// over a character's head, on a player's marker and on a monster's: each number's rectangle, and
// the name's and the strip's, exactly, from the point the marker follows.
TEST_F(HeadUpMarkers, NumbersStartAboveTheNameAndTheBuffStrip) {
    MakeHudCharacter(world.World(), 2, 8, 4);
    MakeHudCharacter(world.World(), 100, 30, 0);
    auto& bus = core::EventDispatcher::Instance();
    // Gives a rectangle relative to the centre of the marker's own rectangle, so the expected
    // numbers hold wherever the marker stands on the canvas. The canvases are updated first
    // because an object made on this frame has not been laid out yet.
    const auto from = [&](int index, engine::GameObject& g) {
        engine::Canvas::ForceUpdateCanvases();
        const engine::Vector2 at = markers().Marker(index)->GetGameObject().GetComponent<engine::RectTransform>()->CanvasRect().Center();
        engine::Rect r = g.GetComponent<engine::RectTransform>()->CanvasRect();
        r.x -= at.x;
        r.y -= at.y;
        return r;
    };
    const auto part = [&](int index, const char* path) -> engine::GameObject& {
        return *markers().Marker(index)->GetGameObject().Find(path);
    };
    // Skips the inactive children, which are numbers not in flight. It throws instead of
    // asserting, because a GoogleTest ASSERT can't be used in a function that returns a value.
    const auto number = [&](int index, const char* emitter) -> engine::GameObject& {
        for (engine::GameObject* n : part(index, emitter).Children()) {
            if (n->ActiveSelf()) return *n;
        }
        throw std::runtime_error(std::string("no number under ") + emitter);
    };
    // The name (140 x 18) and the strip (120 x 14) over the head, both below a number's start.
    const engine::Rect name{-70, 11, 140, 18};
    const engine::Rect strip{-60, 27, 120, 14};
    // The name reaches up to 11 + 18 = 29 and the strip to 27 + 14 = 41, so a number starting at
    // 41 just touches the strip and covers neither.
    const engine::Rect start{-60, 41, 120, 30};
    EXPECT_EQ(from(2, part(2, "StateObj/PlayerNickName")), name);
    EXPECT_EQ(from(2, part(2, "StateObj/OtherStateGrid")), strip);
    EXPECT_EQ(from(100, part(100, "StateObj/OtherStateGrid")), strip);
    // These two check the expected values against each other, so that nobody can adjust the
    // rectangles to a new layout in which the numbers cover the name or the strip.
    ASSERT_GE(start.y, name.yMax());
    ASSERT_GE(start.y, strip.yMax());
    struct Case {
        const char* what;
        int index;
        std::function<void()> raise;
        const char* emitter;
    };
    const Case cases[] = {
        {"a hit on a player", 2, [&] { bus.Dispatcher(Name(2, GE::OnBeHurt), 5, false, static_cast<battle::PropertyHolder*>(nullptr)); }, "BeHurtNormalText"},
        {"a critical hit on a player", 2, [&] { bus.Dispatcher(Name(2, GE::OnBeHurt), 9, true, static_cast<battle::PropertyHolder*>(nullptr)); }, "BeHurtCriticalText"},
        {"a heal on a player", 2, [&] { bus.Dispatcher(Name(2, GE::OnAddBlood), 3); }, "AddBloodText"},
        {"a hit on a monster", 100, [&] { bus.Dispatcher(Name(100, GE::OnBeHurt), 5, false, static_cast<battle::PropertyHolder*>(nullptr)); }, "BeHurtNormalText"},
        {"a critical hit on a monster", 100, [&] { bus.Dispatcher(Name(100, GE::OnBeHurt), 9, true, static_cast<battle::PropertyHolder*>(nullptr)); }, "BeHurtCriticalText"},
        {"a heal on a monster", 100, [&] { bus.Dispatcher(Name(100, GE::OnAddBlood), 3); }, "AddBloodText"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case's number has landed: a number starts clear of those still flying.
        for (int i = 0; i < 3; ++i) world.Frame(0.5);
        // The number is measured with no frame in between, before its rise begins; after a frame
        // it would no longer be at its start.
        c.raise();
        EXPECT_EQ(from(c.index, number(c.index, c.emitter)), start);
    }
}

// Numbers of hits landing together on a speaking character, or on one standing just below another
// player: all through their flights the layout check finds none of them over another number, the
// line or a name.
TEST_F(HeadUpMarkers, NumbersOfHitsLandingTogetherFlyClearOfEachOtherAndOfTheLinesOverTheHeads) {
    MakeHudCharacter(world.World(), 1, 8, 0);
    MakeHudCharacter(world.World(), 2, 8, 0);
    auto& bus = core::EventDispatcher::Instance();
    // Sets the marker's place directly, without moving the character. The last check of each case
    // makes sure that the marker stayed there.
    const auto place = [&](int index, engine::Vector2 at) {
        markers().Marker(index)->GetGameObject().GetComponent<engine::RectTransform>()->anchoredPosition = at;
    };
    // Builds a hit to be raised later. The damage and the critical flag are copied into the
    // closure, because these parameters are gone by the time it runs.
    const auto hurt = [&](int damage, bool critical) {
        return [&bus, damage, critical] { bus.Dispatcher(Name(2, GE::OnBeHurt), damage, critical, static_cast<battle::PropertyHolder*>(nullptr)); };
    };
    const auto heal = [&bus] { bus.Dispatcher(Name(2, GE::OnAddBlood), 4); };
    struct Case {
        const char* what;
        std::vector<std::function<void()>> hits;
        bool speaks;
        engine::Vector2 other;  // where the other player's marker stands
    };
    // The cases below that put the other player close by use offsets from this point: (490, 240)
    // and (460, 230), a little above, where the numbers rise. The place named away is 320 to the
    // right and 250 up, out of their path.
    const engine::Vector2 at{480, 200};
    const engine::Vector2 away{800, 450};
    // A dodge travels in the same event as a hit, with kDodge in place of the damage, and is
    // counted on the normal emitter.
    const Case cases[] = {
        {"two hits on a speaking character", {hurt(5, false), hurt(6, false)}, true, away},
        {"a hit and a dodge on a speaking character", {hurt(5, false), hurt(UIFlyDamgeNormalNum::kDodge, false)}, true, away},
        {"two critical hits and a heal on a speaking character", {hurt(9, true), hurt(12, true), heal}, true, away},
        {"two hits just below another player", {hurt(5, false), hurt(6, false)}, false, {at.x + 10, at.y + 40}},
        {"a hit and a dodge just below a speaking player", {hurt(5, false), hurt(UIFlyDamgeNormalNum::kDodge, false)}, true, {at.x - 20, at.y + 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case's numbers and lines are gone.
        bus.Dispatcher(Name(1, GE::OnForceHideSpeak), true);
        bus.Dispatcher(Name(2, GE::OnForceHideSpeak), true);
        for (int i = 0; i < 8; ++i) world.Frame(0.5);
        // The ban on speech must be lifted again before the lines are spoken, as even a forced
        // line stays hidden under it.
        bus.Dispatcher(Name(1, GE::OnForceHideSpeak), false);
        bus.Dispatcher(Name(2, GE::OnForceHideSpeak), false);
        place(2, at);
        place(1, c.other);
        if (c.speaks) {
            bus.Dispatcher(Name(2, GE::OnSpeak), std::string("Over here!"), true);
            bus.Dispatcher(Name(1, GE::OnSpeak), std::string("Coming"), true);
        }
        world.Frame(0.02);
        ASSERT_EQ(Shown(2, "Speak"), c.speaks);
        for (const auto& hit : c.hits) hit();
        const int flying = Flying<UIFlyDamgeNormalNum>(2, "BeHurtNormalText") + Flying<UIFlyDamgeCritNum>(2, "BeHurtCriticalText") +
                           Flying<UIFlyNum>(2, "AddBloodText");
        // A hit that showed no number would leave nothing to overlap, and the check below would
        // then pass without testing anything.
        ASSERT_EQ(flying, static_cast<int>(c.hits.size()));
        std::string overlaps;
        // 40 frames of 1/30 s make about 1.33 s, a little more than the 1.2 s a number flies, so
        // the whole flight is looked at.
        for (int frame = 1; frame <= 40; ++frame) {
            world.Frame(1.0 / 30.0);
            engine::Canvas::ForceUpdateCanvases();
            for (const layoutcheck::LayoutFinding& f : layoutcheck::CheckPanel(markers().GetGameObject())) {
                // The check covers the whole marker layer, but findings that name no number object
                // are left out here. The slash matters: "/Fly" matches an object whose name begins
                // with Fly, not an emitter such as GoldFlyText.
                if ((f.element + f.problem).find("/Fly") == std::string::npos) continue;
                // Collected rather than asserted on the spot, so that one failure lists the frames
                // and elements of the whole flight.
                overlaps += "frame " + std::to_string(frame) + ": " + f.element + " " + f.problem + "\n";
            }
        }
        EXPECT_EQ(overlaps, "");
        // The markers stood where they were put all along.
        EXPECT_EQ(markers().Marker(1)->GetGameObject().GetComponent<engine::RectTransform>()->anchoredPosition, c.other);
    }
}

TEST_F(HeadUpMarkers, ATalkingCharacterCyclesItsDotsEveryTwoSecondsAndAWideLineWraps) {
    MakeHudCharacter(world.World(), 100, 30, 0);
    auto& bus = core::EventDispatcher::Instance();
    bus.Dispatcher(Name(100, GE::OnNewTalkBegin));
    std::vector<std::string> seen;
    const auto read = [&] { seen.push_back(UIDriver(markers().Marker(100)->GetGameObject()).ReadText("Speak/Text")); };
    // The reads fall at 0.25, 2.25, 4.25 and 6.25 s. The first quarter second keeps them away from
    // the moments at which the dots change.
    world.Frame(0.25);
    read();
    for (int k = 0; k < 3; ++k) {
        // Eight frames of 0.25 s are one step of the dots; they start at three and go on with one.
        for (int i = 0; i < 8; ++i) world.Frame(0.25);
        read();
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"...", ".", "..", "..."}));
    bus.Dispatcher(Name(100, GE::OnNewTalkEnd));
    // The bubble gets a full second to go away after the talk ends.
    for (int i = 0; i < 4; ++i) world.Frame(0.25);
    EXPECT_FALSE(Shown(100, "Speak"));

    const std::string wide(80, 'w');
    bus.Dispatcher(Name(100, GE::OnSpeak), wide, true);
    const auto* text = markers().Marker(100)->GetGameObject().Find("Speak/Text")->GetComponent<engine::RectTransform>();
    const engine::Text& label = *markers().Marker(100)->GetGameObject().Find("Speak/Text")->GetComponent<engine::Text>();
    // The text takes its own width up to the limit, and at the limit it wraps.
    EXPECT_FLOAT_EQ(text->sizeDelta.x, std::min(static_cast<float>(label.PreferredWidth()), UIFollowObj::MaxSpeakTextWidth));
}

// The bubble takes its line's size at the line's own width: on a marker made this frame (not yet
// laid out), and for a long line after a short one, the text is as high as its lines drawn at
// that width and the bubble its size plus the template's margin.
TEST_F(HeadUpMarkers, ABubbleTakesTheSizeOfItsLineWhateverWasSpokenBefore) {
    auto& bus = core::EventDispatcher::Instance();
    struct Step {
        const char* what;
        bool newMarker;  // the character is made on this frame
        std::string line;
    };
    const Step steps[] = {
        {"spoken as the character is made", true, "Over here!"},
        {"a short line", false, "Hi"},
        {"a long line after it", false, "Over here, quickly now!"},
        {"a line wider than the bubble", false, std::string(80, 'w')},
        {"a short line after that", false, "Hi"},
    };
    // Raised before a character is made, so the first one is 101. The first step has to make a
    // marker, since 100 has none, and the later steps speak on that same one.
    int index = 100;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        if (s.newMarker) MakeHudCharacter(world.World(), ++index, 30, 0);
        bus.Dispatcher(Name(index, GE::OnSpeak), s.line, true);
        engine::GameObject& bubble = *markers().Marker(index)->GetGameObject().Find("Speak");
        const engine::Text& label = *bubble.Find("Text")->GetComponent<engine::Text>();
        // A copy of the size as the event left it, before any frame. It is compared with the drawn
        // layout further down, which shows that the bubble did not need a second pass to get it
        // right.
        const engine::Vector2 text = label.Rect().sizeDelta;
        const float width = std::min(static_cast<float>(label.PreferredWidth()), UIFollowObj::MaxSpeakTextWidth);
        EXPECT_EQ(text.x, width);
        // The expected height is worked out from the font, independently of the label. The layout
        // takes whole pixels, so the width is cut to an integer just for this call.
        EXPECT_EQ(text.y, static_cast<float>(engine::FontLibrary::Default().Layout(label.font, label.fontSize, s.line, static_cast<int>(width)).height));
        // As laid out and drawn, the lines fill the text's rectangle.
        world.Frame(0.02);
        Layout();
        EXPECT_EQ(static_cast<float>(label.Layout().height), text.y);
        const engine::Vector2 outer = bubble.GetComponent<engine::RectTransform>()->sizeDelta;
        // The template's margin adds 20 to each dimension, whatever the line: a text 100 wide
        // gives a bubble 120 wide.
        EXPECT_EQ(outer.x - text.x, 20.0f);
        EXPECT_EQ(outer.y - text.y, 20.0f);
    }
}

TEST_F(HeadUpMarkers, AnotherPlayersMarkerNeverShowsAReloadBar) {
    MakeHudCharacter(world.World(), 2, 8, 0);
    battle::skills::BulletNumSkillCondition reload;
    // The owner's index has to agree with the suffix of the event name, so both are changed
    // together when the reload passes to the local player below.
    reload.ownerHolderIndex = 2;
    reload.reloadTime = sim::FP(2);
    core::EventDispatcher::Instance().Dispatcher(Name(2, battle::skills::BulletNumSkillCondition::kReloadEvent), &reload);
    EXPECT_FALSE(Shown(2, "StateObj/ReloadFilledBar"));
    const HudCharacter self = MakeHudCharacter(world.World(), 1, 10, 0, true);
    reload.ownerHolderIndex = 1;
    core::EventDispatcher::Instance().Dispatcher(Name(1, battle::skills::BulletNumSkillCondition::kReloadEvent), &reload);
    EXPECT_TRUE(Shown(1, "StateObj/ReloadFilledBar"));
    // Done: the fill reached 1.
    now = 2;
    // The reload began at 0 and takes 2 s, so at now = 2 it is complete; the frame makes the
    // marker see the new time and take the bar away.
    world.Frame();
    EXPECT_FALSE(Shown(1, "StateObj/ReloadFilledBar"));
    (void)self;
}

TEST_F(HeadUpMarkers, TheChargeBarShowsWhileAChargeRunsButNeverOnAnotherPlayer) {
    std::optional<UIFollowObj::Charge> charge;
    // The hook gives every holder the same charge, so the other player has one running too, and
    // its bar stays hidden by the marker's own rule. It refers to the local variable above, so
    // assigning that starts or ends the charge.
    UIFollowObj::chargeOf = [&charge](battle::PropertyHolder&) { return charge; };
    MakeHudCharacter(world.World(), 1, 10, 0, true);
    MakeHudCharacter(world.World(), 2, 10, 0);
    world.Frame();
    EXPECT_FALSE(Shown(1, "StateObj/AccumlateBar"));
    // Start and duration: at now = 1.5 the bar stands at (1.5 - 0.5) / 2 = 0.5.
    charge = UIFollowObj::Charge{0.5f, 2.0f};
    now = 1.5f;
    world.Frame();
    EXPECT_TRUE(Shown(1, "StateObj/AccumlateBar"));
    EXPECT_FLOAT_EQ(SliderValue(1, "StateObj/AccumlateBar"), 0.5f);
    EXPECT_FALSE(Shown(2, "StateObj/AccumlateBar"));
    charge.reset();
    world.Frame();
    EXPECT_FALSE(Shown(1, "StateObj/AccumlateBar"));
}

// Reads a table of the source tree in binary mode, so its bytes and line ends arrive unchanged. A
// file that can't be opened gives an empty string.
std::string ShippedTable(const std::string& name) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name + ".txt", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(HeadUpMarkers, CardActivationsFlashOnTheLocalMarkerEachForItsOwnTime) {
    config::CardConfig::LoadInstance(ShippedTable("CardConfig"));
    config::NewCardPackageConfig::LoadInstance(ShippedTable("NewCardPackageConfig"));
    MakeHudCharacter(world.World(), 1, 10, 0, true);
    MakeHudCharacter(world.World(), 2, 10, 0);
    auto& bus = core::EventDispatcher::Instance();
    UIFollowObj& self = *markers().Marker(1);
    // This event carries the card and no character index, so each marker has to decide for itself
    // whether it is the local player's.
    bus.Dispatcher(GE::OnCardActive, std::string("Fire_Card1"));
    EXPECT_TRUE(Shown(1, "CardEffect/cardactivate"));
    EXPECT_FALSE(Shown(2, "CardEffect/cardactivate")) << "only the local player's marker flashes";
    EXPECT_EQ(self.shownCardFrame(), "NewCardBoxNotiffiction/newCardFrameBig_1");
    // Half a second passes between the two cards, so their times end apart and the queue can be
    // seen with both, one and none of them.
    for (int i = 0; i < 2; ++i) world.Frame(0.25);
    bus.Dispatcher(GE::OnCardActive, std::string("Ice_Card1"));
    EXPECT_EQ(self.shownCardSprite(), "CardBig/Ice_Card1") << "the newest shows at once";
    EXPECT_EQ(self.shownCardFrame(), "NewCardBoxNotiffiction/newCardFrameBig_collection_2");
    // The queue keeps the order of activation, though the newest card is the one on show.
    EXPECT_EQ(self.cardlist(), (std::vector<std::string>{"Fire_Card1", "Ice_Card1"}));
    // The first one's time ends: it leaves the queue and the second shows again.
    for (int i = 0; i < 3; ++i) world.Frame(0.25);
    // By now 1.25 s have passed for the first card and 0.75 s for the second, so just the first is
    // over. The eight frames further down add 2 s and end the second as well.
    EXPECT_EQ(self.cardlist(), (std::vector<std::string>{"Ice_Card1"}));
    EXPECT_TRUE(Shown(1, "CardEffect/cardactivate"));
    for (int i = 0; i < 8; ++i) world.Frame(0.25);
    EXPECT_TRUE(self.cardlist().empty());
    EXPECT_FALSE(Shown(1, "CardEffect/cardactivate"));
    // An unknown card flashes nothing.
    bus.Dispatcher(GE::OnCardActive, std::string("NoSuchCard"));
    EXPECT_FALSE(Shown(1, "CardEffect/cardactivate"));
    EXPECT_TRUE(self.cardlist().empty());
}

// The settings' coin sound plays for the local player's own coins only; the other players' coins
// fly their numbers in silence.
TEST_F(HeadUpMarkers, OnlyTheLocalPlayersCoinsClink) {
    auto recorder = std::make_unique<audio::RecordingSoundPlayer>();
    // Taken before the move, which leaves recorder null. The object itself stays where it is, so
    // this still reaches it until the shared player is replaced at the end of the test.
    const audio::RecordingSoundPlayer& played = *recorder;
    audio::SoundPlayer::SetShared(std::move(recorder));
    // Answers for the effect template alone, with one short clip under the name the coin sound is
    // looked up by; other paths get nothing. The reader is set before Init.
    core::AudioClipManager::SetTemplateReader([](std::string_view path) -> std::optional<std::vector<core::AudioClipManager::ClipEntry>> {
        if (path != core::AudioClipManager::kEffectTemplate) return std::nullopt;
        return std::vector<core::AudioClipManager::ClipEntry>{{"PickUpGold", audio::MakeClip("coin", 0.1f)}};
    });
    core::AudioClipManager::Init();
    MakeHudCharacter(world.World(), 1, 10, 0, true);
    MakeHudCharacter(world.World(), 2, 10, 0);
    auto& bus = core::EventDispatcher::Instance();
    // The other player's coin comes first, while the record is still empty, so a sound made by it
    // can't be mistaken for the local player's.
    bus.Dispatcher(Name(2, GE::OnPickUpGold), 4);
    // Shows that the event did reach the marker, so the silence checked next is not that of a lost
    // event.
    EXPECT_EQ(Flying<UIFlyText>(2, "GoldFlyText"), 1);
    EXPECT_TRUE(played.Records().empty()) << "another player's coin";
    bus.Dispatcher(Name(1, GE::OnPickUpGold), 7);
    ASSERT_EQ(played.Records().size(), 1u);
    EXPECT_EQ(played.Records()[0].clip->name, "coin");
    // The clips, the reader and the player are shared by the whole program and have to be put back
    // for the tests that follow. The recorder goes last, and played must not be read after that.
    core::AudioClipManager::ResetForTesting();
    core::AudioClipManager::SetTemplateReader(nullptr);
    audio::SoundPlayer::SetShared(nullptr);
}

}  // namespace
}  // namespace ui::test
