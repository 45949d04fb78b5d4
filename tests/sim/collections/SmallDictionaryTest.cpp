// The inline dictionary against the slot dictionary it stands in for: the same walk, lookups and
// refill order after every step, with few slots and past the inline ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "sim/collections/SlotMap.h"
#include "sim/collections/SmallDictionary.h"

namespace sim {
namespace {

using Entries = std::vector<std::pair<int, int>>;

template <class D>
Entries Walk(const D& d) {
    // Entries stay in walk order, unsorted, so comparing two walks also compares which slot each
    // key took.
    Entries out;
    for (const auto& [k, v] : d) out.emplace_back(k, v);
    return out;
}

// One step: 's' sets key to value (inserting a missing key), 'r' removes the key, 'c' clears,
// 'f' removes every entry whose value is at least the value given (the old form collects the keys
// in walk order, then removes them), 'k' continues with a copy.
struct Step {
    char op;
    int key = 0;
    int value = 0;
};

// Runs the same steps on both dictionaries and compares them after each one. N is the number of
// inline slots and room is reserved before the first step. Only the slot dictionary defines the
// right answer: no expected order is written down, so a change to its slot order changes what is
// asked of the inline one.
template <std::size_t N>
void RunAgainstSlotDictionary(const std::vector<Step>& steps, const std::string& name, std::size_t room = 0) {
    Dictionary<int, int> old;
    SmallDictionary<int, int, N> small;
    small.reserve(room);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        switch (s.op) {
            case 's':
                old[s.key] = s.value;
                small[s.key] = s.value;
                break;
            case 'r':
                EXPECT_EQ(old.Remove(s.key), small.Remove(s.key)) << name << " step " << i;
                break;
            case 'c':
                old.clear();
                small.clear();
                break;
            case 'f': {
                // Keys are collected first so that nothing is removed during the walk. The order
                // of removal matters, as the last freed slot is filled first: RemoveIf has to free
                // its slots in walk order too, or later inserts land elsewhere.
                std::vector<int> faded;
                for (const auto& [k, v] : old) {
                    if (v >= s.value) faded.push_back(k);
                }
                for (int k : faded) old.Remove(k);
                small.RemoveIf([&](int, int v) { return v >= s.value; });
                break;
            }
            case 'k': {
                // Goes through copy construction and then copy assignment, so both must carry the
                // freed slots as well as the entries; a loss shows only at a later insert.
                const Dictionary<int, int> oldCopy(old);
                old = oldCopy;
                const SmallDictionary<int, int, N> smallCopy(small);
                small = smallCopy;
                break;
            }
            default:
                FAIL() << "unknown step " << s.op;
        }
        // Stops at the first difference, because every later step would start from unequal
        // layouts.
        ASSERT_EQ(Walk(small), Walk(old)) << name << " (" << N << " inline, room " << room << ") after step " << i << " " << s.op;
        ASSERT_EQ(small.size(), old.size()) << name << " step " << i;
        // Covers every key the steps use, -2 to 20 at the widest, and absent ones beyond them.
        for (int k = -2; k <= 40; ++k) {
            const int* mine = small.Find(k);
            const int* theirs = old.Find(k);
            // Once this holds, a non-null mine means that theirs can be read too.
            ASSERT_EQ(mine == nullptr, theirs == nullptr) << name << " step " << i << " key " << k;
            if (mine) {
                EXPECT_EQ(*mine, *theirs) << name << " step " << i << " key " << k;
            }
        }
    }
}

std::vector<Step> Shuffled(std::uint32_t seed, int count) {
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps, so a seed gives the same steps on every run and a failing
        // step can be repeated.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after few steps, so they are dropped.
        const std::uint32_t r = seed >> 8;
        const int key = static_cast<int>(r % 23) - 2;
        const int value = static_cast<int>((r >> 5) % 100);
        // Of the 20 remainders 11 set, 5 remove, 2 fade, 1 clears and 1 copies, so the dictionary
        // tends to fill up between clears. For example r = 50 gives key 50 % 23 - 2 = 2, value 1
        // and remainder 10: set key 2 to 1.
        switch (r % 20) {
            case 0: steps.push_back({'c'}); break;
            case 1: case 2: steps.push_back({'f', 0, value}); break;
            case 3: steps.push_back({'k'}); break;
            case 4: case 5: case 6: case 7: case 8: steps.push_back({'r', key}); break;
            default: steps.push_back({'s', key, value}); break;
        }
    }
    return steps;
}

TEST(SmallDictionaryTest, WalksLooksUpAndRefillsExactlyAsTheSlotDictionary) {
    // The short cases each aim at one slot rule. In the fading case 6, 8 and -1 go in that order,
    // so 9 takes the slot of -1, 10 that of 8, 11 that of 6, and 12 a new one: the walk is 0, 11,
    // 7, 10, 9, 12.
    const struct {
        std::string name;
        std::vector<Step> steps;
    } cases[] = {
        {"fill in key disorder", {{'s', 6, 1}, {'s', 0, 2}, {'s', -1, 3}, {'s', 9, 4}, {'s', 6, 5}}},
        {"the last freed slot first",
         {{'s', 1, 1}, {'s', 2, 2}, {'s', 3, 3}, {'s', 4, 4}, {'r', 2}, {'r', 4}, {'s', 7, 7}, {'s', 8, 8}, {'s', 9, 9}}},
        {"a missing key removed", {{'s', 1, 1}, {'r', 5}, {'r', 1}, {'r', 1}, {'s', 5, 5}}},
        {"clear forgets the freed slots",
         {{'s', 1, 1}, {'s', 2, 2}, {'s', 3, 3}, {'r', 1}, {'c'}, {'s', 9, 9}, {'s', 8, 8}}},
        {"fading removes in walk order",
         {{'s', 0, 1}, {'s', 6, 50}, {'s', 7, 2}, {'s', 8, 60}, {'s', -1, 70}, {'f', 0, 50}, {'s', 9, 1}, {'s', 10, 1},
          {'s', 11, 1}, {'s', 12, 1}}},
        {"copies keep the layout",
         {{'s', 1, 1}, {'s', 2, 2}, {'s', 3, 3}, {'r', 2}, {'r', 1}, {'k'}, {'s', 4, 4}, {'s', 5, 5}, {'s', 6, 6}}},
        {"past the inline slots and back",
         {{'s', 0, 0}, {'s', 6, 9}, {'s', 7, 9}, {'s', 8, 9}, {'s', 9, 9}, {'s', 10, 9}, {'s', 11, 9}, {'s', 12, 9},
          {'s', 13, 9}, {'s', 14, 9}, {'f', 0, 9}, {'s', 15, 1}, {'k'}, {'c'}, {'s', 1, 1}, {'s', 2, 2}}},
        {"a long shuffle", Shuffled(7, 600)},
        {"another long shuffle", Shuffled(12345, 600)},
    };
    for (const auto& c : cases) {
        // One inline slot is outgrown by the second entry, four by the longer cases, and 32 by
        // none, since no case holds more than 23 keys at once.
        RunAgainstSlotDictionary<1>(c.steps, c.name);
        RunAgainstSlotDictionary<4>(c.steps, c.name);
        RunAgainstSlotDictionary<4>(c.steps, c.name, 16);  // room taken ahead changes no order
        RunAgainstSlotDictionary<32>(c.steps, c.name);
    }
}

TEST(SmallDictionaryTest, RoomTakenAheadHoldsTheEntriesPastTheInlineSlotsWithoutMovingThem) {
    SmallDictionary<int, int, 4> d;
    d.reserve(16);
    for (int k = 0; k < 5; ++k) d[k] = k;  // past the inline slots: every entry moves once
    // Taken after the fifth entry has forced the move; an address from before it would point into
    // the inline slots.
    const int* first = d.Find(0);
    for (int k = 5; k < 16; ++k) d[k] = k;
    EXPECT_EQ(d.Find(0), first);  // the room was there: nothing moved again
    d.clear();
    for (int k = 0; k < 16; ++k) d[k] = k;
    EXPECT_EQ(d.Find(0), first);  // and stays once cleared
}

TEST(SmallDictionaryTest, ValuesWithStorageOfTheirOwnSurviveTheMovePastTheInlineSlots) {
    const std::string three = "three, longer than a string holds in place";
    const std::string seven = "seven, longer than a string holds in place";
    SmallDictionary<int, std::string, 2> d;
    d[3] = three;
    EXPECT_THROW((void)d.at(4), std::out_of_range);
    d[5] = "five";
    // The third entry outgrows two inline slots, so strings that own storage have to be moved
    // properly rather than have their bytes copied.
    d[7] = seven;  // past the inline slots: every entry moves once
    d[9] = "nine";
    EXPECT_EQ(d.at(3), three);
    EXPECT_EQ(d.at(7), seven);
    const SmallDictionary<int, std::string, 2> copy(d);
    EXPECT_EQ(copy.at(3), three);
    d.clear();
    EXPECT_TRUE(d.empty());
    EXPECT_EQ(d.Find(3), nullptr);
    EXPECT_EQ(copy.size(), 4u);
}

}  // namespace
}  // namespace sim
