/*
 * Pins what Format accepts: items picked by index, integers padded with D, fixed decimals with F,
 * and an exception for malformed text or a missing argument.
 */
#include "core/text/StringFormat.h"

#include <gtest/gtest.h>

namespace core {
namespace {

TEST(StringFormat, CompositeFormats) {
    EXPECT_EQ(Format("{0} {1} 找不到", "SkillConfig", 12), "SkillConfig 12 找不到");
    EXPECT_EQ(Format("{0:D2}:{1:D2}", 5, 123), "05:123");
    // The sign is not counted among the three digits.
    EXPECT_EQ(Format("{0:D3}", -7), "-007");
    EXPECT_EQ(Format("{0:F2}|{0:f0}|{1}", 2.345, 0.5), "2.35|2|0.5");  // 2.345 is stored as 2.34500000000000019984
    EXPECT_EQ(Format("{{{0}}}", true), "{True}");
    EXPECT_EQ(Format("{1}{0}{1}", "a", "b"), "bab");
    EXPECT_EQ(Format("no items"), "no items");
}

TEST(StringFormat, MalformedFormatsThrow) {
    for (const char* bad : {"{", "}", "{x}", "{0:}", "{0:Q}", "{-1}", "{0:Dz}"}) {
        EXPECT_THROW(Format(bad, 1), std::invalid_argument) << bad;
    }
    EXPECT_THROW(Format("{0:D2}", "text"), std::invalid_argument);
    // One argument is index 0, so {1} is well formed but out of range.
    EXPECT_THROW(Format("{1}", 1), std::out_of_range);
}

}  // namespace
}  // namespace core
