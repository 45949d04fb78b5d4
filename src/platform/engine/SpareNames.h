#pragma once
// Names too long for a string's own buffer, kept with their storage by destroyed objects for the
// names of the next ones: an object made every tick (a bullet) then names itself without the heap.

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

#include "platform/engine/ScratchList.h"

namespace engine {

struct SpareNames {
    static constexpr std::size_t kMost = 4096;
    // `into` becomes a copy of `name`, with room for `more` characters after it, in a kept
    // string's storage when its own is too small.
    static void Copy(std::string_view name, std::string& into, std::size_t more = 0) {
        Room(into, name.size() + more);
        into.assign(name);
    }
    // `into` (its contents left unspecified) gets room for `size` characters.
    static void Room(std::string& into, std::size_t size) {
        if (size > into.capacity()) ThreadSpares<std::string>::Take(into);
        if (size > into.capacity()) into.reserve(size);
    }
    // Keeps the name's storage when it has any of its own.
    static void Give(std::string&& name) {
        if (name.capacity() <= std::string().capacity()) return;
        name.clear();
        ThreadSpares<std::string>::Give(std::move(name), kMost);
    }
};

}  // namespace engine
