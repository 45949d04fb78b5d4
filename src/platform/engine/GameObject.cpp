/*
 * Keeps the object tree, the active flags and the component list of each object, and hands the
 * lifecycle consequences to the World. A change is made here first and then reported: SetActive
 * and SetParent pass the World the earlier active state, while AddComponent reports the new
 * component once it is in the list. Ownership runs downwards through unique_ptr lists of children
 * and components, and parent_ is a plain pointer back up. Component and Behaviour mostly forward
 * to their owner or its World.
 */
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/SpareNames.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {

namespace {
// A destroyed object's component list, emptied, serves the next object made on the thread.
using ComponentLists = ThreadSpares<std::vector<std::unique_ptr<Component>>>;
constexpr std::size_t kMostSpareLists = 4096;
}  // namespace

GameObject::GameObject(World& world, Scene& scene, std::string name)
    : world_(&world), scene_(&scene), name_(std::move(name)) {
    ComponentLists::Take(components_);
    // Built by hand because AddComponent refuses a Transform. It must be the first entry, since
    // GetTransform casts components_.front() without a check.
    auto transform = std::make_unique<Transform>();
    transform->owner_ = this;
    transform->type_ = &ComponentRegistry::Global().TypeOf<Transform>();
    components_.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children and components go first, so that no Ref reads a half-destroyed parent.
    children_.clear();
    ReturnRoom(children_);
    components_.clear();
    if (components_.capacity() > 0) ComponentLists::Give(std::move(components_), kMostSpareLists);
    SpareNames::Give(std::move(name_));
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayerCount) {
        throw std::out_of_range("layer " + std::to_string(layer) + " of \"" + name_ + "\" is not in 0..31");
    }
    layer_ = layer;
}

// The old hierarchy state is saved before the recompute so that ApplyActivation can tell whether
// anything really changed. Under an inactive parent, SetActive(true) changes activeSelf_ but
// activeInHierarchy_ stays false.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    const bool was = activeInHierarchy_;
    activeSelf_ = active;
    RecomputeActive();
    world_->ApplyActivation(*this, was);
}

// Works from the top down: each child reads its parent's activeInHierarchy_, so this object's flag
// must be settled before the children are visited.
void GameObject::RecomputeActive() {
    activeInHierarchy_ = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    for (const auto& child : children_) child->RecomputeActive();
}

Transform& GameObject::GetTransform() const { return static_cast<Transform&>(*components_.front()); }

Scene* GameObject::GetScene() const { return scene_->IsLive() ? scene_ : nullptr; }

bool GameObject::IsTemplate() const { return !scene_->IsLive(); }

// Marks on an ancestor count too, so a child of a destroyed object answers true even while its own
// flags are still false.
bool GameObject::IsDestroying() const {
    for (const GameObject* go = this; go; go = go->parent_) {
        if (go->destroyPending_ || go->destroyed_) return true;
    }
    return false;
}

GameObject& GameObject::Root() {
    GameObject* go = this;
    while (go->parent_) go = go->parent_;
    return *go;
}

std::vector<GameObject*> GameObject::Children() const {
    std::vector<GameObject*> out;
    out.reserve(children_.size());
    for (const auto& c : children_) out.push_back(c.get());
    return out;
}

std::vector<std::unique_ptr<GameObject>>& GameObject::Siblings() {
    return parent_ ? parent_->children_ : scene_->roots_;
}

// The walk starts at this object, so an object counts as a child of itself. SetParent relies on
// that to refuse an object as its own parent.
bool GameObject::IsChildOf(const GameObject& ancestor) const {
    for (const GameObject* go = this; go; go = go->parent_) {
        if (go == &ancestor) return true;
    }
    return false;
}

void GameObject::SetParent(GameObject* parent, bool worldPositionStays) {
    if (parent == parent_) return;
    if (destroyed_ || (parent && parent->destroyed_)) {
        Logger::Error("SetParent of \"" + name_ + "\" ignored: an object being destroyed keeps its place; "
                      "reparent before calling Destroy");
        return;
    }
    // Every check that can throw comes before Detach, so a refused move leaves the tree as it was.
    if (parent) {
        if (parent->world_ != world_) throw std::logic_error("SetParent: \"" + name_ + "\" and its parent are in different worlds");
        if (parent->IsChildOf(*this)) throw std::logic_error("SetParent: \"" + name_ + "\" cannot move under itself");
        if (parent->scene_->IsLive() != scene_->IsLive()) {
            throw std::logic_error("SetParent: \"" + name_ + "\" cannot move between a scene and the templates");
        }
    }
    Transform& t = GetTransform();
    // The world pose is read while the object still hangs under its old parent; after the move the
    // same local values would give a different world pose.
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    const Vector3 scale = t.LossyScale();
    const bool was = activeInHierarchy_;
    Scene& scene = parent ? *parent->scene_ : *scene_;
    // Detach hands over the owning pointer and Attach takes it, so the object is never without an
    // owner during the move.
    world_->Attach(world_->Detach(*this), scene, parent);
    if (worldPositionStays) {
        t.SetPosition(position);
        t.SetRotation(rotation);
        t.SetWorldScale(scale);
    }
    // Runs after the move because the result depends on the new parent: an active object moved
    // under an inactive one becomes inactive in the hierarchy.
    RecomputeActive();
    world_->ApplyActivation(*this, was);
}

int GameObject::SiblingIndex() const {
    auto& siblings = const_cast<GameObject*>(this)->Siblings();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == this) return static_cast<int>(i);
    }
    return -1;
}

void GameObject::SetSiblingIndex(int index) {
    auto& siblings = Siblings();
    const int from = SiblingIndex();
    const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
    if (from < 0 || from == to) return;
    // Moving the pointer out first leaves an empty slot to erase; erasing a slot that still owned
    // the object would destroy it. `to` is the final position: with A, B, C, D, moving A to 2
    // leaves B, C, D after the erase and gives B, C, A, D.
    auto moving = std::move(siblings[static_cast<std::size_t>(from)]);
    siblings.erase(siblings.begin() + from);
    siblings.insert(siblings.begin() + to, std::move(moving));
}

// Takes one name per round: "Panel/Button1" looks for "Panel" among the children, then for
// "Button1" below it. The first child with a matching name is followed with no return to later
// namesakes, and an empty name, as in "a//b" or "a/", gives nullptr.
GameObject* GameObject::Find(std::string_view path) const {
    const GameObject* current = this;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t slash = path.find('/', begin);
        const std::string_view name = path.substr(begin, slash == std::string_view::npos ? path.npos : slash - begin);
        if (name.empty()) return nullptr;
        const GameObject* next = nullptr;
        for (const auto& child : current->children_) {
            if (child->name_ == name) {
                next = child.get();
                break;
            }
        }
        if (!next) return nullptr;
        current = next;
        if (slash == std::string_view::npos) return const_cast<GameObject*>(current);
        begin = slash + 1;
    }
}

Component& GameObject::AddComponent(std::string_view className) {
    const ComponentType* type = ComponentRegistry::Global().Find(className);
    if (!type) throw std::invalid_argument("unknown component class \"" + std::string(className) + "\"");
    return AddComponent(*type);
}

Component& GameObject::AddComponent(const ComponentType& type) {
    if (destroyed_) {
        throw std::logic_error("cannot add " + type.Name() + " to \"" + name_ + "\" while it is being destroyed");
    }
    // Comparing addresses is enough, as the registry keeps a single ComponentType for each class.
    if (&type == &ComponentRegistry::Global().TypeOf<Transform>()) {
        throw std::logic_error("\"" + name_ + "\" already has its one Transform");
    }
    std::unique_ptr<Component> component = type.Create();
    // Owner and type are set before the component is listed or reported, because its forwarding
    // methods go through owner_ and component lookups read type_.
    component->owner_ = this;
    component->type_ = &type;
    // This reference outlives the move into the list and any later growth of it, since only the
    // pointer moves and the component stays where it was allocated.
    Component& added = *component;
    components_.push_back(std::move(component));
    world_->OnComponentAdded(added);
    return added;
}

namespace detail {
// Also reached when a reference is read without a context, since no id can be resolved then.
void ThrowUnknownId(const std::string& id) { throw FieldError("no object with id \"" + id + "\" in this file"); }
void ThrowNoComponent(const std::string& id, std::string_view type) {
    throw FieldError("object \"" + id + "\" has no " + std::string(type));
}
}  // namespace detail

// ---- Component and Behaviour ----

Transform& Component::GetTransform() const { return owner_->GetTransform(); }
World& Component::GetWorld() const { return owner_->GetWorld(); }
const std::string& Component::TypeName() const { return type_->Name(); }
bool Component::IsDestroying() const { return destroyPending_ || destroyed_ || owner_->IsDestroying(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    // The flag changes before the World is told, so code run from OnEnabledChanged already sees
    // the new value.
    enabled_ = enabled;
    GetWorld().OnEnabledChanged(*this);
}

// Passing this behaviour along with the routine names it as the owner, and StopAllRoutines later
// passes the same behaviour to stop its routines together.
RoutineHandle Behaviour::StartRoutine(Routine routine) { return GetWorld().StartRoutine(std::move(routine), this); }
void Behaviour::StopRoutine(RoutineHandle handle) { GetWorld().StopRoutine(handle); }
void Behaviour::StopAllRoutines() { GetWorld().StopRoutines(*this); }

}  // namespace engine
