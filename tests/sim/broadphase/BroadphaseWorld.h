#pragma once
// A small scene for broadphase tests: an engine World, a stand-in for the lockstep's
// asynchronous flag, the match's eleven tree keys, and helpers that build items and run a tick
// the way the lockstep does (synced callbacks, late updates, RunJob, UpdateAfterThread).

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/physics/IPhysicsManager.h"

namespace sim::test {

inline FP Q(int num, int den = 1) { return FP(num) / FP(den); }
inline TDVector2 V(int x, int y) { return TDVector2(FP(x), FP(y)); }
inline TDVector2 VQ(int xNum, int yNum, int den) { return TDVector2(Q(xNum, den), Q(yNum, den)); }

// The match's keys outside PK mode, in the order the match set-up gives them.
inline const std::vector<int>& MatchTreeKeys() {
    static const std::vector<int> keys{256, 1024, 4096, 0x4000, 0x40D0000, 0x20000,
                                       0x8000, 2048, 0x10000000, 0x3300001, 0x400000};
    return keys;
}

class FakeLockstep final : public IPhysicsLockstep {
public:
    bool async = false;
    std::vector<bool> writes;  // every SetAsyncUpdate
    bool IsAsyncUpdate() const override { return async; }
    void SetAsyncUpdate(bool value) override {
        writes.push_back(value);
        async = value;
    }
};

// Records what a trigger tells its receivers, as "Enter:a", "Stay:a", "Exit:b".
class Recorder final : public engine::Behaviour, public IFastPhysicsTriggerProcess {
public:
    std::vector<std::string> log;
    std::function<void(const std::string& what, FastPhysicsItem& item)> hook;
    void OnFastPhysicsItemEnter(FastPhysicsItem& item) override { Note("Enter", item); }
    void OnFastPhysicsItemStay(FastPhysicsItem& item) override { Note("Stay", item); }
    void OnFastPhysicsItemExit(FastPhysicsItem& item) override { Note("Exit", item); }
    std::vector<std::string> Take() {
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

private:
    void Note(const char* what, FastPhysicsItem& item) {
        log.push_back(std::string(what) + ":" + item.GetGameObject().Name());
        if (hook) hook(what, item);
    }
};

using Names = std::vector<std::string>;

inline Names NamesOf(FastPhysicsItems items) {
    Names out;
    for (FastPhysicsItem* i : items) out.push_back(i->GetGameObject().Name());
    return out;
}
inline Names NamesOf(const std::vector<FastPhysicsItem*>& items) { return NamesOf(FastPhysicsItems(items)); }

class BroadphaseWorld : public ::testing::Test {
protected:
    explicit BroadphaseWorld(unsigned workers = 0) : pool_(workers) {
        engine::Logger::SetConsoleOutput(false);
        logHook_ = engine::Logger::AddHook(
            [this](const std::string& message, const std::string&, engine::LogType type) {
                if (type >= engine::LogType::Error) errors.push_back(message);
            },
            engine::HookThread::Any);
        FastPhysicsManager::SetLockstep(&lockstep);
        FastPhysicsManager::SetJobPool(&pool_);
        FastPhysicsManager::Init();
        FastPhysicsManager::SetDynamicTreeDic(MatchTreeKeys());
    }
    ~BroadphaseWorld() override {
        FastPhysicsManager::Destroy();
        FastPhysicsManager::SetLockstep(nullptr);
        FastPhysicsManager::SetJobPool(nullptr);
        FastPhysicsManager::SetSceneChangeQuery(nullptr);
        engine::Logger::RemoveHook(logHook_);
    }

    // An item of that size centred at `at` on `layer`, already in the simulation.
    FastPhysicsItem& Item(const std::string& name, int layer, const TDVector2& at, const TDVector2& size,
                          bool start = true) {
        engine::GameObject& go = world.CreateObject(name);
        go.SetLayer(layer);
        auto& item = go.AddComponent<FastPhysicsItem>();
        go.AddComponent<TDTransform2D>().SetPosition(at);
        item.SetSize(size);
        items_.emplace_back(item);
        if (start) item.OnSyncedStart();
        return item;
    }

    FastPhysicsTrigger& Trigger(const std::string& name, const TDVector2& at, const TDVector2& size, int layerMask,
                                bool isStatic) {
        engine::GameObject& go = world.CreateObject(name);
        go.AddComponent<TDTransform2D>().SetPosition(at);
        recorder = &go.AddComponent<Recorder>();
        auto& trigger = go.AddComponent<FastPhysicsTrigger>();
        trigger.size = size;
        trigger.layerMask = layerMask;
        trigger.isStatic = isStatic;
        trigger.OnSyncedStart();
        triggers_.emplace_back(trigger);
        return trigger;
    }

    static TDTransform2D& PoseOf(engine::Component& c) { return *c.GetGameObject().GetComponent<TDTransform2D>(); }

    // One lockstep tick in asynchronous mode: the synced update (triggers, then `synced`), the
    // late updates of the items, the pass, and its delivery.
    void Tick(const std::function<void()>& synced = {}) {
        lockstep.async = true;
        for (auto& t : triggers_) {
            if (t) t->OnSyncedUpdate();
        }
        if (synced) synced();
        for (auto& i : items_) {
            if (i) i->OnSyncedLateUpdate();
        }
        FastPhysicsManager::RunJob();
        FastPhysicsManager::UpdateAfterThread();
    }

    engine::ManualClock clock;
    engine::World world{clock};
    FakeLockstep lockstep;
    Recorder* recorder = nullptr;
    std::vector<std::string> errors;

private:
    engine::JobPool pool_;
    std::uint64_t logHook_ = 0;
    std::vector<engine::Ref<FastPhysicsItem>> items_;
    std::vector<engine::Ref<FastPhysicsTrigger>> triggers_;
};

}  // namespace sim::test
