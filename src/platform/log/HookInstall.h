#pragma once
// Installing a process-wide hook (a static std::function or a static services struct) for as
// long as its filler lives: Install sets the slot and returns a guard that puts the previous
// value back when it goes, so a client session or a test that ends leaves none of its hooks
// behind, and nobody writes the reset by hand. HookScope keeps many such guards and ends them
// in reverse order of installing.
//
// Layered installs are for owners whose lifetimes overlap and may end in either order (a battle
// made before the one it replaces has gone): the slot holds the value of the newest install
// still standing, and the value from before them all once every one has gone. A plain guard
// would put a gone owner's value back there.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

namespace detail {
// Stands a layer on the slot named by key: apply sets it (now, and again when the layers above
// it go); restoreBase is kept from the first layer of a slot. Returns the layer's id.
std::uint64_t PushHookLayer(const void* key, std::function<void()> apply, std::function<void()> restoreBase);
// Takes a layer away wherever it stands: the top one hands the slot to the one below it (or to
// the value from before them all).
void PopHookLayer(const void* key, std::uint64_t id);
}  // namespace detail

template <class T>
class [[nodiscard]] InstalledHook {
public:
    InstalledHook() = default;
    InstalledHook(T& slot, T value) : slot_(&slot), previous_(std::exchange(slot, std::move(value))) {}
    InstalledHook(const InstalledHook&) = delete;
    InstalledHook& operator=(const InstalledHook&) = delete;
    InstalledHook(InstalledHook&& other) noexcept
        : slot_(std::exchange(other.slot_, nullptr)), previous_(std::move(other.previous_)) {}
    InstalledHook& operator=(InstalledHook&& other) noexcept {
        if (this != &other) {
            Restore();
            slot_ = std::exchange(other.slot_, nullptr);
            previous_ = std::move(other.previous_);
        }
        return *this;
    }
    ~InstalledHook() { Restore(); }

    // Puts the previous value back now (once).
    void Restore() {
        if (slot_ == nullptr) return;
        *std::exchange(slot_, nullptr) = std::move(previous_);
    }
    [[nodiscard]] bool installed() const { return slot_ != nullptr; }

private:
    T* slot_ = nullptr;
    T previous_{};
};

template <class T, class V>
InstalledHook<T> Install(T& slot, V&& value) {
    return InstalledHook<T>(slot, T(std::forward<V>(value)));
}

class HookScope {
public:
    HookScope() = default;
    HookScope(const HookScope&) = delete;
    HookScope& operator=(const HookScope&) = delete;
    ~HookScope() { Clear(); }

    // Sets the slot until Clear (or the scope's end) and returns the slot.
    template <class T, class V>
    T& Install(T& slot, V&& value) {
        auto guard = std::make_shared<InstalledHook<T>>(slot, T(std::forward<V>(value)));
        undo_.emplace_back([guard] { guard->Restore(); });
        return slot;
    }
    // A hook set through a setter: set now, and `undo` runs at Clear (the setter's own empty).
    void Installed(std::function<void()> undo) { undo_.push_back(std::move(undo)); }

    // A layered install of the slot (see the top): until Clear, the slot holds this value while
    // no newer layered install of it stands.
    template <class T, class V>
    T& Layer(T& slot, V&& value) {
        T made(std::forward<V>(value));
        LayerBy(&slot, [&slot, made] { slot = made; }, [&slot, base = slot] { slot = base; });
        return slot;
    }
    // A layered install through a setter: key names the hook (the address of what the setter
    // sets), apply sets this scope's value, restoreBase the value for when no layer stands.
    void LayerBy(const void* key, std::function<void()> apply, std::function<void()> restoreBase) {
        const std::uint64_t id = detail::PushHookLayer(key, std::move(apply), std::move(restoreBase));
        undo_.push_back([key, id] { detail::PopHookLayer(key, id); });
    }

    // Ends every install, the last first.
    void Clear() {
        while (!undo_.empty()) {
            auto undo = std::move(undo_.back());
            undo_.pop_back();
            if (undo) undo();
        }
    }
    [[nodiscard]] std::size_t size() const { return undo_.size(); }

private:
    std::vector<std::function<void()>> undo_;
};

}  // namespace engine
