/*
 * Keeps a list of watched objects and reports once, through Check, when every one of them is gone.
 * Adding a spawner also connects to its creation signal, so what it creates joins the same list.
 * Check saves each live object's position on the way, because a gone object can no longer be asked
 * where it was.
 */
#include "battle/level/CheckObjDestroy.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/level/AIBornItem.h"
#include "battle/level/LevelObjects.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

CheckObjDestroy::~CheckObjDestroy() {
    for (const Listening& l : spawners_) {
        if (AIBornItem* s = l.spawner.Get()) s->addCheckDestroyObj.Disconnect(l.id);
    }
}

void CheckObjDestroy::AddObjToCheckObjDestroy(engine::GameObject& obj) {
    isClear = false;
    objList_.push_back({engine::Ref<engine::GameObject>(obj), SimulatedPosition(obj), false});
    // A spawner is watched together with everything it creates.
    if (auto* spawner = obj.GetComponent<AIBornItem>()) {
        const std::uint64_t id =
            spawner->addCheckDestroyObj.Connect([this](engine::GameObject& created) {
            // What a spawner creates while the watcher is disabled is dropped, and enabling it
            // later does not pick it up.
            if (isDisable) return;
            if (onAddCheckDestroyObj) onAddCheckDestroyObj(created);
            AddObjToCheckObjDestroy(created);
        });
        spawners_.push_back({engine::Ref<AIBornItem>(spawner), id});
    }
}

bool CheckObjDestroy::Check() {
    if (isDisable || completed_ || objList_.empty()) return false;
    bool allGone = true;
    for (std::size_t i = 0; i < objList_.size(); ++i) {
        Watched& w = objList_[i];
        if (w.gone) continue;
        engine::GameObject* o = w.obj.Get();
        if (IsWatchedObjectGone(o)) {
            w.gone = true;
            lastDestroyPos = w.lastPos;
            continue;
        }
        w.lastPos = SimulatedPosition(*o);
        allGone = false;
    }
    if (!allGone) return false;
    // Set before the callback, so a ReArm made inside it stays in force.
    completed_ = true;
    isClear = true;
    if (onAllDestroy) onAllDestroy(lastDestroyPos);
    return true;
}

}  // namespace battle::level
