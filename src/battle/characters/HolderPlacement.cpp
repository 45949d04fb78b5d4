/*
 * Gathers what the position search and the pathfinding graph need from battle characters:
 * position, collider size, facing, area and template size. The search itself is done by the
 * simulation library, which hands its result to the callback. Area lookups go through the
 * pathfinder instance and give NoArea when there is none.
 */
#include "battle/characters/HolderPlacement.h"

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDColliderBounds.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/pathfinding/AstarFindNode.h"

namespace battle {

using sim::FP;
using sim::TDVector2;

namespace {

std::uint32_t AreaAt(const TDVector2& pos) {
    const sim::AstarFindNode* finder = sim::AstarFindNode::Instance();
    return finder ? finder->GetPosArea(pos) : sim::AstarFindNode::NoArea;
}

}  // namespace

// Missing parts fall back to zero position, size or rotation, so the request is made even for a
// holder without a collider.
void HolderPlacement::CalculateLegalPosition(PropertyHolder& holder, const TDVector2& prefabSize, int createNum,
                                             sim::LegalPositionCallBack callBack, bool canCenter) {
    sim::TDTransform2D* transform = holder.tdTransform2D();
    const TDVector2 p = transform ? transform->position() : TDVector2::zero;
    sim::TDCollider2D* collider = holder.tdCollider2D();
    const TDVector2 size = collider ? sim::GetTDCollider2DAABB(collider).Size() : TDVector2::zero;
    const auto* physics = holder.GetGameObject().GetComponent<BasePhysicsController>();
    const FP rotation = physics ? physics->direction1RotationZ : FP::Zero;
    std::uint32_t area = sim::LegalPositionRequest::LookUpArea;
    if (holder.propertyConfigRow && holder.propertyConfigRow->HolderType == 1) {
        // Holders of this type search in the area where holder 1 stands, not their own; their own
        // position serves only when holder 1 is absent.
        PropertyHolder* first = PropertyManager::Instance().GetHolder(1);
        area = AreaAt(first ? first->pos() : p);
    }
    sim::LegalPosition::CalculateLegalPosition(p, size, rotation, prefabSize, createNum, std::move(callBack),
                                               kHolderLayerMask, false, canCenter, area, 0);
}

// The first match wins: broadphase item, then box, then circle, and zero size when the template
// has none of them. A null holder means a scale of one.
TDVector2 HolderPlacement::GetCalculateLegalPositionPrefabSize(const PropertyHolder* holder,
                                                              const engine::GameObject& prefab) {
    const FP scale = holder ? holder->scaleMul : FP::One;
    if (const auto* item = prefab.GetComponent<sim::FastPhysicsItem>()) return item->size * scale;
    // A template has no physics collider yet: its authored size is the box's.
    if (const auto* box = prefab.GetComponent<sim::TDBoxCollider2D>()) return box->size * scale;
    // A circle counts as its enclosing square: radius 3 with scale 2 gives 12 by 12.
    if (const auto* circle = prefab.GetComponent<sim::TDCircleCollider2D>()) {
        const FP side = circle->radius * FP(2);
        return TDVector2(side, side) * scale;
    }
    return TDVector2::zero;
}

// Area 0 counts as no area. Each player's last good area is tried before the next player's
// position: if the first stands in 0 but was last in 4, the answer is 4 even when the second
// stands in 7.
std::uint32_t HolderPlacement::FindRightAreaByPlayer() {
    if (const auto* players = sim::TandemManager::Players()) {
        for (const auto& player : *players) {
            PropertyHolder* h = player ? PropertyManager::Instance().GetHolder(player->TrueIndex()) : nullptr;
            if (!h) continue;
            const std::uint32_t area = AreaAt(h->pos());
            if (area != 0) return area;
            if (h->lastRightArea != 0) return h->lastRightArea;
        }
    }
    engine::Logger::Error("没有一位玩家在正确位置");
    return 0;
}

void HolderPlacement::UpdatePathFinderGraph(PropertyHolder& holder, bool walkable) {
    UpdatePathFinderGraph(holder.tdCollider2D(), walkable);
}

// A null collider changes nothing, which covers holders without one.
void HolderPlacement::UpdatePathFinderGraph(const sim::TDCollider2D* collider, bool walkable) {
    if (!collider) return;
    // Installed on first use and before the graph changes; a hook set earlier by other code is
    // kept.
    if (!sim::LegalPosition::updateArea) sim::LegalPosition::updateArea = [] { PropertyManager::Instance().UpdateArea(); };
    sim::LegalPosition::UpdatePathFinderGraph(collider, walkable, true);
}

}  // namespace battle
