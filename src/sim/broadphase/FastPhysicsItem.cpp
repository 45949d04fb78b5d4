#include "sim/broadphase/FastPhysicsItem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "sim/broadphase/FastPhysicsManager.h"

namespace sim {

FastPhysicsItem::~FastPhysicsItem() { ReleaseRect(); }

void FastPhysicsItem::DescribeFields(engine::FieldList<FastPhysicsItem>& f) {
    f.Add("isStatic", &FastPhysicsItem::isStatic)
        .Add("_isDisable", &FastPhysicsItem::_isDisable)
        .Add("isNeedPoolStart", &FastPhysicsItem::isNeedPoolStart);
}

void FastPhysicsItem::Awake() {
    rect_ = std::make_unique<RectStruct>();
    rect_->isDisable = _isDisable;
    rect_->tra.q = pm::Rot::Identity();
    rect_->size = size;
    rect_->proxyId = -1;
    rect_->dataIndex = FastPhysicsManager::RegisterDataIndex(this);
    if (!getPos || !getRot) {
        ISimulatedPose2D* pose = GetGameObject().GetComponent<ISimulatedPose2D>();
        if (pose) {
            engine::Ref<ISimulatedPose2D> source(pose);
            if (!getPos) getPos = [source] { return source->SimulatedPosition(); };
            if (!getRot) getRot = [source] { return source->SimulatedRotation(); };
        } else {
            if (!getPos) getPos = [this] { return followTra->SimulatedPosition(); };
            if (!getRot) getRot = [this] { return followTra->SimulatedRotation(); };
        }
    }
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
    FastPhysicsManager::ForgetRect(rect_.get());
    FastPhysicsManager::RemoveDataIndex(this);
    if (index != -1) FastPhysicsManager::RemoveItem(this);
    rect_.reset();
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
        FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_.get());
        FastPhysicsManager::AddProxyInThread(ColliderType::Rect, rect_.get());
    }
}

bool FastPhysicsItem::isDisable() const { return rect_ ? rect_->isDisable : _isDisable; }

void FastPhysicsItem::SetIsDisable(bool value) {
    if (rect_) FastPhysicsManager::SetIsDisableInThread(ColliderType::Rect, rect_.get(), value);
}

void FastPhysicsItem::SetAABB() {
    const TDVector2 position = getPos() + offset;
    displacement = position - rect_->tra.p;
    rect_->tra.p = position;
}

void FastPhysicsItem::StaticItemRefreshPos() {
    if (!rect_ || rect_->proxyId == -1) return;
    SetAABB();
    FastPhysicsManager::MoveProxyInThread(ColliderType::Rect, rect_.get(), TDVector2::zero);
}

void FastPhysicsItem::RemoveFromDynamicTree() {
    if (!rect_ || index == -1 || isRemoveFromDynamicTree) return;
    FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_.get());
    isRemoveFromDynamicTree = true;
}

void FastPhysicsItem::AddToDynamicTree(const TDVector2& /*position*/) {
    if (!rect_ || !isRemoveFromDynamicTree || rect_->size.x == FP::Zero) return;
    if (index != -1) {
        SetAABB();
        FastPhysicsManager::AddProxyInThread(ColliderType::Rect, rect_.get());
    }
    isRemoveFromDynamicTree = false;
}

void FastPhysicsItem::Destroy() {
    if (rect_) FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_.get());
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
        engine::Logger::Error(GetGameObject().Name() + "的FastPhysicsItem.size为0");
        return;
    }
    if (!isRemoveFromDynamicTree) FastPhysicsManager::AddProxyInThread(ColliderType::Rect, rect_.get());
}

void FastPhysicsItem::OnSyncedLateUpdate() {
    if (!rect_ || isStatic || rect_->proxyId == -1 || isRemoveFromDynamicTree) return;
    SetAABB();
    FastPhysicsManager::MoveProxyInThread(ColliderType::Rect, rect_.get(), displacement);
}

void FastPhysicsItem::PoolStart() {
    if (isNeedPoolStart && rect_) FastPhysicsManager::SetIsDisableInThread(ColliderType::Rect, rect_.get(), false);
}

void FastPhysicsItem::ResetObj() {
    if (rect_) FastPhysicsManager::RemoveProxyInThread(ColliderType::Rect, rect_.get());
    FastPhysicsManager::RemoveItem(this);
    index = -1;
    isRemoveFromDynamicTree = false;
}

void FastPhysicsRotateRectItem::SetAABB() {
    FastPhysicsItem::SetAABB();
    rect_->tra.q = pm::Rot::FromAngle(getRot() * FP::Deg2Rad);
}

}  // namespace sim
