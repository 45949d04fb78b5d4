/*
 * Pins the text that DebugRecordUtils::ToString gives for nulls, pointers, sequences, plain values
 * and objects with a ToString of their own.
 */
#include "sim/replay/DebugRecordUtils.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace sim {
namespace {

struct Named {
    std::string name;
    std::string ToString() const { return "Named:" + name; }
};

TEST(DebugRecordUtilsTest, TextsOfValuesSequencesAndNothing) {
    using DebugRecordUtils::ToString;
    const Named* none = nullptr;
    const std::vector<int>* noList = nullptr;
    std::shared_ptr<Named> shared = std::make_shared<Named>(Named{"b"});
    std::shared_ptr<Named> empty;
    Named a{"a"};

    EXPECT_EQ(ToString(nullptr), "null");
    // A typed null pointer gives "null" whatever it points to, including a list; an existing but
    // empty list gives the empty string instead.
    EXPECT_EQ(ToString(none), "null");
    EXPECT_EQ(ToString(noList), "null");
    EXPECT_EQ(ToString(empty), "null");
    EXPECT_EQ(ToString(&a), "Named:a");
    EXPECT_EQ(ToString(shared), "Named:b");
    EXPECT_EQ(ToString(std::vector<int>{}), "");
    EXPECT_EQ(ToString(std::vector<int>{1, -2, 3}), "1,-2,3");
    EXPECT_EQ(ToString(std::array<bool, 2>{true, false}), "True,False");
    EXPECT_EQ(ToString(std::vector<std::string>{"x", "y"}), "x,y");
    // A byte must print as a number; streamed as is, a uint8_t would come out as a character.
    EXPECT_EQ(ToString(std::uint8_t{200}), "200");
    EXPECT_EQ(ToString(0.5f), "0.5");
    EXPECT_EQ(ToString(std::string("text")), "text");
    EXPECT_EQ(ToString("literal"), "literal");
    EXPECT_EQ(ToString(std::vector<const Named*>{&a, &a}), "Named:a,Named:a");
}

}  // namespace
}  // namespace sim
