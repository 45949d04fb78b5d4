#pragma once
// The live components of one class, for lookups that would otherwise walk a whole scene each
// frame. A component joins the roster of the thread that makes it by holding an
// engine::Roster<T> member, and leaves when it is destroyed. SceneOrder then keeps those on the
// active objects of one scene, in the order the scene's walk (Scene::GetComponents without
// inactive objects) would give them.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/engine/Component.h"

namespace engine {

class GameObject;
class Scene;

template <class T>
class Roster {
public:
    explicit Roster(T& member) : member_(&member), list_(ThreadList()) {
        std::lock_guard lock(list_->mutex);
        index_ = list_->items.size();
        list_->items.push_back(this);
    }
    ~Roster() {
        // Another thread may destroy what this one made: the entry leaves the list it joined.
        std::lock_guard lock(list_->mutex);
        Roster* last = list_->items.back();
        list_->items[index_] = last;
        last->index_ = index_;
        list_->items.pop_back();
    }
    Roster(const Roster&) = delete;
    Roster& operator=(const Roster&) = delete;

    // Every T made on this thread and not yet destroyed, in no set order, appended to out.
    static void AppendAll(std::vector<T*>& out) {
        List& list = *ThreadList();
        std::lock_guard lock(list.mutex);
        for (const Roster* r : list.items) out.push_back(r->member_);
    }

private:
    struct List {
        // Room for a level's worth made with the list: a kind's first crowd takes no block.
        static constexpr std::size_t kFirstRoom = 256;
        List() { items.reserve(kFirstRoom); }
        std::mutex mutex;
        std::vector<Roster*> items;
    };
    // Shared: a list outlives its thread while a member made there is still alive.
    static const std::shared_ptr<List>& ThreadList() {
        thread_local const std::shared_ptr<List> list = std::make_shared<List>();
        return list;
    }

    T* member_;
    std::shared_ptr<List> list_;
    std::size_t index_ = 0;
};

// Puts components in a scene's walk order: roots in order, each depth first in child order, each
// object's components in order; components of other scenes, of templates and of inactive objects
// are dropped. Keeps its work space from call to call.
class SceneOrder {
public:
    // Room for a level's crowd, so that its first coins or triggers take no block.
    SceneOrder() {
        constexpr std::size_t kItems = 256;
        keys_.reserve(8 * kItems);
        path_.reserve(32);
        entries_.reserve(kItems);
        kept_.reserve(kItems);
    }

    // Sorts items in place (dropping as above); rootOf gets each kept item's root index.
    template <class T>
    void Sort(const Scene& scene, std::vector<T*>& items, std::vector<int>& rootOf) {
        PrepareRoots(scene);
        entries_.clear();
        keys_.clear();
        for (std::size_t i = 0; i < items.size(); ++i) {
            const Component& c = *items[i];
            if (!c.HasGameObject()) continue;
            if (AppendKey(scene, c)) entries_.back().item = i;
        }
        SortEntries();
        rootOf.clear();
        kept_.clear();
        for (const Entry& e : entries_) {
            kept_.push_back(items[e.item]);
            rootOf.push_back(keys_[e.begin]);
        }
        items.clear();
        for (void* p : kept_) items.push_back(static_cast<T*>(p));
    }

private:
    struct Entry {
        std::uint32_t begin = 0;  // the key in keys_
        std::uint32_t length = 0;
        std::size_t item = 0;
    };
    void PrepareRoots(const Scene& scene);
    // The key of c's place in the walk onto keys_ and an entry for it; false when c is not walked.
    bool AppendKey(const Scene& scene, const Component& c);
    void SortEntries();

    std::vector<std::pair<const GameObject*, int>> roots_;  // by address, for the root's index
    std::vector<int> keys_;
    std::vector<int> path_;
    std::vector<Entry> entries_;
    std::vector<void*> kept_;
};

}  // namespace engine
