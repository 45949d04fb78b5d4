/*
 * Builds the follow page from the base settings, one row per entry of the Value2 list of kSetting.
 * The constructor hides the row template and calls UpdateViewInfo, which counts the entries and
 * lets CreateShowItem make, fill or hide row copies. Each row reads the parallel lists by its
 * index, and looks the settings up again when its button is clicked. No server reply is involved.
 */
#include "ui/activity/FollowRewardView.h"

#include <stdexcept>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/bind/HuntingActivityNotification.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

// Reads one entry of an optional list. A missing list, a negative index and an index past the end
// all give nullopt, which lets the parallel lists differ in length without a check at each use.
template <class T>
std::optional<T> EntryAt(const config::ConfigList<T>& list, int i) {
    if (!list || i < 0 || static_cast<std::size_t>(i) >= list->size()) return std::nullopt;
    return (*list)[static_cast<std::size_t>(i)];
}

}  // namespace

FollowRewardView::ShowItem::ShowItem(engine::GameObject& go, int index) : go_(&go), index_(index) {
    // A copy of the page's row, bound once when made.
    bind::HuntingActivityNotification_FollowItem w;
    w.Bind(go, "FollowRewardView");
    idTxt_ = w.fId.Get();
    nameTxt_ = w.fName.Get();
    goBtn_ = w.fGo.Get();
    engine::GameObject& group = *w.fGroup;
    // The caption is looked up by its name under the button. A template without it stops the build
    // with a message here, before a null text could be written to.
    engine::GameObject* caption = goBtn_->GetGameObject().Find("Text");
    if (caption == nullptr || caption->GetComponent<engine::Text>() == nullptr) {
        throw std::runtime_error("FollowRewardView: the go button lacks its \"Text\"");
    }
    btnTxt_ = caption->GetComponent<engine::Text>();
    // Reward slots are counted by name from Reward1 until a name is missing, so a gap in the
    // numbering ends the list: Reward1, Reward2 and Reward4 give two slots. The three arrays grow
    // together and share one index.
    for (int n = 1;; ++n) {
        engine::GameObject* reward = group.Find("Reward" + std::to_string(n));
        if (reward == nullptr) break;
        engine::GameObject* icon = reward->Find("Icon");
        engine::GameObject* num = reward->Find("Num");
        if (icon == nullptr || num == nullptr || !icon->GetComponent<engine::Image>() || !num->GetComponent<engine::Text>()) {
            throw std::runtime_error("FollowRewardView: reward " + std::to_string(n) + " lacks its \"Icon\" or \"Num\"");
        }
        rewardArray_.emplace_back(reward);
        iconImgArray_.emplace_back(icon->GetComponent<engine::Image>());
        numArray_.emplace_back(num->GetComponent<engine::Text>());
    }
    goBtn_->onClick.Connect([this] { OnGoBtnClick(); });
}

// Fills the row from entry index of each list. Without the setting it returns early and the row
// keeps its earlier contents.
void FollowRewardView::ShowItem::UpdateShowItemInfo(int index) {
    index_ = index;
    const auto row = config::BaseSettingConfig::Current().TryGet(kSetting);
    if (!row) return;
    const std::optional<std::string> key = EntryAt(row->Value2, index);
    const std::optional<int32_t> chest = EntryAt(row->Value3, index);
    const std::optional<int32_t> caption = EntryAt(row->Value4, index);
    std::size_t rewards = 0;
    if (chest) {
        const auto treasure = config::NewTreasureConfig::Current().Get(*chest);
        // The full reward count is kept even when it exceeds the slots; the fill loop and the
        // visibility loop each stop at the slots. A chest without a reward list counts as zero.
        rewards = treasure->ForUIType ? treasure->ForUIType->size() : 0;
        // A chest with more rewards than slots shows the first ones.
        for (std::size_t j = 0; j < rewards && j < rewardArray_.size(); ++j) {
            const auto material = config::MaterialConfig::Current().Get((*treasure->ForUIType)[j]);
            social::SetSprite(*iconImgArray_[j], material->UISpritePathSmall);
            const std::optional<int32_t> num = EntryAt(treasure->ForUINum, static_cast<int>(j));
            // A reward without an entry in the amounts list is shown as "X0".
            numArray_[j]->text = "X" + std::to_string(num.value_or(0));
        }
    }
    for (std::size_t j = 0; j < rewardArray_.size(); ++j) {
        // The first slot always shows; a further one only for a reward of the chest.
        rewardArray_[j]->SetActive(j == 0 ? chest.has_value() : j < rewards);
    }
    idTxt_->text = key ? GetTranslationSafely(*key) : std::string();
    const char* nameKey = index == 0 ? kOfficialNameKey : index == 1 ? kServiceNameKey : "";
    nameTxt_->text = "@" + GetTranslationSafely(nameKey);
    // Only a caption value of 1 gives the claim text; another value or a missing entry gives the
    // follow text.
    btnTxt_->text = GetTranslationSafely(caption.value_or(0) == 1 ? "前往领取" : "前往关注");
}

void FollowRewardView::ShowItem::OnGoBtnClick() {
    // The link is found in two steps: the row's key in Value2 names another base setting, and the
    // first Value2 entry of that one is the address. Each missing step empties the next, and the
    // hook is tested last, so it is not reported as unfilled when there is no link to open.
    const auto row = config::BaseSettingConfig::Current().TryGet(kSetting);
    const std::optional<std::string> key = row ? EntryAt(row->Value2, index_) : std::nullopt;
    const auto target = key ? config::BaseSettingConfig::Current().TryGet(*key) : nullptr;
    const std::optional<std::string> link = target ? EntryAt(target->Value2, 0) : std::nullopt;
    if (link && engine::RequiredHook(HuntingActivityNotification::openUrl, "HuntingActivityNotification.openUrl", "the client's desktop hooks (app::UseDesktopForPanels)"))
        HuntingActivityNotification::openUrl(*link);
}

FollowRewardView::FollowRewardView(engine::GameObject& page) {
    bind::HuntingActivityNotification_View17 w;
    w.Bind(page, "FollowRewardView");
    showItem_ = w.fTpl.Get();
    showItem_->SetActive(false);
    UpdateViewInfo();
}

void FollowRewardView::UpdateViewInfo() {
    // Without the setting the page has no rows.
    const auto row = config::BaseSettingConfig::Current().TryGet(kSetting);
    CreateShowItem(row && row->Value2 ? static_cast<int>(row->Value2->size()) : 0);
}

void FollowRewardView::CreateShowItem(int count) {
    // Existing rows are refilled and missing ones are made, so the method can run again after the
    // first build. The unique_ptr keeps each row at a fixed address, which its button handler
    // relies on.
    for (int i = 0; i < count; ++i) {
        if (static_cast<std::size_t>(i) >= showItemList_.size()) {
            engine::GameObject& copy = showItem_->GetWorld().Instantiate(*showItem_, showItem_->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            showItemList_.push_back(std::make_unique<ShowItem>(copy, i));
        }
        ShowItem& item = *showItemList_[static_cast<std::size_t>(i)];
        item.UpdateShowItemInfo(i);
        item.go().SetActive(true);
    }
    // Rows left over from a longer earlier list are hidden and kept for reuse.
    for (std::size_t i = static_cast<std::size_t>(count); i < showItemList_.size(); ++i) showItemList_[i]->go().SetActive(false);
}

}  // namespace ui
