// Views of weapons, bullets, traps, boxes and triggers: attack animations timed to the fire rate,
// the sprite's pose by the aim and the move-direction table, sword swings, bow frames, bullet
// flashes, impacts and trails over pooled lives, arrows catching up with their target, box damage
// stages, trap clip times and the shop's price digits.

#include "view/ViewTestSupport.h"

#include <algorithm>
#include <cmath>

#include "common/LogCapture.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/BaseTrigger.h"
#include "battle/skills/SkillConditions.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolder.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/SerializeData.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/TweenAnimation.h"
#include "ui/widgets/GlideSequence.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "core/events/EventDispatcher.h"
#include "battle/traps/BaseTrap.h"
#include "platform/render/Animator.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/TandemManager.h"
#include "view/objects/BulletRenderControllers.h"
#include "view/objects/MapObjectRenderControllers.h"
#include "view/objects/ObjectLooks.h"
#include "view/objects/WeaponRenderControllers.h"
#include "view/skin/BaseSkinController.h"

namespace view::test {
namespace {

constexpr float kTol = 1e-5f;

// ---- attack animation times -------------------------------------------------------------------

struct FitCase {
    const char* name;
    float attackInterval, lead, preferred;
    float expected;
};

TEST(WeaponRenderTiming, TheAttackAnimationFitsTheFireRate) {
    // The time is the interval less the lead less 0.02 s: 0.5 - 0.1 - 0.02 = 0.38, and 0.4 - 0 -
    // 0.02 = 0.38. A preferred time counts only when it is above 0 and shorter than that. The last
    // two rows come to 0 and -0.12, which are raised to kMinFittedTime.
    const FitCase cases[] = {
        {"pistol, 0.5 s interval, 0.1 s damage delay", 0.5f, 0.1f, 0.0f, 0.38f},
        {"a shorter preferred time is used", 0.5f, 0.1f, 0.2f, 0.2f},
        {"a longer preferred time is ignored", 0.5f, 0.1f, 0.5f, 0.38f},
        {"knife, 0.4 s interval", 0.4f, 0.0f, 0.0f, 0.38f},
        {"an interval at the 0.02 s floor keeps a time above 0", 0.02f, 0.0f, 0.0f, KickSequence::kMinFittedTime},
        {"a lead longer than the interval keeps a time above 0", 0.1f, 0.2f, 0.0f, KickSequence::kMinFittedTime},
    };
    for (const FitCase& c : cases) {
        EXPECT_NEAR(FittedAttackTime(c.attackInterval, c.lead, c.preferred), c.expected, kTol) << c.name;
    }
}

TEST(WeaponRenderTiming, EveryFitScalesTheAuthoredStepsSoATooShortFitDoesNotSpoilTheNext) {
    KickSequence seq({{0.1f, {-0.1f, 0}, 20}, {0.3f, {0, 0}, 0}});
    // The authored total is 0.4 s, so the factor is 0.38 / 0.4 = 0.95 and the steps become 0.095
    // and 0.285.
    seq.FitTo(0.38f);
    EXPECT_NEAR(seq.Duration(0), 0.095f, kTol);
    EXPECT_NEAR(seq.Duration(1), 0.285f, kTol);
    // A fit at 0 or below once left every later fit dividing by 0.
    seq.FitTo(-0.5f);
    EXPECT_GT(seq.Duration(0), 0.0f);
    EXPECT_NEAR(seq.Total(), KickSequence::kMinFittedTime, kTol);
    // Half the authored total, so 0.05 and 0.15. The steps keep their 1 to 3 ratio although the
    // fit before this one had squeezed them almost to nothing.
    seq.FitTo(0.2f);
    EXPECT_NEAR(seq.Duration(0), 0.05f, kTol);
    EXPECT_NEAR(seq.Duration(1), 0.15f, kTol);
}

TEST(WeaponRenderTiming, AKickMovesOutAndBackAndASwingBackIsTheMirror) {
    KickSequence seq({{0.1f, {-0.2f, 0}, 30}, {0.1f, {0, 0}, 0}});
    // Sample returns the offset and the angle at a time, moving evenly from one step's end pose to
    // the next. Half way through the first step that is -0.1 and 15 degrees; at 0.15 s it is half
    // way back. The flag negates the angle, and a time past the end gives the last step's pose.
    const auto half = seq.Sample(0.05f, false);
    EXPECT_NEAR(half.first.x, -0.1f, kTol);
    EXPECT_NEAR(half.second, 15.0f, kTol);
    EXPECT_NEAR(seq.Sample(0.1f, false).second, 30.0f, kTol);
    EXPECT_NEAR(seq.Sample(0.15f, false).second, 15.0f, kTol);
    EXPECT_NEAR(seq.Sample(0.05f, true).second, -15.0f, kTol);
    EXPECT_NEAR(seq.Sample(1.0f, false).second, 0.0f, kTol);
}

TEST(WeaponRenderTiming, PistolAndShotgunKicksWaitForTheDamageDelay) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto& pistol = world.CreateObject("Pistol").AddComponent<PistolWeaponRenderController>();
    pistol.normalGlideSequence = KickSequence({{0.05f, {-0.1f, 0}, 20}, {0.15f, {0, 0}, 0}});
    // The lead is counted twice over: it shortens the kick to 0.5 - 0.1 - 0.02 = 0.38 s and also
    // becomes the delay before it, so the kick ends at 0.48 s, before the next shot is due.
    pistol.Fit(0.5f, 0.1f);
    EXPECT_NEAR(pistol.normalGlideSequence.Total(), 0.38f, kTol);
    EXPECT_NEAR(pistol.normalGlideSequence.delayTime, 0.1f, kTol);

    auto& shotgun = world.CreateObject("Shotgun").AddComponent<ShotgunWeaponRenderController>();
    shotgun.rotationSequence = KickSequence({{0.05f, {}, 30}, {0.05f, {}, 30}, {0.2f, {}, 0}});
    shotgun.moveSequence = KickSequence({{0.1f, {-0.1f, 0}, 0}, {0.1f, {}, 0}});
    // The fit leaves 0.42 - 0.1 - 0.02 = 0.3 s, exactly the authored turn, so its steps stay as
    // they are. The move's delay of 0.2 s is the 0.1 s lead plus the first two turns of 0.05 s;
    // its steps of 0.06 and 0.04 s then end at 0.3 s, within the last turn.
    shotgun.Fit(0.42f, 0.1f);  // fitted turn 0.05, 0.05, 0.2
    EXPECT_NEAR(shotgun.rotationSequence.Duration(2), 0.2f, kTol);
    EXPECT_NEAR(shotgun.moveSequence.Duration(0), 0.06f, kTol);
    EXPECT_NEAR(shotgun.moveSequence.Duration(1), 0.04f, kTol);
    EXPECT_NEAR(shotgun.moveSequence.delayTime, 0.2f, kTol);
    EXPECT_NEAR(shotgun.rotationSequence.delayTime, 0.1f, kTol);
}

TEST(WeaponRenderTiming, ARifleBurstKicksOncePerExtraShot) {
    // The input is in milliseconds from the start of the burst, the result in seconds from the
    // kick before: 100, then 250 - 100 and 400 - 250. Reading the results as absolute times would
    // put the last two kicks at the same moment.
    const std::vector<float> kicks = RifleWeaponRenderController::BurstKickTimes({100, 250, 400});
    ASSERT_EQ(kicks.size(), 3u);
    EXPECT_NEAR(kicks[0], 0.1f, kTol);
    EXPECT_NEAR(kicks[1], 0.15f, kTol);
    EXPECT_NEAR(kicks[2], 0.15f, kTol);
}

TEST(WeaponRenderTiming, APistolReloadUsesTheAnimatorBelowThreeQuartersOfASecond) {
    EXPECT_FALSE(PistolWeaponRenderController::ReloadUsesTweens(0.6f));
    // The limit itself belongs to the tweens: exactly 0.75 s no longer uses the animator.
    EXPECT_TRUE(PistolWeaponRenderController::ReloadUsesTweens(0.75f));
}

TEST(WeaponRenderTiming, BowFramesFollowTheChargeAndStopAtTheLast) {
    // The frame is the charged share times the number of frames, so 0.5 of 4 is frame 2. An
    // overlong charge gives 1.7 x 4 = 6.8, which is held at 3, the last valid index.
    EXPECT_EQ(BowWeaponRenderController::CalculateProgess(0.5f, 1.0f, 4), 2);
    EXPECT_EQ(BowWeaponRenderController::CalculateProgess(0.0f, 1.0f, 4), 0);
    EXPECT_EQ(BowWeaponRenderController::CalculateProgess(1.7f, 1.0f, 4), 3);
}

TEST(WeaponRenderPose, TheNockedArrowIsFlippedOnlyWhilePointingLeft) {
    const engine::Vector3 base{0.8f, 0.6f, 1};
    const struct {
        float z;
        bool flipped;
    } cases[] = {{0, false}, {90, false}, {90.5f, true}, {200, true}, {270, false}, {-90, false}, {-100, true}, {180, true}};
    for (const auto& c : cases) {
        const engine::Vector3 s = BowWeaponRenderController::ArrowScale(c.z, base);
        EXPECT_EQ(s.x, base.x) << c.z;
        EXPECT_EQ(s.y, c.flipped ? -base.y : base.y) << c.z;
        EXPECT_EQ(s.z, base.z) << c.z;
    }
}

// ---- pose -------------------------------------------------------------------------------------

struct PoseCase {
    float aim;
    bool twoSide;
    float scaleX, rotZ;
};

TEST(WeaponRenderPose, TheSpriteIsMirroredOnlyPastAQuarterTurn) {
    // A quarter turn exactly is still unmirrored, and a thousandth of a degree more is enough to
    // flip. One-sided sprites then turn by half a turn with the sign of the aim. Two-sided ones
    // turn against the aim: 30 gives -30, and 150 gives 210, which is the same direction as -150.
    const PoseCase cases[] = {
        {90.0f, false, 1, 0},      {-90.0f, false, 1, 0},     {90.001f, false, -1, 180}, {-90.001f, false, -1, -180},
        {0.0f, false, 1, 0},       {180.0f, false, -1, 180},  {30.0f, true, 1, -30},     {150.0f, true, -1, 210},
    };
    for (const PoseCase& c : cases) {
        const WeaponPose p = PoseForAim(c.aim, c.twoSide);
        EXPECT_EQ(p.scale.x, c.scaleX) << c.aim;
        EXPECT_NEAR(p.rotation.z, c.rotZ, 1e-3f) << c.aim << (c.twoSide ? " two-sided" : "");
    }
}

TEST(WeaponRenderPose, TheMoveDirectionTableGivesItsCellsAndItsTwoExactAngles) {
    const struct {
        int code;
        float z1;
        engine::Vector3 expected;
    } cases[] = {
        {2004, 200, {180, 0, 45}}, {1001, 45, {0, 0, -60}}, {1001, 46, {180, 0, 0}}, {2002, 90, {0, 0, -30}},
        {2002, 91, {180, 0, 0}},   {6, 270, {0, 0, 45}},    {8000, 0, {0, 0, 0}},    {3005, 225, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        const engine::Vector3 r = BaseWeaponRenderController::GetRotation(c.code, c.z1);
        EXPECT_EQ(r.x, c.expected.x) << c.code;
        EXPECT_EQ(r.y, 0.0f) << c.code;
        EXPECT_EQ(r.z, c.expected.z) << c.code;
    }
}

TEST(WeaponRenderPose, SwordSwingsGoBackUpOnlyRightAfterADownSwing) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto& knife = world.CreateObject("Sword").AddComponent<KnifeRenderController>();
    // The interval is worked back from the swing time by adding the 0.02 s that the fit takes off:
    // 0.38 + 0.02 = 0.4.
    knife.SetSwingTime(0.38f);  // 0.4 s interval
    EXPECT_NEAR(knife.fireDeltaTime(), 0.4f, kTol);
    // Every call counts as a swing and is remembered with its time and direction, so the order of
    // these checks matters. 1.3 is 0.3 s after the down swing and goes up; 1.5 is only 0.2 s later
    // but follows an up swing, so it goes down again; 5.0 comes too late to return.
    EXPECT_FALSE(knife.NextSwingIsReverse(1.0f));
    EXPECT_TRUE(knife.NextSwingIsReverse(1.3f)) << "within 0.4 s and a step of the last";
    EXPECT_TRUE(knife.isUp());
    EXPECT_FALSE(knife.NextSwingIsReverse(1.5f)) << "the last swing went up";
    EXPECT_FALSE(knife.NextSwingIsReverse(5.0f)) << "after a pause";
}

// ---- axe, hammer, spear -----------------------------------------------------------------------

TEST(WeaponRenderTiming, AnAxeChargeTakesItsTimesFromTheSwingAndEndsInASpinOrAStrike) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto& axe = world.CreateObject("Axe").AddComponent<AxeWeaponRenderController>();
    axe.normalGlideSequence = KickSequence({{0.1f, {}, 40}, {0.2f, {}, -70}, {0.1f, {}, 0}});
    axe.accumlateGlideSequence = KickSequence({{0.1f, {}, 40}, {0.1f, {}, 50}, {0.1f, {}, 0}, {0.1f, {}, 0}, {0.1f, {}, 0}});
    axe.Fit(0.42f, 1.0f);  // swing fitted to 0.4 s: 0.1, 0.2, 0.1
    ASSERT_TRUE(axe.isCanAccumlate());
    const KickSequence& c = axe.accumlateGlideSequence;
    // The wind-up takes the swing's first step, 0.1 s, and the hold the rest of the 1 s charge,
    // 0.9 s. The last two steps are the swing's own 0.2 and 0.1 s, and the middle one, the spin,
    // has their sum of 0.3 s.
    const float expected[] = {0.1f, 0.9f, 0.3f, 0.2f, 0.1f};
    for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(c.Duration(i), expected[i], kTol) << "charge step " << i;
    EXPECT_EQ(axe.baseAnimation1RotationZ(), -70.0f);
    // Released early: from the hold's pose to the swing's hit pose, then back to rest.
    ASSERT_EQ(axe.strike().size(), 4u);
    // Times count from the start of the charge, so the strike begins at 1.0 s, when wind-up and
    // hold are over. It ends 0.2 s later at the swing's -70; half way it is at (50 - 70) / 2 =
    // -10.
    EXPECT_NEAR(axe.strike().Sample(1.0f + 0.2f, false).second, -70.0f, 1e-3f);
    EXPECT_NEAR(axe.strike().Sample(1.0f + 0.1f, false).second, -10.0f, 1e-3f) << "half way from 50 to -70";
    // Charged: a turn to -360 from the hold's pose, nothing after it.
    ASSERT_EQ(axe.spin().size(), 3u);
    // The wind-up, the hold and the spin add up to 0.1 + 0.9 + 0.3 = 1.3 s. Half way through the
    // spin the angle is between 50 and -360, so (50 - 360) / 2 = -155.
    EXPECT_NEAR(axe.spin().Total(), 1.3f, kTol);
    EXPECT_NEAR(axe.spin().Sample(1.0f + 0.15f, false).second, -155.0f, 1e-3f);

    auto& plain = world.CreateObject("Axe2").AddComponent<AxeWeaponRenderController>();
    plain.normalGlideSequence = KickSequence({{0.1f, {}, 40}});
    plain.Fit(0.42f, 0.0f);
    EXPECT_FALSE(plain.isCanAccumlate()) << "no charge time: a plain swing, no charge steps needed";
    // Replaces the five charge steps with a single one. With a charge time the steps are needed
    // and Fit throws; the plain axe above has none at all and is accepted because its charge time
    // is 0.
    axe.accumlateGlideSequence = KickSequence({{0.1f, {}, 0}});
    EXPECT_THROW(axe.Fit(0.42f, 1.0f), std::invalid_argument) << "a charging axe authored with too few steps";
}

TEST(WeaponRenderTiming, AHammerAlternatesItsPunchesStartingWithTheSecond) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto& hammer = world.CreateObject("Hammer").AddComponent<HammerWeaponRenderController>();
    hammer.normalGlideSequence = KickSequence({{0.1f, {}, 30}, {0.1f, {}, 0}});
    // Compares addresses, because NextPunch hands back a reference to one of the two member
    // sequences. While the second is empty the first is used and the index does not move, so the
    // alternation begins fresh once a second punch is there.
    EXPECT_EQ(&hammer.NextPunch(), &hammer.normalGlideSequence) << "one punch only";
    EXPECT_EQ(hammer.fistindex(), 0);
    hammer.normalGlideSequence2 = KickSequence({{0.1f, {}, -30}, {0.1f, {}, 0}});
    const KickSequence* order[] = {&hammer.normalGlideSequence2, &hammer.normalGlideSequence, &hammer.normalGlideSequence2,
                                   &hammer.normalGlideSequence, &hammer.normalGlideSequence2};
    for (int use = 0; use < 5; ++use) EXPECT_EQ(&hammer.NextPunch(), order[use]) << "use " << use + 1;
    // The hold takes the charge time less the wind-up, as the sword's.
    hammer.accumlateGlideSequence = KickSequence({{0.1f, {}, 30}, {0.1f, {}, 40}, {0.1f, {}, -60}, {0.1f, {}, 0}});
    // The fit leaves 0.22 - 0.02 = 0.2 s, the punch as authored. The hold is then 1.0 - 0.1 = 0.9
    // s, and the strike takes the punch's 0.1 s.
    hammer.Fit(0.22f, 1.0f);  // punch fitted to 0.2 s: 0.1, 0.1
    EXPECT_NEAR(hammer.accumlateGlideSequence.Duration(1), 0.9f, kTol);
    EXPECT_NEAR(hammer.accumlateGlideSequence.Duration(2), 0.1f, kTol);
}

class HammerEvents : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        engine::GameObject& hero = world.CreateObject("Hero");
        holder = &hero.AddComponent<battle::PropertyHolder>();
        // Event names end in the holder's index, so 7 is the number found at the end of every name
        // these tests listen for. A value other than the default 0 shows that the index really
        // comes from the holder.
        holder->index = 7;
    }
    void TearDown() override {
        // The dispatcher is a singleton that outlives the fixture, and the listeners write into
        // this object. One left behind would be called by a later test with a dangling pointer.
        for (const auto& [name, handle] : listened) core::EventDispatcher::Instance().RemoveListener(name, handle);
        ViewWorld::TearDown();
    }
    template <class T>
    T& Weapon(const char* name) {
        // Builds the tree the weapon views work on: the weapon, its Render child and the Sprite
        // below that, which does the moving. The authored punch is set before
        // AwakeAfterBaseWeapon, and the holder is given only afterwards, as for a weapon that is
        // picked up later.
        engine::GameObject& w = world.CreateObject(name);
        engine::GameObject& render = world.CreateObject("Render");
        render.SetParent(&w, false);
        world.CreateObject("Sprite").SetParent(&render, false);
        auto& weapon = w.AddComponent<battle::weapons::BaseWeapon>();
        auto& view = w.AddComponent<T>();
        view.normalGlideSequence = KickSequence({{0.1f, {}, 30}, {0.1f, {}, 0}});
        view.AwakeAfterBaseWeapon(weapon);
        weapon.holder = holder;
        return view;
    }
    void Hear(const std::string& name) {
        listened.emplace_back(name, core::EventDispatcher::Instance().AddListener(name, [this, name](const core::EventArgs&) {
            heard.push_back(name);
        }));
    }
    battle::PropertyHolder* holder = nullptr;
    std::vector<std::pair<std::string, core::EventHandle>> listened;
    std::vector<std::string> heard;
};

TEST_F(HammerEvents, TheHammerNamesItsEventsWithTheHoldersIndexAndTheSpearWithTheIndexAlone) {
    // Listens for the Use event as well, though none of the calls below is a strike: its absence
    // from the expected list shows that stopping, refreshing and charging do not raise it.
    for (const char* name : {"GameEventOnHammerWeaponStop7", "GameEventOnHammerWeaponAnimationInit7",
                             "GameEventOnHammerWeaponStartAccumlate7", "GameEventOnHammerWeaponUse7", "7"}) {
        Hear(name);
    }
    auto& hammer = Weapon<HammerWeaponRenderController>("Hammer");
    hammer.Stop();
    hammer.RefreshAnimation();
    hammer.OnStartAccumlate();
    EXPECT_EQ(heard, (std::vector<std::string>{"GameEventOnHammerWeaponStop7", "GameEventOnHammerWeaponAnimationInit7",
                                                "GameEventOnHammerWeaponStartAccumlate7"}));
    heard.clear();
    auto& spear = Weapon<SpearRenderController>("Spear");
    spear.Stop();
    EXPECT_EQ(heard, std::vector<std::string>{"7"});
}

TEST_F(HammerEvents, APlainPunchRaisesTheUseEventWhenItsFirstStepEnds) {
    Hear("GameEventOnHammerWeaponUse7");
    auto& hammer = Weapon<HammerWeaponRenderController>("Hammer");
    hammer.RefreshAnimation();  // no fire rate: the punch takes the smallest time, split evenly
    // Has to come after RefreshAnimation, which fits the punch itself and would undo it. With two
    // equal steps in 0.2 s the first ends at 0.1 s, so the checks at 0.08 and 0.12 s fall on
    // either side of the event.
    hammer.normalGlideSequence.FitTo(0.2f);
    hammer.OnFire(false, 0);
    Run(0.08f);
    EXPECT_TRUE(heard.empty()) << "the punch has not landed yet";
    Run(0.04f);
    EXPECT_EQ(heard, std::vector<std::string>{"GameEventOnHammerWeaponUse7"});
    Run(0.2f);
    EXPECT_EQ(heard.size(), 1u) << "once per punch";
}

TEST_F(HammerEvents, AChargedStrikeDuringTheWindUpWaitsForItsEnd) {
    Hear("GameEventOnHammerWeaponUse7");
    auto& hammer = Weapon<HammerWeaponRenderController>("Hammer");
    hammer.accumlateGlideSequence = KickSequence({{0.1f, {}, 30}, {0.1f, {}, 40}, {0.1f, {}, -60}, {0.1f, {}, 0}});
    hammer.Fit(0.22f, 1.0f);  // wind-up 0.1 s, hold 0.9 s, strike 0.1 s, return 0.1 s
    hammer.OnStartAccumlate();
    Run(0.04f);
    // The release comes 0.04 s into the 0.1 s wind-up. The strike is kept until the wind-up is
    // over but does not wait for the 0.9 s hold, which is skipped.
    hammer.OnFire(true, 0);
    Run(0.04f);
    EXPECT_TRUE(heard.empty()) << "0.08 s: the wind-up is still playing, the strike has not begun";
    Run(0.08f);  // 0.16 s: the wind-up ended at 0.1 s, the strike runs from the hold's pose
    // At 0.16 s the 0.1 s strike is not finished yet, so the event belongs to its course and not
    // to its end.
    EXPECT_EQ(heard, std::vector<std::string>{"GameEventOnHammerWeaponUse7"});
    const float z = hammer.GetGameObject().GetTransform().Find("Render/Sprite")->LocalEulerAngles().z;
    EXPECT_LT(z, 40.0f);
    EXPECT_GT(z, -60.0f);
    hammer.Stop();
    EXPECT_EQ(hammer.IsKicking(), false);
}

TEST_F(HammerEvents, WithoutAHolderTheHammerRaisesNothing) {
    // Listens under index 0, the number a missing holder might be mistaken for. The holder given
    // by the helper has to be taken away again before Stop.
    Hear("GameEventOnHammerWeaponStop0");
    auto& hammer = Weapon<HammerWeaponRenderController>("Hammer");
    hammer.weapon()->holder = nullptr;
    hammer.Stop();
    EXPECT_TRUE(heard.empty()) << "holder 0's arms must not move for a weapon lying on the ground";
}

// A hammer hero's hands, each with its authored two-step tween sequence: the striking hand
// starts a third of the way into the hammer's swing and moves for the rest of it, a strike
// while it moves does nothing, the other hand rises while charging and swings back down at
// the strike, and both rest again when the hammer stops. Beside a spear the hands keep their
// own timings.
class HammerHands : public HammerEvents {
protected:
    void SetUp() override {
        // The base fixture makes the holder that everything below hangs on. The render classes are
        // registered before the looks are loaded and used, because the look names its controller
        // by a string.
        HammerEvents::SetUp();
        RegisterRenderClasses();
        engine::ComponentRegistry::Global().TypeOf<battle::level::SerializeData>();
        CharacterLooks::Load(R"({"characters": {"HammerHero": {"controller": "WeaponCharacterRenderController",
            "body": {"color": "#42CFFF"}, "states": [{"clip": "Idle"}]}}})");
        // A static hook through which the controller gets at a hand's tweens. TearDown sets it
        // back to null so that it does not carry over into other tests.
        WeaponCharacterRenderController::handTweens = &ObjectLooks::HandTweensOf;
        world.CreateObject("Tweens").AddComponent<engine::TweenRunner>();
        engine::GameObject& hero = holder->GetGameObject();
        left = &Hand("LeftHand", {0.3f, 0.1f, 0}, -60);
        right = &Hand("RightHand", {-0.3f, 0.1f, 0}, 80);
        // The hands are reached through these two names, so they must exist and be listed before
        // the hero is dressed and initialised below.
        hero.AddComponent<battle::level::SerializeData>().SetObjects("LeftHammerRender", {left}).SetObjects("RightHammerRender", {right});
        equipment = &hero.AddComponent<battle::equipment::EquipmentManager>();
        holder->propertyConfigId = "HammerHero";
        ASSERT_TRUE(CharacterLooks::Dress(*holder));
        Run(0.02f);
        hands = hero.GetComponent<WeaponCharacterRenderController>();
        ASSERT_NE(hands, nullptr);
        hands->InitAfterPropertyHolderStart();
    }
    void TearDown() override {
        WeaponCharacterRenderController::handTweens = nullptr;
        // The default tween manager is shared by the whole process. A tween still running here
        // would go on holding a hand of a world that is about to be taken down.
        engine::TweenManager::Default().KillAll();
        CharacterLooks::Clear();
        HammerEvents::TearDown();
    }
    engine::GameObject& Hand(const char* name, engine::Vector3 at, float turn) {
        engine::GameObject& hand = world.CreateObject(name);
        hand.SetParent(&holder->GetGameObject(), false);
        hand.GetTransform().SetLocalPosition(at);
        // Two steps, out to the given angle and back to 0, each authored at 0.5 s. That number is
        // how the tests recognise a step whose timing was not touched. Auto play is off, so a hand
        // rests until an event moves it.
        for (const float end : {turn, 0.0f}) {
            auto& step = hand.AddComponent<engine::TweenAnimation>();
            step.kind = engine::TweenAnimation::Kind::LocalRotate;
            step.endValueV3 = {0, 0, end};
            step.duration = 0.5f;
            step.autoPlay = false;
        }
        hand.AddComponent<ui::GlideSequence>();
        return hand;
    }
    std::vector<engine::TweenAnimation*> Steps(engine::GameObject& hand) { return hand.GetComponents<engine::TweenAnimation>(); }
    float Turn(engine::GameObject& hand) { return hand.GetTransform().LocalEulerAngles().z; }
    template <class T>
    T& InHand(const char* name) {
        T& view = Weapon<T>(name);
        // Equipping the weapon is what lets the hands take their timings from it. Without this
        // they would have no hammer to follow, and the tests comparing hammer and spear would see
        // the same result.
        equipment->weapon = engine::Ref<battle::weapons::BaseWeapon>(view.weapon());
        return view;
    }
    static void Raise(const char* event) { core::EventDispatcher::Instance().Dispatcher(std::string(event) + "7"); }

    engine::GameObject* left = nullptr;
    engine::GameObject* right = nullptr;
    battle::equipment::EquipmentManager* equipment = nullptr;
    WeaponCharacterRenderController* hands = nullptr;
};

TEST_F(HammerHands, TheStrikingHandWaitsAThirdOfTheSwingAndMovesForTheRest) {
    auto& hammer = InHand<HammerWeaponRenderController>("Hammer");
    hammer.normalGlideSequence = KickSequence({{0.1f, {}, 30}, {0.6f, {}, -40}, {0.3f, {}, 0}});
    Raise("GameEventOnHammerWeaponAnimationInit");
    // The swing's second step is 0.6 s. A third of it, 0.2 s, is the wait, the other 0.4 s is the
    // hand's first step, and the swing's last 0.3 s is the hand's return.
    EXPECT_FLOAT_EQ(Steps(*left)[0]->duration, 0.4f);
    EXPECT_FLOAT_EQ(Steps(*left)[1]->duration, 0.3f);
    EXPECT_FALSE(hands->isCanAccumlate());
    EXPECT_FLOAT_EQ(Steps(*right)[0]->duration, 0.5f) << "a hammer that cannot charge leaves the other hand as authored";

    Raise("GameEventOnHammerWeaponUse");
    Run(0.16f);
    EXPECT_EQ(Turn(*left), 0.0f) << "still waiting its 0.2 s";
    Run(0.1f);
    const float moving = Turn(*left);
    EXPECT_NE(moving, 0.0f);
    // Had this second strike started the hand afresh, it would be back in its 0.2 s wait with an
    // angle of 0, which the next check would notice.
    Raise("GameEventOnHammerWeaponUse");
    Run(0.02f);
    EXPECT_NE(Turn(*left), 0.0f) << "a strike while the hand moves does not start it again";

    // Moves the hand away from its authored place, so that finding it at 0.3 again proves that
    // Stop puts the position back as well as the angle.
    left->GetTransform().SetLocalPosition({1, 1, 0});
    Raise("GameEventOnHammerWeaponStop");
    EXPECT_FALSE(hands->leftHammerGlideSequence()->IsPlaying());
    EXPECT_EQ(left->GetTransform().LocalPosition().x, 0.3f);
    EXPECT_EQ(Turn(*left), 0.0f);
    Run(0.5f);
    EXPECT_EQ(Turn(*left), 0.0f) << "killed, not completed";
}

TEST_F(HammerHands, TheOtherHandRisesWhileChargingAndSwingsBackAtTheStrike) {
    auto& hammer = InHand<HammerWeaponRenderController>("Hammer");
    hammer.normalGlideSequence = KickSequence({{0.1f, {}, 30}, {0.6f, {}, -40}, {0.3f, {}, 0}});
    hammer.accumlateGlideSequence = KickSequence({{0.1f, {}, 30}, {0.1f, {}, 40}, {0.1f, {}, -60}, {0.1f, {}, 0}});
    // The fit leaves 0.92 - 0.02 = 0.9 s of an authored 1.0 s, so the swing's steps become 0.09,
    // 0.54 and 0.27 s. The wind-up follows with 0.09 s, the hold with 0.91 s, and the third used
    // below is 0.54 / 3 = 0.18 s.
    hammer.Fit(0.92f, 1.0f);
    hands->OnPickUpWeapon();  // a new weapon brings new timings
    ASSERT_TRUE(hands->isCanAccumlate());
    const float d = hammer.normalGlideSequence.Duration(1) / 3.0f;
    EXPECT_FLOAT_EQ(Steps(*right)[0]->duration, hammer.accumlateGlideSequence.Duration(1));
    EXPECT_FLOAT_EQ(Steps(*right)[0]->delay, hammer.accumlateGlideSequence.Duration(0));
    EXPECT_FLOAT_EQ(Steps(*right)[1]->duration, d);

    Raise("GameEventOnHammerWeaponStartAccumlate");
    // The raise is delayed by the wind-up, so the time is counted from there: 0.2 s into a hold of
    // 0.91 s the hand is on its way but not yet up.
    Run(hammer.accumlateGlideSequence.Duration(0) + 0.2f);
    const float raised = Turn(*right);
    EXPECT_GT(raised, 0.0f) << "rising";
    Raise("GameEventOnHammerWeaponUse");
    // The end of the swing back is set at the strike from the angle reached by then, not from the
    // authored value, so an early release swings back by less than a full charge.
    EXPECT_FLOAT_EQ(Steps(*right)[1]->endValueV3.z, -raised);
    EXPECT_FALSE(Steps(*right)[0]->tween && Steps(*right)[0]->tween->IsPlaying()) << "the raise stops where it is";
    Run(0.04f);
    EXPECT_LT(Turn(*right), raised) << "swinging back down";
    EXPECT_EQ(Turn(*left), 0.0f) << "the striking hand waits for the swing back";

    right->GetTransform().SetLocalPosition({2, 2, 0});
    Raise("GameEventOnHammerWeaponStop");
    EXPECT_EQ(right->GetTransform().LocalPosition().x, -0.3f);
    EXPECT_EQ(Turn(*right), 0.0f);
    Run(0.2f);
    EXPECT_EQ(Turn(*right), 0.0f);
}

TEST_F(HammerHands, BesideASpearTheHandsKeepTheirOwnTimings) {
    auto& spear = InHand<SpearRenderController>("Spear");
    // The same swing as the hammer's, which would give 0.4 and 0.3 s. The hands stay at their
    // authored 0.5 s, so it is the kind of weapon and not its timing that decides.
    spear.normalGlideSequence = KickSequence({{0.1f, {}, 30}, {0.6f, {}, -40}, {0.3f, {}, 0}});
    hands->OnHammerWeaponAnimationInit();
    EXPECT_FLOAT_EQ(Steps(*left)[0]->duration, 0.5f);
    EXPECT_FLOAT_EQ(Steps(*left)[1]->duration, 0.5f);
}

// ---- bullets ----------------------------------------------------------------------------------

class BulletViews : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        RegisterObjectRenderClasses();
        // Reconnection is the running manager's state.
        world.CreateObject("Lockstep").AddComponent<sim::TandemManager>();
        // Stands in for the effect pool: it notes the path and the place and makes an empty object
        // named after the path. The hook is static and captures this fixture, so TearDown has to
        // clear it.
        BulletViewHooks::createEffect = [this](const std::string& path, const engine::Vector2& at) -> engine::GameObject* {
            made.push_back({path, at});
            engine::GameObject& e = world.CreateObject(path);
            e.GetTransform().SetPosition({at.x, at.y, 0});
            return &e;
        };
    }
    void TearDown() override {
        BulletViewHooks::createEffect = nullptr;
        sim::TandemManager::SetReconnectState(false);
        ViewWorld::TearDown();
    }
    struct Made {
        std::string path;
        engine::Vector2 at;
    };
    std::vector<Made> made;
};

TEST_F(BulletViews, AnImpactAppearsAtTheHitPointAndTheTrailIsTurnedOff) {
    engine::GameObject& b = world.CreateObject("Bullet");
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&b, false);
    // The view finds the trail by this name below the Sprite child, so the trail has to be in
    // place under it before the hit.
    engine::GameObject& trail = world.CreateObject(BaseBulletRenderController::kTrailName);
    trail.SetParent(&sprite, false);
    auto& c = b.AddComponent<BaseBulletRenderController>();
    c.impactEffectStr = "Impact";
    c.TrailEffectStr = "Trail";
    // A hit without a target object is allowed; the effect needs nothing but the point. It goes to
    // that point and not to the bullet, which is still at the origin.
    c.OnHit(nullptr, {3.5f, -2.0f});
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made[0].path, "Impact");
    EXPECT_EQ(made[0].at.x, 3.5f);
    EXPECT_EQ(made[0].at.y, -2.0f);
    EXPECT_FALSE(trail.ActiveSelf());
}

// A skin naming its own muzzle flash, or none.
class PathSkin final : public BaseSkinController {
public:
    std::string muzzle;
    // Always holds a value, even if it is an empty string. The view must therefore test the text
    // for being empty as well as the optional, or such a skin would ask for an effect without a
    // path.
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override { return muzzle; }
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override { return std::string(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override { return column_; }
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override { return column_; }

private:
    SkinColumn column_;
};

TEST_F(BulletViews, TheMuzzleFlashComesFromTheSkinOrTheTemplateAndNeverDuringReconnection) {
    struct Case {
        const char* name;
        std::optional<std::string> skinPath;  // none: no skin
        bool reconnecting;
        std::vector<std::string> expected;
    } cases[] = {
        {"template path", std::nullopt, false, {"Flash"}},
        {"the skin's path", std::string("SkinFlash"), false, {"SkinFlash"}},
        {"a skin with an empty path falls back", std::string(), false, {"Flash"}},
        {"reconnecting", std::nullopt, true, {}},
    };
    for (const Case& c : cases) {
        made.clear();
        engine::GameObject& b = world.CreateObject("Bullet");
        b.GetTransform().SetPosition({1, 2, 0});
        // The skin is added before PoolStart, where the flash is made. With no skin component the
        // template's own path is used.
        if (c.skinPath) b.AddComponent<PathSkin>().muzzle = *c.skinPath;
        auto& v = b.AddComponent<BaseBulletRenderController>();
        v.muzzleFlashEffectStr = "Flash";
        sim::TandemManager::SetReconnectState(c.reconnecting);
        v.PoolStart();
        // The state is global, so it is reset right after the call, before any check can fail and
        // before the next case begins.
        sim::TandemManager::SetReconnectState(false);
        std::vector<std::string> paths;
        for (const Made& m : made) paths.push_back(m.path);
        EXPECT_EQ(paths, c.expected) << c.name;
        if (!made.empty()) {
            EXPECT_EQ(made[0].at.x, 1.0f) << c.name;
            EXPECT_EQ(made[0].at.y, 2.0f) << c.name;
        }
    }
}

TEST_F(BulletViews, OneTrailServesEveryPooledLifeOfABullet) {
    engine::GameObject& b = world.CreateObject("Bullet");
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&b, false);
    auto& v = b.AddComponent<BaseBulletRenderController>();
    v.TrailEffectStr = "Trail";
    // Plays three full lives: the start shows the trail, the hit hides it and the reset returns
    // the bullet. The first start makes the trail and the later ones find it again, so the hook is
    // asked for it once; making one per life would pile up children on a pooled bullet.
    for (int life = 0; life < 3; ++life) {
        v.PoolStart();
        v.OnHit(nullptr, {0, 0});
        v.ResetObj();
    }
    EXPECT_EQ(std::count_if(made.begin(), made.end(), [](const Made& m) { return m.path == "Trail"; }), 1);
    engine::Transform* trail = b.GetTransform().Find(BaseBulletRenderController::kTrailPath);
    ASSERT_NE(trail, nullptr);
    EXPECT_FALSE(trail->GetGameObject().ActiveSelf()) << "off after the last hit";
    v.PoolStart();
    EXPECT_TRUE(trail->GetGameObject().ActiveSelf());
    // Set before the next life starts. The trail object already exists by now, so not creating one
    // is not enough: the start has to leave it hidden as well. TearDown clears the state.
    sim::TandemManager::SetReconnectState(true);
    v.OnHit(nullptr, {0, 0});
    v.PoolStart();
    EXPECT_FALSE(trail->GetGameObject().ActiveSelf()) << "a life begun during reconnection shows no trail";
}

TEST_F(BulletViews, AnArrowCatchesUpWithAMovingTargetForHalfASecondThenRidesAtTheHitPoint) {
    engine::GameObject& b = world.CreateObject("Arrow");
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&b, false);
    sprite.GetTransform().SetLocalPosition({0.25f, 0, 0});
    auto& r = sprite.AddComponent<engine::SpriteRenderer>();
    engine::GameObject& target = world.CreateObject("Monster");
    target.GetTransform().SetPosition({2, 0, 0});
    auto& arrow = b.AddComponent<ArrowBulletRenderController>();
    arrow.BindParts();
    Run(0.02f);
    // The hit lies 0.5 to the left of the target's centre, and this offset is what the arrow
    // keeps. Its sprite starts from 0.25, so there is a gap to close.
    arrow.OnHit(&target, {1.5f, 0});
    EXPECT_EQ(r.sortingOrder, ArrowBulletRenderController::kStuckOrder);
    // The target walks on; the arrow closes 25 x frame time of the gap each frame.
    const float step = 0.02f;
    float x = 0.25f;
    for (int f = 0; f < 10; ++f) {
        target.GetTransform().SetPosition({2.0f + 0.05f * static_cast<float>(f + 1), 0, 0});
        clock.Advance(step);
        world.RunFrame();
        const float goal = 1.5f + 0.05f * static_cast<float>(f + 1);
        // A frame of 0.02 s closes 0.02 x 25 = half of the gap. In the first frame the goal is
        // 1.55, so x goes from 0.25 to 0.9. The cap at 1 keeps a long frame from carrying the
        // arrow past its goal.
        x += (goal - x) * std::min(step * ArrowBulletRenderController::kCatchUpRate, 1.0f);
        EXPECT_NEAR(arrow.renderTra()->Position().x, x, 1e-4f) << "frame " << f;
    }
    Run(0.5f);
    // The half second of catching up is over, so the arrow must follow this jump within one frame:
    // 7 - 0.5 = 6.5, where closing half the gap would leave it far behind.
    target.GetTransform().SetPosition({7, 3, 0});
    Run(0.02f);
    EXPECT_NEAR(arrow.renderTra()->Position().x, 6.5f, kTol);
    EXPECT_NEAR(arrow.renderTra()->Position().y, 3.0f, kTol);
    arrow.ResetObj();
    EXPECT_FALSE(arrow.isStuck());
    EXPECT_EQ(r.sortingOrder, ArrowBulletRenderController::kFlyingOrder);
    EXPECT_NEAR(arrow.renderTra()->LocalPosition().x, 0.25f, kTol);
}

TEST_F(BulletViews, FacingOfScaleReverseAndSwordInHandBulletsFollowsTheNormalisedAngle) {
    const engine::Vector3 authored{0.5f, 0.7f, 1};
    const struct {
        float z;
        float scaleX;
        bool right;
    } cases[] = {{100, -0.5f, false}, {10, 0.5f, true}, {300, 0.5f, true}, {200, -0.5f, false}, {-90, 0.5f, true}, {270, 0.5f, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(ScaleReverseBulletRenderController::FacingScale(c.z, authored).x, c.scaleX) << c.z;
        EXPECT_EQ(SwordInHandBulletRenderController::PointsRight(c.z), c.right) << c.z;
    }
    EXPECT_NEAR(NormalDegree(300), -60.0f, kTol);
    EXPECT_NEAR(NormalDegree(200), -160.0f, kTol);
    // The upper end is not part of the range, so a half turn comes out as -180 and never as 180.
    EXPECT_NEAR(NormalDegree(180), -180.0f, kTol);
}

TEST_F(BulletViews, AGroundStabRisesWithItsHitAndWithdrawsBeforeItsLifeEnds) {
    auto& stab = world.CreateObject("Stab").AddComponent<GroundStabBulletRenderController>();
    // The first two times are in seconds and the life is in milliseconds. Withdrawing takes 0.4 s
    // and has to be over when the life ends, so it starts at 2.0 - 0.4 = 1.6 s.
    stab.Configure(0.3f, 0.4f, 2000);
    EXPECT_NEAR(stab.layerDelay(), 0.3f, kTol);
    EXPECT_NEAR(stab.withdrawDelay(), 1.6f, kTol);
    stab.SetAnimator();
    EXPECT_TRUE(stab.timersPending());
    // Returning to the pool has to cancel the timers started by SetAnimator, otherwise they would
    // go off in the bullet's next life.
    stab.ResetObj();
    EXPECT_FALSE(stab.timersPending()) << "a pooled stab leaves no timer behind";
}

TEST_F(BulletViews, AnIceFieldDrawsAVariantInItsRangeAndEndsItBeforeItsLifeEnds) {
    auto& ice = world.CreateObject("Ice").AddComponent<SamaelIceAttBulletRenderController>();
    ice.randomMin = 1;
    ice.randomMax = 3;
    ice.animationTime = 0.5f;
    // Draws repeatedly because a single draw could fall inside the range by chance. Both ends, 1
    // and 3, are allowed results.
    for (int i = 0; i < 20; ++i) {
        ice.Configure(3000);
        EXPECT_GE(ice.randomParam(), 1);
        EXPECT_LE(ice.randomParam(), 3);
    }
    // The end animation takes 0.5 s of a life of 3000 ms, so it starts at 3.0 - 0.5 = 2.5 s.
    EXPECT_NEAR(ice.endDelay(), 2.5f, kTol);
    ice.SetAnimator();
    EXPECT_TRUE(ice.timerPending());
    ice.ResetObj();
    EXPECT_FALSE(ice.timerPending());
}

// ---- map objects ------------------------------------------------------------------------------

TEST(MapObjectViews, ABoxShowsOneDamageStagePerShareOfItsHealth) {
    const struct {
        float cur, max;
        int count, stage;
    } cases[] = {
        {10, 10, 4, 0}, {8, 10, 4, 1}, {7, 10, 4, 1}, {5, 10, 4, 2}, {1, 10, 4, 3}, {0, 10, 4, 3},
        // hit-counter mode: MaxHp 4, one HP a hit
        {4, 4, 4, 0},   {3, 4, 4, 1},  {2, 4, 4, 2},  {1, 4, 4, 3},
        // a half goes to the even neighbour: x = 2.5 -> 2, x = 0.5 -> 0
        {3, 8, 4, 2},   {7, 8, 4, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BrokenBoxRenderController::StageIndex(c.cur, c.max, c.count), c.stage) << c.cur << "/" << c.max;
    }
}

TEST(MapObjectViews, ASustainedSkillGroupTimesFiveClipsAndSkipsItsContainerIndex) {
    // Each group has six numbers: five clip times in milliseconds and one more that makes no clip.
    // Twelve numbers therefore give ten clips, the names "0" to "4" starting again in the second
    // group, whose last clip, 500 ms, is entry 9.
    const auto clips = KeepSkillClipTimes({1000, 500, 2000, 500, 3000, 0, 100, 200, 300, 400, 500, 1});
    ASSERT_EQ(clips.size(), 10u);
    const char* names[] = {"0", "1", "2", "3", "4"};
    const float seconds[] = {1.0f, 0.5f, 2.0f, 0.5f, 3.0f};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(std::get<0>(clips[static_cast<std::size_t>(k)]), 0);
        EXPECT_EQ(std::get<1>(clips[static_cast<std::size_t>(k)]), names[k]);
        EXPECT_NEAR(std::get<2>(clips[static_cast<std::size_t>(k)]), seconds[k], kTol);
    }
    EXPECT_EQ(std::get<0>(clips[5]), 1);
    EXPECT_NEAR(std::get<2>(clips[9]), 0.5f, kTol);
}

class ShopDigits : public ViewWorld {};

TEST_F(ShopDigits, PriceDigitsAreLaidRightToLeftAroundTheBase) {
    std::vector<engine::SpriteRenderer*> digits;
    // The same five renderers serve all the prices in turn, going from four digits down to one.
    // Digits left over from a longer price must be hidden again, which the visibility check below
    // covers.
    for (int i = 0; i < 5; ++i) digits.push_back(&world.CreateObject("Num" + std::to_string(i + 1)).AddComponent<engine::SpriteRenderer>());
    const engine::Vector2 base{1.0f, 0.5f};
    const float half = 0.1f;
    const struct {
        int num;
        int last;
        float firstX;  // the least significant digit
    } cases[] = {
        {1234, 3, 1.0f + 2 * half},  // an even count: n / 2 half-widths
        {123, 2, 1.0f + 2 * half},   // an odd count: n - 1
        {-80, 1, 1.0f + 1 * half},
        {7, 0, 1.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShopPriceDigits::SetNumSprite(c.num, digits, half, base, "MapItemCommon/damageNum_yellow_"), c.last) << c.num;
        EXPECT_NEAR(digits[0]->GetTransform().LocalPosition().x, c.firstX, kTol) << c.num;
        for (std::size_t i = 0; i < digits.size(); ++i) {
            EXPECT_EQ(digits[i]->visible, static_cast<int>(i) <= c.last) << c.num << " digit " << i;
            if (static_cast<int>(i) <= c.last) {
                EXPECT_NEAR(digits[i]->GetTransform().LocalPosition().x, c.firstX - 2 * half * static_cast<float>(i), kTol);
                EXPECT_EQ(digits[i]->GetTransform().LocalPosition().y, 0.5f);
            }
        }
    }
}

TEST(ShopDigitRows, ColoursSignsAndBarsFollowTheDiscount) {
    // The first price is compared with the second: lower is green, equal is yellow and higher is
    // red-orange.
    EXPECT_STREQ(ShopPriceDigits::PricePrefix(80, 100), "MapItemCommon/damageNum_green_");
    EXPECT_STREQ(ShopPriceDigits::PricePrefix(100, 100), "MapItemCommon/damageNum_yellow_");
    EXPECT_STREQ(ShopPriceDigits::PricePrefix(120, 100), "MapItemCommon/damageNum_redOrange_");
    EXPECT_STREQ(ShopPriceDigits::ReduceSignAndBar(20).first, "MapItemCommon/discountNumMinus");
    EXPECT_STREQ(ShopPriceDigits::ReduceSignAndBar(20).second, "MapItemCommon/discountGreenBar");
    // A negative reduction means that the price went up, so the sign shown turns to plus and the
    // bar to red.
    EXPECT_STREQ(ShopPriceDigits::ReduceSignAndBar(-20).first, "MapItemCommon/discountNumPlus");
    EXPECT_STREQ(ShopPriceDigits::ReduceSignAndBar(-20).second, "MapItemCommon/discountRedBar");
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

class PortalTableView : public ViewWorld {};

TEST_F(PortalTableView, TheHighlightFollowsTheLastSelectionChange) {
    engine::GameObject& table = world.CreateObject("PortalTable");
    world.CreateObject("Sprite").SetParent(&table, false);
    engine::GameObject& highlight = world.CreateObject("Sprite2");
    highlight.SetParent(&table, false);
    auto& trigger = table.AddComponent<battle::level::BaseTrigger>();
    auto& v = table.AddComponent<PortalTableRenderController>();
    // Attach finds the highlight by the child's name, Sprite2, and links the view to the trigger,
    // so both children have to be in place first.
    v.Attach(trigger);
    EXPECT_EQ(v.sprite2Obj(), &highlight);
    trigger.OnPlayerCanTriggerChange(true);
    trigger.OnPlayerCanTriggerChange(true);  // a second character selects it
    EXPECT_TRUE(highlight.ActiveSelf());
    // The view keeps no count of who is selecting: one false ends the highlight after two trues.
    trigger.OnPlayerCanTriggerChange(false);  // either drops it
    EXPECT_FALSE(highlight.ActiveSelf());
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

class TrapViews : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        config::ConfigManager::ResetForTesting();
        config::test::MapConfigSource source = config::test::MinimalSourceForAllTables();
        config::ConfigManager::Init(source, false);
    }
    battle::traps::BaseTrap& Trap(const std::string& sceneObj, std::vector<int> keepParams) {
        engine::GameObject& o = world.CreateObject("Trap");
        engine::GameObject& sprite = world.CreateObject("Sprite");
        sprite.SetParent(&o, false);
        sprite.AddComponent<engine::Animator>();
        auto& trap = o.AddComponent<battle::traps::BaseTrap>();
        auto row = std::make_shared<config::TrapConfigRow>();
        row->StaticSceneObj = sceneObj;
        row->KeepSkillHolderUseParam = std::make_shared<std::vector<int>>(std::move(keepParams));
        trap.row = row;
        // Set before the view is attached. Attaching must keep this callback and add to it, since
        // the test later expects both starts to have been counted.
        trap.onSyncedStart = [this] { ++started; };
        return trap;
    }
    int started = 0;
};

// The trap's synced start runs inside the tick: a missing row or a missing animator is logged
// by the view, and the start itself goes on as on a peer without presentation.
TEST_F(TrapViews, AContentErrorAtTheTrapsStartStaysInTheView) {
    battle::traps::BaseTrap& missingRow = Trap("NoSuchObject", {});
    missingRow.GetGameObject().AddComponent<AnimatorTrapRenderController>().Attach(missingRow);
    // The parameters describe two groups of five clips, while the trap has a single Sprite with
    // one animator, so the second group finds none.
    battle::traps::BaseTrap& twoGroups = Trap("", {100, 100, 100, 100, 100, 0, 100, 100, 100, 100, 100, 1});
    twoGroups.GetGameObject().AddComponent<KeepSkillHolderTrapRenderController>().Attach(twoGroups);
    // Capturing starts after both views are attached, so the two entries expected come from the
    // starts alone, one for each trap.
    testcommon::LogCapture log;
    EXPECT_NO_THROW(missingRow.onSyncedStart());
    EXPECT_NO_THROW(twoGroups.onSyncedStart());
    EXPECT_EQ(started, 2);
    ASSERT_EQ(log.Entries().size(), 2u);
    for (const auto& [type, message] : log.Entries()) EXPECT_NE(message.find("view: trap"), std::string::npos) << message;
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

// The pistol's reload view: the animator path of a short reload and the stepped path of a long
// one, both ending on the kick's object again; a broken-off reload resets the view at once.
class PistolReloadView : public ViewWorld {
protected:
    PistolWeaponRenderController& Pistol() {
        engine::GameObject& w = world.CreateObject("Pistol");
        engine::GameObject& render = world.CreateObject("Render");
        render.SetParent(&w, false);
        sprite = &world.CreateObject("Sprite");
        sprite->SetParent(&render, false);
        reload = &world.CreateObject("Reload");
        reload->SetParent(&render, false);
        animator = &reload->AddComponent<engine::Animator>();
        auto c = std::make_shared<engine::AnimatorController>();
        c->parameters.push_back({"param", engine::AnimatorParameterType::Int});
        engine::AnimatorLayer layer;
        auto clip = std::make_shared<engine::AnimationClip>();
        clip->name = "Idle";
        layer.states.push_back({"Idle", clip, 1.0f, {}, {}});
        c->layers.push_back(layer);
        animator->SetController(c);
        clipObj = &world.CreateObject("Clip");
        clipObj->SetParent(reload, false);
        auto& weapon = w.AddComponent<battle::weapons::BaseWeapon>();
        auto& view = w.AddComponent<PistolWeaponRenderController>();
        view.normalGlideSequence = KickSequence({{0.1f, {}, 30}, {0.1f, {}, 0}});
        // Four steps of 0.1, 0.2, 0.2 and 0.1 s. The last three add up to the 0.5 s that the tests
        // expect as reloadGlideTime2.
        view.reloadGlideSequence = KickSequence({{0.1f, {}, 40}, {0.2f, {}, 20}, {0.2f, {}, 15}, {0.1f, {}, 0}});
        view.reloadUpGlideSequence = KickSequence({{0.1f, {0, 0.05f}, 0}});
        view.reloadObj = reload;
        view.clipInsertTra = &clipObj->GetTransform();
        // The reload object and the clip are assigned before this call, and the start after it is
        // what hides the reload object until it is needed. Calling the helper again builds a
        // second pistol and points the members at the new one's parts.
        view.AwakeAfterBaseWeapon(weapon);
        view.OnSyncedStart();
        return view;
    }
    int Param() const { return animator->GetInteger(engine::Animator::StringToHash("param")); }
    engine::GameObject* sprite = nullptr;
    engine::GameObject* reload = nullptr;
    engine::GameObject* clipObj = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(PistolReloadView, AShortReloadRunsTheAnimatorForItsTime) {
    auto& pistol = Pistol();
    EXPECT_FALSE(reload->ActiveSelf());
    EXPECT_NEAR(pistol.reloadGlideTime2(), 0.5f, kTol);
    // 0.6 s is below the limit of 0.75 s, so the animator plays the reload. It swaps the kick's
    // sprite for the reload object, and the two are never shown together.
    pistol.OnReload(0.6f);
    EXPECT_TRUE(reload->ActiveSelf());
    EXPECT_FALSE(sprite->ActiveSelf());
    EXPECT_EQ(Param(), 1);
    // The checks at 0.56 and 0.62 s fall on either side of the reload's 0.6 s, so ending early and
    // not ending at all would both be noticed.
    Run(0.56f);
    EXPECT_EQ(Param(), 1);
    Run(0.06f);
    EXPECT_EQ(Param(), 0);
    EXPECT_FALSE(reload->ActiveSelf());
    EXPECT_TRUE(sprite->ActiveSelf());
}

TEST_F(PistolReloadView, ALongReloadStepsThroughItsEventsAndEndsWithTheThirdStep) {
    auto& pistol = Pistol();
    pistol.OnReload(1.0f);  // step 2 from 1.0 - 0.5 s, step 3 ends at 0.9 s
    EXPECT_EQ(Param(), 0);
    Run(0.12f);
    EXPECT_EQ(Param(), 1) << "step 1 over";
    // The angle reads as 325, that is -35, which is the second and third steps' 20 and 15 taken
    // together in the other direction.
    EXPECT_NEAR(reload->GetTransform().LocalEulerAngles().z, 360.0f - 35.0f, 1e-3f);
    EXPECT_NEAR(clipObj->GetTransform().LocalPosition().y, 0.0f, kTol);
    Run(0.4f);  // 0.52 s
    EXPECT_EQ(Param(), 0) << "step 2 begun";
    EXPECT_GE(clipObj->GetTransform().LocalPosition().y, PistolWeaponRenderController::kClipInsertY);
    EXPECT_TRUE(reload->ActiveSelf());
    // Step 2 starts at 0.5 s and steps 2 and 3 take 0.2 s each, so the view ends at 0.9 s although
    // the reload was given as 1.0 s. 0.88 and 0.92 s lie just around that moment.
    Run(0.36f);  // 0.88 s
    EXPECT_TRUE(reload->ActiveSelf());
    Run(0.04f);  // 0.92 s
    EXPECT_FALSE(reload->ActiveSelf());
    EXPECT_TRUE(sprite->ActiveSelf());
}

TEST_F(PistolReloadView, PuttingThePistolAwayEndsEitherPathAtOnce) {
    // 0.6 s takes the animator path and 1.0 s the stepped one. At 0.54 s both are still running,
    // with the long one already in its second step, where the clip has been moved and has to be
    // put back.
    for (float r : {0.6f, 1.0f}) {
        auto& pistol = Pistol();
        pistol.OnReload(r);
        Run(0.54f);
        pistol.OnStopReload();
        EXPECT_EQ(Param(), 0) << r;
        EXPECT_FALSE(reload->ActiveSelf()) << r;
        EXPECT_TRUE(sprite->ActiveSelf()) << r;
        EXPECT_NEAR(clipObj->GetTransform().LocalPosition().y, 0.0f, kTol) << r;
        EXPECT_NEAR(reload->GetTransform().LocalEulerAngles().z, 0.0f, kTol) << r;
        // Brings the total to 1.14 s, past the natural end of either path, so that a timer or
        // tween left alive would have gone off by now.
        Run(0.6f);
        EXPECT_FALSE(reload->ActiveSelf()) << r << ": nothing comes back later";
        EXPECT_EQ(Param(), 0) << r;
    }
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

// The animator kind's special skill (container 1) and its charge-ready object.
class AnimatorKindView : public ViewWorld {
protected:
    // Builds a weapon with two skill containers: 0 for the normal attack and 1 for the special
    // skill, each with its own charge time. A skillInterval of 0 leaves container 1 without an
    // attack interval condition.
    AnimatorWeaponRenderController& Weapon(float charge0, float charge1, float skillInterval) {
        engine::GameObject& w = world.CreateObject("Staff");
        engine::GameObject& render = world.CreateObject("Render");
        render.SetParent(&w, false);
        engine::GameObject& sprite = world.CreateObject("Sprite");
        sprite.SetParent(&render, false);
        animator = &sprite.AddComponent<engine::Animator>();
        auto c = std::make_shared<engine::AnimatorController>();
        engine::AnimatorLayer layer;
        // The clip lengths are what the fitted speeds are measured against: speed is length
        // divided by the time the clip may take, so the 0.6 s NormalSkill played in 0.3 s runs at
        // 2.
        for (const auto& [name, length] : std::vector<std::pair<std::string, float>>{
                 {"NormalAttack", 0.5f}, {"AccumlateAttack1", 0.2f}, {"AccumlateAttack2", 1.0f}, {"AccumlateAttack3", 0.2f},
                 {"NormalSkill", 0.6f}, {"AccumlateSkill1", 0.1f}, {"AccumlateSkill2", 1.0f}, {"AccumlateSkill3", 0.3f}}) {
            auto clip = std::make_shared<engine::AnimationClip>();
            clip->name = name;
            clip->length = length;
            layer.states.push_back({name, clip, 1.0f, {}, {}});
        }
        c->layers.push_back(layer);
        for (const char* p : {"NormalAttackSpeed", "AccumlateAttack2Speed", "NormalSkillSpeed", "AccumlateSkill2Speed"}) c->parameters.push_back({p});
        for (const char* p : {"NormalAttack", "AccumlateStart", "AccumlateEnd", "NormalSkill", "AccumlateSkillStart", "AccumlateSkillEnd", "Stop"}) {
            c->parameters.push_back({p, engine::AnimatorParameterType::Trigger});
        }
        animator->SetController(c);
        ready = &world.CreateObject("Ready");
        ready->SetParent(&render, false);
        auto& weapon = w.AddComponent<battle::weapons::BaseWeapon>();
        weapon.skillHolder = std::make_unique<battle::skills::SkillHolder>(skills, nullptr);
        auto c0 = std::make_unique<battle::skills::SkillContainer>();
        c0->accumlateTime = sim::FP::FromFloat(charge0);
        weapon.skillHolder->skillContainerArray.push_back(std::move(c0));
        auto c1 = std::make_unique<battle::skills::SkillContainer>();
        c1->accumlateTime = sim::FP::FromFloat(charge1);
        if (skillInterval > 0) {
            interval = std::make_unique<battle::skills::AttackIntervalSkillCondition>();
            // Rounds because a float product can come out just below the whole number, and a plain
            // cast would then lose a millisecond.
            intervalRow.AttackInterval = static_cast<int>(std::lround(skillInterval * 1000));
            interval->InitConfig(skills, intervalRow, nullptr, nullptr, "Interval");
            c1->attackIntervalSkillCondition = interval.get();
        }
        weapon.skillHolder->skillContainerArray.push_back(std::move(c1));
        auto& view = w.AddComponent<AnimatorWeaponRenderController>();
        view.accumlateReadyObj = ready;
        view.skillAnimatorTime2 = 0.3f;
        view.AwakeAfterBaseWeapon(weapon);
        return view;
    }
    float Speed(const char* name) const { return animator->GetFloat(engine::Animator::StringToHash(name)); }
    bool Set(const char* trigger) const { return animator->GetBool(engine::Animator::StringToHash(trigger)); }
    battle::skills::SkillWorld skills;
    config::SkillConditionConfigRow intervalRow;
    std::unique_ptr<battle::skills::AttackIntervalSkillCondition> interval;
    engine::Animator* animator = nullptr;
    engine::GameObject* ready = nullptr;
};

TEST_F(AnimatorKindView, TheSpecialSkillsClipsAreFittedToItsIntervalAndCharge) {
    const struct {
        const char* name;
        float interval;   // container 1's attack interval, 0: none
        float normalSkill;  // seconds the "NormalSkill" clip gets
        float hold;         // seconds "AccumlateSkill2" gets
    } cases[] = {
        {"the preferred time is shorter", 0.52f, 0.3f, 2.0f - 2.0f * 0.1f - 2.0f * 0.3f},
        {"the interval is shorter", 0.27f, 0.25f, 2.0f - 2.4f * 0.1f - 2.4f * 0.3f},
        {"no interval: the smallest fit", 0.0f, KickSequence::kMinFittedTime, KickSequence::kMinFittedTime},
    };
    for (const auto& c : cases) {
        auto& view = Weapon(0, 2.0f, c.interval);
        EXPECT_NEAR(Speed("NormalSkillSpeed"), 0.6f / c.normalSkill, 1e-3f) << c.name;
        EXPECT_NEAR(view.skillAccumlateTime(), 2.0f, 1e-3f) << c.name;
        EXPECT_NEAR(Speed("AccumlateSkill2Speed"), 1.0f / c.hold, 1e-2f) << c.name;
    }
}

TEST_F(AnimatorKindView, TheReadyObjectShowsOnceTheChargeIsCompleteAndGoesOnRelease) {
    auto& view = Weapon(1.0f, 0.5f, 0.52f);
    EXPECT_FALSE(ready->ActiveSelf());
    view.OnStartAccumlate();
    EXPECT_TRUE(Set("AccumlateStart"));
    Run(0.6f);
    view.OnStartAccumlate();  // a second charge restarts the wait
    // 1.5 s have passed since the first charge began but only 0.9 s since the second, so the
    // object stays hidden. Had the first wait been left running, it would have shown the object at
    // 1.0 s. The next 0.2 s complete the second wait.
    Run(0.9f);
    EXPECT_FALSE(ready->ActiveSelf());
    Run(0.2f);
    EXPECT_TRUE(ready->ActiveSelf());
    view.OnFire();
    EXPECT_TRUE(Set("AccumlateEnd"));
    EXPECT_FALSE(ready->ActiveSelf());

    // The special skill waits for container 1's charge time of 0.5 s and not for container 0's 1.0
    // s, so 0.54 s are enough here.
    view.OnStartAccumlateSkill();
    EXPECT_TRUE(Set("AccumlateSkillStart"));
    Run(0.54f);
    EXPECT_TRUE(ready->ActiveSelf());
    view.OnFireSkill();
    EXPECT_TRUE(Set("AccumlateSkillEnd"));
    EXPECT_FALSE(ready->ActiveSelf());

    view.OnStartAccumlate();
    view.Stop();
    EXPECT_TRUE(Set("Stop"));
    // Longer than the whole charge of 1.0 s, so a wait that had survived Stop would have shown the
    // object by now.
    Run(1.2f);
    EXPECT_FALSE(ready->ActiveSelf()) << "stopping drops the wait";
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

class BowArrowView : public ViewWorld {};

// A plain shot shows string frame 1 with the arrow at its second position; at rest the arrow hides.
TEST_F(BowArrowView, TheNockedArrowMovesToThePositionOfTheShownFrame) {
    engine::GameObject& w = world.CreateObject("Bow");
    engine::GameObject& render = world.CreateObject("Render");
    render.SetParent(&w, false);
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&render, false);
    sprite.AddComponent<engine::SpriteRenderer>();
    engine::GameObject& arrow = world.CreateObject("Arrow");
    arrow.SetParent(&sprite, false);
    auto& weapon = w.AddComponent<battle::weapons::BaseWeapon>();
    auto& bow = w.AddComponent<BowWeaponRenderController>();
    bow.lineFrames = {"Bow/0", "Bow/1", "Bow/2"};
    // Runs parallel to the string frames: the position at an index belongs to the frame at the
    // same index. Frame 1 therefore puts the arrow at 0.05.
    bow.arrowPositions = {{0.1f, 0, 0}, {0.05f, 0, 0}, {-0.1f, 0, 0}};
    bow.AwakeAfterBaseWeapon(weapon);
    bow.OnFire(false, 0);
    EXPECT_EQ(bow.shownFrame(), 1);
    EXPECT_TRUE(arrow.ActiveSelf());
    EXPECT_NEAR(arrow.GetTransform().LocalPosition().x, 0.05f, kTol);
    Run(0.04f);  // no damage delay: back to rest at once (no holder)
    // -1 stands for the string at rest, when no frame of the list is shown.
    EXPECT_EQ(bow.shownFrame(), -1);
    EXPECT_FALSE(arrow.ActiveSelf());
}

}  // namespace
}  // namespace view::test

namespace view::test {
namespace {

class WeaponSortingHandOver : public ViewWorld {};

// A holder's view borrows the weapon sprite's sorting component through the weapon and hangs it
// elsewhere; putting it back restores its parent, place and settings, every time after the first
// loan, and does nothing before one.
TEST_F(WeaponSortingHandOver, TheLentSortingComponentComesBackAsItWas) {
    engine::GameObject& w = world.CreateObject("Pistol");
    engine::GameObject& render = world.CreateObject("Render");
    render.SetParent(&w, false);
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&render, false);
    engine::GameObject& art = world.CreateObject("Art");
    art.SetParent(&sprite, false);
    art.GetTransform().SetLocalPosition({0.3f, 0, 0});
    art.AddComponent<engine::SpriteRenderer>();
    auto& sorting = art.AddComponent<SpriteRendererSortingLayer>();
    // An offset other than the 3 that a borrower sets, so that a setting which is not restored
    // shows up. The art's place of 0.3 serves the same purpose for the position.
    sorting.referenceOffset = -5;
    auto& weapon = w.AddComponent<battle::weapons::BaseWeapon>();
    auto& view = w.AddComponent<PistolWeaponRenderController>();
    view.AwakeAfterBaseWeapon(weapon);

    engine::GameObject& body = world.CreateObject("Body");
    // Does what a borrowing view does: it changes the parent, the local place and the offset, the
    // three things that have to come back.
    const auto hang = [&] {
        art.GetTransform().SetParent(&body.GetTransform(), false);
        art.GetTransform().SetLocalPosition({1, 2, 0});
        sorting.referenceOffset = 3;
    };
    hang();
    weapon.RevertWeaponSortingLayer();  // nothing lent yet
    EXPECT_EQ(art.GetTransform().Parent(), &body.GetTransform());
    // Puts everything back by hand, since the call above rightly did nothing. The first loan
    // remembers the state it finds, so this must be the original one.
    art.GetTransform().SetParent(&sprite.GetTransform(), false);
    art.GetTransform().SetLocalPosition({0.3f, 0, 0});
    sorting.referenceOffset = -5;

    // The second round shows that the remembered state is still good after it has been used once.
    // The component has to be asked for before it is hung elsewhere, because what is restored is
    // its state from before the move.
    for (int loan = 0; loan < 2; ++loan) {
        EXPECT_EQ(weapon.GetWeaponSpriteSortingLayer(), &sorting);
        hang();
        weapon.RevertWeaponSortingLayer();
        EXPECT_EQ(art.GetTransform().Parent(), &sprite.GetTransform()) << loan;
        EXPECT_NEAR(art.GetTransform().LocalPosition().x, 0.3f, kTol) << loan;
        EXPECT_NEAR(art.GetTransform().LocalPosition().y, 0.0f, kTol) << loan;
        EXPECT_EQ(sorting.referenceOffset, -5) << loan;
    }
}

}  // namespace
}  // namespace view::test
