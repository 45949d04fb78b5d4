// Two simulations in one process behind a test relay: 10,000 ticks of random inputs stay
// bit-identical, and their checksums (every 500th tick) agree; one changed input on one peer
// makes them disagree at the next checksum.
//
// Each peer runs its own scene with its own manager, player objects and a general component
// that spawns and destroys objects, sets timers and draws random numbers. Inputs are sent in
// blocks (each peer's send step, then one relay server tick), and each peer then runs the
// block's ticks while the other waits, so peers really are out of step with each other.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "LockstepTestWorld.h"
#include "common/LogCapture.h"
#include "platform/engine/Transform.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"

namespace sim::test {

// The player's character: input written on the send path, read in the synced update.
class PeerMover final : public TandemBehaviour {
public:
    std::mt19937* inputSource = nullptr;
    std::vector<std::uint64_t>* trace = nullptr;
    int charges = 0;

    void OnSyncedInput() override {
        std::mt19937& g = *inputSource;
        const int dx = static_cast<int>(g() % 3) - 1;
        const int dy = static_cast<int>(g() % 3) - 1;
        TandemInput::SetTDVector2(1, TDVector2(FP(dx), FP(dy)));
        TandemInput::SetFP(2, FP::FromRaw(static_cast<std::int64_t>(g() % (4u << 20)) << 12));
        TandemInput::SetBool(3, g() % 5 == 0);
        if (g() % 7 == 0) TandemInput::SetInt(4, static_cast<int>(g() % 4));
        TandemInput::SetByte(5, static_cast<std::uint8_t>(g() % 3));
        if (g() % 97 == 0) TandemInput::SetString(6, "喊话");
    }

    void OnSyncedUpdate() override {
        TDTransform2D* t = tdTransform2D();
        TDVector2 dir = TandemInput::GetTDVector2(1);
        if (dir == TDVector2(FP::MaxValue, FP::MaxValue)) dir = TDVector2::zero;
        FP speed = TandemInput::GetFP(2);
        if (speed == FP::MaxValue) speed = FP::Zero;
        TDVector2 p = t->position() + dir * speed * TandemManager::DeltaTime() * FP(20);
        if (TandemInput::GetBool(3) == 2) {
            p.x += FP::FromRaw(TDRandom::Range(-1000, 1000, RandomSeedType::Skill) * 4096);
            ++charges;
        }
        // Stay inside a box so the positions keep their one-decimal detail in the checksum text.
        p.x = TDMath::Clamp(p.x, FP(-50), FP(50));
        p.y = TDMath::Clamp(p.y, FP(-50), FP(50));
        t->SetPosition(p);
        t->SetRotation(t->rotation() + FP(TandemInput::GetByte(5)));
        const int skill = TandemInput::GetInt(4);
        if (skill != kIntMaxValue) {
            TandemManager::Timer()->SetTimer([this, skill](int) { charges += skill; }, FP::EN1 * FP(skill));
        }
        if (!TandemInput::GetString(6).empty()) ++charges;
        // A forged value this component cannot take: it throws after it moved.
        if (TandemInput::GetByte(7) == 1) throw std::out_of_range("forged input value");
        if (TandemInput::GetByte(7) == 2) throw 7;
    }
};

// A short-lived object spawned in the simulation.
class PeerSpark final : public TandemBehaviour {
public:
    int life = 0;
    void OnSyncedStart() override { life = 3 + TDRandom::Range(0, 20, RandomSeedType::Normal); }
    void OnSyncedUpdate() override {
        if (--life == 0) TandemManager::Instance()->SyncedDestroy(GetGameObject());
    }
};

// A synced choice whose step meets a bad row once, and which closes on its third step.
class FaultySelect final : public ITandemUISelect {
public:
    int steps = 0;
    void TandemAwake() override {}
    void OnStepUpdate(std::span<InputDataBase* const>) override {
        if (++steps == 1) throw std::out_of_range("CardRewardConfig Reward_Missing 找不到");
        if (steps == 3) TandemManager::SetTandemUISelect(nullptr);
    }
    void OnSyncedInput() override {}
};

// Spawns sparks, and records a raw fingerprint of the simulated state every tick.
class PeerRecorder final : public TandemBehaviour {
public:
    std::vector<std::uint64_t> trace;
    std::vector<PeerMover*> movers;
    engine::GameObject* sparkTemplate = nullptr;
    int sparks = 0;
    // Opened on this tick when set.
    FaultySelect select;
    int selectAt = 0;

    void OnSyncedUpdate() override {
        if (selectAt != 0 && TandemManager::Ticks() == selectAt) TandemManager::SetTandemUISelect(&select);
        if (TDRandom::Range(0, 100, RandomSeedType::Normal) < 15) {
            TandemManager::Instance()->SyncedInstantiate2D(*sparkTemplate, TDVector2::zero, FP::Zero);
            ++sparks;
        }
    }
    void OnSyncedLateUpdate() override {
        std::uint64_t h = 1469598103934665603ULL;
        const auto mix = [&h](std::uint64_t v) {
            h ^= v;
            h *= 1099511628211ULL;
        };
        mix(static_cast<std::uint64_t>(TandemManager::Ticks()));
        mix(static_cast<std::uint64_t>(TandemManager::Time().RawValue()));
        for (PeerMover* m : movers) {
            const TDVector2 p = m->tdTransform2D()->position();
            mix(static_cast<std::uint64_t>(p.x.RawValue()));
            mix(static_cast<std::uint64_t>(p.y.RawValue()));
            mix(static_cast<std::uint64_t>(m->tdTransform2D()->rotation().RawValue()));
            mix(static_cast<std::uint64_t>(m->charges));
        }
        mix(static_cast<std::uint64_t>(sparks));
        mix(static_cast<std::uint64_t>(TandemManager::Instance()->GeneralBehaviours().size()));
        trace.push_back(h);
    }
};

class TwoPeers : public ::testing::Test {
protected:
    struct Peer {
        int actor = 0;
        FakeRoom room;
        MyTandemManager* manager = nullptr;
        PeerRecorder* recorder = nullptr;
        std::map<int, std::string> checksums;
        int mismatches = 0;
    };

    void SetUp() override {
        TandemManager::IsNewServer = true;
        AbstractLockstep::IsAsyncUpdateByDefault = true;
        for (int actor : {1, 2}) inputs.emplace(actor, std::mt19937(static_cast<unsigned>(actor) * 7919u));
        sparkTemplate = &world.World().CreateTemplate("Spark");
        sparkTemplate->AddComponent<PeerSpark>();
        MakePeer(a, 1, "PeerA");
        MakePeer(b, 2, "PeerB");
        // Start, warm-up, start announcements, run.
        const auto running = [this] {
            for (Peer* p : {&a, &b}) {
                if (!p->manager->Lockstep() || p->manager->Lockstep()->State() != SimulationState::RUNNING) return false;
            }
            return true;
        };
        for (int i = 0; i < 50 && !running(); ++i) {
            for (Peer* p : {&a, &b}) {
                if (p->manager->Lockstep()) p->manager->Lockstep()->WaitPhysics();
            }
            world.Frame();
            relay.Flush();
        }
        ASSERT_EQ(a.manager->Lockstep()->State(), SimulationState::RUNNING);
        ASSERT_EQ(b.manager->Lockstep()->State(), SimulationState::RUNNING);
        ASSERT_EQ(a.manager->Lockstep()->Ticks(), 15);
        for (Peer* p : {&a, &b}) {
            p->manager->Lockstep()->onChecksumSent = [p](int tick, const std::string& hex) { p->checksums[tick] = hex; };
            p->manager->Lockstep()->onChecksumMismatch = [p](int, const std::string&, const std::string&) { ++p->mismatches; };
        }
    }
    void TearDown() override { TandemManager::IsNewServer = false; }

    void MakePeer(Peer& p, int actor, const std::string& sceneName) {
        p.actor = actor;
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<MyTandemManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        Peer* peer = &p;
        p.manager->services.getInstantiatePlayerObject = [this, peer, &scene](TDPlayer& player) {
            engine::GameObject& o = world.World().CreateObject("player", scene);
            o.GetTransform().SetPosition({static_cast<float>(player.Id()) * 2.0f, 0.0f, 0.0f});
            o.AddComponent<TDTransform2D>();
            o.AddComponent<TDCircleCollider2D>();
            o.AddComponent<TDRigidBody2D>()._isKinematic = true;
            auto& mover = o.AddComponent<PeerMover>();
            mover.inputSource = &inputs.at(player.Id());
            peer->recorder->movers.push_back(&mover);
            return &o;
        };
        engine::GameObject& recorderObject = world.World().CreateObject("Recorder", scene);
        p.recorder = &recorderObject.AddComponent<PeerRecorder>();
        p.recorder->sparkTemplate = sparkTemplate;
    }

    void Block(int rounds) { RunPeersBlock(world, relay, a.manager, b.manager, rounds); }

    TestWorld world;
    TestRelay relay{{1, 2}};
    std::map<int, std::mt19937> inputs;
    engine::GameObject* sparkTemplate = nullptr;
    Peer a;
    Peer b;
};

TEST_F(TwoPeers, TenThousandTicksStayBitIdentical) {
    Block(1);  // the first server tick carries empty records: tick 15 runs, sending starts
    while (a.manager->Lockstep()->Ticks() < 10000 + 16) Block(500);
    ASSERT_EQ(a.recorder->trace.size(), b.recorder->trace.size());
    ASSERT_GE(a.recorder->trace.size(), 10000u);
    for (std::size_t i = 0; i < a.recorder->trace.size(); ++i) {
        ASSERT_EQ(a.recorder->trace[i], b.recorder->trace[i]) << "first difference at trace entry " << i;
    }
    EXPECT_EQ(a.checksums.size(), 20u);
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.mismatches + b.mismatches, 0);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
    EXPECT_GT(a.recorder->sparks, 100);
    EXPECT_EQ(a.recorder->movers.size(), 2u);
}

TEST_F(TwoPeers, OneChangedInputMakesTheNextChecksumDisagree) {
    // Peer B alone receives a changed turn for player 1 in one record of the second block.
    const int tamperedServerTick = 900;
    relay.tamper = [&](int recipient, SyncedData& r) {
        if (recipient == 2 && r.OwnerId() == 1 && r.tick == tamperedServerTick) {
            r.inputData.AddByte(5, 200);  // turns player 1 by 200 degrees more
        }
    };
    Block(1);
    while (a.manager->Lockstep()->Ticks() < 2000 + 16) Block(500);
    const int tamperedTick = tamperedServerTick + 15;
    // Bit-identical up to the changed tick, different from it on.
    std::size_t firstDifference = 0;
    while (firstDifference < a.recorder->trace.size() && a.recorder->trace[firstDifference] == b.recorder->trace[firstDifference]) {
        ++firstDifference;
    }
    EXPECT_EQ(firstDifference, static_cast<std::size_t>(tamperedTick));
    ASSERT_EQ(a.checksums.size(), b.checksums.size());
    for (const auto& [tick, hex] : a.checksums) {
        if (tick <= tamperedTick) {
            EXPECT_EQ(hex, b.checksums.at(tick)) << tick;
        } else {
            EXPECT_NE(hex, b.checksums.at(tick)) << tick;
        }
    }
    EXPECT_GT(a.mismatches + b.mismatches, 0);
}

TEST_F(TwoPeers, AComponentThatThrowsInATickIsCutShortOnBothPeersAlikeAndTheRunGoesOn) {
    // Both peers receive the same forged records for player 1: one throws a std::exception,
    // one something else.
    relay.tamper = [](int, SyncedData& r) {
        if (r.OwnerId() == 1 && (r.tick == 300 || r.tick == 301)) r.inputData.AddByte(7, r.tick == 300 ? 1 : 2);
    };
    const std::uint64_t before = TandemManager::PassErrors();
    Block(1);
    while (a.manager->Lockstep()->Ticks() < 2000 + 16) Block(500);
    // The first forged record stops the object on each peer; the second finds it stopped.
    EXPECT_EQ(TandemManager::PassErrors() - before, 2u);
    ASSERT_EQ(a.recorder->trace.size(), b.recorder->trace.size());
    for (std::size_t i = 0; i < a.recorder->trace.size(); ++i) {
        ASSERT_EQ(a.recorder->trace[i], b.recorder->trace[i]) << "first difference at trace entry " << i;
    }
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.mismatches + b.mismatches, 0);
}

// Data faults in the tick's hooks outside the components (the end action, an open synced choice):
// each is logged once on each peer with its row, skipped alike, and every tick completes.
TEST_F(TwoPeers, ADataFaultInATickHookIsLoggedOnceAndSkippedOnBothPeersAlike) {
    testcommon::LogCapture logs;
    TandemManager::onStepUpdateEndAction = [] {
        if (TandemManager::Ticks() >= 300 && TandemManager::Ticks() < 310) throw std::out_of_range("GoldConfig Gold_Missing 找不到");
    };
    for (Peer* p : {&a, &b}) p->recorder->selectAt = 400;
    Block(1);
    while (a.manager->Lockstep()->Ticks() < 1000 + 16) Block(500);
    TandemManager::onStepUpdateEndAction = nullptr;
    EXPECT_GE(b.manager->Lockstep()->Ticks(), 1000 + 16);
    for (Peer* p : {&a, &b}) EXPECT_EQ(p->recorder->select.steps, 3) << "the choice ran its steps and closed";
    ASSERT_EQ(a.recorder->trace.size(), b.recorder->trace.size());
    for (std::size_t t = 0; t < a.recorder->trace.size(); ++t) {
        ASSERT_EQ(a.recorder->trace[t], b.recorder->trace[t]) << "first difference at trace entry " << t;
    }
    EXPECT_EQ(a.checksums, b.checksums);
    EXPECT_EQ(a.mismatches + b.mismatches, 0);
    int gold = 0, reward = 0;
    for (const auto& [type, line] : logs.Entries()) {
        gold += line.find("tick end action: GoldConfig Gold_Missing") != std::string::npos;
        reward += line.find("UI selection step: CardRewardConfig Reward_Missing") != std::string::npos;
    }
    EXPECT_EQ(gold, 2) << "once on each peer";
    EXPECT_EQ(reward, 2) << "once on each peer";
}

}  // namespace sim::test
