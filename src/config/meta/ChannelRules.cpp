/*
 * Answers channel questions from an app id, assembles rule pages and maps activity pages to hub
 * tabs. Channel lookups mostly tolerate an unknown id, with the rating prompt as the exception. In
 * the hub functions a tab is a row's position in HuntingActivitySortConfig, not its Index, so
 * reordering the rows moves the tabs.
 */
#include "config/meta/ChannelRules.h"

#include <algorithm>
#include <stdexcept>

#include "config/meta/SettingReaders.h"
#include "platform/engine/Logger.h"

namespace config {

std::optional<bool> TapTapMarkOnLogin(std::string_view appId) {
  const auto row = ChannelIDConfig::Current().TryGet(appId);
  // No value and false differ for the caller: no value leaves the mark alone, false says the
  // channel is a named one other than "TapTap". The comparison is case-sensitive.
  if (!row || row->TypeName.empty()) return std::nullopt;
  return row->TypeName == "TapTap";
}

RatingPrompt RatingPromptOf(std::string_view appId, bool tapTapMarked, bool ratingFlagSet) {
  // The order of the tests matters: an empty id and a marked account are settled before the table
  // is read, so a missing row can make Get fail just for an unmarked account. The rating flag has
  // no effect without the mark.
  if (appId.empty()) return RatingPrompt::None;
  if (tapTapMarked) return ratingFlagSet ? RatingPrompt::None : RatingPrompt::InformationPanel;
  return ChannelIDConfig::Current().Get(appId)->AppraiseUrl.empty() ? RatingPrompt::None : RatingPrompt::PromptPanel;
}

ChannelPageButtons ChannelPageButtonsOf(std::string_view appId) {
  const auto row = ChannelIDConfig::Current().TryGet(appId);
  // The default value has touched false, which tells an unknown channel apart from a known one
  // that hides nothing.
  if (!row) return {};
  ChannelPageButtons buttons;
  buttons.touched = true;
  buttons.hideCommunity = row->TypeName == "DouYin" || row->TypeName == "BiliBili";
  buttons.hideFollowReward = row->TypeName == "BiliBili";
  return buttons;
}

std::optional<RulePage> RulePageOf(std::string_view id) {
  const auto row = CommonRuleConfig::Current().TryGet(id);
  if (!row) {
    engine::Logger::Error("不存在该规则");
    return std::nullopt;
  }
  const auto term = [](const std::string& suffix) { return CommonRuleConfig::GetI2LocalizeTerm(suffix); };
  constexpr std::string_view table = CommonRuleConfig::Name;
  RulePage page;
  page.title = term(row->Title_I2Localize);
  page.leftIcon = ListElement(row->TitleUISprite, 0, table, id, "TitleUISprite");
  page.rightIcon = ListElement(row->TitleUISprite, 1, table, id, "TitleUISprite");
  // The headings set the number of items. Without them the page has no items and the icon and body
  // lists are not read; longer lists have their surplus ignored. Three headings with two bodies
  // fail at i = 2, and no partial page is returned.
  const size_t count = row->ContentTitleArray_I2Localize ? row->ContentTitleArray_I2Localize->size() : 0;
  for (size_t i = 0; i < count; ++i) {
    page.items.push_back(
        {ListElement(row->ContentTitleUISprite, i, table, id, "ContentTitleUISprite"),
         term((*row->ContentTitleArray_I2Localize)[i]),
         term(ListElement(row->DetailRuleArray_I2Localize, i, table, id, "DetailRuleArray_I2Localize"))});
  }
  return page;
}

std::optional<ActivityPageSpot> FindActivityPage(int32_t page) {
  const auto& rows = HuntingActivitySortConfig::Current().rowList();
  for (size_t tab = 0; tab < rows.size(); ++tab) {
    const auto& pages = rows[tab]->ViewIndex;
    // A row without ViewIndex is skipped but still takes up a tab position. With the lists {1, 2},
    // absent and {15, 16}, page 16 is found at tab 2, button 1.
    if (!pages) continue;
    const auto it = std::find(pages->begin(), pages->end(), page);
    if (it != pages->end()) return ActivityPageSpot{static_cast<int>(tab), static_cast<int>(it - pages->begin())};
  }
  return std::nullopt;
}

std::vector<std::string> ActivityPageCaptionTerms(int tab) {
  const auto& rows = HuntingActivitySortConfig::Current().rowList();
  if (tab < 0 || static_cast<size_t>(tab) >= rows.size()) {
    throw std::out_of_range("HuntingActivitySortConfig has no tab at position " + std::to_string(tab));
  }
  const auto& row = rows[static_cast<size_t>(tab)];
  // Index serves here just as the row key passed to ListElement; the row itself was chosen by
  // position.
  const std::string key = std::to_string(row->Index);
  std::vector<std::string> terms;
  // Counting by ViewIndex keeps caption i on the button of page i. Surplus names are ignored, and
  // a missing one fails in ListElement.
  const size_t count = row->ViewIndex ? row->ViewIndex->size() : 0;
  for (size_t i = 0; i < count; ++i) {
    terms.push_back(HuntingActivitySortConfig::GetI2LocalizeTerm(ListElement(
        row->Name_I2Localize, i, HuntingActivitySortConfig::Name, key, "Name_I2Localize")));
  }
  return terms;
}

int ActivityPageButtonPosition(int tab, int j, int activityCount) {
  // With three current activities, entry 1 sits at position 4 on tab 1 and at position 1 on any
  // other tab.
  return tab == 1 ? activityCount + j : j;
}

// Element i belongs to the tab that FindActivityPage reports as i, since both walk rowList in the
// same order.
std::vector<std::string> ActivityTabTerms() {
  std::vector<std::string> terms;
  for (const auto& row : HuntingActivitySortConfig::Current().rowList()) {
    terms.push_back(HuntingActivitySortConfig::GetI2LocalizeTerm(row->Title_I2Localize));
  }
  return terms;
}

}  // namespace config
