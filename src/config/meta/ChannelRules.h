#pragma once
// Publishing channels, rule pages and the activity hub's tabs.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/ChannelIDConfig.h"
#include "config/tables/CommonRuleConfig.h"
#include "config/tables/HuntingActivitySortConfig.h"

namespace config {

// The "TapTap" mark a login reply's app id gives: a row with a TypeName marks the account
// exactly when it is "TapTap"; without a row or a TypeName the mark stays (none).
std::optional<bool> TapTapMarkOnLogin(std::string_view appId);

// The rate-the-game prompt: none for an empty app id; on a "TapTap" channel the information
// panel while the rating flag is unset; elsewhere the prompt panel when the channel row (Get) has
// a rating page.
enum class RatingPrompt { None, PromptPanel, InformationPanel };
RatingPrompt RatingPromptOf(std::string_view appId, bool tapTapMarked, bool ratingFlagSet);

// The activity hub's buttons of pages 15 and 16 by channel: "DouYin" hides 15, "BiliBili" both;
// another channel leaves both to the hub; without a channel row the hub does not touch them.
inline constexpr int32_t kCommunityPage = 15;
inline constexpr int32_t kFollowRewardPage = 16;
struct ChannelPageButtons {
  bool touched = false;
  bool hideCommunity = false;
  bool hideFollowReward = false;
  bool operator==(const ChannelPageButtons&) const = default;
};
ChannelPageButtons ChannelPageButtonsOf(std::string_view appId);

// A rule page as the popup fills it (untranslated terms). No row: the error "不存在该规则" and
// none. A sprite or body list shorter than the headings, or a title without two icons, fails
// with std::out_of_range.
struct RuleItem {
  std::string icon;
  std::string heading;
  std::string body;
  bool operator==(const RuleItem&) const = default;
};
struct RulePage {
  std::string title;
  std::string leftIcon;
  std::string rightIcon;
  std::vector<RuleItem> items;
};
std::optional<RulePage> RulePageOf(std::string_view id);

// Where the hub opens page v: the first row (file order) listing it; its position is the tab and
// v's position in ViewIndex picks the caption.
struct ActivityPageSpot {
  int tab = 0;
  int button = 0;
  bool operator==(const ActivityPageSpot&) const = default;
};
std::optional<ActivityPageSpot> FindActivityPage(int32_t page);

// The caption terms of the page buttons of the tab at a position, parallel to its ViewIndex.
std::vector<std::string> ActivityPageCaptionTerms(int tab);
// The button position of entry j of a tab's ViewIndex: the tab at position 1 first lists the
// current activities, so its pages come after them.
int ActivityPageButtonPosition(int tab, int j, int activityCount);
// The tab caption terms, one per row in file order.
std::vector<std::string> ActivityTabTerms();

}  // namespace config
