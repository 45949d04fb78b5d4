#include "sim/broadphase/FastPhysicsTrigger.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/ScratchList.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDTransform2D.h"

namespace sim {

namespace {
constexpr std::size_t kUsualHits = 32;
// The answer's list of the cast before, emptied: the next answer on the thread fills it. A nested
// answer (a receiver's cast) finds it taken and makes its own.
thread_local std::vector<engine::Ref<FastPhysicsItem>> t_spareHits;
using SpareHitLists = engine::ThreadSpares<std::vector<engine::Ref<FastPhysicsItem>>>;
// A destroyed trigger's receiver list, emptied, serves the next trigger made on the thread.
using SpareReceiverLists = engine::ThreadSpares<std::vector<engine::Ref<IFastPhysicsTriggerProcess>>>;
constexpr std::size_t kMostSpareLists = 4096;
}  // namespace

void FastPhysicsTrigger::DescribeFields(engine::FieldList<FastPhysicsTrigger>& f) {
    f.Add("isStatic", &FastPhysicsTrigger::isStatic)
        .Add("isDisable", &FastPhysicsTrigger::isDisable)
        .Add("isRotate", &FastPhysicsTrigger::isRotate)
        .Add("layerMask", &FastPhysicsTrigger::layerMask);
}

void FastPhysicsTrigger::Awake() {
    processArray.clear();
    if (processArray.capacity() == 0) SpareReceiverLists::Take(processArray);
    engine::ScratchList<IFastPhysicsTriggerProcess*> found;
    GetGameObject().VisitHierarchy([&found](engine::GameObject& go) { go.AppendComponents(found.list); }, false);
    for (IFastPhysicsTriggerProcess* p : found.list) processArray.emplace_back(p);
}

TDTransform2D& FastPhysicsTrigger::Owner() {
    TDTransform2D* t = tdTransform2D();
    if (!t) {
        std::string message = "FastPhysicsTrigger on \"";
        message += GetGameObject().Name();
        message += "\" has no TDTransform2D";
        throw engine::NullReferenceError(message);
    }
    return *t;
}

TDVector2 FastPhysicsTrigger::GetPos() {
    TDTransform2D& body = Owner();
    const TDVector2 ownerPos = body.position();
    const TDVector2 p = ownerPos + offset;
    return isRotate ? TDVector2::RotateByPoint(p, ownerPos, body.rotation()) : p;
}

template <class Call>
void FastPhysicsTrigger::Tell(FastPhysicsItem& item, Call call) {
    engine::Ref<FastPhysicsItem> alive(item);
    for (const engine::Ref<IFastPhysicsTriggerProcess>& receiver : processArray) {
        // A receiver may destroy the item or another receiver.
        if (!alive) return;
        if (IFastPhysicsTriggerProcess* r = receiver.Get()) call(*r, item);
    }
}

void FastPhysicsTrigger::ExitAll() {
    if (stayItemList.empty()) return;
    // Moved out first: a receiver may destroy the trigger (and so exit everything) again. The
    // lists trade storage with the thread's spares, so a tick's casts allocate nothing.
    engine::ScratchList<engine::Ref<FastPhysicsItem>> leaving;
    leaving.list.swap(stayItemList);
    for (const engine::Ref<FastPhysicsItem>& ref : leaving.list) {
        if (FastPhysicsItem* item = ref.Get()) {
            Tell(*item, [](IFastPhysicsTriggerProcess& r, FastPhysicsItem& i) { r.OnFastPhysicsItemExit(i); });
        }
    }
}

FastPhysicsTrigger::~FastPhysicsTrigger() {
    // The lists' storage goes back to the thread's spares for the next trigger.
    stayItemList.clear();
    if (stayItemList.capacity() > 0) SpareHitLists::Give(std::move(stayItemList), kMostSpareLists);
    processArray.clear();
    if (processArray.capacity() > 0) SpareReceiverLists::Give(std::move(processArray), kMostSpareLists);
}

void FastPhysicsTrigger::Destroy() {
    ExitAll();
    isDisable = true;
}

void FastPhysicsTrigger::OnSyncedStart() {
    _lastPos = GetPos();
    index = FastPhysicsManager::GetIndex();
    StateTracker::AddTracking(this);
    StateTracker::AddTracking(&stayItemList, "stayItemList");
}

void FastPhysicsTrigger::PoolStart() {
    _lastPos = GetPos();
    isDisable = false;
    lastTickIsDisable = false;
}

void FastPhysicsTrigger::ResetObj() { Destroy(); }

void FastPhysicsTrigger::OnSyncedUpdate() {
    if (isDisable) {
        ExitAll();
        // The next enabled tick starts its sweep where it stands.
        lastTickIsDisable = true;
        return;
    }
    const TDVector2 pos = GetPos();
    if (lastTickIsDisable) {
        _lastPos = pos;
        lastTickIsDisable = false;
    }
    BoxCastAllCallBack callBack = [self = engine::Ref<FastPhysicsTrigger>(this), castIndex = index,
                                   pos](FastPhysicsItems items) {
        if (FastPhysicsTrigger* t = self.Get()) t->OnCastResult(castIndex, pos, items);
    };
    if (isStatic) {
        if (isRotate) {
            FastPhysicsManager::BoxCastAllInThread(pos, size, Owner().rotation(), std::move(callBack), layerMask);
        } else {
            FastPhysicsManager::BoxCastAllInThread(pos, size, std::move(callBack), layerMask, false);
        }
        return;
    }
    // Sweep: a box from the last cast's position to this one.
    const TDVector2 moved = pos - _lastPos;
    const FP dist = TDVector2::Distance(pos, _lastPos);
    const FP angle = pos == _lastPos ? Owner().rotation() : FP::Atan2(moved.y, moved.x) * FP::Rad2Deg;
    FastPhysicsManager::BoxCastAllInThread((pos + _lastPos) * FP::Half, TDVector2(size.x + dist, size.y), angle,
                                           std::move(callBack), layerMask);
}

void FastPhysicsTrigger::StockHitLists(std::size_t count) {
    SpareHitLists::FillTo(count, [] {
        std::vector<engine::Ref<FastPhysicsItem>> hits;
        hits.reserve(kUsualHits);
        return hits;
    });
}

void FastPhysicsTrigger::OnCastResult(int castIndex, const TDVector2& castPos, FastPhysicsItems items) {
    if (isDisable || castIndex != index) return;
    if (items.empty()) {
        ExitAll();
    } else {
        std::vector<engine::Ref<FastPhysicsItem>> hits;
        hits.swap(t_spareHits);
        // A trigger's first answer keeps its list: the spare then comes from the lists that
        // destroyed triggers gave back.
        if (hits.capacity() == 0) SpareHitLists::Take(hits);
        // A few places more than asked, so the lists that go round soon hold any usual answer.
        // Doubling past that: a list that grows grows but a few times.
        if (items.size() > hits.capacity()) hits.reserve(std::max({items.size(), kUsualHits, 2 * hits.capacity()}));
        hits.assign(items.begin(), items.end());
        for (const engine::Ref<FastPhysicsItem>& ref : hits) {
            FastPhysicsItem* item = ref.Get();
            if (!item) continue;
            auto inside = std::find(stayItemList.begin(), stayItemList.end(), ref);
            if (inside != stayItemList.end()) {
                stayItemList.erase(inside);
            } else {
                Tell(*item, [](IFastPhysicsTriggerProcess& r, FastPhysicsItem& i) { r.OnFastPhysicsItemEnter(i); });
            }
        }
        for (const engine::Ref<FastPhysicsItem>& ref : hits) {
            if (FastPhysicsItem* item = ref.Get()) {
                Tell(*item, [](IFastPhysicsTriggerProcess& r, FastPhysicsItem& i) { r.OnFastPhysicsItemStay(i); });
            }
        }
        ExitAll();
        stayItemList.swap(hits);
        hits.clear();
        if (hits.capacity() > t_spareHits.capacity()) t_spareHits.swap(hits);
    }
    _lastPos = castPos;
}

}  // namespace sim
