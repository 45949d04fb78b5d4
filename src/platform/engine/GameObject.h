#pragma once
// Scene objects: name, active flag, layer, tag, a transform, components, and a parent with
// ordered children.
//
// An object belongs either to a scene of its World (it takes part in the lifecycle) or to the
// World's template space (templates: never awake, never updated, only copied by Instantiate).
// Objects are made through the World (World::CreateObject, Instantiate, scene and template
// loads) and destroyed through it; the World owns them.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <typeindex>
#include <typeinfo>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"

namespace engine {

class Scene;
class Transform;
class World;

inline constexpr int kLayerCount = 32;

class GameObject final : public Object {
public:
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int Layer() const { return layer_; }
    void SetLayer(int layer);  // 0 to 31, else std::out_of_range

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& GetTransform() const;
    World& GetWorld() const { return *world_; }
    // The scene the object is in; nullptr for templates.
    Scene* GetScene() const;
    bool IsTemplate() const;
    // Destroy() was called on it or on an ancestor; it goes at the end of the frame.
    bool IsDestroying() const;

    // Hierarchy. Children keep their order; SetParent appends to the new parent's children.
    GameObject* Parent() const { return parent_; }
    GameObject& Root();
    std::size_t ChildCount() const { return children_.size(); }
    GameObject& Child(std::size_t index) const { return *children_.at(index); }
    std::vector<GameObject*> Children() const;
    // worldPositionStays: keep the world pose (else keep the local one). A null parent makes the
    // object a root of its scene. An object cannot move under itself, a descendant, an object
    // of another World or between a scene and the template space (std::logic_error).
    void SetParent(GameObject* parent, bool worldPositionStays = true);
    int SiblingIndex() const;
    void SetSiblingIndex(int index);  // clamped to the valid range
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const GameObject& ancestor) const;
    // A direct child by name, or a path of names separated by '/' ("Panel/Button1"). Inactive
    // children are found too. nullptr when there is none.
    GameObject* Find(std::string_view nameOrPath) const;

    // Components. The transform is always the first. AddComponent on an awake object runs the
    // new component's Awake and OnEnable before it returns.
    template <class T>
    T& AddComponent() {
        return static_cast<T&>(AddComponent(ComponentRegistry::Global().TypeOf<T>()));
    }
    Component& AddComponent(std::string_view className);  // std::invalid_argument when unknown
    Component& AddComponent(const ComponentType& type);

    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t index) const { return *components_.at(index); }

    // T may be a component class or an interface that components implement. "InChildren"
    // starts with this object and goes depth first in child order; "InParent" starts with
    // this object and walks up. Without includeInactive, inactive objects are skipped (and, for
    // InChildren, their subtrees).
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    // GetComponents into a list of the caller's (a walk over many objects need not allocate per object).
    template <class T>
    void AppendComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;

    // Calls f(GameObject&) for this object and its descendants, depth first in child order.
    template <class F>
    void VisitHierarchy(F&& f, bool includeInactive = true) const;

private:
    friend class World;
    friend class Scene;
    GameObject(World& world, Scene& scene, std::string name);

    std::vector<std::unique_ptr<GameObject>>& Siblings();
    void RecomputeActive();

    // The component as a T, or nullptr: dynamic_cast's answer. Whether a class converts to T,
    // and where its T part sits, depends only on the component's class, so the cast runs once
    // per class and T; later lookups read the answer from a table (the type_info comparisons
    // inside dynamic_cast were most of what a walk over a scene cost).
    template <class T>
    static T* As(Component* c);

    World* world_;
    Scene* scene_;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool destroyed_ = false;  // destroy callbacks are running or have run
};

// ---- template members ------------------------------------------------------------------

namespace detail {
// Per T, per component class (ComponentType::Index()): 0 not known yet, 1 not a T, otherwise
// 4 * (offset of the T part from the Component part) + 2.
template <class T>
struct CastTable {
    static constexpr std::size_t kClasses = 1024;  // classes past this are cast every time
    static inline std::atomic<std::int32_t> entries[kClasses]{};
};
}  // namespace detail

template <class T>
T* GameObject::As(Component* c) {
    if (!c) return nullptr;  // an entry the object's destructor has already let go
    const ComponentType* type = c->type_;
    if (!type || type->Index() >= detail::CastTable<T>::kClasses) return dynamic_cast<T*>(c);
    std::atomic<std::int32_t>& entry = detail::CastTable<T>::entries[type->Index()];
    const std::int32_t known = entry.load(std::memory_order_relaxed);
    if (known == 1) return nullptr;
    if (known != 0) {
        return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + (known - 2) / 4);  // the offset the cast found
    }
    T* t = dynamic_cast<T*>(c);
    // Only a fully built object of the registered class answers for the class (not one whose
    // constructor or destructor is running, nor a class made by another factory).
    if (std::type_index(typeid(*c)) == type->Id()) {
        const auto offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(c) : 0;
        entry.store(t ? static_cast<std::int32_t>(offset * 4 + 2) : 1, std::memory_order_relaxed);
    }
    return t;
}

template <class T>
void GameObject::AppendComponents(std::vector<T*>& out) const {
    for (const auto& c : components_) {
        if (auto* t = As<T>(c.get())) out.push_back(t);
    }
}

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_) {
        if (auto* t = As<T>(c.get())) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
}

template <class F>
void GameObject::VisitHierarchy(F&& f, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    f(const_cast<GameObject&>(*this));
    for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->VisitHierarchy(f, includeInactive);
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (const auto& child : children_) {
        if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    VisitHierarchy(
        [&out](GameObject& go) { go.AppendComponents(out); },
        includeInactive);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
    for (const GameObject* go = this; go; go = go->parent_) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        if (T* t = go->GetComponent<T>()) return t;
    }
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (const GameObject* go = this; go; go = go->parent_) {
        if (!includeInactive && !go->activeInHierarchy_) continue;
        go->AppendComponents(out);
    }
    return out;
}

template <class T>
T* Component::GetComponent() const {
    return owner_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return owner_->GetComponents<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return owner_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return owner_->GetComponentInParent<T>(includeInactive);
}

// ---- references as fields ----------------------------------------------------------------
// In a file a reference is the "id" of an object of the same file, or null; a reference to a
// component names the object, and the field gets that object's first component of its type.

namespace detail {
[[noreturn]] void ThrowUnknownId(const std::string& id);
[[noreturn]] void ThrowNoComponent(const std::string& id, std::string_view type);
}  // namespace detail

template <class T>
struct FieldTraits<Ref<T>> {
    static constexpr std::string_view Name = "reference";
    static void Read(Ref<T>& v, const nlohmann::json& in, const FieldContext* context) {
        if (in.is_null()) {
            v.Reset();
            return;
        }
        if (!in.is_string()) detail::ThrowExpected("an object id or null", in);
        const std::string id = in.get<std::string>();
        Object* target = context ? context->Resolve(id) : nullptr;
        if (!target) detail::ThrowUnknownId(id);
        v = Find(target);
        if (!v) detail::ThrowNoComponent(id, UnqualifiedTypeName(typeid(T)));
    }
    static nlohmann::json Write(const Ref<T>& v, const FieldContext* context) {
        T* p = v.Get();
        if (!p) return nullptr;
        const Object* object = ObjectOf(p);
        if (context && object) {
            if (const auto id = context->IdOf(*object)) return *id;
        }
        return "#" + std::to_string(object ? object->InstanceId() : 0);
    }
    static void Remap(Ref<T>& v, const ObjectMap& map) {
        T* p = v.Get();
        if (!p) return;
        Object* original = const_cast<Object*>(dynamic_cast<const Object*>(p));
        if (Object* replaced = map(original)) v = dynamic_cast<T*>(replaced);
    }

private:
    static const Object* ObjectOf(T* p) {
        if constexpr (std::is_same_v<T, GameObject>) {
            return p;
        } else {
            // A component reference is written as its object's id.
            const auto* c = dynamic_cast<const Component*>(p);
            return c ? static_cast<const Object*>(&c->GetGameObject()) : dynamic_cast<const Object*>(p);
        }
    }
    static T* Find(Object* target) {
        auto* go = dynamic_cast<GameObject*>(target);
        if constexpr (std::is_same_v<T, GameObject>) {
            return go;
        } else {
            return go ? go->GetComponent<T>() : nullptr;
        }
    }
};

}  // namespace engine
