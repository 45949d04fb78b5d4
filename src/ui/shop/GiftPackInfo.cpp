// The detail popup of a benefit-page pack. Its purchase is the page's: the popup hands the click
// to the page, which runs the purchase flow and rebuilds its own rows.

#include <stdexcept>

#include "config/shops/GiftPackRules.h"
#include "config/tables/GiftPackRefreshConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "ui/bind/NewGiftPackInfoNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/GiftPack.h"
#include "ui/social/SocialWidgets.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

// The price icon of a refresh type: none for a free refresh.
std::string RefreshIcon(int type) {
    // Types 1 and 2 share the advert icon and type 3 has the real-money icon. Other values are
    // looked up as a material id, for which TryGet may find no row. An empty path is a valid
    // answer: UpdateGiftPack then hides the icon and writes a text in place of the price.
    if (type == 1 || type == 2) return "NewGiftPackNotification/gameGiftUINew_advIcon";
    if (type == 3) return "NewGiftPackNotification/gameGiftUINew_rmbIcon";
    if (type == 0) return std::string();
    const auto money = config::MaterialConfig::Current().TryGet(type);
    return money ? money->UISpritePathBig : std::string();
}

void SizeImage(engine::Image& image, float w, float h) {
    if (auto* rect = image.GetGameObject().GetComponent<engine::RectTransform>()) rect->sizeDelta = {w, h};
}

}  // namespace

// Binds the widgets once and prepares view_, the pack view that the benefit page's SetBtn draws
// on. Only its button, caption and button image are filled here; Show adds the row and slot for
// each pack.
void NewGiftPackInfoNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewGiftPackInfoNotification w;
    w.Bind(*this);
    iconImg_ = w.iIcon.Get();
    iconNameTxt_ = w.iName.Get();
    refreshTimeTxt_ = w.iTime.Get();
    refreshCountTxt_ = w.iCount.Get();
    rewardIconImg_ = w.iRIcon.Get();
    rewardNumTxt_ = w.iRNum.Get();
    showItem_ = w.rItem.Get();
    buyBtn_ = w.iBuy.Get();
    closeBtn_ = w.iClose.Get();
    bgImg_ = w.iBg.Get();
    discountBgImg_ = w.iDiscBg.Get();
    payNumTxt_ = w.iPay.Get();
    refreshBtn_ = w.iRefresh.Get();
    engine::Popup& popup = social::PopupOf(*this);
    // Keeps data that is already set on the popup and names this panel only when there is none.
    if (popup.Data() == nullptr) popup.SetData(this);
    // The template cell stays hidden; CreateShowItem shows copies of it.
    showItem_->SetActive(false);
    view_.buyBtn = buyBtn_;
    if (engine::GameObject* t = buyBtn_->GetGameObject().Find("Text")) view_.buyBtnText = t->GetComponent<engine::Text>();
    if (engine::GameObject* i = buyBtn_->GetGameObject().Find("Image")) view_.buyBtnImage = i->GetComponent<engine::Image>();
    discountBgImg_->GetGameObject().SetActive(false);
    if (engine::GameObject* t = discountBgImg_->GetGameObject().Find("Text")) disCountText_ = t->GetComponent<engine::Text>();
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
    OnClick(*buyBtn_, &NewGiftPackInfoNotification::OnBuyBtnClick);
    refreshBtn_->GetGameObject().SetActive(false);
    view_.buyType = 3;
    view_.expendNum = 0;
}

// Loads a pack into the popup, which is reused from pack to pack, so fields are set again on each
// call. A missing row or missing data ends the call before anything is changed, since
// UpdateGiftPack reads data_ without a check.
void NewGiftPackInfoNotification::Show(int giftId, const std::shared_ptr<net::S2C_GiftPackData>& data,
                                       const std::shared_ptr<net::S2C_GiftRefreshView>& slot,
                                       const std::vector<std::shared_ptr<net::S2C_GiftPackData>>& column) {
    const auto row = config::GiftpackConfig::Current().TryGet(giftId);
    if (!row || !data) {
        engine::Logger::Error("NewGiftPackInfoNotification: no pack " + std::to_string(giftId));
        return;
    }
    // The row must be stored before CreateShowItem runs, because that method reads the rewards
    // from view_.row and not from a parameter.
    view_.row = row;
    view_.slot = slot;
    data_ = data;
    column_ = column;
    // The Type list decides how many reward cells there are. A row without one gives 0, which
    // hides the cells left from an earlier pack.
    CreateShowItem(row->Type ? row->Type->size() : 0);
    if (!row->DetailsBGPath.empty()) social::SetSprite(*bgImg_, row->DetailsBGPath);
    // The two pictures have different sizes, so each branch also sets the size; otherwise a 150 x
    // 150 list icon would keep the 282 x 272 of a detail icon shown before it.
    if (!row->DetailsIconPath.empty()) {
        social::SetSprite(*iconImg_, row->DetailsIconPath);
        SizeImage(*iconImg_, 282, 272);
    } else {
        social::SetSprite(*iconImg_, row->GiftPackIconPath);
        SizeImage(*iconImg_, 150, 150);
    }
    iconNameTxt_->text = GetTranslationSafely(config::GiftpackConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    // A pack without a discount shows no badge of the pack shown before.
    discountBgImg_->GetGameObject().SetActive(!row->Discount_I2Localize.empty());
    if (!row->Discount_I2Localize.empty() && disCountText_) {
        disCountText_->text = GetTranslationSafely(config::GiftpackConfig::GetI2LocalizeTerm(row->Discount_I2Localize));
    }
    engine::Popup& popup = social::PopupOf(*this);
    // A popup that is already up is redrawn directly. Otherwise the drawing is left to OnShow,
    // which calls the same UpdateGiftPack.
    if (popup.IsVisible()) {
        UpdateGiftPack();
    } else {
        popup.Show();
    }
}

void NewGiftPackInfoNotification::OnShow() {
    BaseUIPanel::OnShow();
    // Without a pack there is nothing to draw, and data_ may still be null.
    if (view_.row) UpdateGiftPack();
}

void NewGiftPackInfoNotification::OnHide() {
    // The count-down would otherwise go on ticking for a hidden popup. UpdateGiftPack starts a new
    // one at the next showing.
    StopCountdown();
    BaseUIPanel::OnHide();
}

void NewGiftPackInfoNotification::StopCountdown() {
    // 0 stands for no running timer, so this can be called repeatedly and from within the timer's
    // own callback.
    if (countdown_ != 0) core::VessaTimerManager::Instance().RemoveTimer(countdown_);
    countdown_ = 0;
}

// Draws the parts that depend on the pack's state. A pack with a refresh slot shows its refresh
// count and refresh price, one without a slot its purchases left out of the total. The count-down
// and the buy button follow for both.
void NewGiftPackInfoNotification::UpdateGiftPack() {
    refreshBtn_->GetGameObject().SetActive(false);
    const net::S2C_GiftRefreshView* slot = view_.slot.get();
    if (slot) {
        const auto refreshRow = config::GiftPackRefreshConfig::Current().TryGet(slot->giftpackIndex.value_or(""));
        // A slot whose refresh row is not found shows a total of 0.
        refreshCountTxt_->text = core::Format(GetTranslationSafely("GiftPackTip002"), slot->refreshNum,
                                              refreshRow ? config::RefreshTotal(*refreshRow) : 0);
        const std::string icon = RefreshIcon(slot->refreshType);
        rewardIconImg_->GetGameObject().SetActive(!icon.empty());
        if (icon.empty()) {
            rewardNumTxt_->text = GetTranslationSafely("GiftPackTip005");
        } else {
            social::SetSprite(*rewardIconImg_, icon);
            rewardNumTxt_->text = std::to_string(slot->refreshExpendNum);
        }
    } else {
        // A total of 0 hides the purchase count altogether.
        payNumTxt_->GetGameObject().SetActive(data_->totalbuyNum > 0);
        if (data_->totalbuyNum > 0) {
            payNumTxt_->text = core::Format(GetTranslationSafely("GiftPackTip001"), data_->lavebuyNum, data_->totalbuyNum);
        }
    }
    // The old timer goes before a new one is set: countdown_ holds a single id, so an earlier
    // timer could no longer be removed and both would write to the same text.
    StopCountdown();
    refreshTimeTxt_->GetGameObject().SetActive(data_->LaveTime > 0);
    if (data_->LaveTime > 0) {
        // LaveTime is in milliseconds. 90061000 gives 90061 seconds, and the first tick lowers
        // that to 90060, shown as 1 day, 1 hour and 1 minute. The counter sits behind a shared
        // pointer so that its value lasts from tick to tick.
        auto left = std::make_shared<int64_t>(data_->LaveTime / 1000);
        const bool isRefresh = slot == nullptr;
        engine::Ref<engine::Text> text = refreshTimeTxt_;
        countdown_ = core::VessaTimerManager::Instance().SetTimer(
            WhileAlive([this, left, text, isRefresh] {
                // The timer ends one tick after the counter drops below zero. Starting from 2, the
                // ticks show 1, 0 and 0 seconds' worth of time, and the fourth one stops it.
                if (*left < 0) {
                    StopCountdown();
                    return;
                }
                *left -= 1;
                const int64_t t = std::max<int64_t>(*left, 0);
                if (text) {
                    text->text = core::Format(GetTranslationSafely(isRefresh ? "GiftPackTip007" : "GiftPackTime"), t / 86400,
                                              t % 86400 / 3600, t % 3600 / 60);
                }
            }),
            1.0f, -1, 1.0f);
    }
    // The button's look is the page's rule, so the page draws it on view_. With no benefit page
    // the button stays as it is.
    if (auto* page = UIPanelManager::GetPanel<BenefitSubPanel>()) page->SetBtn(view_, view_.buyType);
}

// Fills one cell per reward and keeps the cells for later packs. After a pack with 3 rewards, one
// with 2 reuses the first two cells and hides the third; a pack with 4 adds one copy.
void NewGiftPackInfoNotification::CreateShowItem(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i >= cloneList_.size()) {
            engine::GameObject& copy = showItem_->GetWorld().Instantiate(*showItem_, showItem_->Parent());
            copy.GetTransform().SetLocalScale({1, 1, 1});
            cloneList_.emplace_back(&copy);
        }
        engine::GameObject& cell = *cloneList_[i];
        cell.SetActive(true);
        const auto& row = *view_.row;
        // Config and Num run parallel to Type but may be absent or shorter. With three types and
        // two numbers, the third reward gets the number 0, and a missing config becomes an empty
        // string.
        const std::string config = row.Config && i < row.Config->size() ? (*row.Config)[i] : std::string();
        const int type = (*row.Type)[i];
        const int num = row.Num && i < row.Num->size() ? (*row.Num)[i] : 0;
        // The shared reward-cell display: tips on hold, icon, background, rarity frame and count.
        const auto& c = CellWidgets<bind::NewGiftPackInfoNotification_RewardItem>(cell);
        // A reward that throws here is logged by its index, and the loop goes on, so the remaining
        // cells are still filled.
        try {
            UIUtils::SetRewardItemIcon(config, type, *c.rTips);
            UIUtils::SetItemIcon(config, type, *c.rHead, *c.rIcon, num, *c.rRarity, *c.rNum, 0);
        } catch (const std::exception& e) {
            engine::Logger::Error("NewGiftPackInfoNotification: reward " + std::to_string(i) + ": " + e.what());
        }
        UIUtils::SetItemName(config, type, *c.rName, false);
        UIUtils::SetMaterialColorByRarity(config, type, *c.rType);
    }
    for (std::size_t i = count; i < cloneList_.size(); ++i) cloneList_[i]->SetActive(false);
}

std::size_t NewGiftPackInfoNotification::shownRewards() const {
    std::size_t n = 0;
    // Hidden cells stay in the list for reuse, so its size can exceed the number shown; only
    // active ones count.
    for (const auto& c : cloneList_) n += c && c->ActiveSelf();
    return n;
}

void NewGiftPackInfoNotification::OnBuyBtnClick() {
    if (!view_.row) return;
    // Looks for this pack in its column and compares it with the pack just before it. A pack of
    // type 3 cannot be bought while that predecessor has purchases left: with 1 left a toast
    // appears and nothing is bought, with 0 left the click goes on. The loop starts at 1 because
    // the first pack has no predecessor.
    for (std::size_t k = 1; k < column_.size(); ++k) {
        if (column_[k]->gifpackID != view_.row->ID) continue;
        if (column_[k]->GiftPackType == 3 && column_[k - 1]->lavebuyNum > 0) {
            Popups::ShowToast(GetTranslationSafely("GiftToast"));
            return;
        }
    }
    if (auto* page = UIPanelManager::GetPanel<BenefitSubPanel>()) {
        // The page receives this popup's own button and slot, so the purchase acts on the pack
        // shown here.
        page->OnClickBuyBtn(view_.buyType, view_.row->ID, view_.expendNum, buyBtn_.Get(), view_.slot);
    }
}

void ShowNewGiftPackInfoNotification(int giftId, const std::shared_ptr<net::S2C_GiftPackData>& data,
                                     const std::shared_ptr<net::S2C_GiftRefreshView>& slot,
                                     const std::vector<std::shared_ptr<net::S2C_GiftPackData>>& column) {
    UINotificationUtil::Open<NewGiftPackInfoNotification>(UINotificationUtil::NewGiftPackInfoNotification, giftId, data, slot,
                                                          column);
}

}  // namespace ui
