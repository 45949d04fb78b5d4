#include "platform/engine/Roster.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"

namespace engine {

void SceneOrder::PrepareRoots(const Scene& scene) {
    roots_.clear();
    for (std::size_t i = 0; i < scene.RootCount(); ++i) roots_.emplace_back(&scene.Root(i), static_cast<int>(i));
    std::sort(roots_.begin(), roots_.end());
}

bool SceneOrder::AppendKey(const Scene& scene, const Component& c) {
    const GameObject& object = c.GetGameObject();
    // The walk skips inactive objects and everything under them.
    if (!object.ActiveInHierarchy() || object.GetScene() != &scene) return false;
    // Each level's child index plus one, from the root down; then 0, which sorts an object
    // before its children, and the component's index on the object.
    path_.clear();
    const GameObject* at = &object;
    for (; at->Parent() != nullptr; at = at->Parent()) path_.push_back(at->SiblingIndex() + 1);
    const auto root = std::lower_bound(roots_.begin(), roots_.end(), std::pair<const GameObject*, int>(at, -1));
    if (root == roots_.end() || root->first != at) return false;
    int component = 0;
    while (static_cast<std::size_t>(component) < object.ComponentCount() && &object.ComponentAt(static_cast<std::size_t>(component)) != &c) {
        ++component;
    }
    Entry& entry = entries_.emplace_back();
    entry.begin = static_cast<std::uint32_t>(keys_.size());
    keys_.push_back(root->second);
    keys_.insert(keys_.end(), path_.rbegin(), path_.rend());
    keys_.push_back(0);
    keys_.push_back(component);
    entry.length = static_cast<std::uint32_t>(keys_.size()) - entry.begin;
    return true;
}

void SceneOrder::SortEntries() {
    const int* keys = keys_.data();
    std::sort(entries_.begin(), entries_.end(), [keys](const Entry& a, const Entry& b) {
        return std::lexicographical_compare(keys + a.begin, keys + a.begin + a.length, keys + b.begin,
                                            keys + b.begin + b.length);
    });
}

}  // namespace engine
