// A bot on each of two peers plays the first demo level from its scene file, writing input
// records only: it clears the level, takes what lies on the ground and walks through the warp
// gate, with both peers in agreement on every sampled tick.
#include <cstdint>
#include <map>
#include <set>
#include <memory>

#include "DemoLevelPeers.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/InputServices.h"
#include "battle/input/BotPlayer.h"
#include "battle/input/LevelBotEyes.h"
#include "battle/input/ScriptedInputDevice.h"
#include "platform/engine/Transform.h"

namespace battle::level::test {
namespace {

// ---- the bot --------------------------------------------------------------------------------

// The hero's hand: marks the character as one that picks things up.
class TestHand final : public engine::Component, public IPickUpController {};

// The buttons of the test's heroes. The weapon is a stand-in sword (every fifth tick of a held
// attack hits the nearest enemy in reach; three hits kill), the hand takes the nearest item in
// reach, the gate button enters the open gate in reach. Everything runs inside the tick.
class BotButtons final : public InputServices {
public:
    static constexpr int kHitsToKill = 3;
    std::map<const TandemManager*, std::map<int, int>> hits;  // per peer: monster index -> hits taken
    std::vector<std::pair<int, std::string>> taken;  // (tick, item) per peer, both peers together
    std::map<const TandemManager*, std::set<const engine::GameObject*>> gone;  // per peer: taken, not yet destroyed

    void WeaponAccumulate(PropertyHolder& holder, int slot, bool start) override {
        if (slot != 0 || !start || TandemManager::Ticks() % 5 != 0) return;
        PropertyHolder* target = nullptr;
        FP best = FP(25);
        for (PropertyHolder* m : LivingMonsters()) {
            const FP d = (m->pos() - holder.pos()).LengthSquared();
            if (d <= best) {
                if (target && d == best) continue;
                best = d;
                target = m;
            }
        }
        if (target && ++hits[TandemManager::Instance()][target->index] == kHitsToKill) target->DestroyProperty(true, true);
    }

    bool PickUp(PropertyHolder& holder) override {
        engine::GameObject* item = nullptr;
        FP best = FP(2);
        engine::Scene* scene = TandemManager::Instance()->GetGameObject().GetScene();
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            for (auto* t : scene->Root(i).GetComponentsInChildren<sim::TDTransform2D>()) {
                engine::GameObject& o = t->GetGameObject();
                auto* trigger = o.GetComponent<BaseTrigger>();
                const bool lying = o.GetComponent<GoldItem>() ||
                                   (trigger && (trigger->triggerType == TriggerType::Bottle || trigger->triggerType == TriggerType::Treasure));
                const FP d = (t->position() - holder.pos()).LengthSquared();
                if (lying && d < best && !gone[TandemManager::Instance()].count(&o)) {
                    best = d;
                    item = &o;
                }
            }
        }
        if (!item) return false;
        taken.emplace_back(TandemManager::Ticks(), item->Name());
        gone[TandemManager::Instance()].insert(item);
        TandemManager::Instance()->SyncedDestroy(*item);
        return true;
    }

    void InteractWithExit(PropertyHolder& holder) override {
        TriggerManager* triggers = TriggerManager::Instance();
        engine::GameObject* gate = triggers ? triggers->warpGate() : nullptr;
        auto* trigger = gate ? gate->GetComponent<BaseTrigger>() : nullptr;
        if (trigger && (trigger->Position() - holder.pos()).LengthSquared() <= FP(2)) trigger->Trigger(holder);
    }
};

class DemoLevel1Bot : public DemoLevelPeers {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        LoadScene("Demo_Level1");
        InputServices::Set(&buttons);
        decorateHero = [](engine::GameObject& o) {
            // The body starts where the engine transform is.
            const int id = o.Name() == "Hero1" ? 1 : 2;
            o.GetTransform().SetPosition({static_cast<float>(id), 0.0F, 0.0F});
            o.GetComponent<sim::TDRigidBody2D>()->_isKinematic = false;
            o.AddComponent<CharacterHealth>();
            o.AddComponent<TestHand>();
        };
        finishHero = [this](engine::GameObject& o) {
            const int id = o.Name() == "Hero1" ? 1 : 2;
            o.AddComponent<BasePhysicsController>();
            auto& input = o.AddComponent<BaseInputController>();
            // Each peer plays its own player's hero; the other hero follows the records it hears.
            Peer& peer = o.GetScene()->Name() == "LevelA" ? a : b;
            if ((id == 1) != (&peer == &a)) return;
            auto sight = std::make_shared<LevelBotEyes>(id);
            eyes[&peer] = sight;
            devices[&peer] = std::make_unique<ScriptedInputDevice>(BotPlayer::Script(sight, {}));
            input.deviceOverride = devices[&peer].get();
        };
        script = [this](Peer& p, int tick) {
            if (auto it = eyes.find(&p); it != eyes.end()) it->second->See();
            checksums[&p].push_back(p.manager->Lockstep()->GetChecksumForSyncedInfo());
            if (tick % 10 == 0) {
                auto& trace = traces[&p];
                for (int id : {1, 2}) {
                    PropertyHolder* h = p.Hero(id);
                    trace.push_back(h ? h->pos().x.RawValue() : 0);
                    trace.push_back(h ? h->pos().y.RawValue() : 0);
                }
                for (std::int64_t v : MonsterTrace()) trace.push_back(v);
            }
        };
    }
    void TearDown() override {
        InputServices::Set(nullptr);
        DemoLevelPeers::TearDown();
    }

    BotButtons buttons;
    std::map<Peer*, std::shared_ptr<LevelBotEyes>> eyes;
    std::map<Peer*, std::unique_ptr<ScriptedInputDevice>> devices;
    std::map<Peer*, std::vector<std::int64_t>> traces;
    std::map<Peer*, std::vector<std::string>> checksums;  // the world's checksum on every tick
};

TEST_F(DemoLevel1Bot, TheBotsClearTheLevelAndWalkThroughItsGateOnBothPeersAlike) {
    StartLevel();
    int mismatches = 0;
    for (Peer* p : {&a, &b}) {
        p->manager->Lockstep()->onChecksumMismatch = [&mismatches](int, const std::string&, const std::string&) { ++mismatches; };
    }
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    int tick = 0;
    while (tick < 90 * second && (a.events.empty() || a.events.back().second != events::kLevelPass)) {
        tick += second;
        RunTo(tick);
    }
    for (Peer* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "peer a" : "peer b");
        p->manager->Activate();
        EXPECT_TRUE(LivingMonsters().empty());
        ASSERT_NE(p->triggers->warpGate(), nullptr);
        EXPECT_TRUE(p->triggers->IsChangeScene());
        EXPECT_TRUE(p->Hero(1)->isDisappear);
        EXPECT_TRUE(p->Hero(2)->isDisappear);
    }
    EXPECT_EQ(a.events, b.events);
    ASSERT_EQ(a.roomWrites.size(), 1u);
    // Every item of the level was taken, each once on each peer.
    std::map<std::string, int> items;
    for (const auto& [when, name] : buttons.taken) ++items[name];
    EXPECT_EQ(items, (std::map<std::string, int>{{"Bottle", 2}, {"Chest", 2}, {"Gold", 2}}));
    // The same world on both peers: the checksum of every tick, and raw positions every ten.
    EXPECT_GT(checksums[&a].size(), 200u);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_GT(std::set<std::string>(checksums[&a].begin(), checksums[&a].end()).size(), 50u) << "the world changes";
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
    EXPECT_FALSE(traces[&a].empty());
    EXPECT_EQ(traces[&a], traces[&b]);
    EXPECT_EQ(a.manager->Lockstep()->Ticks(), b.manager->Lockstep()->Ticks());
}

}  // namespace
}  // namespace battle::level::test
