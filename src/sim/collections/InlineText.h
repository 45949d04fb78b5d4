#pragma once
// A text kept in the object itself up to Capacity characters, on the heap only beyond: for short
// texts in records that are copied about in a battle (a row id with a one-letter prefix), where a
// std::string would allocate past its own fifteen characters at every copy.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace sim {

template <std::size_t Capacity>
class InlineText {
public:
    InlineText() = default;
    InlineText(std::string_view text) { assign(text); }               // NOLINT(google-explicit-constructor)
    InlineText(const char* text) { assign(std::string_view(text)); }  // NOLINT(google-explicit-constructor)
    InlineText(const std::string& text) { assign(std::string_view(text)); }  // NOLINT(google-explicit-constructor)

    InlineText& operator=(std::string_view text) {
        assign(text);
        return *this;
    }
    InlineText& operator=(const char* text) { return *this = std::string_view(text); }
    InlineText& operator=(const std::string& text) { return *this = std::string_view(text); }

    void assign(std::string_view text) { assign(std::string_view(), text); }
    // The two texts one after the other, with no joined text made on the way.
    void assign(std::string_view head, std::string_view tail) {
        size_ = head.size() + tail.size();
        if (size_ <= Capacity) {
            head.copy(inline_.data(), head.size());
            tail.copy(inline_.data() + head.size(), tail.size());
            heap_.clear();
            return;
        }
        heap_.assign(head);
        heap_.append(tail);
    }

    [[nodiscard]] std::string_view view() const {
        return size_ <= Capacity ? std::string_view(inline_.data(), size_) : std::string_view(heap_);
    }
    operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)
    [[nodiscard]] std::string str() const { return std::string(view()); }
    [[nodiscard]] bool empty() const { return size_ == 0; }
    [[nodiscard]] std::size_t size() const { return size_; }
    [[nodiscard]] char operator[](std::size_t i) const { return view()[i]; }

    friend bool operator==(const InlineText& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const InlineText& a, const char* b) { return a.view() == std::string_view(b); }
    friend bool operator==(const InlineText& a, const std::string& b) { return a.view() == std::string_view(b); }
    friend bool operator==(const InlineText& a, const InlineText& b) { return a.view() == b.view(); }

private:
    std::array<char, Capacity> inline_{};
    std::size_t size_ = 0;
    std::string heap_;  // the text past Capacity characters; empty otherwise
};

}  // namespace sim
