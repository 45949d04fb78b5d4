#pragma once
// The destroy watcher: waits for a group of objects (characters, triggers, spawners and what
// they create) to be gone and then calls its completion once with the position of the last one.
//
// Watched objects are checked at the end of every tick, in the order they were added, so the
// last destroyed position is the same on every peer. A character counts as gone when it is dead;
// any other object when it has left the simulation.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/GameObject.h"
#include "sim/math/TDVector2.h"

namespace battle::level {

class AIBornItem;

class CheckObjDestroy {
public:
    CheckObjDestroy() = default;
    CheckObjDestroy(const CheckObjDestroy&) = delete;
    CheckObjDestroy& operator=(const CheckObjDestroy&) = delete;
    // Leaves the spawners it listens to.
    ~CheckObjDestroy();

    std::function<void(const sim::TDVector2&)> onAllDestroy;
    // Told first whenever a watched spawner adds what it created.
    std::function<void(engine::GameObject&)> onAddCheckDestroyObj;
    sim::TDVector2 lastDestroyPos;
    bool isDisable = false;
    bool isClear = true;

    void AddObjToCheckObjDestroy(engine::GameObject& obj);
    // Checks the watched objects; runs the completion once all are gone. True when it completed.
    bool Check();
    [[nodiscard]] std::size_t Watching() const { return objList_.size(); }
    // Keeps watching after a completion: the objects added from now on count for the next one.
    void ReArm() {
        completed_ = false;
        isClear = false;
    }

private:
    struct Watched {
        engine::Ref<engine::GameObject> obj;
        sim::TDVector2 lastPos;
        bool gone = false;
    };
    struct Listening {
        engine::Ref<AIBornItem> spawner;
        std::uint64_t id = 0;
    };
    std::vector<Watched> objList_;
    std::vector<Listening> spawners_;
    bool completed_ = false;
};

}  // namespace battle::level
