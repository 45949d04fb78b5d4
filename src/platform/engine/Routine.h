#pragma once
// Routines: functions that resume on later frames, written as C++20 coroutines.
//
//     engine::Routine Door::Blink() {
//         for (int i = 0; i < 3; ++i) {
//             co_await engine::WaitSeconds{0.5f};        // scaled time
//             co_await engine::WaitFrames{1};
//         }
//         co_await engine::WaitUntil{[this] { return opened; }};
//         co_await Fade();                                // another Routine, run to its end
//     }
//     engine::RoutineHandle h = door.StartRoutine(door.Blink());
//
// StartRoutine runs the routine at once up to its first wait. Waiting routines are resumed once
// per frame, after Update and before LateUpdate, in the order they were started. A wait is first
// checked in the frame after it began: WaitFrames{n} resumes n frames later, WaitSeconds and
// WaitRealSeconds once scaled time / real time has advanced by that much, WaitUntil once its
// predicate holds. A routine ends when it returns, when it is stopped by its handle, or when its
// owner is destroyed or its object deactivated; an ended routine's frame (and its locals) is
// destroyed and it is never resumed again. An exception leaving a routine is logged and ends it.
//
// GCC 12 destroys the temporaries of a co_await expression a second time when the frame is
// destroyed while it waits there (a stopped routine). So a WaitUntil whose predicate captures
// anything with a destructor (a shared_ptr, a string) is written as a named local:
//         WaitUntil untilReady{[held] { return held->ready; }};
//         co_await untilReady;
// Predicates that capture only references or plain values may be written in place.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

namespace detail {
struct RoutineRecord;

enum class WaitKind : std::uint8_t { None, Frames, ScaledSeconds, RealSeconds, Until };

struct RoutinePromiseBase {
    RoutineRecord* record = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
};

// Records the wait in the routine's record; the World resumes `leaf` once it is over.
void BeginWait(RoutinePromiseBase& promise, std::coroutine_handle<> leaf, WaitKind kind, double amount,
               std::function<bool()> predicate);
}  // namespace detail

struct RoutineHandle {
    std::uint64_t id = 0;
    bool IsValid() const { return id != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class [[nodiscard]] Routine {
public:
    struct promise_type : detail::RoutinePromiseBase {
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
                if (h.promise().continuation) return h.promise().continuation;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        // By reference, so that a wait written as a named local is not copied again.
        template <class Wait>
        auto await_transform(Wait&& wait) {
            return std::forward<Wait>(wait).MakeAwaiter(*this);
        }
        Routine&& await_transform(Routine&& child) { return std::move(child); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool IsValid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine frame over (the World owns started routines).
    Handle Release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

    // co_await of a child routine: the child runs inside the parent until it returns.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
        handle_.promise().continuation = parent;
        handle_.promise().record = parent.promise().record;
        return handle_;
    }
    void await_resume() const {
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    Handle handle_;
};

namespace detail {
struct WaitAwaiter {
    RoutinePromiseBase& promise;
    WaitKind kind;
    double amount;
    std::function<bool()> predicate;
    bool ready;

    bool await_ready() const noexcept { return ready; }
    void await_suspend(std::coroutine_handle<> h) { BeginWait(promise, h, kind, amount, std::move(predicate)); }
    void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitFrames {
    int count = 1;
    detail::WaitAwaiter MakeAwaiter(detail::RoutinePromiseBase& p) const {
        return {p, detail::WaitKind::Frames, static_cast<double>(count), nullptr, count <= 0};
    }
};

struct WaitSeconds {
    float seconds = 0.0f;
    detail::WaitAwaiter MakeAwaiter(detail::RoutinePromiseBase& p) const {
        return {p, detail::WaitKind::ScaledSeconds, seconds, nullptr, false};
    }
};

struct WaitRealSeconds {
    float seconds = 0.0f;
    detail::WaitAwaiter MakeAwaiter(detail::RoutinePromiseBase& p) const {
        return {p, detail::WaitKind::RealSeconds, seconds, nullptr, false};
    }
};

struct WaitUntil {
    std::function<bool()> predicate;
    detail::WaitAwaiter MakeAwaiter(detail::RoutinePromiseBase& p) const& {
        return {p, detail::WaitKind::Until, 0.0, predicate, false};
    }
    detail::WaitAwaiter MakeAwaiter(detail::RoutinePromiseBase& p) && {
        return {p, detail::WaitKind::Until, 0.0, std::move(predicate), false};
    }
};

}  // namespace engine
