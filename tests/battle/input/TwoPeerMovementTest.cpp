// Two peers behind a test relay, each with its own lockstep manager and two player characters
// (movement and input controllers). Each peer's own character is driven by a scripted device;
// the records travel through the relay, and both peers must compute the same positions, speeds
// and angles on every tick, also with the pointer and touch controllers turning the characters.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CharacterTestSupport.h"
#include "battle/characters/InputControllers.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/input/ScriptedInputDevice.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

// The scripted walk with a pointer that circles the map and an aim that cycles its targets.
class AimingDevice final : public IInputDevice {
public:
    // The walk comes from the seeded script, so a run repeats exactly; just the pointer and the
    // aim are computed here, from tick_.
    explicit AimingDevice(std::uint32_t seed) : script_(ScriptedInputDevice::Wander(seed)) {}
    PlayerInputRecord SampleRecord() override {
        // Advances once per sampled record, so the two const methods below give the same pointer
        // and aim however often they are asked between samples.
        ++tick_;
        return script_.SampleRecord();
    }
    void SetButtonIndex(ButtonName button, std::uint8_t index) override { script_.SetButtonIndex(button, index); }
    std::int32_t PendingOtherMessageTick() const override { return script_.PendingOtherMessageTick(); }
    void SetOtherMessage(std::int32_t tick, const std::string& message) override { script_.SetOtherMessage(tick, message); }
    void SetUISelectKey(std::int32_t tick, int key) override { script_.SetUISelectKey(tick, key); }
    std::optional<TDVector2> Direction1(const TDVector2& from) const override {
        // The point's x runs from -8 to 8 in 17 steps and its y from 5 down to -5 in 11, so the
        // pair repeats only after 187 samples. At tick_ 20 it is (-5, -4); subtracting from turns
        // the point into a direction.
        return TDVector2(FP(tick_ % 17) - FP(8), FP(5) - FP(tick_ % 11)) - from;
    }
    std::optional<std::pair<FP, std::int32_t>> RotateAngleAndTargetIndex() const override {
        // The angle grows by 7 per sample and wraps at 360, with tick_ raw units added so that the
        // low fixed-point bits are exercised too. The index changes every 20 samples through 0, 1
        // and 2: tick_ 50 gives 350 plus 50 raw units, and index 2.
        return std::pair{FP(tick_ * 7 % 360) + FP::FromRaw(tick_), tick_ / 20 % 3};
    }

private:
    ScriptedInputDevice script_;
    int tick_ = 0;
};

// Base puts BaseInputController on both heroes; PointerAndTouch gives hero 1 the PCInputController
// and hero 2 the MoblieInputController.
enum class Controllers { Base, PointerAndTouch };

// The callbacks made in MakePeer keep a reference to this object, so it must stay where it is
// while its manager runs.
struct Peer {
    sim::test::FakeRoom room;
    sim::MyTandemManager* manager = nullptr;
    // Both devices are built for each peer from the same seed, but just the one that suits the
    // chosen controllers is plugged into the peer's own hero.
    std::unique_ptr<ScriptedInputDevice> device;
    std::unique_ptr<AimingDevice> aiming;
    // Keyed by player id. The map's order puts hero 1 before hero 2 in State, and the fixed
    // indexes of the aiming test depend on that.
    std::map<int, engine::Ref<engine::GameObject>> heroes;
};

class TwoPeerMovement : public ::testing::Test {
protected:
    void SetUp() override { Start(Controllers::Base); }
    void Start(Controllers kind) {
        // Set before any peer exists, because the hero callback reads it later, when it picks the
        // controller to add.
        controllers = kind;
        LoadCharacterSamples();
        TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        MakePeer(a, 1, "MoveA", 11);
        MakePeer(b, 2, "MoveB", 22);
        // Gives both peers at most 50 frames to reach RUNNING. Flushing the relay after each frame
        // lets the messages of one frame reach the peers before the next.
        for (int i = 0; i < 50 && !Running(); ++i) {
            for (Peer* p : {&a, &b}) {
                // A manager may have no lockstep yet during the first frames, hence the null
                // check.
                if (p->manager->Lockstep()) p->manager->Lockstep()->WaitPhysics();
            }
            world.Frame();
            relay.Flush();
        }
        // A fatal failure during SetUp makes gtest skip the test body, so no test runs on peers
        // that never started.
        ASSERT_TRUE(Running());
    }
    // The flag is static and would otherwise stay set for later tests in the same process.
    void TearDown() override { TandemManager::IsNewServer = false; }

    bool Running() {
        for (Peer* p : {&a, &b}) {
            if (!p->manager->Lockstep() || p->manager->Lockstep()->State() != sim::SimulationState::RUNNING) return false;
        }
        return true;
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName, std::uint32_t seed) {
        // Both peers list the same two players; they differ just in which entry carries the true
        // flag, the one whose id is actor.
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        p.device = std::make_unique<ScriptedInputDevice>(ScriptedInputDevice::Wander(seed));
        p.aiming = std::make_unique<AimingDevice>(seed);
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        p.manager->services.getInstantiatePlayerObject = [this, &scene, &p, actor](sim::TDPlayer& player) {
            engine::GameObject& o = world.World().CreateObject("Hero" + std::to_string(player.Id()), scene);
            // The start position depends on the player id alone, x = 3 for hero 1 and x = 6 for
            // hero 2, so both peers begin from equal states.
            o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(player.Id()) * FP(3), FP(0)));
            o.AddComponent<sim::TDCircleCollider2D>();
            o.AddComponent<sim::TDRigidBody2D>();
            o.AddComponent<BaseStateManager>();
            o.AddComponent<CharacterHealth>();
            o.AddComponent<PropertyHolder>().propertyConfigId = "BloodMage";
            o.AddComponent<BasePhysicsController>();
            BaseInputController* input = nullptr;
            // The controller follows the hero's id and not the peer, so a hero has the same
            // controller type on both peers.
            if (controllers == Controllers::Base) input = &o.AddComponent<BaseInputController>();
            else if (player.Id() == 1) input = &o.AddComponent<PCInputController>();
            else input = &o.AddComponent<MoblieInputController>();
            // The other player's hero gets no device here: its input has to come through the
            // relay, which is what the test is about.
            if (player.Id() == actor) {
                // The two device pointers have no common type of their own, so one is cast to the
                // interface for the conditional expression to compile.
                input->deviceOverride = controllers == Controllers::Base ? static_cast<IInputDevice*>(p.device.get())
                                                                         : p.aiming.get();
            }
            p.heroes[player.Id()] = engine::Ref<engine::GameObject>(o);
            return &o;
        };
    }

    // Everything both peers must agree on, per hero.
    static std::vector<std::int64_t> State(Peer& p) {
        std::vector<std::int64_t> out;
        for (auto& [id, ref] : p.heroes) {
            engine::GameObject* o = ref.Get();
            // A hero that is gone adds no values, so losing it on one peer alone makes the vectors
            // differ in length and the comparison fail.
            if (!o) continue;
            const TDVector2 pos = o->GetComponent<sim::TDTransform2D>()->position();
            const auto* physics = o->GetComponent<BasePhysicsController>();
            // Raw values make the comparison exact, with no tolerance. Six values per hero put
            // direction1RotationZ at index 5 for hero 1 and at 11 for hero 2.
            out.insert(out.end(), {pos.x.RawValue(), pos.y.RawValue(), physics->lastTickSpeed.RawValue(),
                                   physics->moveRotationZ.RawValue(), physics->velocityRotationZ.RawValue(),
                                   physics->direction1RotationZ.RawValue()});
            // Added after the six shared values; as the touch hero comes last, this does not shift
            // the indexes above.
            if (const auto* touch = o->GetComponent<MoblieInputController>()) out.push_back(touch->targetIndex);
        }
        return out;
    }

    Controllers controllers = Controllers::Base;
    sim::test::TestWorld world;
    sim::test::TestRelay relay{{1, 2}};
    Peer a;
    Peer b;
};

TEST_F(TwoPeerMovement, ScriptedRecordsMoveBothPeersAlike) {
    std::vector<std::int64_t> first;
    bool moved = false;
    for (int block = 0; block < 150; ++block) {
        sim::test::RunPeersBlock(world, relay, a.manager, b.manager, 10);
        // Checked first, since states taken on different ticks could differ without any fault in
        // the simulation.
        ASSERT_EQ(a.manager->Lockstep()->Ticks(), b.manager->Lockstep()->Ticks());
        const auto sa = State(a);
        ASSERT_EQ(sa, State(b)) << "block " << block;
        // The reference is the state after the first block, not the spawn state, so movement must
        // show in a later block.
        if (first.empty()) first = sa;
        moved = moved || sa != first;
    }
    EXPECT_TRUE(moved) << "the scripts walk the heroes";
    // Equal states alone would also pass with idle devices; this shows that the script was really
    // sampled.
    EXPECT_GT(a.device->SampledTicks(), 1000);
    EXPECT_EQ(a.manager->Lockstep()->Ticks(), b.manager->Lockstep()->Ticks());
}

class TwoPeerAiming : public TwoPeerMovement {
protected:
    // Replaces the base SetUp without calling it, because that would start the peers with the Base
    // controllers.
    void SetUp() override { Start(Controllers::PointerAndTouch); }
};

// Hero 1 faces its peer's pointer (key 4), hero 2 aims with its peer's touch aim (keys 29, 30).
TEST_F(TwoPeerAiming, PointerAndTouchAimTurnBothPeersAlike) {
    std::vector<std::int64_t> turns[2];
    for (int block = 0; block < 40; ++block) {
        sim::test::RunPeersBlock(world, relay, a.manager, b.manager, 10);
        ASSERT_EQ(a.manager->Lockstep()->Ticks(), b.manager->Lockstep()->Ticks());
        const auto sa = State(a);
        ASSERT_EQ(sa, State(b)) << "block " << block;
        turns[0].push_back(sa[5]);
        turns[1].push_back(sa[11]);
    }
    for (const auto& t : turns) {
        // At least four different angles over the 40 blocks, so one early turn is not enough to
        // pass.
        EXPECT_GT(std::set<std::int64_t>(t.begin(), t.end()).size(), 3U) << "the aim turns the heroes";
    }
    auto* touch = a.heroes[2].Get()->GetComponent<MoblieInputController>();
    ASSERT_NE(touch, nullptr);
    // The device hands out indexes 0 to 2 only, so the controller must hold one of those.
    EXPECT_GE(touch->targetIndex, 0);
    EXPECT_LE(touch->targetIndex, 2);
}

}  // namespace
}  // namespace battle::test
