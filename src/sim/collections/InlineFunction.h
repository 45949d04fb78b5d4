#pragma once
// A move-only callable with inline storage, for callbacks kept in reused records: the casts'
// answers, the simulation timers, the path answers, the wall rays.
//
// Such records are reused from tick to tick. std::function would
// allocate for any capture beyond two pointers, which is most of them (a handle, an index and a
// position is the trigger's); this keeps callables up to Capacity bytes in the record itself and
// only falls back to the heap for larger ones. Copyable ones (for records copied from one to
// another) copy their callable, and take only copyable callables.

#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace sim {

template <class Signature, std::size_t Capacity = 64, bool Copyable = false>
class InlineFunction;

template <class R, class... Args, std::size_t Capacity, bool Copyable>
class InlineFunction<R(Args...), Capacity, Copyable> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}  // NOLINT(google-explicit-constructor)

    template <class F, class D = std::decay_t<F>>
        requires(!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...> &&
                 (!Copyable || std::is_copy_constructible_v<D>))
    InlineFunction(F&& f) {  // NOLINT(google-explicit-constructor)
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> ||
                      std::is_same_v<D, std::function<R(Args...)>>) {
            if (!f) return;
        }
        if constexpr (FitsInline<D>) {
            ::new (static_cast<void*>(storage_)) D(std::forward<F>(f));
            ops_ = &InlineOps<D>;
        } else {
            *reinterpret_cast<D**>(storage_) = new D(std::forward<F>(f));
            ops_ = &HeapOps<D>;
        }
    }

    InlineFunction(InlineFunction&& other) noexcept { MoveFrom(other); }
    InlineFunction& operator=(InlineFunction&& other) noexcept {
        if (this != &other) {
            Reset();
            MoveFrom(other);
        }
        return *this;
    }
    InlineFunction(const InlineFunction& other)
        requires Copyable
    {
        CopyFrom(other);
    }
    InlineFunction& operator=(const InlineFunction& other)
        requires Copyable
    {
        if (this != &other) {
            Reset();
            CopyFrom(other);
        }
        return *this;
    }
    ~InlineFunction() { Reset(); }

    void Reset() noexcept {
        if (ops_) ops_->destroy(storage_);
        ops_ = nullptr;
    }

    explicit operator bool() const noexcept { return ops_ != nullptr; }

    // Calling an empty function throws std::bad_function_call. Callable through a const
    // reference, as a std::function is (the callable itself may change its captures).
    R operator()(Args... args) const {
        if (!ops_) throw std::bad_function_call();
        return ops_->call(storage_, std::forward<Args>(args)...);
    }

    // Whether a callable of type F is kept without a heap block.
    template <class F>
    static constexpr bool FitsInline = sizeof(F) <= Capacity && alignof(F) <= alignof(std::max_align_t) &&
                                       std::is_nothrow_move_constructible_v<F>;

private:
    struct Ops {
        R (*call)(void* storage, Args&&... args);
        void (*move)(void* to, void* from) noexcept;  // leaves `from` empty of resources
        void (*destroy)(void* storage) noexcept;
        void (*copy)(void* to, const void* from);  // null unless Copyable
    };

    template <class D>
    static constexpr auto CopyOp(bool heap) {
        using Copy = void (*)(void*, const void*);
        if constexpr (Copyable) {
            return heap ? Copy{[](void* to, const void* from) {
                              *static_cast<D**>(to) = new D(**static_cast<D* const*>(from));
                          }}
                        : Copy{[](void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); }};
        } else {
            return Copy{nullptr};
        }
    }

    template <class D>
    static constexpr Ops InlineOps{
        [](void* s, Args&&... a) -> R { return std::invoke(*static_cast<D*>(s), std::forward<Args>(a)...); },
        [](void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        },
        [](void* s) noexcept { static_cast<D*>(s)->~D(); },
        CopyOp<D>(false),
    };

    template <class D>
    static constexpr Ops HeapOps{
        [](void* s, Args&&... a) -> R { return std::invoke(**static_cast<D**>(s), std::forward<Args>(a)...); },
        [](void* to, void* from) noexcept { *static_cast<D**>(to) = *static_cast<D**>(from); },
        [](void* s) noexcept { delete *static_cast<D**>(s); },
        CopyOp<D>(true),
    };

    void MoveFrom(InlineFunction& other) noexcept {
        if (!other.ops_) return;
        other.ops_->move(storage_, other.storage_);
        ops_ = other.ops_;
        other.ops_ = nullptr;
    }

    void CopyFrom(const InlineFunction& other) {
        if (!other.ops_) return;
        other.ops_->copy(storage_, other.storage_);
        ops_ = other.ops_;
    }

    alignas(std::max_align_t) mutable unsigned char storage_[Capacity];
    const Ops* ops_ = nullptr;
};

}  // namespace sim
