// The input controller's apply step: a record becomes movement, button edges and actions,
// dialogue choices and other messages; bad or foreign payloads are ignored without throwing.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "battle/characters/EmptyInputRecord.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/InputControllers.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/engine/GameObject.h"
#include "sim/input/InputData.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"
#include "core/DevBuild.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TDVector2;

// Records every action the controller asks for, as "<action> <args>".
class RecordingServices final : public InputServices {
public:
    // Kept in call order and compared as a whole, so a missing, extra or reordered call fails a
    // test. Tests that run several cases clear it before each one.
    std::vector<std::string> calls;
    bool developerMode = false;
    int smallestId = 1;

    // Stays set until FinishLobbyReconnect clears it, so a second record no longer finds a
    // reconnect to handle.
    bool lobbyReconnect = false;
    bool RoomDeveloperMode() override { return developerMode; }
    bool IsLobbyReconnectLoginComplete() override { return lobbyReconnect; }
    void FinishLobbyReconnect() override {
        calls.push_back("reconnect handled");
        lobbyReconnect = false;
    }
    int SmallestActivePlayerId() override { return smallestId; }
    void RunConsoleCommand(PropertyHolder&, const std::string& text, int&) override { calls.push_back("console " + text); }
    void WeaponAccumulate(PropertyHolder&, int slot, bool start) override {
        calls.push_back("weapon " + std::to_string(slot) + (start ? " start" : " end"));
    }
    void SkillAccumulate(PropertyHolder&, int slot, bool start) override {
        calls.push_back("skill " + std::to_string(slot) + (start ? " start" : " end"));
    }
    void SetTalkSelect(PropertyHolder&, int value) override { calls.push_back("talk " + std::to_string(value)); }
    void ThrowPickUpCard(PropertyHolder&, int index) override { calls.push_back("throw " + std::to_string(index)); }
    // Two slots make 0 and 1 the valid weapon indices; the reward message that names weapon 2
    // relies on this to be refused.
    int WeaponSlotCount(PropertyHolder&) override { return 2; }
    void PlayerSetRewardIndex(PropertyHolder&, int c, int w, int s) override {
        calls.push_back("reward " + std::to_string(c) + " " + std::to_string(w) + " " + std::to_string(s));
    }
    void PlayerEquipmentManagerCardPackage(PropertyHolder&, const std::string& id) override { calls.push_back("package " + id); }
    // Practically unlimited by default, so the count matters just in the test that lowers it.
    int revivesAllowed = std::numeric_limits<int>::max();
    int RevivesAllowedInLevel(int) override { return revivesAllowed; }
    void SendRevive(PropertyHolder&) override { calls.push_back("revive"); }
};

// One character with a state manager, property holder, physics and input controller, registered
// under index 1. Tests build a record by hand, pass it through Tick, then look at the recorded
// service calls, the log or the components' own fields.
class InputController : public ::testing::Test {
protected:
    // The registry and the services pointer are static and outlive a test, so both are set afresh
    // here. The holder has its index and speed before the physics controller initialises, and is
    // registered before the input controller starts.
    void SetUp() override {
        PropertyManager::ResetFallbackForTesting();
        InputServices::Set(&services);
        engine::Scene& scene = world.AddScene("Input");
        engine::GameObject& o = world.World().CreateObject("Hero1", scene);
        o.AddComponent<sim::TDTransform2D>();
        states = &o.AddComponent<BaseStateManager>();
        holder = &o.AddComponent<PropertyHolder>();
        holder->index = 1;
        holder->speed = FP(5);
        physics = &o.AddComponent<BasePhysicsController>();
        input = &o.AddComponent<BaseInputController>();
        physics->InitAfterPropertyHolderStart();
        PropertyManager::Instance().Register(1, *holder);
        input->OnSyncedStart();
    }
    // Runs before the fixture's members are destroyed, so the static pointer is cleared while the
    // services object it points to still exists.
    void TearDown() override {
        InputServices::Set(nullptr);
        PropertyManager::ResetFallbackForTesting();
    }
    // Applies the record directly, without a device or InputData. The physics steps are not run
    // here; tests that need them call OnPreSyncedUpdate and OnSyncedLateUpdate themselves.
    void Tick(const PlayerInputRecord& r) {
        input->ApplyRecord(r);
        input->OnSyncedUpdate();
    }

    // The log and the services are declared before the world and so are destroyed after it; they
    // are still there while its objects are torn down.
    sim::test::LogRecorder log;
    RecordingServices services;
    sim::test::TestWorld world;
    // These four pointers own nothing: they refer to components on the object SetUp creates in the
    // world.
    BaseStateManager* states = nullptr;
    PropertyHolder* holder = nullptr;
    BasePhysicsController* physics = nullptr;
    BaseInputController* input = nullptr;
};

TEST_F(InputController, MovementKeyDrivesThePhysicsController) {
    PlayerInputRecord r = EmptyInputRecord();
    r.move = TDVector2(FP(0), FP(1));
    Tick(r);
    EXPECT_TRUE(physics->_isMove);
    // The move axis (0, 1) times the holder's speed 5 gives (0, 5), stored under entry 0.
    EXPECT_EQ(physics->speedCalculater().speedDataDic.Find(0)->speed, TDVector2(FP(0), FP(5)));
    input->canBaseOperationInput = false;
    // The first record left _isMove true, so the false below has to come from this new step
    // together with the blocked record.
    physics->OnPreSyncedUpdate();
    // The axis is still non-zero, so it is the switched-off base input that stops the movement and
    // not an empty record.
    r.move = TDVector2(FP(1), FP(0));
    Tick(r);
    EXPECT_FALSE(physics->_isMove) << "movement is off during dialogues";
}

// Regression: one record with a huge move axis overflowed the speed's square, and FP::Sqrt threw
// in SetRigidbodyVelocity on every peer.
TEST_F(InputController, AHugeMoveAxisFromAPeerNoLongerThrowsInTheVelocityStep) {
    // One InputData plays both ends: the record is written to it as local input, then read back as
    // simulation data, the way a peer's record would arrive.
    sim::InputData data;
    sim::TandemInput::SetCurrentInputData(&data);
    PlayerInputRecord r = EmptyInputRecord();
    // Each raw value of 2^61 fits in 64 bits, but its square, 2^122, does not.
    r.move = TDVector2(FP::FromRaw(std::int64_t{1} << 61), FP::FromRaw(std::int64_t{1} << 61));
    WriteInputRecord(r);
    sim::TandemInput::SetCurrentSimulationData(&data);
    const PlayerInputRecord read = ReadInputRecord();
    // Both static pointers refer to a local, so they are cleared once the record has been read.
    sim::TandemInput::SetCurrentSimulationData(nullptr);
    sim::TandemInput::SetCurrentInputData(nullptr);
    physics->OnPreSyncedUpdate();
    Tick(read);
    EXPECT_NO_THROW(physics->OnSyncedLateUpdate());
    // The oversized axis ends up as no movement at all, not as movement clamped to some top speed.
    EXPECT_FALSE(physics->_isMove);
    EXPECT_EQ(physics->lastTickSpeed, FP::Zero);
}

TEST_F(InputController, ButtonEdgesFollowStatesAndPressIndices) {
    using B = ButtonName;
    struct Step {
        B button;
        std::uint8_t state;
        std::uint8_t index;
        std::vector<std::string> calls;
    };
    // The rows run against one controller and build on each other, so their order matters. State 2
    // is down, 1 is up and 0 is absent. An up state with a new press index still yields a start
    // and an end, as in the first Button4 row with index 7; the same index again yields nothing.
    // Button1 maps to weapon slot 0, Button4 to skill slot 1 and Button10 to skill slot 4.
    const Step steps[] = {
        // Button1 held for three records, then released.
        {B::Button1, 2, 1, {"weapon 0 start"}},
        {B::Button1, 2, 1, {"weapon 0 start"}},
        {B::Button1, 0, kNoPressIndex, {"weapon 0 start"}},  // absent keeps last tick's state
        {B::Button1, 1, 1, {"weapon 0 end"}},
        // Button4 pressed and released between two samples: down, held and up in one tick.
        {B::Button4, 1, 7, {"skill 1 start", "skill 1 end"}},
        {B::Button4, 1, 7, {}},
        // Button10 has no press index.
        {B::Button10, 2, kNoPressIndex, {"skill 4 start"}},
        {B::Button10, 1, kNoPressIndex, {"skill 4 end"}},
    };
    for (const Step& s : steps) {
        services.calls.clear();
        // A fresh record leaves every other button absent, so a row can produce calls just for its
        // own button or for one still held from before.
        PlayerInputRecord r = EmptyInputRecord();
        r.buttonState[static_cast<int>(s.button)] = s.state;
        r.buttonIndex[static_cast<int>(s.button)] = s.index;
        Tick(r);
        EXPECT_EQ(services.calls, s.calls) << static_cast<int>(s.button) << " state " << int(s.state);
    }
}

// Stands in for the character's equipment and counts weapon changes; the other interface calls do
// nothing.
class WeaponCounter final : public engine::Component, public ICharacterEquipment {
public:
    int changes = 0;
    void StopAllWeaponSkill() override {}
    void StopAllWeaponAccumlate() override {}
    void PickUpCardMaxNumChange() override {}
    void ChangeWeapon() override { ++changes; }
};

// Runs without the fixture, so the test sets and clears the services itself, and the controller
// gets records without OnSyncedStart.
TEST(InputControllerLobby, ReconnectInTheLobbyTakesUpTheWeaponOnceEvenWhileHandedToTheAI) {
    RecordingServices services;
    InputServices::Set(&services);
    sim::test::TestWorld world;
    engine::GameObject& o = world.World().CreateObject("Hero1", world.AddScene("Lobby"));
    o.AddComponent<sim::TDTransform2D>();
    auto& weapons = o.AddComponent<WeaponCounter>();
    auto& holder = o.AddComponent<PropertyHolder>();
    holder.index = 1;
    auto& input = o.AddComponent<BaseInputController>();
    input.connection.emplace(nullptr, &holder, "OfflinePlayerAITree", false);
    input.connection->isAutoHandUp = true;  // the step runs before the takeover cuts the record short
    services.lobbyReconnect = true;
    // The first record handles the reconnect and clears the flag; the second finds it cleared, so
    // the count stays at one.
    input.ApplyRecord(EmptyInputRecord());
    input.ApplyRecord(EmptyInputRecord());
    // Cleared before the local services object goes out of scope; the checks below read the
    // objects directly and don't need the pointer.
    InputServices::Set(nullptr);
    EXPECT_EQ(weapons.changes, 1);
    EXPECT_EQ(services.calls, std::vector<std::string>{"reconnect handled"});
}

TEST_F(InputController, ADeadCharacterReadsButtonsButFiresNothing) {
    states->SetOpeationState(OperationMoveState::Dead, FP(0), false);
    PlayerInputRecord r = EmptyInputRecord();
    r.buttonState[static_cast<int>(ButtonName::Button1)] = 2;
    Tick(r);
    EXPECT_TRUE(services.calls.empty());
    // The button state is still recorded while dead; just the action it would start is held back.
    EXPECT_TRUE(input->curButtonClickArray[0]);
}

TEST_F(InputController, OtherMessagesApplyOnceAndBadPayloadsAreConsumed) {
    struct Case {
        const char* text;
        int tick;
        std::vector<std::string> calls;
    };
    // A message is a key, an underscore and its data: "5_3" is key 5 with card index 3. Reward
    // data needs three parts, with the weapon index in range: "6_1_1_4" passes, while 2 and -1 in
    // the middle are refused. Package data may itself contain underscores and ends at the bar, so
    // "Card_7|extra" gives Card_7.
    const Case cases[] = {
        {"5_3", 1, {"throw 3"}},
        {"5_3", 1, {}},  // same tick: applied once
        {"5_x", 2, {}},  // data no number: logged, consumed
        {"x_1", 3, {}},  // key no number
        {"6_1_1_4", 4, {"reward 1 1 4"}},
        {"6_1_2_4", 5, {}},  // weapon index beyond the weapons
        {"6_1_-1_4", 6, {}},
        {"6_1_1", 7, {}},  // two data parts
        {"9_Card_7|extra", 8, {"package Card_7"}},
        {"", 9, {}},
        {"3_2", 10, {}},  // revive for holder 2 from holder 1's record
    };
    for (const Case& c : cases) {
        services.calls.clear();
        PlayerInputRecord r = EmptyInputRecord();
        r.otherMessage = c.text;
        r.otherMessageTick = c.tick;
        EXPECT_NO_THROW(Tick(r)) << c.text;
        EXPECT_EQ(services.calls, c.calls) << c.text;
        // The tick is stored even when the payload is refused, so a bad message is not tried again
        // with the next record.
        EXPECT_EQ(input->otherMessageTickKey, c.tick) << c.text;
    }
    // The last row names holder 2 while the record belongs to holder 1; it is logged and revives
    // nobody.
    EXPECT_TRUE(log.Contains("revive for another character"));
}

// A revive request acts only on a dead character and only within the revives the run allows in
// this level; past them, or from a living character, it changes nothing.
TEST_F(InputController, ARevivePastTheAllowedCountOrFromALivingCharacterChangesNothing) {
    struct Case {
        const char* what;
        int allowed;
        bool dead;
        int reviveTimeBefore;
        bool reborn;
    };
    const Case cases[] = {
        {"first of two", 2, true, 0, true},
        {"second of two", 2, true, 1, true},
        {"third of two", 2, true, 2, false},
        {"a match that sells none", 0, true, 0, false},
        {"a living character", 2, false, 0, false},
    };
    // Counts on across the rows because the controller remembers the last message tick; a repeated
    // tick would be skipped and the row would test nothing.
    int tick = 0;
    for (const Case& c : cases) {
        services.calls.clear();
        services.revivesAllowed = c.allowed;
        // Sets the revives already used. With two allowed, 1 used still passes and becomes 2,
        // while 2 used is refused and stays 2.
        input->reviveTime = c.reviveTimeBefore;
        if (c.dead) states->SetOpeationState(OperationMoveState::Dead, FP(0), false);
        // Confirms the starting state, so that a row can't pass because the character was never
        // dead.
        ASSERT_EQ(holder->isDead(), c.dead) << c.what;
        PlayerInputRecord r = EmptyInputRecord();
        // The bare key, without a holder number, asks to revive the sender itself.
        r.otherMessage = "3";
        r.otherMessageTick = ++tick;
        Tick(r);
        EXPECT_EQ(holder->isDead(), c.dead && !c.reborn) << c.what;
        EXPECT_EQ(input->reviveTime, c.reviveTimeBefore + (c.reborn ? 1 : 0)) << c.what;
        EXPECT_EQ(services.calls, c.reborn ? std::vector<std::string>{"revive"} : std::vector<std::string>{}) << c.what;
        // A refused revive leaves the character dead, so it is revived directly here, past the
        // message and its count, to start the next row alive.
        if (holder->isDead()) holder->Reborn(true, true);
        ASSERT_FALSE(holder->isDead()) << c.what;
    }
}

TEST_F(InputController, ConsoleCommandsNeedADeveloperRoom) {
    PlayerInputRecord r = EmptyInputRecord();
    r.gmCommand = "1:AddGold 100";
    // Applied twice in a room that is not a developer room, and refused both times.
    Tick(r);
    Tick(r);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_TRUE(log.Contains("console command refused"));
#if GAME_DEV_BUILD
    // The same record now runs, so an earlier refusal does not block the command. This half is
    // compiled for development builds alone; other builds check just the refusal.
    services.developerMode = true;
    Tick(r);
    EXPECT_EQ(services.calls, std::vector<std::string>{"console 1:AddGold 100"});
#endif
}

TEST_F(InputController, UISelectionsApplyOncePerTick) {
    PlayerInputRecord r = EmptyInputRecord();
    r.uiSelect = 3;
    r.uiSelectTick = 4;
    Tick(r);
    // Same tick as the record before, so "talk 3" is recorded once and not twice.
    Tick(r);
    // This value is no dialogue choice: it makes no SetTalkSelect call and turns base input back
    // on instead.
    r.uiSelect = UISelectKeyValue::PickUpCard;
    r.uiSelectTick = 5;
    // Switched off first, so the true checked below must come from the selection.
    input->canBaseOperationInput = false;
    Tick(r);
    EXPECT_EQ(services.calls, std::vector<std::string>{"talk 3"});
    EXPECT_TRUE(input->canBaseOperationInput) << "taking the card ends the dialogue";
    EXPECT_EQ(input->uiSelectTickKey, 5);
}

// A pointer device at (5, 2) that clicked this frame.
class PointerDevice final : public IInputDevice {
public:
    PlayerInputRecord SampleRecord() override { return EmptyInputRecord(); }
    void SetButtonIndex(ButtonName, std::uint8_t) override {}
    std::int32_t PendingOtherMessageTick() const override { return 0; }
    void SetOtherMessage(std::int32_t, const std::string&) override {}
    void SetUISelectKey(std::int32_t, int) override {}
    // The vector from the given point to the pointer, not normalised: from (1, 0) it is (4, 2).
    std::optional<TDVector2> Direction1(const TDVector2& from) const override { return TDVector2(FP(5), FP(2)) - from; }
    std::optional<std::pair<bool, TDVector2>> ClickScreen() const override { return std::pair{true, TDVector2(FP(5), FP(2))}; }
};

// Both controllers sample the same device into their own InputData, and the test compares which
// keys each one writes.
TEST(InputControllers, PointerControllerSendsThePointerDirectionAndTheTestControllerOnlyTheClick) {
    PropertyManager::ResetFallbackForTesting();
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Input");
    PointerDevice device;
    // The tag is passed for its type alone: decltype picks the controller to add, and the passed
    // instance itself is not used.
    const auto make = [&](const std::string& name, auto tag) -> BaseInputController& {
        engine::GameObject& o = world.World().CreateObject(name, scene);
        // Three raw units in y, far below any visible distance, show that the direction is exact:
        // (5 - 1, 2 - 3 raw) must come out to the last bit.
        o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(1), FP::FromRaw(3)));
        o.AddComponent<PropertyHolder>();
        auto& input = o.AddComponent<decltype(tag)>();
        input.deviceOverride = &device;
        return input;
    };
    // The data is the current input target just while OnSyncedInput runs; the static pointer is
    // cleared before the local is returned.
    const auto sample = [](BaseInputController& input) {
        sim::InputData data;
        sim::TandemInput::SetCurrentInputData(&data);
        input.OnSyncedInput();
        sim::TandemInput::SetCurrentInputData(nullptr);
        return data;
    };
    const sim::InputData pointer = sample(make("Pointer", PCInputController{}));
    ASSERT_TRUE(pointer.HasTDVector2(InputKey::Direction1Key));
    EXPECT_EQ(pointer.GetTDVector2(InputKey::Direction1Key), TDVector2(FP(4), FP(2) - FP::FromRaw(3)));
    EXPECT_TRUE(pointer.HasTDVector2(InputKey::CharacterMoveKey));
    // This controller sends its aim as a direction vector, so no angle is written beside it.
    EXPECT_FALSE(pointer.HasFP(InputKey::RotateAngle));

    const sim::InputData click = sample(make("Click", AstarTestInputController{}));
    EXPECT_TRUE(click.HasTDVector2(InputKey::ClickPositionKey));
    EXPECT_FALSE(click.HasTDVector2(InputKey::CharacterMoveKey)) << "none of the base keys";
    EXPECT_FALSE(click.HasTDVector2(InputKey::Direction1Key));
    PropertyManager::ResetFallbackForTesting();
}

}  // namespace
}  // namespace battle::test
