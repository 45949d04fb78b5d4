#pragma once
// Components: the parts of a scene object. Behaviour adds the enabled flag, the lifecycle
// callbacks and routines. The lifecycle order is written down in World.h.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace engine {

class Behaviour;
class ComponentType;
class GameObject;
class Transform;
class World;

class Component : public Object {
public:
    GameObject& GetGameObject() const { return *owner_; }
    // False only while a component is being made, before its object takes it.
    bool HasGameObject() const { return owner_ != nullptr; }
    Transform& GetTransform() const;
    World& GetWorld() const;
    const ComponentType& Type() const { return *type_; }
    const std::string& TypeName() const;
    // Destroy() was called on this component or on its object (or an ancestor).
    bool IsDestroying() const;
    // The component as a Behaviour, or nullptr: dynamic_cast's answer, read from a flag (the
    // lifecycle asks it of every component it walks, and the cast compares type names).
    Behaviour* AsBehaviour();
    const Behaviour* AsBehaviour() const;

    // Shortcuts to the same lookups on the component's object (GameObject.h).
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

protected:
    Component() = default;

private:
    friend class Behaviour;
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    bool behaviour_ = false;  // a Behaviour part is built and not yet destroyed
    bool destroyPending_ = false;
    bool destroyed_ = false;  // destroy callbacks are running or have run
};

class Behaviour : public Component {
public:
    Behaviour() { behaviour_ = true; }
    ~Behaviour() override { behaviour_ = false; }

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled, and its object is active in the hierarchy of a loaded scene.
    bool IsActiveAndEnabled() const { return enabledState_; }

    // Starts a routine owned by this behaviour (see Routine.h). On an inactive object nothing
    // starts: an error is logged and the handle is invalid.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // Reached only by a behaviour that does not override them: the frame loop then skips it.
    virtual void Update() { noUpdate_ = true; }
    virtual void LateUpdate() { noLateUpdate_ = true; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    virtual void OnApplicationQuit() {}

private:
    friend class World;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enabledState_ = false;  // OnEnable has run and OnDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool noUpdate_ = false;      // Update is the empty default
    bool noLateUpdate_ = false;  // LateUpdate is the empty default
    std::size_t slot_ = static_cast<std::size_t>(-1);  // position in the World's update list
};

inline Behaviour* Component::AsBehaviour() { return behaviour_ ? static_cast<Behaviour*>(this) : nullptr; }
inline const Behaviour* Component::AsBehaviour() const { return behaviour_ ? static_cast<const Behaviour*>(this) : nullptr; }

}  // namespace engine

// The lookup shortcuts above are templates defined with GameObject's own: every user of this
// header gets their definitions, or a call compiles to a symbol that an optimised build never
// emits.
#include "platform/engine/GameObject.h"
