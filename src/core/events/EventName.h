#pragma once
// Names of the events of the bus, one struct per family. A member's value is the family's
// prefix followed by the member's own name ("GameEventOnCharacterDead"); the lists live in
// EventNameList.h. Events about one character are raised and heard under the name followed by
// the character's decimal index, with nothing between.

#include <array>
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

}  // namespace core::EventName
