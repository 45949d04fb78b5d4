#pragma once
// Utils: main-thread dispatch, collection helpers and small services.
//
// Only AutoExecuteInMainThread may be called from another thread; everything else runs on the
// main thread. GetHolderCharacterName and ListConvertToArray run in simulation code and are
// deterministic.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/core/ReadStringTool.h"
#include "core/utils/ClassRegistry.h"
#include "core/utils/EnumNames.h"
#include "core/utils/ToText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {
class MainThreadQueue;
}

namespace core::Utils {

// ---- threads and objects -------------------------------------------------------------------

// Runs the action at once on the main thread; from any other thread appends it to the
// main-thread queue, which the frame loop empties once per frame in order.
void AutoExecuteInMainThread(std::function<void()> action);
// The queue AutoExecuteInMainThread posts to: set by the start-up (the World's own queue is used
// while none is set). Any thread may read it.
void SetMainThreadQueue(engine::MainThreadQueue* queue);
// Runs the action at once.
void SmallestAndActiveID(const std::function<void()>& action);

// A new object of the class registered under className as a Base (ClassRegistry); throws
// std::invalid_argument for an unknown name.
template <class Base>
std::unique_ptr<Base> CreateInstance(std::string_view className) {
    return ClassRegistry::Create<Base>(className);
}

// The character template name of the active lockstep player with trueIndex = holderIndex
// (UtilsHooks::HolderCharacterName; std::logic_error while not connected).
std::string GetHolderCharacterName(int holderIndex);
// The device model (lower-cased, trimmed) begins with "ipa": a tablet. "iph", other models and
// names shorter than three characters: not.
bool IsPad();
bool IsPad(std::string_view deviceModel);
// The account was not registered on device type 1, or the app runs on Android.
bool PayDeviceCheck();

// Starts a stopwatch and returns its key (0 upward); StopStopWatch writes its elapsed whole
// milliseconds to the engine log as a bare number and forgets it (std::out_of_range for an
// unknown key).
int StartStopWatch();
void StopStopWatch(int key);

// ---- collections ---------------------------------------------------------------------------

template <class T>
bool ArrayContain(std::span<const T> array, const T& value) {
    return std::find(array.begin(), array.end(), value) != array.end();
}
template <class T>
bool ArrayContain(const std::vector<T>& array, const T& value) {
    return ArrayContain(std::span<const T>(array), value);
}

template <class T, class Pred>
T ArrayFind(const std::vector<T>& array, Pred&& predicate) {
    for (const T& e : array) {
        if (predicate(e)) return e;
    }
    return T{};
}

namespace detail {
template <class T>
bool IsNullElement(const T& e) {
    if constexpr (requires { e == nullptr; }) {
        return e == nullptr;
    } else if constexpr (requires { e.has_value(); }) {
        return !e.has_value();
    } else {
        return false;
    }
}
}  // namespace detail

// The elements of a, then of b, leaving out null elements and repeats (the first stays). Either
// array may be null.
template <class T>
std::vector<T> ArrayMerge(const std::vector<T>* a, const std::vector<T>* b) {
    std::vector<T> out;
    for (const std::vector<T>* list : {a, b}) {
        if (!list) continue;
        for (const T& e : *list) {
            if (detail::IsNullElement(e) || std::find(out.begin(), out.end(), e) != out.end()) continue;
            out.push_back(e);
        }
    }
    return out;
}

// Appends default values until the list holds count elements.
template <class T>
void ExtendList(std::vector<T>& list, int count) {
    while (static_cast<int>(list.size()) < count) list.push_back(T{});
}

// The element at index; the default of T for a null list or an index not below its count.
// A negative index throws std::out_of_range, as the list's indexer does.
template <class T>
T TryGetValue(const std::vector<T>* list, int index) {
    if (!list) return T{};
    if (index < 0) throw std::out_of_range("Index was out of range. Must be non-negative and less than the size of the collection.");
    if (static_cast<std::size_t>(index) >= list->size()) return T{};
    return (*list)[static_cast<std::size_t>(index)];
}

// Both hold the same set of distinct elements (order and repeats ignored).
template <class T>
bool ListEquals(const std::vector<T>& a, const std::vector<T>& b) {
    auto within = [](const std::vector<T>& x, const std::vector<T>& y) {
        return std::all_of(x.begin(), x.end(), [&](const T& e) { return std::find(y.begin(), y.end(), e) != y.end(); });
    };
    return within(a, b) && within(b, a);
}

// A new array of the map's values in its enumeration order.
template <class Map>
std::vector<typename Map::mapped_type> GetDicValueArray(const Map& dic) {
    std::vector<typename Map::mapped_type> out;
    out.reserve(dic.size());
    for (const auto& [key, value] : dic) out.push_back(value);
    return out;
}

// The children named baseName1, baseName2, ... under parent (a direct lookup by name or path),
// up to the first missing number or count items (-1: no limit): the child objects themselves
// for T = GameObject, else each child's T component (null where it has none).
template <class T>
std::vector<T*> FindComponentArray(const engine::Transform& parent, std::string_view baseName, int count) {
    std::vector<T*> out;
    for (int i = 1; count == -1 || static_cast<int>(out.size()) < count; ++i) {
        engine::Transform* child = parent.Find(std::string(baseName) + std::to_string(i));
        if (!child) break;
        if constexpr (std::is_same_v<T, engine::GameObject>) {
            out.push_back(&child->GetGameObject());
        } else {
            out.push_back(child->GetGameObject().GetComponent<T>());
        }
    }
    return out;
}

// Destroys the object's T component (at the end of the frame), when it has one.
template <class T>
void RemoveObjectComponent(engine::GameObject& obj) {
    if (T* c = obj.GetComponent<T>()) obj.GetWorld().Destroy(*c);
}

// The value of enumeration T named value, ignoring ASCII case (EnumNames<T>); an unknown name
// throws std::invalid_argument "Requested value '<value>' was not found.".
template <class T>
T ToEnum(std::string_view value) {
    auto same = [](std::string_view a, std::string_view b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
                   return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
               });
    };
    for (const auto& [name, v] : EnumNames<T>::values) {
        if (same(name, value)) return v;
    }
    throw std::invalid_argument("Requested value '" + std::string(value) + "' was not found.");
}

// A config list to an array. Null gives null. arrayType 0: convert of every element. arrayType
// 1: (v, n) gives n copies of convert(v), n read as an int by the config cell reader from the
// second element's text. Any other type throws std::invalid_argument "没有此arrayType {0}".
template <class T, class Convert>
auto ListConvertToArray(const std::vector<T>* list, std::uint8_t arrayType, Convert&& convert)
    -> std::optional<std::vector<std::invoke_result_t<Convert&, const T&>>> {
    using K = std::invoke_result_t<Convert&, const T&>;
    if (!list) return std::nullopt;
    std::vector<K> out;
    if (arrayType == 1) {
        const int length = config::ReadStringTool::ReadString<int>(ToText(list->at(1)));
        if (length < 0) throw std::out_of_range("array length " + std::to_string(length) + " is negative");
        const K value = convert(list->at(0));
        out.assign(static_cast<std::size_t>(length), value);
    } else if (arrayType == 0) {
        out.reserve(list->size());
        for (const T& e : *list) out.push_back(convert(e));
    } else {
        throw std::invalid_argument("没有此arrayType " + std::to_string(arrayType));
    }
    return out;
}
template <class T, class Convert>
auto ListConvertToArray(const std::shared_ptr<std::vector<T>>& list, std::uint8_t arrayType, Convert&& convert) {
    return ListConvertToArray(list.get(), arrayType, std::forward<Convert>(convert));
}

// ---- byte arrays ---------------------------------------------------------------------------

// std::out_of_range for an index outside the array.
int ReadByteArray(std::span<const std::uint8_t> array, int index);
void WriteByteArray(std::span<std::uint8_t> array, int index, int v);  // v cut to a byte
int ByteArrayLength(std::span<const std::uint8_t> array);

}  // namespace core::Utils
