#pragma once
// A list of handlers called in subscription order. Disconnect removes exactly the handler that
// Connect returned the id of; handlers added or removed while the signal is raised take effect
// from the next Emit.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    std::uint64_t Connect(Handler handler) {
        handlers_.emplace_back(++lastId_, std::move(handler));
        return lastId_;
    }
    void Disconnect(std::uint64_t id) {
        std::erase_if(handlers_, [id](const auto& entry) { return entry.first == id; });
    }
    void Emit(Args... args) const {
        const auto snapshot = handlers_;
        for (const auto& entry : snapshot) entry.second(args...);
    }
    // Drops every handler (a widget rebinding its click, say).
    void Clear() { handlers_.clear(); }
    std::size_t Count() const { return handlers_.size(); }

private:
    std::vector<std::pair<std::uint64_t, Handler>> handlers_;
    std::uint64_t lastId_ = 0;
};

}  // namespace engine
