#pragma once
// A list of handlers called in subscription order. Disconnect removes exactly the handler that
// Connect returned the id of. An Emit calls the handlers connected when it began: one connected
// while it runs waits for the next Emit, and one disconnected while it runs (by itself or by
// another handler) is still called by the Emits already running. A handler may also emit the
// same signal again, or destroy the signal (the running Emits then finish the list they began).
//
// Emit copies no handler, so that raising a signal allocates nothing: each handler is moved
// aside onto the stack for its call (a handler connected meanwhile may grow the list under it),
// and the handlers disconnected meanwhile leave the list once no Emit runs. One thread at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    ~Signal() { Orphan(); }
    // A copy takes the connected handlers, not an Emit in progress.
    Signal(const Signal& other) : handlers_(other.Connected()), lastId_(other.lastId_) {}
    Signal(Signal&& other) : lastId_(other.lastId_) {
        if (other.frames_) {
            handlers_ = other.Connected();
        } else {
            handlers_ = std::move(other.handlers_);
            other.handlers_.clear();
        }
    }
    Signal& operator=(const Signal& other) {
        if (this != &other) Replace(other.Connected(), other.lastId_);
        return *this;
    }
    Signal& operator=(Signal&& other) {
        if (this == &other) return *this;
        if (other.frames_) {
            Replace(other.Connected(), other.lastId_);
        } else {
            Replace(std::move(other.handlers_), other.lastId_);
            other.handlers_.clear();
        }
        return *this;
    }

    std::uint64_t Connect(Handler handler) {
        handlers_.push_back(Entry{++lastId_, std::move(handler), 0, nullptr});
        return lastId_;
    }
    void Disconnect(std::uint64_t id) {
        if (!frames_) {
            std::erase_if(handlers_, [id](const Entry& entry) { return entry.id == id; });
            return;
        }
        for (Entry& entry : handlers_) {
            if (entry.id == id && entry.removedAt == 0) Remove(entry);
        }
    }
    void Emit(Args... args) const {
        Frame frame{frames_, &handlers_, {}, false};
        frames_ = &frame;
        const FrameExit exit{*this, frame};
        const std::uint64_t start = ++clock_;
        const std::size_t count = handlers_.size();
        for (std::size_t i = 0; i < count; ++i) {
            Entry& entry = (*frame.list)[i];
            if (entry.removedAt != 0 && entry.removedAt < start) continue;
            if (entry.running) {
                // Raised again from within this handler's own call: the same callable runs.
                (*entry.running)(args...);
                continue;
            }
            Handler call = std::move(entry.handler);
            entry.running = &call;
            const PutBack back{frame, i, call};
            call(args...);
        }
    }
    // Drops every handler (a widget rebinding its click, say).
    void Clear() {
        if (!frames_) {
            handlers_.clear();
            return;
        }
        for (Entry& entry : handlers_) {
            if (entry.removedAt == 0) Remove(entry);
        }
    }
    std::size_t Count() const {
        if (!removals_) return handlers_.size();
        return static_cast<std::size_t>(
            std::count_if(handlers_.begin(), handlers_.end(), [](const Entry& entry) { return entry.removedAt == 0; }));
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        Handler handler;
        // The stamp of its removal while an Emit ran (0: connected): the Emits begun before it
        // still call it.
        std::uint64_t removedAt = 0;
        // Where the handler waits while it is called (its place here is empty then).
        const Handler* running = nullptr;
    };
    // A running Emit, the innermost first. `list` is the signal's list, or the outermost
    // Emit's `orphan` once the signal is destroyed.
    struct Frame {
        Frame* outer = nullptr;
        std::vector<Entry>* list = nullptr;
        std::vector<Entry> orphan;
        bool gone = false;
    };
    // Puts a called handler back in its place, also when it throws.
    struct PutBack {
        Frame& frame;
        std::size_t index;
        Handler& call;
        ~PutBack() {
            Entry& entry = (*frame.list)[index];
            entry.handler = std::move(call);
            entry.running = nullptr;
        }
    };
    // Leaves an Emit: the removals wait until no Emit runs.
    struct FrameExit {
        const Signal& signal;
        Frame& frame;
        ~FrameExit() {
            if (frame.gone) return;  // the signal is no more
            signal.frames_ = frame.outer;
            if (!signal.frames_ && signal.removals_) {
                std::erase_if(signal.handlers_, [](const Entry& entry) { return entry.removedAt != 0; });
                signal.removals_ = false;
            }
        }
    };

    void Remove(Entry& entry) {
        entry.removedAt = ++clock_;
        removals_ = true;
    }
    // The connected handlers, each copied (from where it waits while it is called).
    std::vector<Entry> Connected() const {
        std::vector<Entry> out;
        out.reserve(handlers_.size());
        for (const Entry& entry : handlers_) {
            if (entry.removedAt == 0) out.push_back(Entry{entry.id, entry.running ? *entry.running : entry.handler, 0, nullptr});
        }
        return out;
    }
    void Replace(std::vector<Entry> list, std::uint64_t lastId) {
        Clear();
        if (frames_) {
            for (Entry& entry : list) handlers_.push_back(std::move(entry));
        } else {
            handlers_ = std::move(list);
        }
        lastId_ = lastId;
    }
    // Destroyed while Emits run: they finish the list from the outermost one's keeping.
    void Orphan() {
        if (!frames_) return;
        Frame* outermost = frames_;
        while (outermost->outer) outermost = outermost->outer;
        outermost->orphan = std::move(handlers_);
        for (Frame* frame = frames_; frame; frame = frame->outer) {
            frame->list = &outermost->orphan;
            frame->gone = true;
        }
    }

    mutable std::vector<Entry> handlers_;
    std::uint64_t lastId_ = 0;
    // Stamps Emits and removals in order.
    mutable std::uint64_t clock_ = 0;
    mutable Frame* frames_ = nullptr;
    mutable bool removals_ = false;
};

}  // namespace engine
