#pragma once
// A loaded scene: a name and its root objects in order.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"

namespace engine {

class World;

class Scene final : public Object {
public:
    const std::string& Name() const { return name_; }
    World& GetWorld() const { return *world_; }
    // The scene that holds the objects kept across scene loads.
    bool IsKeptScene() const { return kind_ == Kind::Kept; }

    std::size_t RootCount() const { return roots_.size(); }
    GameObject& Root(std::size_t index) const { return *roots_.at(index); }
    std::vector<GameObject*> Roots() const {
        std::vector<GameObject*> out;
        out.reserve(roots_.size());
        for (const auto& root : roots_) out.push_back(root.get());
        return out;
    }

    // Every component of type T (a class or an interface) in hierarchy order: roots in order,
    // each depth first in child order, each object's components in order. This order is the
    // same on every run and every peer.
    template <class T>
    std::vector<T*> GetComponents(bool includeInactive = true) const {
        std::vector<T*> out;
        for (const auto& root : roots_) {
            root->VisitHierarchy([&out](GameObject& go) { go.AppendComponents(out); }, includeInactive);
        }
        return out;
    }

private:
    friend class World;
    friend class GameObject;
    enum class Kind { Loaded, Kept, Templates };
    Scene(World& world, std::string name, Kind kind) : world_(&world), name_(std::move(name)), kind_(kind) {}
    bool IsLive() const { return kind_ != Kind::Templates; }

    World* world_;
    std::string name_;
    Kind kind_;
    std::vector<std::unique_ptr<GameObject>> roots_;
};

}  // namespace engine
