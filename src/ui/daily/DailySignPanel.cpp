/*
 * Builds and drives the daily sign-in popup, with a strip of one card per row of the sign table.
 * Awake clones the hidden templates into the strip and measures the step between cards, which Show
 * later uses to scroll to the next day to sign. The displayed state is read from the account data
 * each time: UpdateView redraws from it on opening and after a successful reply, so a click on the
 * sign button only sends the request and changes nothing on screen.
 */
#include "ui/daily/DailySignPanel.h"

#include <exception>
#include <stdexcept>

#include "config/tables/DailySignConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "player/store/UserDataManager.h"
#include "ui/activity/SignPages.h"
#include "ui/bind/DailySignNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/daily/HuntingInfo.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UIRedImageHelper.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

namespace ev = core::EventName;
using core::Utils::GetTranslationSafely;

// The copy goes under the template's own parent. Awake has already hidden the template, so the
// copy must be switched on explicitly.
engine::GameObject& StripCopy(engine::GameObject& templ) {
    engine::GameObject& copy = templ.GetWorld().Instantiate(templ, templ.Parent());
    copy.SetActive(true);
    return copy;
}

}  // namespace

void DailySignNotification::Awake() {
    BaseUIPanel::Awake();
    const std::string me = "DailySignNotification";
    bind::DailySignNotification w;
    w.Bind(*this);
    closeBtn_ = w.dClose;
    scrollRect_ = w.dScroll;
    signDayText_ = w.dDays;
    signBtn_ = w.dSign;
    signBtnText_ = w.dSignText->GetGameObject().GetComponent<DoubleText>();
    if (!signBtnText_) throw std::runtime_error(me + ": the sign button's text is no double text");
    dailyTaskBtn_ = w.dTask;
    notification_ = &social::PopupOf(*this);
    // Climbs to the nearest enclosing PopupElement and registers the scroll view with that one
    // alone; without such a parent the step is skipped.
    for (engine::GameObject* parent = GetGameObject().Parent(); parent != nullptr; parent = parent->Parent()) {
        if (auto* element = parent->GetComponent<engine::PopupElement>()) {
            core::Utils::SetScrollRectInUIElement(*element, *scrollRect_);
            break;
        }
    }
    if (!scrollRect_->content) throw std::runtime_error(me + ": the strip has no content");
    engine::GameObject& content = scrollRect_->content->GetGameObject();
    engine::GameObject* spacer = content.Find("RightEmpty");
    engine::GameObject* card = content.Find("Item");
    if (spacer == nullptr || card == nullptr) throw std::runtime_error(me + ": the strip lacks its \"RightEmpty\" or \"Item\" template");
    spacer->SetActive(false);
    card->SetActive(false);
    // The step between cards is taken from the spacer's width, so spacer and cards need equal
    // widths for MoveToItem to land correctly.
    if (auto* rect = spacer->GetComponent<engine::RectTransform>()) itemWidth_ = rect->sizeDelta.x;
    if (auto* layout = content.GetComponent<engine::HorizontalLayoutGroup>()) itemDeltaWidth_ = layout->spacing;
    spacer_ = &StripCopy(*spacer);
    for (const auto& row : config::DailySignConfig::Current().rowList()) {
        engine::GameObject& copy = StripCopy(*card);
        try {
            items_.push_back(std::make_unique<DailySignItem>(copy, row, DailySignItem::Layout::SignPopup));
        } catch (const std::exception& error) {
            // A day whose reward rows are missing is the table's fault: that card stays blank.
            engine::Logger::Error(me + ": day " + std::to_string(row->ID) + " not drawn: " + error.what());
            // The null entry keeps items_ in step with the table's rows, so everything that walks
            // the list must test for it, as UpdateView does.
            items_.push_back(nullptr);
        }
    }
    OnClick(*closeBtn_, &DailySignNotification::OnCloseBtnClick);
    OnClick(*signBtn_, &DailySignNotification::OnSignBtnClick);
    OnClick(*dailyTaskBtn_, &DailySignNotification::OnDailyTaskBtnClick);
    ListenReply(&DailySignNotification::OnDailySignCallBack);
    redHelper_ = dailyTaskBtn_->GetGameObject().GetComponent<UIRedImageHelper>();
    if (!redHelper_) throw std::runtime_error(me + ": the daily task button has no red dot");
    // The dot is lit as soon as one task is finished with its reward not yet collected. The lambda
    // captures nothing and reads the account afresh on each call.
    redHelper_->Init(std::string(ev::RedImageEvent::DailyTask), [] {
        for (const auto& task : UIUtils::Account().data().dailyTaskDataArray) {
            if (task && task->isFinish && !task->isReceive) return true;
        }
        return false;
    });
}

void DailySignNotification::Show() {
    notification_->Show();
    UpdateView();
    const int signedDays = UIUtils::Account().data().finishDailySign;
    // With every day signed there is no next card, so the strip goes back to its start.
    if (signedDays == static_cast<int>(config::DailySignConfig::Current().rowList().size())) {
        MoveToItem(0, 0.0f);
    } else {
        // The count of signed days doubles as the zero-based index of the next card: after 3 days
        // it is index 3, the fourth. The offset of two and a half widths and two gaps keeps
        // earlier cards in view to its left.
        MoveToItem(signedDays, itemDeltaWidth_ * 2.0f + itemWidth_ * 2.5f);
    }
}

// The strip is laid out left to right, each list item itemWidth + itemDeltaWidth on from the last.
void DailySignNotification::MoveToItem(int item, float offset) {
    strip_ = {item, offset};
    // A larger index moves the content further left. With width 100 and spacing 10, item 7 at
    // offset 270 gives 270 - 7 * 110 = -500.
    scrollRect_->content->anchoredPosition.x = offset - static_cast<float>(item) * (itemWidth_ + itemDeltaWidth_);
}

// Sets the sign button's sprites, label and click sound from one flag, so they cannot disagree,
// then refreshes the cards that were drawn.
void DailySignNotification::UpdateView() {
    const auto& data = UIUtils::Account().data();
    signDayText_->text = core::Format(GetTranslationSafely("您已累计签到天"), data.finishDailySign);
    const bool done = data.isFinishDailySign;
    if (auto* image = signBtn_->GetGameObject().GetComponent<engine::Image>()) {
        social::SetSprite(*image, done ? "CommonButtonUI/ButtonWooden_big_getReward_done_0" : "CommonButtonUI/ButtonWooden_big_getReward_0");
    }
    pressedSprite_ = done ? "CommonButtonUI/ButtonWooden_big_getReward_done_1" : "CommonButtonUI/ButtonWooden_big_getReward_1";
    signBtnText_->SetText(GetTranslationSafely(done ? "已签到" : "签到领取"));
    clickSound_ = done ? kUnavailableSound : kSignSound;
    for (auto& item : items_) {
        if (item) item->UpdateItem();
    }
}

void DailySignNotification::OnSignBtnClick() {
    player::UserDataManager& account = UIUtils::Account();
    // Today's reward is already taken, so the player gets a toast and no request is sent.
    if (account.data().isFinishDailySign) {
        Popups::ShowToast(GetTranslationSafely("今日签到奖励已领取"));
        return;
    }
    net::C2S_DailySign m;
    m.uid = account.userId();
    account.net().SendMessage(m, false);
}

void DailySignNotification::OnDailySignCallBack(const net::S2C_DailySign& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess) return;
    // Nothing is taken from the reply but its code, so the account data must already hold the new
    // day when this runs. The strip keeps its scroll position.
    UpdateView();
}

void DailySignNotification::OnDailyTaskBtnClick() { ShowHuntingInfoNotification(HuntingInfoNotification::kBountyTab); }

void DailySignNotification::OnCloseBtnClick() { notification_->Hide(); }

}  // namespace ui
