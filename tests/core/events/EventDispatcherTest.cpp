#include "core/events/EventDispatcher.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>
#include <string>
#include <vector>

#include "core/events/EventName.h"

namespace core {
namespace {

using Calls = std::vector<std::string>;

class EventDispatcherTest : public ::testing::Test {
protected:
    EventDispatcher bus;
    Calls calls;

    EventHandle Record(std::string_view name, std::string tag) {
        return bus.AddListener(name, [this, tag](const EventArgs&) { calls.push_back(tag); });
    }
};

struct CopyCounter {
    static inline int copies = 0;
    CopyCounter() = default;
    CopyCounter(const CopyCounter&) { ++copies; }
    CopyCounter& operator=(const CopyCounter&) = default;
};

TEST_F(EventDispatcherTest, NameWithoutListenersDoesNothingAndPacksNothing) {
    CopyCounter::copies = 0;
    CopyCounter c;
    EXPECT_NO_THROW(bus.Dispatcher("GameEventOnCharacterDead", c, 1, "x"));
    EXPECT_EQ(CopyCounter::copies, 0);

    // A list emptied by removal stays, and raising it is still harmless.
    EventHandle h = Record("E", "a");
    bus.RemoveListener("E", h);
    EXPECT_NO_THROW(bus.Dispatcher("E", 1));
    EXPECT_TRUE(calls.empty());
}

TEST_F(EventDispatcherTest, HandlersRunInRegistrationOrderAndTwiceWhenAddedTwice) {
    std::vector<int> seen;
    auto handler = [&](int v) { seen.push_back(v); };
    EventHandle first = bus.AddListener<int>("E", handler);
    bus.AddListener<int>("E", [&](int v) { seen.push_back(-v); });
    EventHandle third = bus.AddListener<int>("E", handler);
    bus.Dispatcher("E", 7);
    EXPECT_EQ(seen, (std::vector<int>{7, -7, 7}));

    // One removal removes exactly the registration it was given.
    seen.clear();
    EXPECT_TRUE(bus.RemoveListener("E", third));
    bus.Dispatcher("E", 1);
    EXPECT_EQ(seen, (std::vector<int>{1, -1}));
    EXPECT_FALSE(bus.RemoveListener("E", third));
    EXPECT_FALSE(bus.RemoveListener("Other", first));  // a handle only removes under its own name
    EXPECT_FALSE(bus.RemoveListener("E", EventHandle{}));
    EXPECT_FALSE(bus.RemoveListener("Unknown", first));
}

TEST_F(EventDispatcherTest, HandleIsUniqueAndNeverZero) {
    std::set<std::uint64_t> ids;
    EventDispatcher other;
    for (int i = 0; i < 50; ++i) {
        EventHandle a = bus.AddListener("E", [](const EventArgs&) {});
        EventHandle b = other.AddListener("E", [](const EventArgs&) {});
        EXPECT_TRUE(a);
        ids.insert(a.id);
        ids.insert(b.id);
        bus.RemoveListener("E", a);
    }
    EXPECT_EQ(ids.size(), 100u);
    EXPECT_EQ(ids.count(0), 0u);
}

TEST_F(EventDispatcherTest, HandlerAddedDuringRaiseRunsInTheSameRaiseAfterItself) {
    bool added = false;
    bus.AddListener("E", [&](const EventArgs&) {
        calls.push_back("a");
        if (!added) {
            added = true;
            Record("E", "late");
            Record("Other", "other");  // another name: the map may grow while the raise walks
        }
    });
    Record("E", "b");
    bus.Dispatcher("E");
    EXPECT_EQ(calls, (Calls{"a", "b", "late"}));
    calls.clear();
    bus.Dispatcher("E");
    EXPECT_EQ(calls, (Calls{"a", "b", "late"}));
}

TEST_F(EventDispatcherTest, RemovalDuringRaiseSkipsTheFollowingHandlerInThatRaiseOnly) {
    struct Case {
        const char* what;
        int removeAt;      // position of the registration removed by the handler at position 1
        Calls firstRaise;  // handlers are a, b (the remover), c, d
    };
    const std::vector<Case> cases = {
        {"itself: c shifts into b's place and is skipped", 1, {"a", "b", "d"}},
        {"an earlier one: b shifts back, c is skipped", 0, {"a", "b", "d"}},
        {"a later one: it simply does not run", 3, {"a", "b", "c"}},
    };
    for (const Case& c : cases) {
        EventDispatcher local;
        Calls seen;
        std::vector<EventHandle> handles(4);
        auto rec = [&](std::string tag) { return [&seen, tag](const EventArgs&) { seen.push_back(tag); }; };
        bool removed = false;
        handles[0] = local.AddListener("E", rec("a"));
        handles[1] = local.AddListener("E", [&](const EventArgs&) {
            seen.push_back("b");
            if (!removed) {
                removed = true;
                local.RemoveListener("E", handles[static_cast<std::size_t>(c.removeAt)]);
            }
        });
        handles[2] = local.AddListener("E", rec("c"));
        handles[3] = local.AddListener("E", rec("d"));
        local.Dispatcher("E");
        EXPECT_EQ(seen, c.firstRaise) << c.what;

        // The next raise runs every handler still registered.
        seen.clear();
        local.Dispatcher("E");
        Calls expected;
        for (int i = 0; i < 4; ++i) {
            if (i != c.removeAt) expected.push_back(std::string(1, static_cast<char>('a' + i)));
        }
        EXPECT_EQ(seen, expected) << c.what;
    }
}

TEST_F(EventDispatcherTest, PerCharacterNamesMatchExactly) {
    const std::string dead(EventName::GameEvent::OnCharacterDead);
    Record(dead, "bare");
    Record(dead + std::to_string(3), "three");
    Record(dead + std::to_string(31), "thirty-one");
    Record("gameeventoncharacterdead3", "lower");
    bus.Dispatcher(dead + std::to_string(3));
    EXPECT_EQ(calls, (Calls{"three"}));
}

TEST_F(EventDispatcherTest, TypedHandlersReceiveTheRaisedArguments) {
    std::string got;
    bus.AddListener<int, bool, std::string, std::int64_t>(
        "E", [&](int a, bool b, const std::string& s, std::int64_t raw) {
            got = std::to_string(a) + (b ? "T" : "F") + s + std::to_string(raw);
        });
    bus.Dispatcher("E", -2147483647 - 1, false, "文本", std::int64_t{1} << 40);  // a literal arrives as std::string
    EXPECT_EQ(got, "-2147483648F文本1099511627776");

    int zero = 0;
    bus.AddListener<>("Z", [&] { ++zero; });
    bus.Dispatcher("Z");
    EXPECT_EQ(zero, 1);

    // The untyped form sees the packed list as raised.
    std::size_t count = 99;
    bus.AddListener("U", [&](const EventArgs& args) { count = args.size(); });
    bus.Dispatcher("U", 1, 2.5f, std::string("s"));
    EXPECT_EQ(count, 3u);
}

TEST_F(EventDispatcherTest, MismatchOrThrowingHandlerEndsTheRaiseThere) {
    struct Case {
        const char* what;
        std::function<void(EventDispatcher&)> raise;
        bool mismatch;
    };
    const std::vector<Case> cases = {
        {"too few arguments", [](EventDispatcher& b) { b.Dispatcher("E", 1); }, true},
        {"too many arguments", [](EventDispatcher& b) { b.Dispatcher("E", 1, true, 3); }, true},
        {"wrong type", [](EventDispatcher& b) { b.Dispatcher("E", 1, 1); }, true},
        {"handler throws", [](EventDispatcher& b) { b.Dispatcher("E", -1, true); }, false},
    };
    for (const Case& c : cases) {
        EventDispatcher local;
        Calls seen;
        local.AddListener("E", [&](const EventArgs&) { seen.push_back("before"); });
        local.AddListener<int, bool>("E", [&](int v, bool) {
            seen.push_back("typed");
            if (v < 0) throw std::runtime_error("boom");
        });
        local.AddListener("E", [&](const EventArgs&) { seen.push_back("after"); });
        if (c.mismatch) {
            EXPECT_THROW(c.raise(local), EventArgumentError) << c.what;
            EXPECT_EQ(seen, (Calls{"before"})) << c.what;
        } else {
            EXPECT_THROW(c.raise(local), std::runtime_error) << c.what;
            EXPECT_EQ(seen, (Calls{"before", "typed"})) << c.what;
        }
    }
}

TEST(EventNameTest, ValuesArePrefixPlusMemberExceptTheTwoNamedOnes) {
    std::set<std::string_view> all;
    std::size_t count = 0;
    std::vector<std::string> wrong;
#define CHECK_NAME(Family, member)                                                        \
    ++count;                                                                              \
    all.insert(EventName::Family::member);                                               \
    if (EventName::Family::member != std::string(EventName::Family::BaseStr) + #member) \
        wrong.push_back(#Family "." #member);
#define CHECK_VALUE(Family, member, value) \
    ++count;                               \
    all.insert(EventName::Family::member); \
    if (EventName::Family::member != value) wrong.push_back(#Family "." #member);

#define G(m) CHECK_NAME(GameEvent, m)
#define GV(m, v) CHECK_VALUE(GameEvent, m, v)
    CORE_EVENTS_GAME_EVENT(G, GV)
    EXPECT_EQ(count, 104u);
#define F(m) CHECK_NAME(UserDataEvent, m)
    CORE_EVENTS_USER_DATA_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(RedImageEvent, m)
    CORE_EVENTS_RED_IMAGE_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(DailyTaskEvent, m)
    CORE_EVENTS_DAILY_TASK_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(BigMapEvent, m)
    CORE_EVENTS_BIG_MAP_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(BeginnerGuideEvent, m)
    CORE_EVENTS_BEGINNER_GUIDE_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(RoomEvent, m)
    CORE_EVENTS_ROOM_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(RoomDataEvent, m)
    CORE_EVENTS_ROOM_DATA_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(TalentEvent, m)
    CORE_EVENTS_TALENT_EVENT(F, GV)
#undef F
#define F(m) CHECK_NAME(TutorialMenuEvent, m)
    CORE_EVENTS_TUTORIAL_MENU_EVENT(F, GV)
#undef F
    EXPECT_TRUE(wrong.empty()) << wrong.front();
    EXPECT_EQ(count, 104u + 15 + 22 + 17 + 8 + 8 + 3 + 2 + 1 + 6);
    EXPECT_EQ(all.size(), count);  // no two members share a value

    EXPECT_EQ(EventName::GameEvent::OnCharacterDead, "GameEventOnCharacterDead");
    EXPECT_EQ(EventName::GameEvent::OnSurviveCountVictory, "OnSurviveCountVictory");
    EXPECT_EQ(EventName::GameEvent::OnEquipmentManagerCardPackage, "GameEventOnActiveCardPackage");
    EXPECT_EQ(EventName::TutorialMenuEvent::OnJoinedRoom, "MainTutorialMenuEventOnJoinedRoom");
    EXPECT_EQ(EventName::MainEvent::BaseStr, "Main");
}

TEST(EventNameTest, RedImageAllStrIsTheTwelveBadgesInOrder) {
    const std::vector<std::string_view> expected = {
        "RedImageEventPlayerLevel", "RedImageEventDailySign",   "RedImageEventMail",
        "RedImageEventDailyTask",   "RedImageEventAchievement", "RedImageEventNewHunter",
        "RedImageEventGiftpack",    "RedImageEventOpenBtn",     "RedImageEventFreeGoods",
        "RedImageEventCardLevelUp", "RedImageEventFreeSmashEgg", "RedImageEventWartoken"};
    EXPECT_EQ(std::vector<std::string_view>(EventName::RedImageEvent::AllStr.begin(),
                                            EventName::RedImageEvent::AllStr.end()),
              expected);
}

// A character's event name is the name and the decimal index with nothing between, however
// long the name and whatever the index.
TEST(EventNameTest, AnIndexedNameIsTheNameThenTheDecimalIndex) {
    const std::string longName(300, 'n');
    const struct {
        std::string_view name;
        long long index;
    } cases[] = {
        {EventName::GameEvent::OnCharacterDead, 3},
        {EventName::GameEvent::OnCharacterDead, 0},
        {"GameEventOnPickUpGold", -12},
        {"", 7},
        {"A", std::numeric_limits<long long>::min()},
        {longName, std::numeric_limits<long long>::max()},
    };
    for (const auto& c : cases) {
        const EventName::IndexedName name(c.name, c.index);
        EXPECT_EQ(name.view(), std::string(c.name) + std::to_string(c.index)) << c.name.size() << " " << c.index;
    }
}

TEST_F(EventDispatcherTest, AListenerOfACharactersEventHearsItUnderItsIndexedName) {
    Record(std::string(EventName::GameEvent::OnCharacterDead) + "31", "thirty-one");
    bus.Dispatcher(EventName::IndexedName(EventName::GameEvent::OnCharacterDead, 3));
    bus.Dispatcher(EventName::IndexedName(EventName::GameEvent::OnCharacterDead, 31));
    EXPECT_EQ(calls, (Calls{"thirty-one"}));
}

}  // namespace
}  // namespace core
