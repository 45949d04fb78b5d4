#pragma once
// Names too long for a string's own buffer, kept with their storage by destroyed objects for the
// names of the next ones: an object made every tick (a bullet) then names itself without the heap.

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/ScratchList.h"

namespace engine {

struct SpareNames {
    static constexpr std::size_t kMost = 4096;
    // The least room a name is given and kept with: a kept string then holds any usual name,
    // where one kept at a short name's size was dropped for the next longer one.
    static constexpr std::size_t kLeastRoom = 64;
    // `into` becomes a copy of `name`, with room for `more` characters after it, in a kept
    // string's storage when its own is too small.
    static void Copy(std::string_view name, std::string& into, std::size_t more = 0) {
        Room(into, name.size() + more);
        into.assign(name);
    }
    // `into` (its contents left unspecified) gets room for `size` characters.
    static void Room(std::string& into, std::size_t size) {
        if (size > into.capacity()) ThreadSpares<std::string>::Take(into);
        if (size > into.capacity()) into.reserve(std::max(size, kLeastRoom));
    }
    // Keeps `count` names with room for any usual name on this thread (a level's loading: the
    // names of a battle's busiest moment then come from them).
    static void Stock(std::size_t count) {
        ThreadSpares<std::string>::FillTo(count, [] {
            std::string name;
            name.reserve(kLeastRoom);
            return name;
        });
    }
    // Keeps the name's storage when it has room for any usual name.
    static void Give(std::string&& name) {
        if (name.capacity() < kLeastRoom) return;
        name.clear();
        ThreadSpares<std::string>::Give(std::move(name), kMost);
    }
};

}  // namespace engine
