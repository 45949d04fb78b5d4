#pragma once
// The look of a moving trap's area (a thorn carpet that follows a sliding trap): effect objects,
// one per cell, cover the area, and as the trap moves lines are added at its front and the
// oldest lines at its back are recycled. View only: it reads the trap's position each frame
// and decides nothing in the simulation.
//
// The carpet moves toward the moving transform (above, below, right or left of the object, in
// that order of preference). It keeps at least ShowEffectLength lines; a trap that outruns it
// by more than its length makes it jump to the new place at the same length.

#include <deque>
#include <functional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace battle::traps {

class CreateEffectTrapRenderController final : public engine::Behaviour {
public:
    static constexpr int ShowEffectLength = 4;
    static constexpr float kCheckInterval = 0.1F;
    static void DescribeFields(engine::FieldList<CreateEffectTrapRenderController>& f);
    // Makes one effect object (outside the simulation); the resource manager's by default.
    static inline std::function<engine::GameObject*(const std::string&)> loadEffect;

    std::string createEffectPath = "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.Trap.ThornsEffect.prefab";
    engine::Vector2 size{1.0F, 1.0F};
    engine::Ref<engine::GameObject> moveTra;

    struct Cell {
        int x = 0;
        int y = 0;
        friend bool operator==(const Cell&, const Cell&) = default;
    };
    int exactlyShowEffectLength = 0;
    int reuseLength = 0;
    int curLength = 0;
    Cell curMaxPos;
    Cell addDeltaLength;
    engine::Vector2 lastPos;  // the front edge at the last check
    float nextCheckTime = 0;
    // The effect objects in use, oldest line first, and those put aside for reuse.
    std::deque<engine::Ref<engine::GameObject>> curUsingObj;
    std::deque<engine::Ref<engine::GameObject>> reuseObjQueue;

    // The level editor's marker (Gizmos): the area as a purple wire box.
    void DrawGizmos() const;

protected:
    void Start() override;
    void Update() override;

private:
    // Whole cells the area's front edge has passed beyond the leading line.
    [[nodiscard]] int CellsPassed(const engine::Vector2& front) const;
    // The next line past the leading one.
    void AddLine();
    void RecycleOldestLine();
    void Place(const Cell& cell);
    Cell along_;              // from a line's first cell to its next
    float frontOffset_ = 0;   // from the object to the area's front edge
};

}  // namespace battle::traps
