/*
 * Places, dresses, recamps and removes objects of the lockstep simulation for the level code.
 * SyncedInstantiateNamed builds on SyncedInstantiateAt, which creates and positions the object,
 * and then on DressSpawn, which prepares it to act. The helpers keep no state of their own beyond
 * a constant offset table; what they need comes from the object's components and the current
 * TandemManager instance.
 */
#include "battle/level/LevelObjects.h"

#include "battle/characters/PropertyHolder.h"
#include "core/utils/UtilsMath.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "startup/resources/PrefabInit.h"

namespace battle::level {

// The result for an object without the component equals that of one standing at (0, 0), so a
// caller cannot tell the two apart.
sim::TDVector2 SimulatedPosition(engine::GameObject& obj) {
    if (auto* t = obj.GetComponent<sim::TDTransform2D>()) return t->position();
    return {};
}

// The null test comes first because the later tests dereference the pointer. Without a manager the
// membership test is skipped, and the object is judged by its holder alone. An object with no
// PropertyHolder counts as present until it is destroyed or leaves the simulation.
bool IsWatchedObjectGone(engine::GameObject* obj) {
    if (!obj || obj->IsDestroying()) return true;
    if (sim::TandemManager* m = sim::TandemManager::Instance(); m && !m->IsInTandem(*obj)) return true;
    if (const auto* holder = obj->GetComponent<PropertyHolder>()) return holder->isDead() || holder->isDestroied;
    return false;
}

engine::GameObject* SyncedInstantiateAt(const engine::GameObject& original, const sim::TDVector2& pos) {
    sim::TandemManager* m = sim::TandemManager::Instance();
    if (!m) return nullptr;
    engine::GameObject* obj = m->SyncedInstantiate2D(original, pos, sim::FP::Zero);
    if (obj) {
        // A weapon's root is a follow transform (it follows a hand once picked up): on the ground
        // it stands where it was made, not at the origin.
        if (auto* t = obj->GetComponent<sim::TDTransform2D>()) {
            t->SetPosition(pos);
        } else if (auto* f = obj->GetComponent<sim::TDFollowTransform2D>()) {
            f->SetPosition(pos);
        }
    }
    return obj;
}

engine::GameObject* SyncedInstantiateNamed(const engine::GameObject& original, const std::string& name,
                                           const sim::TDVector2& pos) {
    engine::GameObject* obj = SyncedInstantiateAt(original, pos);
    // A non-null object implies that the manager exists, which DressSpawn relies on for
    // characters. A name starting with "Assets" becomes an empty row: the collider step still
    // runs, but the initialiser is skipped.
    if (obj) DressSpawn(*obj, name.starts_with("Assets") ? std::string_view() : std::string_view(name), pos, sim::FP::Zero);
    return obj;
}

void DressSpawn(engine::GameObject& obj, std::string_view row, const sim::TDVector2& pos, sim::FP rotation) {
    if (obj.GetComponent<PropertyHolder>()) sim::TandemManager::Instance()->InitializeObject2D(obj, pos, rotation);
    if (row.empty()) return;
    if (auto* init = obj.GetComponent<resources::PrefabInit>()) init->Init(std::string(row), false);
}

// The body and the broadphase item can end on different layers. With layer 9 and a hook layer of
// 12, the object and its item get 9 while the body gets 12; with a hook layer of -1 all three get
// 9.
void SetSelfCamp(engine::GameObject& obj, int layer) {
    obj.SetLayer(layer);
    if (auto* collider = obj.GetComponent<sim::TDCollider2D>()) {
        // A body not created yet is left alone here rather than being created by the lookup.
        if (auto* body = collider->BodyIfCreated()) {
            const int hook = collider->PhysicsIfMade() ? collider->PhysicsIfMade()->hookLayer : -1;
            body->SetLayer(hook != -1 ? hook : layer);
        }
    }
    auto* item = obj.GetComponent<sim::FastPhysicsItem>();
    // The character is reached through the item's customData, so without an item the holder's
    // layer and masks stay as they were.
    if (!item) return;
    item->SetLayer(layer);
    if (auto* holder = sim::FastPhysicsItem::As<PropertyHolder>(item->customData)) {
        holder->layer = layer;
        // The masks are refreshed after the layer is stored, so that they can follow the new
        // value.
        holder->RefreshLayerMask();
        // The view's light follows the camp; it changes nothing simulated.
        if (auto* view = obj.GetComponent<battle::ICharacterCampView>()) view->OnCampChanged();
    }
}

// The index is not range-checked and must be below kAddNumPosOffsetCount. Index 0 serves the
// second character of a group; index 4 gives (-1.414, 1.414).
const sim::TDVector2& AddNumPosOffsetMul(std::size_t i) {
    using sim::FP;
    using sim::TDVector2;
    static const FP d = core::Utils::ToMilliFP(1414);
    static const TDVector2 offsets[kAddNumPosOffsetCount] = {
        TDVector2(FP(-1), FP(0)), TDVector2(FP(1), FP(0)), TDVector2(FP(0), FP(1)), TDVector2(FP(0), FP(-1)),
        TDVector2(-d, d),         TDVector2(d, d),         TDVector2(d, -d),        TDVector2(-d, -d)};
    return offsets[i];
}

void SyncedDestroyIfInTandem(engine::GameObject& obj) {
    if (sim::TandemManager* m = sim::TandemManager::Instance(); m && m->IsInTandem(obj)) m->SyncedDestroy(obj);
}

}  // namespace battle::level
