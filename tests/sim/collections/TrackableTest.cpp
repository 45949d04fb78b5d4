/*
 * Checks the trackable containers for the order in which they iterate, since that order must
 * follow from the operations alone and not from hashes or addresses. Dictionary and set entries
 * live in slots, and a freed slot is filled before a new one is opened, the last freed first. The
 * two differ once removals empty them: the dictionary still remembers its free slots, the set
 * starts over. The list, the stack and the state tracker get shorter checks of their own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/collections/StateTracker.h"
#include "sim/collections/TrackableDictionary.h"
#include "sim/collections/TrackableHashSet.h"
#include "sim/collections/TrackableList.h"
#include "sim/collections/TrackableStack.h"
#include "sim/math/TDVector2.h"

namespace sim {
namespace {

template <class Range>
auto Keys(const Range& range) {
    // decay drops the const of a stored key, as a vector cannot hold const elements.
    std::vector<std::decay_t<decltype(range.begin()->first)>> keys;
    for (const auto& kv : range) keys.push_back(kv.first);
    return keys;
}

template <class Set>
auto Items(const Set& set) {
    std::vector<typename Set::value_type> items;
    for (const auto& v : set) items.push_back(v);
    return items;
}

TEST(TrackableDictionaryTest, IteratesInSlotOrderReusingTheLastFreedSlot) {
    TrackableDictionary<int, std::string> d;
    d.Add(30, "a");
    d.Add(10, "b");
    d.Add(20, "c");
    d.Add(40, "d");
    EXPECT_EQ(Keys(d), (std::vector<int>{30, 10, 20, 40}));
    // The keys 30, 10, 20, 40 sit in slots 0 to 3. Slot 1 is freed and then slot 3, so 50 goes to
    // 3, 60 to 1 and 70 to the new slot 4.
    EXPECT_TRUE(d.Remove(10));
    EXPECT_TRUE(d.Remove(40));
    EXPECT_FALSE(d.Remove(99));
    d.Add(50, "e");  // takes 40's slot (freed last)
    d.Add(60, "f");  // then 10's
    d.Add(70, "g");  // then a new slot
    EXPECT_EQ(Keys(d), (std::vector<int>{30, 60, 20, 50, 70}));
    EXPECT_THROW(d.Add(30, "x"), std::invalid_argument);
    d[30] = "z";
    EXPECT_EQ(d.at(30), "z");
    EXPECT_THROW((void)d.at(31), std::out_of_range);
    std::string out;
    EXPECT_TRUE(d.TryGetValue(60, out));
    EXPECT_EQ(out, "f");
    EXPECT_FALSE(d.TryGetValue(61, out));
    // Still five: neither the refused Add nor the failed lookups left an entry behind.
    EXPECT_EQ(d.Count(), 5);
    // A dictionary emptied by removals keeps its free slots.
    for (const int k : {30, 60, 20, 50, 70}) d.Remove(k);
    // Slot 4, where 70 was, was freed last and takes 1; slot 3 takes 2. The walk goes by slot and
    // meets 2 first.
    d.Add(1, "");
    d.Add(2, "");
    EXPECT_EQ(Keys(d), (std::vector<int>{2, 1}));
}

TEST(TrackableDictionaryTest, OrderDoesNotDependOnObjectAddresses) {
    // Keys are objects; two "peers" allocate them at different addresses.
    for (int peer = 0; peer < 2; ++peer) {
        std::vector<std::unique_ptr<int>> objects;
        std::vector<std::unique_ptr<int>> padding;
        for (int i = 0; i < 50; ++i) {
            // The extra allocations shift the addresses of the second peer's keys, and with them
            // their pointer hashes.
            if (peer == 1) padding.push_back(std::make_unique<int>(-1));
            objects.push_back(std::make_unique<int>(i));
        }
        TrackableDictionary<const int*, int> d;
        for (int i = 49; i >= 0; --i) d.Add(objects[static_cast<std::size_t>(i)].get(), i);
        // Leaves gaps that the walk has to step over: 49, 47, 46, 44 and so on.
        for (int i = 0; i < 50; i += 3) d.Remove(objects[static_cast<std::size_t>(i)].get());
        std::vector<int> order;
        for (const auto& [key, value] : d) order.push_back(*key);
        std::vector<int> expected;
        for (int i = 49; i >= 0; --i) {
            if (i % 3 != 0) expected.push_back(i);
        }
        EXPECT_EQ(order, expected) << "peer " << peer;
    }
}

TEST(TrackableDictionaryTest, CopiesKeepTheSlotLayout) {
    TrackableDictionary<int, int> d;
    for (int i = 0; i < 5; ++i) d.Add(i, i * i);
    d.Remove(1);
    d.Remove(3);
    TrackableDictionary<int, int> restored;
    restored.SetValue(d);
    EXPECT_TRUE(restored == d);
    d.Add(7, 0);
    // Equal contents do not prove equal free slots; adding the same key to both does.
    restored.Add(7, 0);
    EXPECT_EQ(Keys(restored), Keys(d));
    EXPECT_EQ(Keys(d), (std::vector<int>{0, 2, 7, 4}));  // 7 takes the slot of 3, freed last
    EXPECT_EQ(d.ToString(), "[0: 0, 2: 4, 7: 0, 4: 16]");
}

// The key index takes the nodes of removed keys for later ones: lookups must see only the keys
// present now, whatever mix of clears, removals and refills came before.
TEST(TrackableDictionaryTest, RefilledAfterClearsAndRemovalsFindsExactlyItsKeys) {
    TrackableDictionary<std::string, int> d;
    TrackableHashSet<std::string> s;
    for (int round = 0; round < 4; ++round) {
        // Six keys, then three, then six again, so a refill is both smaller and larger than the
        // round before it.
        const int n = round % 2 == 0 ? 6 : 3;
        for (int i = 0; i < n; ++i) {
            // The padding makes keys of 24 characters, too long for the usual in-place string
            // buffer, so an index entry reused for another key must also replace its storage.
            const std::string key = "r" + std::to_string(round) + "k" + std::to_string(i) + std::string(20, 'x');
            d.Add(key, i);
            s.Add(key);
        }
        d.Remove("r" + std::to_string(round) + "k1" + std::string(20, 'x'));
        s.Remove("r" + std::to_string(round) + "k1" + std::string(20, 'x'));
        for (int i = 0; i < 6; ++i) {
            const std::string key = "r" + std::to_string(round) + "k" + std::to_string(i) + std::string(20, 'x');
            // In a round of three only k0 and k2 are present: k1 was removed and k3 to k5 were
            // never added.
            const bool present = i < n && i != 1;
            EXPECT_EQ(d.contains(key), present) << key;
            EXPECT_EQ(s.Contains(key), present) << key;
            if (present) {
                EXPECT_EQ(d.at(key), i);
            }
            // Nothing of the rounds before is found.
            const std::string old = "r" + std::to_string(round - 1) + "k" + std::to_string(i) + std::string(20, 'x');
            EXPECT_FALSE(d.contains(old)) << old;
            EXPECT_FALSE(s.Contains(old)) << old;
        }
        EXPECT_EQ(d.Count(), n - 1);
        EXPECT_EQ(s.Count(), n - 1);
        TrackableDictionary<std::string, int> copy;
        copy.SetValue(d);
        EXPECT_TRUE(copy == d);
        d.clear();
        s.clear();
        EXPECT_TRUE(d.empty());
        // The copy owns its entries, so clearing the source leaves it filled.
        EXPECT_FALSE(copy.empty());
    }
}

TEST(TrackableHashSetTest, SlotOrderAndResetWhenEmptied) {
    TrackableHashSet<int> s;
    EXPECT_TRUE(s.Add(5));
    EXPECT_TRUE(s.Add(3));
    EXPECT_FALSE(s.Add(5));
    EXPECT_TRUE(s.Add(9));
    s.Remove(5);
    s.Add(1);
    EXPECT_EQ(Items(s), (std::vector<int>{1, 3, 9}));
    EXPECT_TRUE(s.Contains(3));
    EXPECT_FALSE(s.Contains(5));
    // Emptied by removals: the free slots are forgotten, new items go in insertion order.
    for (const int v : {1, 3, 9}) s.Remove(v);
    // Had the set kept its free slots, 8 would take slot 2 and 6 slot 1, and the walk would give
    // 6, 8.
    s.Add(8);
    s.Add(6);
    EXPECT_EQ(Items(s), (std::vector<int>{8, 6}));
    EXPECT_EQ(s.ToString(), "[8, 6]");
}

TEST(TrackableListAndStackTest, BehaveAsTheStandardContainers) {
    TrackableList<int> withCapacity(16);
    EXPECT_TRUE(withCapacity.empty());
    EXPECT_GE(withCapacity.capacity(), 16u);
    TrackableList<TDVector2> positions;
    EXPECT_FALSE(positions.isInit);
    positions.Init();
    EXPECT_TRUE(positions.isInit);
    positions.push_back(TDVector2(FP(1), FP::Half));
    EXPECT_EQ(positions.ToString(), "[(1.0, 0.5)]");
    TrackableList<int> saved{1, 2, 3};
    withCapacity.SetValue(saved);
    EXPECT_EQ(withCapacity, saved);

    TrackableStack<int> stack;
    stack.push(1);
    stack.push(2);
    stack.push(3);
    EXPECT_EQ(stack.top(), 3);
    // Printed from the top down, the reverse of the order of the pushes.
    EXPECT_EQ(stack.ToString(), "[3, 2, 1]");
    stack.pop();
    EXPECT_EQ(stack.top(), 2);
    stack.clear();
    EXPECT_TRUE(stack.empty());
}

struct Component : IAddTrackingObj {
    int hp = 10;
};

TEST(StateTrackerTest, HooksHaveNoEffectWithoutATracker) {
    // Init(0) leaves no instance, so each hook below has to cope with a null tracker and leave the
    // component as it was. A size other than zero, such as the 8 at the end, throws.
    StateTracker::Init(0);
    EXPECT_EQ(StateTracker::instance(), nullptr);
    Component c;
    c.inParentValueName = "hp";
    StateTracker::AddTracking(&c);
    StateTracker::AddTracking(&c, "hp");
    StateTracker::ChangeStateAttackObj(&c);
    StateTracker::BeforeDestroyObject(&c);
    StateTracker::CleanUp();
    EXPECT_EQ(c.hp, 10);
    EXPECT_EQ(c.parent, nullptr);
    EXPECT_EQ(StateTracker::instance(), nullptr);
    EXPECT_THROW(StateTracker::Init(8), std::logic_error);
}

}  // namespace
}  // namespace sim
