/*
 * Start chooses the direction of movement, fills the area with lines of effect objects and notes
 * the leading line in curMaxPos. Update then measures at intervals how many cells the front edge
 * has moved beyond that line, and adds or recycles lines to match. curUsingObj works as a queue of
 * lines, reuseLength objects each, with the oldest in front. Objects taken from it wait in
 * reuseObjQueue, where Place looks before it loads a new one.
 */
#include "battle/traps/EffectTrapRenderController.h"

#include <algorithm>
#include <cmath>

#include "battle/level/Gizmos.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "startup/resources/GameResourceManager.h"

namespace battle::traps {

namespace {
// In the default rounding mode halves go to the even number: 2.5 gives 2 and 3.5 gives 4.
int Nearest(float v) { return static_cast<int>(std::nearbyint(v)); }
}  // namespace

void CreateEffectTrapRenderController::DescribeFields(engine::FieldList<CreateEffectTrapRenderController>& f) {
    f.Add("createEffectPath", &CreateEffectTrapRenderController::createEffectPath)
        .Add("size", &CreateEffectTrapRenderController::size)
        .Add("moveTra", &CreateEffectTrapRenderController::moveTra);
}

void CreateEffectTrapRenderController::DrawGizmos() const {
    // Rounded like the size in Start, so the box shows the whole cells that will be covered.
    const engine::Vector3 area{static_cast<float>(Nearest(size.x)), static_cast<float>(Nearest(size.y)), 1.0f};
    level::Gizmos::DrawWireCube(GetTransform().Position(), area, level::Gizmos::kPurple);
}

void CreateEffectTrapRenderController::Start() {
    const int w = Nearest(size.x);
    const int h = Nearest(size.y);
    const engine::Vector3 at = GetTransform().Position();
    // The lowest cell of the area: at x = 5.5 with width 3 this is 4, and the cells are 4, 5 and
    // 6.
    const Cell min{Nearest(at.x - static_cast<float>(w) / 2), Nearest(at.y - static_cast<float>(h) / 2)};
    // Without a moving transform both positions are equal, and the tests below end in the last
    // branch, towards negative x.
    const engine::Vector3 toward = moveTra.Get() ? moveTra.Get()->GetTransform().Position() : at;
    // The area fills line by line from the back, so the first objects are the oldest line.
    if (toward.y > at.y) {
        addDeltaLength = {0, 1};
        along_ = {1, 0};
        reuseLength = w;
        curLength = h;
        // One line behind the area, because AddLine steps before it places. With min.y = 4 and h =
        // 3 it starts at 3 and fills 4, 5 and 6. The other branches do the same for their
        // direction.
        curMaxPos = {min.x, min.y - 1};
    } else if (toward.y < at.y) {
        addDeltaLength = {0, -1};
        along_ = {1, 0};
        reuseLength = w;
        curLength = h;
        curMaxPos = {min.x, min.y + h};
    } else if (toward.x > at.x) {
        addDeltaLength = {1, 0};
        along_ = {0, 1};
        reuseLength = h;
        curLength = w;
        curMaxPos = {min.x - 1, min.y};
    } else {
        addDeltaLength = {-1, 0};
        along_ = {0, 1};
        reuseLength = h;
        curLength = w;
        curMaxPos = {min.x + w, min.y};
    }
    frontOffset_ = static_cast<float>(curLength) / 2;
    for (int i = 0; i < curLength; ++i) AddLine();
    // A small area may grow a tail up to ShowEffectLength lines; a longer one keeps its own
    // length. A length of 1 gives 4, a length of 6 stays 6.
    exactlyShowEffectLength = std::max(ShowEffectLength, curLength);
    lastPos = {at.x, at.y};
    nextCheckTime = GetWorld().TimeSinceLevelLoad() + kCheckInterval;
}

void CreateEffectTrapRenderController::Update() {
    const float now = GetWorld().TimeSinceLevelLoad();
    if (now < nextCheckTime) return;
    nextCheckTime = now + kCheckInterval;
    const engine::Vector3 at = GetTransform().Position();
    const engine::Vector2 p{at.x + frontOffset_ * static_cast<float>(addDeltaLength.x),
                            at.y + frontOffset_ * static_cast<float>(addDeltaLength.y)};
    int count = CellsPassed(p);
    // Zero or negative means the front has not passed the leading line, or has gone back. The
    // carpet then stays as it is.
    if (count < 1) return;
    // Still room to grow, so nothing is recycled: 1 line and 2 passed cells give 3 lines.
    // Whichever branch runs, curMaxPos advances by the full count.
    if (count + curLength <= exactlyShowEffectLength) {
        for (int i = 0; i < count; ++i) AddLine();
        curLength += count;
    } else {
        // A short carpet first grows to its full length; those lines cover passed cells.
        while (curLength < exactlyShowEffectLength && count > 0) {
            AddLine();
            ++curLength;
            --count;
        }
        // Outrun by more than its length: with 4 lines and a count of 10, all 4 are recycled, 6
        // cells are skipped and 4 lines are laid, which moves the leading line by 10.
        if (count > curLength) {
            for (int i = 0; i < curLength; ++i) RecycleOldestLine();
            curMaxPos.x += addDeltaLength.x * (count - curLength);
            curMaxPos.y += addDeltaLength.y * (count - curLength);
            for (int i = 0; i < curLength; ++i) AddLine();
        } else {
            for (int i = 0; i < count; ++i) {
                // Recycled first, so that AddLine can take these objects back at once instead of
                // loading more.
                RecycleOldestLine();
                AddLine();
            }
        }
    }
    lastPos = p;
}

// From the leading line's outer edge to the area's front edge, to the nearest whole cell: a
// line comes once the front is more than half-way into the next cell, whatever the area's size.
int CreateEffectTrapRenderController::CellsPassed(const engine::Vector2& front) const {
    // Cell n spans n to n + 1, so moving up or right the outer edge is curMaxPos + 1, and moving
    // down or left it is curMaxPos itself. Upwards with the leading line at 6 the edge is 7: a
    // front at 8.6 gives 2, one at 7.4 gives 0.
    if (addDeltaLength.y == 1) return Nearest(front.y - static_cast<float>(curMaxPos.y + 1));
    if (addDeltaLength.y == -1) return Nearest(static_cast<float>(curMaxPos.y) - front.y);
    if (addDeltaLength.x == 1) return Nearest(front.x - static_cast<float>(curMaxPos.x + 1));
    return Nearest(static_cast<float>(curMaxPos.x) - front.x);
}

// Leaves curLength alone; a caller that makes the carpet longer has to count the line itself.
void CreateEffectTrapRenderController::AddLine() {
    curMaxPos.x += addDeltaLength.x;
    curMaxPos.y += addDeltaLength.y;
    for (int i = 0; i < reuseLength; ++i) Place({curMaxPos.x + along_.x * i, curMaxPos.y + along_.y * i});
}

void CreateEffectTrapRenderController::RecycleOldestLine() {
    for (int i = 0; i < reuseLength && !curUsingObj.empty(); ++i) {
        engine::Ref<engine::GameObject> o = curUsingObj.front();
        curUsingObj.pop_front();
        // An object destroyed elsewhere is dropped but still counts towards its line, so the next
        // line is not cut into.
        if (!o.Get()) continue;
        o.Get()->SetActive(false);
        reuseObjQueue.push_back(o);
    }
}

void CreateEffectTrapRenderController::Place(const Cell& cell) {
    engine::GameObject* o = nullptr;
    // Entries whose object no longer exists are discarded until a live one turns up or the queue
    // is empty.
    while (!o && !reuseObjQueue.empty()) {
        o = reuseObjQueue.front().Get();
        reuseObjQueue.pop_front();
    }
    if (!o) {
        o = loadEffect ? loadEffect(createEffectPath)
                       : resources::GameResourceManager::Instance().LoadSyncAndInstantiate(createEffectPath);
    }
    if (!o) {
        engine::Logger::Error(createEffectPath + " 找不到");
        return;
    }
    o->SetActive(true);
    // A cell is named by its lower corner, so half a unit leads to its centre: cell (4, 6) is
    // drawn at (4.5, 6.5).
    o->GetTransform().SetPosition({static_cast<float>(cell.x) + 0.5F, static_cast<float>(cell.y) + 0.5F, 0.0F});
    curUsingObj.emplace_back(*o);
}

}  // namespace battle::traps
