#pragma once
// The process-wide event bus: handlers registered under an exact, case-sensitive name are called
// in registration order by a raise of that name, with zero to four arguments. Nothing is queued.
//
// Re-entrancy follows from walking the list by position and reading its length before every
// step: a handler added under the raised name during the raise runs in the same raise (it stands
// at the end); a handler removed during the raise shifts the later ones forward, so the one that
// followed it is skipped in this raise when the removed one stood at or before the current
// position. A handler that throws ends the raise; the exception reaches the raiser.
//
// Every registration returns its own handle, and removal takes the handle: the registration that
// was added is the one removed, even when the same callable is registered twice.
//
// Main thread only; no lock.

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace core {

// The packed arguments of one raise (at most four).
class EventArgs {
public:
    static constexpr std::size_t kMax = 4;

    template <typename... A>
    static EventArgs Pack(A&&... args) {
        static_assert(sizeof...(A) <= kMax, "an event carries at most four arguments");
        EventArgs out;
        (out.Push(Stored(std::forward<A>(args))), ...);
        return out;
    }

    std::size_t size() const { return count_; }
    const std::any& operator[](std::size_t i) const { return items_[i]; }
    void Push(std::any value) { items_[count_++] = std::move(value); }

private:
    // Text arguments travel as std::string, whatever form the raiser wrote them in.
    template <typename T>
    static auto Stored(T&& v) {
        using D = std::decay_t<T>;
        if constexpr (std::is_same_v<D, const char*> || std::is_same_v<D, char*> ||
                      std::is_same_v<D, std::string_view>) {
            return std::string(v);
        } else {
            return D(std::forward<T>(v));
        }
    }

    std::array<std::any, kMax> items_;
    std::size_t count_ = 0;
};

// A raise whose arguments do not fit a handler's parameters (count or type).
class EventArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// One registration. 0 is never handed out: a default handle stands for none.
struct EventHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(EventHandle, EventHandle) = default;
};

using EventHandler = std::function<void(const EventArgs&)>;

class EventDispatcher {
public:
    // The bus, made on first use and never replaced or destroyed (components destroyed late in
    // the process still find it).
    static EventDispatcher& Instance();

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;

    // Untyped form: the handler gets the packed arguments as raised.
    EventHandle AddListener(std::string_view eventName, EventHandler handler);

    // Typed forms: AddListener<int, bool>(name, f). A raise under the name must carry exactly
    // these types, or it fails with EventArgumentError when this handler's turn comes.
    template <typename... A, typename F>
        requires(sizeof...(A) <= EventArgs::kMax && std::is_invocable_v<F&, const A&...>)
    EventHandle AddListener(std::string_view eventName, F&& handler) {
        return AddListener(eventName, Typed<A...>(std::string(eventName), std::forward<F>(handler)));
    }

    // Removes that registration; unknown names and handles do nothing. True when one was removed.
    bool RemoveListener(std::string_view eventName, EventHandle handle);

    template <typename... A>
    void Dispatcher(std::string_view eventName, A&&... args) {
        // A name without listeners costs one lookup: nothing is packed before it.
        std::vector<Entry>* list = Find(eventName);
        if (list == nullptr) return;
        Raise(*list, EventArgs::Pack(std::forward<A>(args)...));
    }

    void DispatcherDelegate(std::string_view eventName, const EventArgs& args);

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<const EventHandler> handler;  // shared: the list may change during the call
    };

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    std::vector<Entry>* Find(std::string_view eventName);
    static void Raise(std::vector<Entry>& list, const EventArgs& args);

    template <typename... A, typename F>
    static EventHandler Typed(std::string eventName, F&& f) {
        return [name = std::move(eventName), fn = std::decay_t<F>(std::forward<F>(f))](const EventArgs& args) mutable {
            if (args.size() != sizeof...(A)) {
                throw EventArgumentError("event \"" + name + "\": handler takes " + std::to_string(sizeof...(A)) +
                                         " argument(s), raised with " + std::to_string(args.size()));
            }
            Call<A...>(name, fn, args, std::index_sequence_for<A...>{});
        };
    }

    template <typename... A, typename F, std::size_t... I>
    static void Call(const std::string& name, F& fn, const EventArgs& args, std::index_sequence<I...>) {
        std::tuple<const std::decay_t<A>*...> typed{std::any_cast<std::decay_t<A>>(&args[I])...};
        (CheckArg(name, I, std::get<I>(typed), typeid(std::decay_t<A>), args[I]), ...);
        fn(*std::get<I>(typed)...);
    }

    static void CheckArg(const std::string& name, std::size_t index, const void* p, const std::type_info& want,
                         const std::any& got);

    std::unordered_map<std::string, std::vector<Entry>, NameHash, std::equal_to<>> dic_;
};

}  // namespace core
