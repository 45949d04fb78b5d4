#pragma once
// A list for one walk, its storage kept from call to call on each thread: a walk that runs
// inside another (a callback that destroys, activates or queues objects) gets a list of its own.
// Once the thread's spares are gone (its exit) lists are plain again.

#include <utility>
#include <vector>

namespace engine {

template <class T>
class ScratchList {
public:
    ScratchList() {
        if (Spares::Gone()) return;
        auto& spares = Spares::Mine().lists;
        if (spares.empty()) return;
        list = std::move(spares.back());
        spares.pop_back();
    }
    ~ScratchList() {
        if (Spares::Gone()) return;
        list.clear();
        Spares::Mine().lists.push_back(std::move(list));
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T> list;

private:
    struct Spares {
        std::vector<std::vector<T>> lists;
        ~Spares() { Gone() = true; }
        static bool& Gone() {
            thread_local bool gone = false;
            return gone;
        }
        static Spares& Mine() {
            thread_local Spares spares;
            return spares;
        }
    };
};

}  // namespace engine
