// The card shop's clear-card choice on the multi-select list popup.

#include <algorithm>
#include <any>
#include <memory>
#include <stdexcept>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "config/tables/CardConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/Popups.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/ListComponents.h"

namespace ui::Popups {

namespace {

using core::Utils::GetTranslationSafely;

// Builds and fills a multi-select list popup in which the player picks cards to clear, and passes
// the answer to the local input device. Card texts are resolved once at opening and held in a
// shared record that the list callbacks capture, so it lives as long as they do. The device gets
// either a cancel key or the chosen indices, each stamped with the lockstep's tick, and a flag in
// the shared record lets only the first answer through. All callbacks are in place before the list
// is refreshed.
struct ClearCardCard {
    std::string name;
    std::string introduction;
};

// What the callbacks of one opening share: the answer is sent once.
struct ClearCardOpening {
    std::vector<ClearCardCard> cards;
    int needClearCard = 0;
    bool isClick = false;
    // Not owned. It may be null, in which case answers are logged instead of sent; otherwise it
    // has to outlive the callbacks that use it.
    battle::IInputDevice* device = nullptr;
};

ClearCardCard CardTexts(const std::string& id) {
    const auto row = config::CardConfig::Current().TryGet(id);
    if (!row) {
        engine::Logger::Error("clear card: no CardConfig row \"" + id + "\"");
        // An unknown id still yields an entry, showing the id as its name, so that positions in
        // the card vector keep matching the ids passed in.
        return {id, ""};
    }
    return {GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize)),
            GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize))};
}

// The record's stamp: the lockstep's tick count, at least 1 (0 means nothing sent).
std::int32_t Stamp() { return std::max(1, sim::TandemManager::Ticks()); }

}  // namespace

void ShowClearCardNotification(const std::vector<std::string>& pickUpCardIds, int clearCardNum,
                               battle::IInputDevice* device) {
    engine::Popup& popup = UINotificationUtil::GetPopup(UINotificationUtil::BaseSelectListNotificationPath);
    popup.Show();
    auto* list = popup.GetComponent<ScrollRectSelectInit>();
    if (list == nullptr) throw PopupOpenError("BaseSelectListNotification has no ScrollRectSelectInit");
    auto opening = std::make_shared<ClearCardOpening>();
    opening->device = device;
    for (const std::string& id : pickUpCardIds) opening->cards.push_back(CardTexts(id));
    const int n = static_cast<int>(pickUpCardIds.size());
    // Asking for 3 cards when only 2 were picked up gives 2 here, and both the title and the
    // warning show this number.
    opening->needClearCard = std::min(n, clearCardNum);
    if (engine::Text* title = popup.title.Get()) {
        title->text = core::Format(GetTranslationSafely("选择你要清除的{0}张卡牌"), opening->needClearCard);
    }
    list->shouldSelectMaxNum = true;
    // The values stay empty because only their count matters: itemInit ignores the data and looks
    // the card up by index.
    list->dataArray = std::vector<std::any>(static_cast<std::size_t>(n));
    list->maxSelectNum = clearCardNum;
    list->itemInit = [opening](engine::GameObject& item, const std::any&, int index) {
        const ClearCardCard& card = opening->cards.at(static_cast<std::size_t>(index));
        FindChild<engine::Text>("BaseSelectListNotification", item, "Label").text = card.name;
        auto* button = item.GetComponent<engine::Button>();
        if (button == nullptr) return;
        // Handlers from an earlier init of the same item are dropped first, otherwise one press
        // would open the tips of several cards.
        button->onPointerDown.Clear();
        button->onPointerUp.Clear();
        // The press handler can run after the item is gone, so it holds a checked reference to it
        // and its own copy of the text.
        engine::Ref<engine::GameObject> target(&item);
        const std::string text = card.name + "\n" + card.introduction;
        button->onPointerDown.Connect([target, text] {
            if (target) {
                ShowTips(*target, "", text, TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, TipsInit::Align::Middle,
                         TipsCloseType::CustomClose);
            }
        });
        button->onPointerUp.Connect([] { UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath); });
    };
    list->itemIsSelectAction = [](engine::GameObject& item, bool selected, int) {
        if (engine::GameObject* mark = item.Find("SelectImage")) mark->SetActive(selected);
    };
    list->onCancelAction = [opening](const std::vector<int>&) {
        if (opening->isClick) return;
        // A cancel is sent as key -1. Without a device the opening still counts as answered, so
        // the error is logged once.
        if (opening->device) opening->device->SetUISelectKey(Stamp(), -1);
        else engine::Logger::Error("clear card: no local input device for the cancel");
        opening->isClick = true;
    };
    list->onConfirmNoOkAction = [opening](const std::vector<int>&) {
        // The answered flag stays untouched here, so the player can go on selecting and confirm
        // again.
        ShowWarningNotification(GetTranslationSafely("警告"),
                                core::Format(GetTranslationSafely("必须选择{0}张卡牌"), opening->needClearCard));
    };
    list->onConfirmOKAction = [opening](const std::vector<int>& selected) {
        if (opening->isClick) return;
        if (opening->device) opening->device->SetOtherMessage(Stamp(), battle::GetCardShopOtherMessage(selected));
        else engine::Logger::Error("clear card: no local input device for the choice");
        opening->isClick = true;
    };
    // Refresh comes last so that it works with the data, limit and callbacks set above.
    list->Refresh();
}

void HideClearCardNotification() { UINotificationUtil::HideNotification(UINotificationUtil::BaseSelectListNotificationPath); }

}  // namespace ui::Popups
