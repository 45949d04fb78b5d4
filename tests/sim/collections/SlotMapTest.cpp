#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "sim/collections/SlotMap.h"

namespace sim {
namespace {

using Index = detail::SlotIndex<int, std::hash<int>, std::equal_to<int>>;

// Rounds that grow, shrink and grow again, each emptied by clear: a refill takes the nodes the
// index kept (only those while it is no larger than before, all of them when it is larger) and
// every key finds its own slot and nothing of an earlier round.
TEST(SlotIndexTest, AClearedIndexRefilledTakesBackItsKeptNodesAndFindsEachKeysSlot) {
    Index index;
    std::set<const void*> kept;
    int previous = 0;
    for (int n : {1, 2, 3, 5, 8, 4, 8, 13, 1, 21, 20}) {
        for (int i = 0; i < n; ++i) index.emplace(1000 * n + i, i);
        ASSERT_EQ(index.size(), static_cast<std::size_t>(n));
        std::set<const void*> nodes;
        for (int i = 0; i < n; ++i) {
            auto it = index.find(1000 * n + i);
            ASSERT_NE(it, index.end());
            EXPECT_EQ(it->second, i);
            nodes.insert(&*it);
        }
        if (previous != n) {
            EXPECT_FALSE(index.contains(1000 * previous)) << "round of " << n;
        }
        if (nodes.size() <= kept.size()) {
            EXPECT_TRUE(std::includes(kept.begin(), kept.end(), nodes.begin(), nodes.end())) << "round of " << n;
        } else {
            EXPECT_TRUE(std::includes(nodes.begin(), nodes.end(), kept.begin(), kept.end())) << "round of " << n;
        }
        kept.insert(nodes.begin(), nodes.end());
        index.clear();
        EXPECT_TRUE(index.empty());
        previous = n;
    }
}

// A count removed from a dictionary whose index kept no room for nodes (a character's buff-type
// counts: one up at each buff, one down as it ends) gives its node to the next key of any
// dictionary of the type on the thread, which finds only its own entry there.
TEST(SlotIndexTest, ANodeFreedWithoutRoomToKeepItServesTheNextDictionaryWithNothingOfItsEntry) {
    Dictionary<int, int> counts;
    counts[7] = 3;
    Index first;
    first.emplace(7, 0);
    const void* freed = &*first.find(7);
    first.erase(first.find(7));
    EXPECT_TRUE(first.empty());
    Index next;
    next.emplace(11, 4);
    const auto it = next.find(11);
    ASSERT_NE(it, next.end());
    EXPECT_EQ(static_cast<const void*>(&*it), freed) << "the freed node is taken again";
    EXPECT_EQ(it->first, 11);
    EXPECT_EQ(it->second, 4);
    EXPECT_FALSE(next.contains(7));
    EXPECT_EQ(next.size(), 1u);
    // The dictionary's count goes and comes back as a fresh entry.
    EXPECT_TRUE(counts.Remove(7));
    EXPECT_EQ(counts.Find(7), nullptr);
    counts[7] += 1;
    EXPECT_EQ(counts.at(7), 1);
}

// A dictionary emptied and refilled to no more than its largest size keeps its slots' storage
// and hands the slots out from the first again, so the refill iterates in insertion order.
TEST(SlotIndexTest, ADictionaryClearedAndRefilledServesItsOwnSlotsFromTheFirst) {
    Dictionary<int, int> d;
    std::vector<const int*> places;
    for (int i = 0; i < 12; ++i) d[i] = i;
    for (int i = 0; i < 12; ++i) places.push_back(d.Find(i));
    for (int n : {12, 5, 12, 1}) {
        d.Clear();
        std::vector<int> order;
        for (int i = 0; i < n; ++i) {
            const int key = 100 * n + (n - i);  // keys in falling order: the slots decide the order
            d.Add(key, i);
            EXPECT_EQ(d.Find(key), places[static_cast<std::size_t>(i)]) << "refill of " << n << ", entry " << i;
            order.push_back(key);
        }
        std::vector<int> walked;
        for (const auto& [k, v] : d) walked.push_back(k);
        EXPECT_EQ(walked, order) << "refill of " << n;
    }
}

}  // namespace
}  // namespace sim
