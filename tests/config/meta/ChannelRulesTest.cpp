// Channel marks, the rating prompt, the hub's channel buttons, rule pages and tab lookup.
#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "config/ConfigTestSupport.h"
#include "config/meta/ChannelRules.h"

namespace config {
namespace {

// Checks what a channel row's type and rating link switch on, how a rule page is put together from
// parallel lists, and where a page number sits among the activity tabs. Each test fills the shared
// tables first; the channel tests do so through this loader, whose rows include one without a link
// and one without a type. Some functions tolerate an unknown id and others refuse it with an
// error, and the tests pin down which.
void LoadChannels() {
  ChannelIDConfig::LoadInstance(
      "tap$$$$https://tap/rate$TapTap\n"
      "dy$$$$$DouYin\n"
      "bili$$$$https://bili/rate$BiliBili\n"
      "plain$$$$https://plain/rate$Official\n"
      "untyped$$$$https://u/rate$");
}

// A channel with a type gives true for TapTap and false otherwise. Without a type or a row the
// result is empty, so a caller can tell unknown from no. The id match is case-sensitive, as TAP
// shows.
TEST(Channel, MarksOnLogin) {
  LoadChannels();
  const struct {
    const char* appId;
    std::optional<bool> mark;
  } cases[] = {{"tap", true}, {"dy", false}, {"bili", false}, {"plain", false}, {"untyped", std::nullopt},
               {"nobody", std::nullopt}, {"", std::nullopt}, {"TAP", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(TapTapMarkOnLogin(c.appId), c.mark) << c.appId;
}

TEST(Channel, RatingPrompt) {
  LoadChannels();
  EXPECT_EQ(RatingPromptOf("tap", true, false), RatingPrompt::InformationPanel);
  EXPECT_EQ(RatingPromptOf("tap", true, true), RatingPrompt::None);
  EXPECT_EQ(RatingPromptOf("plain", false, false), RatingPrompt::PromptPanel);
  EXPECT_EQ(RatingPromptOf("dy", false, false), RatingPrompt::None);  // no rating page
  EXPECT_EQ(RatingPromptOf("", false, false), RatingPrompt::None);
  // An empty id means no prompt, but a non-empty id without a row is an error.
  EXPECT_EQ(test::ErrorOf([] { RatingPromptOf("nobody", false, false); }), "ChannelIDConfig nobody 找不到");
}

TEST(Channel, HubButtonsOfPages15And16) {
  LoadChannels();
  EXPECT_EQ(ChannelPageButtonsOf("dy"), (ChannelPageButtons{true, true, false}));
  EXPECT_EQ(ChannelPageButtonsOf("bili"), (ChannelPageButtons{true, true, true}));
  EXPECT_EQ(ChannelPageButtonsOf("tap"), (ChannelPageButtons{true, false, false}));
  // Unlike the rating prompt, an unknown id is no error here and simply shows no button.
  EXPECT_EQ(ChannelPageButtonsOf("nobody"), (ChannelPageButtons{false, false, false}));
}

TEST(RulePage, ItemsFollowTheHeadings) {
  CommonRuleConfig::LoadInstance(
      "three$L;R$i0;i1;i2$T$h0;h1;h2$b0;b1;b2\n"
      "none$L;R$$T$$\n"
      "shortBody$L;R$i0;i1$T$h0;h1$b0\n"
      "oneIcon$L$$T$$");
  const auto three = RulePageOf("three");
  ASSERT_TRUE(three);
  EXPECT_EQ(three->title, "Config/CommonRuleConfig/T");
  EXPECT_EQ(three->leftIcon, "L");
  EXPECT_EQ(three->rightIcon, "R");
  ASSERT_EQ(three->items.size(), 3u);
  EXPECT_EQ(three->items[2], (RuleItem{"i2", "Config/CommonRuleConfig/h2", "Config/CommonRuleConfig/b2"}));
  EXPECT_TRUE(RulePageOf("none")->items.empty());
  // Two headings but one body: the second item cannot be built, and the error names row, column
  // and position instead of returning a partial page.
  EXPECT_EQ(test::ErrorOf([] { RulePageOf("shortBody"); }),
            "CommonRuleConfig shortBody DetailRuleArray_I2Localize has no element 1 (1 entries)");
  EXPECT_EQ(test::ErrorOf([] { RulePageOf("oneIcon"); }),
            "CommonRuleConfig oneIcon TitleUISprite has no element 1 (1 entries)");
  // Opened only now, so that it sees just the lookup of the unknown page, which logs one line and
  // returns no page.
  testcommon::LogCapture log;
  EXPECT_FALSE(RulePageOf("missing"));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].second, "不存在该规则");
}

TEST(ActivityTabs, PageOpensUnderTheFirstRowListingIt) {
  HuntingActivitySortConfig::LoadInstance("7$1;2$a;b$T7\n3$4;2;5$c;d;e$T3\n9$5$f$T9");
  // Page 2 stands in both of the first two rows, and the earlier one wins. The spot holds
  // positions counted from 0, row then entry, so the row's ID 7 plays no part.
  EXPECT_EQ(FindActivityPage(2), (ActivityPageSpot{0, 1}));
  EXPECT_EQ(FindActivityPage(5), (ActivityPageSpot{1, 2}));
  EXPECT_EQ(FindActivityPage(4), (ActivityPageSpot{1, 0}));
  EXPECT_EQ(FindActivityPage(6), std::nullopt);
  EXPECT_EQ(ActivityTabTerms(), (std::vector<std::string>{"Config/HuntingActivitySortConfig/T7",
                                                          "Config/HuntingActivitySortConfig/T3",
                                                          "Config/HuntingActivitySortConfig/T9"}));
  EXPECT_EQ(ActivityPageCaptionTerms(1).at(1), "Config/HuntingActivitySortConfig/d");
  // Both positions equal first * third + second: 1 * 2 + 1 = 3 and 0 * 2 + 1 = 1.
  EXPECT_EQ(ActivityPageButtonPosition(1, 1, 2), 3);
  EXPECT_EQ(ActivityPageButtonPosition(0, 1, 2), 1);
  // Two pages share one caption, so the second has none; the message names the row's ID 1 although
  // the call passes position 0.
  HuntingActivitySortConfig::LoadInstance("1$1;2$a$T");
  EXPECT_EQ(test::ErrorOf([] { ActivityPageCaptionTerms(0); }),
            "HuntingActivitySortConfig 1 Name_I2Localize has no element 1 (1 entries)");
}

}  // namespace
}  // namespace config
