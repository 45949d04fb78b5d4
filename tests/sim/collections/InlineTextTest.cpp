#include "sim/collections/InlineText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

using Text = InlineText<8>;

// Each step assigns over what the text held before: a reused text reads only its last value,
// whether that and the one before it fit inline or not.
TEST(InlineText, EachAssignmentReadsOnlyItsOwnTextAcrossTheInlineLimit) {
    struct Step {
        std::string head;
        std::string tail;
    };
    const std::vector<Step> steps = {
        {"", "short"},        {"0", "Slime_DeathTransform"}, {"1", "ab"},  {"", ""},
        {"", "exactly8"},     {"", "ninechars"},             {"", "12345678"}, {"0", ""},
        {"0", "x_long_again"}, {"", "z"},
    };
    Text text;
    for (const Step& step : steps) {
        text.assign(step.head, step.tail);
        const std::string want = step.head + step.tail;
        EXPECT_EQ(text.view(), want);
        EXPECT_EQ(text.str(), want);
        EXPECT_EQ(text.size(), want.size());
        EXPECT_EQ(text.empty(), want.empty());
        const Text copy = text;
        EXPECT_EQ(copy, want);
        Text over("previous long text");
        over = copy;
        EXPECT_EQ(over.view(), want);
    }
}

TEST(InlineText, ReadsAsTheTextItWasGiven) {
    Text text = "0Wolf";
    EXPECT_EQ(text[0], '0');
    EXPECT_EQ(std::string_view(text).substr(1), "Wolf");
    text = std::string("Wolf_Shape_Long");
    EXPECT_EQ(text, "Wolf_Shape_Long");
    EXPECT_FALSE(text == "Wolf");
    EXPECT_EQ(Text(), "");
}

}  // namespace
}  // namespace sim
