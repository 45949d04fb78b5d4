#pragma once
// A list for one walk, its storage kept from call to call on each thread: a walk that runs
// inside another (a callback that destroys, activates or queues objects) gets a list of its own.
// Once the thread's spares are gone (its exit) lists are plain again.

#include <cstddef>
#include <limits>
#include <utility>
#include <vector>

namespace engine {

// Values kept on each thread, with their storage, for the next one that needs such a value.
// Once the thread's store is gone (its exit) nothing is kept or handed out.
template <class T>
class ThreadSpares {
public:
    // Moves a kept value into `into`; false when none is kept.
    static bool Take(T& into) {
        if (Store::Gone()) return false;
        auto& kept = Store::Mine().kept;
        if (kept.empty()) return false;
        into = std::move(kept.back());
        kept.pop_back();
        return true;
    }
    // Keeps the value unless `most` are kept already.
    static void Give(T&& value, std::size_t most = std::numeric_limits<std::size_t>::max()) {
        if (Store::Gone()) return;
        auto& kept = Store::Mine().kept;
        if (kept.size() < most) kept.push_back(std::move(value));
    }

    // Keeps values made by `make` until `count` are kept, with room in the store for as many more
    // given back: a level's loading fills it so that its battle's first such values take no block.
    template <class Make>
    static void FillTo(std::size_t count, Make make) {
        if (Store::Gone()) return;
        auto& kept = Store::Mine().kept;
        if (kept.capacity() < 2 * count) kept.reserve(2 * count);
        while (kept.size() < count) kept.push_back(make());
    }

private:
    struct Store {
        // Room for a wave's worth given back at once, made with the store's first use.
        static constexpr std::size_t kFirstRoom = 64;
        Store() { kept.reserve(kFirstRoom); }
        std::vector<T> kept;
        ~Store() { Gone() = true; }
        static bool& Gone() {
            thread_local bool gone = false;
            return gone;
        }
        static Store& Mine() {
            thread_local Store store;
            return store;
        }
    };
};

template <class T>
class ScratchList {
public:
    ScratchList() { ThreadSpares<std::vector<T>>::Take(list); }
    ~ScratchList() {
        list.clear();
        ThreadSpares<std::vector<T>>::Give(std::move(list));
    }
    ScratchList(const ScratchList&) = delete;
    ScratchList& operator=(const ScratchList&) = delete;

    std::vector<T> list;
};

// Gives `count` of the thread's kept lists room for `room` values (lists are made when fewer are
// kept), in their order: a screen's loading readies the walks its frames will take.
template <class T>
void StockRoom(std::size_t count, std::size_t room) {
    std::vector<std::vector<T>> lists(count);
    for (std::vector<T>& list : lists) {
        ThreadSpares<std::vector<T>>::Take(list);
        if (list.capacity() < room) list.reserve(room);
    }
    for (auto it = lists.rbegin(); it != lists.rend(); ++it) ThreadSpares<std::vector<T>>::Give(std::move(*it));
}

// A list member whose storage outlives its owner: BorrowRoom gives a list that never had room the
// storage of one returned on this thread; ReturnRoom empties the list and keeps its storage for
// the next owner (objects made and destroyed in the battle: weapons, their skills' containers).
constexpr std::size_t kMostKeptRooms = 4096;
template <class T>
void BorrowRoom(std::vector<T>& list) {
    if (list.capacity() == 0) ThreadSpares<std::vector<T>>::Take(list);
}
template <class T>
void ReturnRoom(std::vector<T>& list) {
    list.clear();
    if (list.capacity() != 0) ThreadSpares<std::vector<T>>::Give(std::move(list), kMostKeptRooms);
}

}  // namespace engine
