#pragma once
// Names of the events of the bus, one struct per family. A member's value is the family's
// prefix followed by the member's own name ("GameEventOnCharacterDead"); the lists live in
// EventNameList.h. Events about one character are raised and heard under the name followed by
// the character's decimal index, with nothing between.

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>

#include "core/events/EventNameList.h"

namespace core::EventName {

#define CORE_EVENT_MEMBER(name) static constexpr std::string_view name = CORE_EVENT_PREFIX #name;
#define CORE_EVENT_MEMBER_VALUE(name, value) static constexpr std::string_view name = value;

// CORE_EVENT_PREFIX is the family prefix as a literal, so that values join at compile time.
#define CORE_EVENT_PREFIX "GameEvent"
struct GameEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_GAME_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "UserDataEvent"
struct UserDataEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_USER_DATA_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "RedImageEvent"
struct RedImageEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_RED_IMAGE_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
    // Raised in this order, without arguments, once the account is in after login.
    static constexpr std::array<std::string_view, 12> AllStr = {
        PlayerLevel, DailySign, Mail, DailyTask, Achievement, NewHunter,
        Giftpack, OpenBtn, FreeGoods, CardLevelUp, FreeSmashEgg, Wartoken};
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "DailyTaskEvent"
struct DailyTaskEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_DAILY_TASK_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "BigMapEvent"
struct BigMapEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_BIG_MAP_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "BeginnerGuideEvent"
struct BeginnerGuideEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_BEGINNER_GUIDE_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "RoomEvent"
struct RoomEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_ROOM_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "RoomDataEvent"
struct RoomDataEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_ROOM_DATA_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

#define CORE_EVENT_PREFIX "TalentEvent"
struct TalentEvent {
    static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
    CORE_EVENTS_TALENT_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
};
#undef CORE_EVENT_PREFIX

struct MainEvent {
    static constexpr std::string_view BaseStr = "Main";
#define CORE_EVENT_PREFIX "MainTutorialMenuEvent"
    struct TutorialMenuEvent {
        static constexpr std::string_view BaseStr = CORE_EVENT_PREFIX;
        CORE_EVENTS_TUTORIAL_MENU_EVENT(CORE_EVENT_MEMBER, CORE_EVENT_MEMBER_VALUE)
    };
#undef CORE_EVENT_PREFIX
};
using TutorialMenuEvent = MainEvent::TutorialMenuEvent;

#undef CORE_EVENT_MEMBER
#undef CORE_EVENT_MEMBER_VALUE

// The name an event about one character goes by, made in place: a kill raises several, and
// most run past a short string's room. Read it before the name or the index changes.
class IndexedName {
public:
    IndexedName(std::string_view name, long long index) {
        if (name.size() + kDigits <= text_.size()) {
            std::memcpy(text_.data(), name.data(), name.size());
            size_ = static_cast<std::size_t>(std::to_chars(text_.data() + name.size(), text_.data() + text_.size(), index).ptr -
                                             text_.data());
        } else {
            long_.assign(name).append(std::to_string(index));
        }
    }
    IndexedName(const IndexedName&) = delete;
    IndexedName& operator=(const IndexedName&) = delete;

    std::string_view view() const { return long_.empty() ? std::string_view(text_.data(), size_) : std::string_view(long_); }
    operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)

private:
    static constexpr std::size_t kDigits = 20;  // a long long's sign and digits
    std::array<char, 112> text_;
    std::size_t size_ = 0;
    std::string long_;
};

}  // namespace core::EventName
