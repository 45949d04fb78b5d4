/*
 * Checks that Init fills the static parameter ids from the spelling of their names, using the
 * built-in hash or a function installed in StringToHash. The ids and that function pointer are
 * shared state. A test that installs its own function therefore has to clear it and call Init
 * again before it ends.
 */
#include "core/utils/AnimatorParamName.h"

#include <gtest/gtest.h>

#include <set>

namespace core {
namespace {

TEST(AnimatorParamName, EveryNameHoldsTheIdOfItsOwnSpelling) {
    AnimatorParamName::StringToHash = nullptr;
    AnimatorParamName::Init();
    EXPECT_EQ(AnimatorParamName::beHit, AnimatorParamName::DefaultStringToHash("beHit"));
    EXPECT_EQ(AnimatorParamName::BeHit, AnimatorParamName::DefaultStringToHash("BeHit"));
    EXPECT_NE(AnimatorParamName::beHit, AnimatorParamName::BeHit);
    EXPECT_EQ(AnimatorParamName::DefaultStringToHash(""), static_cast<int>(2166136261U));  // FNV-1a pinned
    EXPECT_EQ(AnimatorParamName::DefaultStringToHash("a"), static_cast<int>(0xE40C292CU));

    // An installed id function is the one used.
    AnimatorParamName::StringToHash = [](std::string_view name) { return static_cast<int>(name.size()); };
    // The ids are stored values, so a newly installed function shows only after another Init.
    AnimatorParamName::Init();
    EXPECT_EQ(AnimatorParamName::TalkAnimatorParam, 17);
    EXPECT_EQ(AnimatorParamName::param, 5);
    EXPECT_EQ(AnimatorParamName::Default, 7);
    AnimatorParamName::StringToHash = nullptr;
    AnimatorParamName::Init();
    const std::set<int> ids = {AnimatorParamName::param, AnimatorParamName::param2, AnimatorParamName::autoTrue,
                               AnimatorParamName::onHpZero, AnimatorParamName::NormalSkillSpeed,
                               AnimatorParamName::AccumlateSkillStart};
    // A set drops repeats, so a size of 6 means six different ids.
    EXPECT_EQ(ids.size(), 6u);
}

}  // namespace
}  // namespace core
