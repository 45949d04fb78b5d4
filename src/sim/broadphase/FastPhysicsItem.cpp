#include "sim/broadphase/FastPhysicsItem.h"

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/broadphase/RectStructPool.h"
#include "sim/lockstep/FPFields.h"
#include "sim/lockstep/TDFollowTransform2D.h"

namespace sim {

FastPhysicsItem::~FastPhysicsItem() { ReleaseRect(); }

void FastPhysicsItem::DescribeFields(engine::FieldList<FastPhysicsItem>& f) {
    // followTra is left out: describing a Ref to the follow transform trips GCC 12's false
    // -Wrestrict in the engine's reference writer at -O3; it is set in code.
    f.Add("offset", &FastPhysicsItem::offset)
        .Add("size", &FastPhysicsItem::size)
        .Add("isStatic", &FastPhysicsItem::isStatic)
        .Add("_isDisable", &FastPhysicsItem::_isDisable)
        .Add("isNeedPoolStart", &FastPhysicsItem::isNeedPoolStart);
}

void FastPhysicsItem::Awake() {
    if (!rect_) rect_ = RectStructPool::Take();
    rect_->isDisable = _isDisable;
    rect_->tra.q = pm::Rot::Identity();
    rect_->size = size;
    rect_->proxyId = -1;
    rect_->dataIndex = FastPhysicsManager::RegisterDataIndex(this);
    // Looked up when read, so that the order the object's components were added in does not
    // matter; the transform is cached once found.
    if (!getPos) {
        getPos = [this] {
            if (TDTransform2D* t = tdTransform2D()) return t->position();
            return FollowTransform().position();  // NullReferenceError without either
        };
    }
    if (!getRot) {
        getRot = [this] {
            if (TDTransform2D* t = tdTransform2D()) return t->rotation();
            return FollowTransform().rotation();
        };
    }
}

// A template file cannot name the follow transform: the object's own is the one then.
TDFollowTransform2D& FastPhysicsItem::FollowTransform() {
    if (!followTra) {
        if (auto* own = GetComponent<TDFollowTransform2D>()) followTra = engine::Ref<TDFollowTransform2D>(own);
    }
    return *followTra;
}

void FastPhysicsItem::OnDestroy() {
    // In a scene change the manager goes first, with all its trees.
    if (FastPhysicsManager::IsChangingScene()) FastPhysicsManager::Destroy();
    ReleaseRect();
}

void FastPhysicsItem::ReleaseRect() {
    if (!rect_) return;
    // Nothing may keep pointing at the rectangle: queued changes and a leaf that is still in a
    // tree (an object destroyed without SyncedDestroy) go with it.
    FastPhysicsManager::ForgetRect(rect_);
    if (index != -1) FastPhysicsManager::RemoveItem(this);
    FastPhysicsManager::RemoveDataIndex(this);
    RectStructPool::GiveBack(rect_);
    rect_ = nullptr;
}

TDVector2 FastPhysicsItem::pos() const { return rect_ ? rect_->aabb.Center() : TDVector2{}; }
AABB FastPhysicsItem::aabb() const { return rect_ ? rect_->aabb : AABB(); }
TDVector2 FastPhysicsItem::Size() const { return rect_ ? rect_->size : size; }

void FastPhysicsItem::SetSize(const TDVector2& value) {
    size = value;
    if (rect_) rect_->size = value;
}

int FastPhysicsItem::layer() const { return rect_ ? rect_->layer : GetGameObject().Layer(); }

void FastPhysicsItem::SetLayer(int value) {
    if (!rect_) return;
    rect_->layer = value;
    if (index != -1) {
        FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_);
        FastPhysicsManager::AddProxyInThread(ColliderType::Rect, rect_);
    }
}

bool FastPhysicsItem::isDisable() const { return rect_ ? rect_->isDisable : _isDisable; }

void FastPhysicsItem::SetIsDisable(bool value) {
    if (rect_) FastPhysicsManager::SetIsDisableInThread(ColliderType::Rect, rect_, value);
}

void FastPhysicsItem::SetAABB() {
    const TDVector2 position = getPos() + offset;
    displacement = position - rect_->tra.p;
    rect_->tra.p = position;
}

void FastPhysicsItem::StaticItemRefreshPos() {
    if (!rect_ || rect_->proxyId == -1) return;
    SetAABB();
    FastPhysicsManager::MoveProxyInThread(ColliderType::Rect, rect_, TDVector2::zero);
}

void FastPhysicsItem::RemoveFromDynamicTree() {
    if (!rect_ || isRemoveFromDynamicTree) return;
    // An item that has not started has no proxy yet; the flag keeps it out when it starts (a
    // weapon handed to its character on the tick it is made).
    if (index != -1) FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_);
    isRemoveFromDynamicTree = true;
}

void FastPhysicsItem::AddToDynamicTree(const TDVector2& /*position*/) {
    if (!rect_ || !isRemoveFromDynamicTree || rect_->size.x == FP::Zero) return;
    if (index != -1) {
        SetAABB();
        FastPhysicsManager::AddProxyInThread(ColliderType::Rect, rect_);
    }
    isRemoveFromDynamicTree = false;
}

void FastPhysicsItem::Destroy() {
    if (rect_) FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_);
}

void FastPhysicsItem::OnSyncedStart() {
    if (!rect_) return;
    if (rect_->dataIndex == 0) rect_->dataIndex = FastPhysicsManager::RegisterDataIndex(this);
    if (index == -1) {
        index = FastPhysicsManager::GetIndex();
        FastPhysicsManager::RegisterItem(this);
    }
    rect_->layer = GetGameObject().Layer();
    SetAABB();
    rect_->ComputeAABB();
    if (rect_->size.x == FP::Zero) {
        // Appended piece by piece: GCC 12 at -O3 reports a false -Wrestrict on string + literal.
        std::string message = GetGameObject().Name();
        message += "的FastPhysicsItem.size为0";
        engine::Logger::Error(message);
        return;
    }
    if (!isRemoveFromDynamicTree) FastPhysicsManager::AddProxyInThread(ColliderType::Rect, rect_);
}

void FastPhysicsItem::OnSyncedLateUpdate() {
    if (!rect_ || isStatic || rect_->proxyId == -1 || isRemoveFromDynamicTree) return;
    SetAABB();
    FastPhysicsManager::MoveProxyInThread(ColliderType::Rect, rect_, displacement);
}

void FastPhysicsItem::PoolStart() {
    if (isNeedPoolStart && rect_) FastPhysicsManager::SetIsDisableInThread(ColliderType::Rect, rect_, false);
}

void FastPhysicsItem::ResetObj() {
    if (rect_) FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_);
    FastPhysicsManager::RemoveItem(this);
    index = -1;
    isRemoveFromDynamicTree = false;
}

void FastPhysicsRotateRectItem::SetAABB() {
    FastPhysicsItem::SetAABB();
    rect_->tra.q = pm::Rot::FromAngle(getRot() * FP::Deg2Rad);
}

}  // namespace sim
