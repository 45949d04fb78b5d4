/*
 * Checks the two manually freed containers, BlitableArray and BlitableList. Copying either one
 * copies a handle, not the elements, so writes, growth and disposal through one handle concern the
 * others too. Each test therefore releases its storage once, through a single handle, and reads no
 * elements afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/blitable/BlitableArray.h"
#include "sim/blitable/BlitableList.h"

namespace sim {
namespace {

struct Pair {
    std::int64_t a;
    int b;
};

TEST(BlitableArray, StartsZeroedAndEveryCopySharesTheBuffer) {
    BlitableArray<Pair> array(5, Allocator::Persistent);
    ASSERT_TRUE(array.IsCreated());
    EXPECT_EQ(array.Length(), 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(array[i].a, 0);
        EXPECT_EQ(array[i].b, 0);
    }
    BlitableArray<Pair> copy = array;
    copy[2] = Pair{7, 8};
    EXPECT_EQ(array[2].a, 7);
    EXPECT_EQ(BlitableArrayUtils::GetUnsafePtr(copy), BlitableArrayUtils::GetUnsafePtr(array));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array.m_Buffer) % 16, 0u);
    // The conversion copies the elements out into a vector that owns them.
    std::vector<Pair> managed = array;
    ASSERT_EQ(managed.size(), 5u);
    EXPECT_EQ(managed[2].b, 8);
    array.Dispose();
    EXPECT_FALSE(array.IsCreated());

    // A length of zero still counts as created and needs its Dispose; only a negative length is
    // refused.
    BlitableArray<unsigned> empty(0, Allocator::Temp);
    EXPECT_TRUE(empty.IsCreated());
    EXPECT_TRUE(empty.ToArray().empty());
    empty.Dispose();
    EXPECT_THROW(BlitableArray<int>(-1, Allocator::Temp), std::length_error);
}

TEST(BlitableList, GrowsKeepsItsElementsAndSharesThemWithCopies) {
    BlitableList<int> list(Allocator::Persistent);
    EXPECT_EQ(list.Capacity(), 1);
    EXPECT_EQ(list.Length(), 0);
    BlitableList<int> copy = list;
    for (int i = 0; i < 100; ++i) list.Add(i);
    EXPECT_EQ(copy.Length(), 100);  // the record is shared, growth included
    EXPECT_GE(copy.Capacity(), 100);
    EXPECT_EQ(copy[99], 99);
    const int more[] = {-1, -2, -3};
    list.AddRange(more);
    // Takes just the first two of the three values: 100 + 3 + 2 = 105 elements, and index 104
    // holds more[1], which is -2.
    list.AddRange(more, 2);
    EXPECT_EQ(list.Length(), 105);
    EXPECT_EQ(list[104], -2);

    list.RemoveAtSwapBack(0);  // the last element moves into 0
    EXPECT_EQ(list[0], -2);
    EXPECT_EQ(list.Length(), 104);
    // Removing the last index has nothing to move and only shortens the list.
    list.RemoveAtSwapBack(list.Length() - 1);
    EXPECT_EQ(list.Length(), 103);

    list.Clear();
    EXPECT_EQ(list.Length(), 0);
    EXPECT_GE(list.Capacity(), 100);
    // Capacity can shrink as long as the elements fit: 8 is fine for an empty list, but after one
    // Add a capacity of 0 is below the length and throws.
    list.SetCapacity(8);
    EXPECT_EQ(list.Capacity(), 8);
    list.Add(5);
    EXPECT_THROW(list.SetCapacity(0), std::length_error);
    copy.Dispose();
    EXPECT_FALSE(copy.IsCreated());
}

TEST(BlitableList, ResizeClearsOnlyWhenAskedAndNegativeOneFillsEveryByte) {
    BlitableList<std::int64_t> list(2, Allocator::TempJob);
    list.Add(3);
    // Clearing starts at the old length of 1, so index 1 is zeroed too, although it already lay
    // within the capacity of 2.
    list.Resize(6, NativeArrayOptions::ClearMemory);
    EXPECT_EQ(list.ToArray(), (std::vector<std::int64_t>{3, 0, 0, 0, 0, 0}));
    list[5] = 9;
    list.ResizeUninitialized(2);
    list.ResizeUninitialized(6);
    EXPECT_EQ(list[5], 9);  // storage kept, nothing cleared
    list.Dispose();

    BlitableList<int> ints(0, Allocator::Temp);
    // An int of -1 has every byte set to 0xFF, so filling bytes gives the right value. The list
    // starts with capacity 0 and has to grow to 40 first.
    BlitableListUnsafeUtility::ResizeInitializeNegativeOne(ints, 40);
    EXPECT_EQ(ints.ToArray(), std::vector<int>(40, -1));
    NativeListExtensions::ResizeInitializeNegativeOne(ints, 3);
    EXPECT_EQ(ints.Length(), 3);
    EXPECT_EQ(BlitableListUnsafeUtility::GetUnsafePtr(ints), ints.Elements());
    ints.Deallocate();
}

TEST(BlitableList, PushAndPopMakeAStack) {
    BlitableList<int> stack(Allocator::Temp);
    // Push appends and Pop takes from the end, so 10 to 50 come back as 50 to 10.
    for (int i = 1; i <= 5; ++i) NativeListExtensions::Push(stack, i * 10);
    std::vector<int> popped;
    while (stack.Length() > 0) popped.push_back(NativeListExtensions::Pop(stack));
    EXPECT_EQ(popped, (std::vector<int>{50, 40, 30, 20, 10}));
    stack.Dispose();
}

}  // namespace
}  // namespace sim
