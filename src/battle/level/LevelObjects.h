#pragma once
// Small helpers on the simulated objects of a level.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/FPFields.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDVector2.h"

namespace battle::level {

// A designer-drawn rectangle centred on its object, in simulation units (the gathering box of a
// trigger, the hit box of a moving trap).
class SizeSerialize final : public engine::Component {
public:
    sim::TDVector2 size{sim::FP::One, sim::FP::One};

    static void DescribeFields(engine::FieldList<SizeSerialize>& f) { f.Add("size", &SizeSerialize::size); }
};

// The simulated position (its TDTransform2D), or the origin without one.
sim::TDVector2 SimulatedPosition(engine::GameObject& obj);

// Whether a watched object is gone: destroyed, out of the simulation, or a dead character.
bool IsWatchedObjectGone(engine::GameObject* obj);

// Instantiates the template in the running simulation with its simulated position set at once
// (the engine transform alone does not place the simulated one: its TDTransform2D, or for a root
// that follows, such as a weapon's, its follow transform); null without a running lockstep.
engine::GameObject* SyncedInstantiateAt(const engine::GameObject& original, const sim::TDVector2& pos);

// The same for a template asked for by name: an object made through an object-template id (a
// name that is not an "Assets" path) is dressed by its initialiser with that id, as the resource
// manager does (sizes, scale, camp); one made through a path is not.
engine::GameObject* SyncedInstantiateNamed(const engine::GameObject& original, const std::string& name,
                                           const sim::TDVector2& pos);

// What a spawn made in the running simulation needs before it acts: a character's colliders join
// the physics world (it walks and is pushed), and a spawn named by an object-template row (a
// non-empty `row`) is dressed by its initialiser with that row.
void DressSpawn(engine::GameObject& obj, std::string_view row, const sim::TDVector2& pos, sim::FP rotation);

// Moves an object into the camp of a physics layer: the object's layer, its collider's body (the
// collider's hook layer when it has one), its broadphase item and, for a character, its layer
// masks.
void SetSelfCamp(engine::GameObject& obj, int layer);

// Offsets, in units of a spawner's size, of the 2nd to 9th character of a group: (-1, 0), (1, 0),
// (0, 1), (0, -1), then the four diagonals at 1.414 (ToMilliFP(1414)).
inline constexpr std::size_t kAddNumPosOffsetCount = 8;
const sim::TDVector2& AddNumPosOffsetMul(std::size_t i);

// The component T on the running lockstep manager's object, made on first use (state that each
// of two peers in one process keeps for itself); null without a running lockstep.
template <class T>
T* OnLockstepManager() {
    sim::TandemManager* m = sim::TandemManager::Instance();
    if (!m) return nullptr;
    engine::GameObject& o = m->GetGameObject();
    T* host = o.GetComponent<T>();
    return host ? host : &o.AddComponent<T>();
}

// Destroys the object in the simulation when it is still in it.
void SyncedDestroyIfInTandem(engine::GameObject& obj);

}  // namespace battle::level
