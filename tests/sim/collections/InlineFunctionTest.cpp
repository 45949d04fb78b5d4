/*
 * Checks a move-only and a copyable callable wrapper with 64 bytes of room, using small captures
 * that fit inline and arrays of 40 ints that do not. Both kinds must act alike when moved, copied,
 * emptied or called through const. Ownership is read from the use count of a shared_ptr in the
 * capture, and kept state from a number that a mutable lambda advances.
 */
#include "sim/collections/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <type_traits>

namespace sim {
namespace {

using Fn = InlineFunction<int(int), 64>;

TEST(InlineFunction, SmallCallablesStayInlineLargeOnesGoToTheHeapAndBothMove) {
    int base = 10;
    auto small = [&base](int x) { return base + x; };
    std::array<int, 40> big{};
    big[39] = 5;
    auto large = [big](int x) { return big[39] * x; };
    static_assert(Fn::FitsInline<decltype(small)>);
    static_assert(!Fn::FitsInline<decltype(large)>);

    Fn a = small;
    Fn b = large;
    EXPECT_EQ(a(1), 11);
    EXPECT_EQ(b(3), 15);
    Fn c = std::move(b);
    EXPECT_FALSE(static_cast<bool>(b));
    EXPECT_EQ(c(2), 10);
    // The target held an inline callable and now takes over a heap one: 5 * 4 = 20 shows that base
    // + x is gone.
    a = std::move(c);
    EXPECT_EQ(a(4), 20);
    EXPECT_THROW(b(1), std::bad_function_call);
}

TEST(InlineFunction, OwnedCapturesAreDestroyedOnceAndEmptyFunctionsStayEmpty) {
    auto counter = std::make_shared<int>(0);
    {
        Fn f = [counter](int x) { return *counter + x; };
        Fn g = std::move(f);
        // The owners are counter and the capture now in g; a copy still held by f would make
        // three.
        EXPECT_EQ(counter.use_count(), 2);
        g.Reset();
        EXPECT_EQ(counter.use_count(), 1);
    }
    std::function<int(int)> none;
    // An empty std::function is itself an object, so wrapping it like any other callable would
    // make fromEmpty look set.
    Fn fromEmpty = none;
    EXPECT_FALSE(static_cast<bool>(fromEmpty));
    int (*nullPointer)(int) = nullptr;
    Fn fromNull = nullPointer;
    EXPECT_FALSE(static_cast<bool>(fromNull));
}

TEST(InlineFunction, ACallThroughAConstReferenceRunsTheCallableWithItsOwnChangingState) {
    // As with std::function, the callable keeps its captures between calls, inline or not.
    std::array<int, 40> big{};
    const Fn small = [n = 0](int x) mutable { return n += x; };
    const Fn large = [big, n = 0](int x) mutable { return (n += x) + big[0]; };
    EXPECT_EQ(small(2), 2);
    EXPECT_EQ(small(3), 5);
    EXPECT_EQ(large(4), 4);
    EXPECT_EQ(large(1), 5);
}

TEST(InlineFunction, ACopyableOneCopiesItsCallableInlineOrNotAndEachCopyOwnsItsCaptures) {
    using Copy = InlineFunction<int(int), 64, true>;
    static_assert(std::is_copy_constructible_v<Copy>);
    static_assert(!std::is_copy_constructible_v<Fn>);
    auto counter = std::make_shared<int>(7);
    std::array<int, 40> big{};
    big[0] = 100;
    struct Case {
        const char* how;
        Copy original;
        int first;  // the original's first call; its copy starts from the same state
    };
    Case cases[] = {{"inline", Copy([counter, n = 0](int x) mutable { return *counter + (n += x); }), 8},
                    {"on the heap", Copy([counter, big, n = 0](int x) mutable { return *counter + big[0] + (n += x); }), 108}};
    for (Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Read afresh in each round, since the captures in both cases count as owners beside
        // counter.
        const long owners = counter.use_count();
        Copy copied = c.original;
        EXPECT_EQ(counter.use_count(), owners + 1);
        EXPECT_EQ(c.original(1), c.first);
        EXPECT_EQ(c.original(1), c.first + 1);
        EXPECT_EQ(copied(1), c.first);  // its own state, untouched by the original's calls
        Copy assigned;
        assigned = copied;
        // The copy was taken after one call, so n goes from 1 to 2: 7 + 2 = 9 inline and 7 + 100 +
        // 2 = 109 on the heap.
        EXPECT_EQ(assigned(1), c.first + 1);
        EXPECT_EQ(counter.use_count(), owners + 2);
        assigned = nullptr;
        copied = Copy{};
        EXPECT_EQ(counter.use_count(), owners);
        Copy fromEmpty = assigned;
        EXPECT_FALSE(static_cast<bool>(fromEmpty));
    }
}

}  // namespace
}  // namespace sim
