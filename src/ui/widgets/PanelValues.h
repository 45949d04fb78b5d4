#pragma once
// What the panels read of table rows and server replies, and the colours they write: a table's
// list column is a shared list or none, a reply's list field a list or none; both read as an
// empty list when absent. Colours come as 0-255 channels, opaque.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/render/Sprite.h"

namespace ui {

// The entries of a list column; a shared empty list when the cell gave none.
template <class T>
const std::vector<T>& ListOf(const std::shared_ptr<std::vector<T>>& list) {
    static const std::vector<T> none;
    return list ? *list : none;
}

// The entries of a reply's list field; a shared empty list when the reply left it out.
template <class T>
const std::vector<T>& ListOf(const std::optional<std::vector<T>>& list) {
    static const std::vector<T> none;
    return list ? *list : none;
}

// Entry i of a list column or reply list; `fallback` past its end or without a list.
template <class List, class T = std::remove_cvref_t<decltype(ListOf(std::declval<const List&>()).front())>>
T ListEntry(const List& list, std::size_t i, T fallback = T{}) {
    const auto& items = ListOf(list);
    return i < items.size() ? items[i] : fallback;
}

// A reply list as the analytics log it: entries joined by ';', an absent text as empty, no list
// as the empty text.
template <class List>
std::string JoinedEntries(const List& list) {
    std::string out;
    bool first = true;
    for (const auto& entry : ListOf(list)) {
        if (!first) out += ';';
        first = false;
        using E = std::remove_cvref_t<decltype(entry)>;
        if constexpr (std::is_arithmetic_v<E>) {
            out += std::to_string(entry);
        } else if constexpr (std::is_same_v<E, std::string>) {
            out += entry;
        } else {
            out += entry.value_or("");
        }
    }
    return out;
}

// An opaque colour of 0-255 channels.
constexpr engine::Color RgbColour(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f, 1.0f}; }

}  // namespace ui
