#pragma once
// Installing a process-wide hook (a static std::function or a static services struct) for as
// long as its filler lives: Install sets the slot and returns a guard that puts the previous
// value back when it goes, so a client session or a test that ends leaves none of its hooks
// behind, and nobody writes the reset by hand. HookScope keeps many such guards and ends them
// in reverse order of installing.

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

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
