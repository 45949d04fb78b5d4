/*
 * Draws two sign-in pages, each with one card per config row copied from a hidden template when
 * the page is built; later updates repaint those same cards. The daily page reads its progress
 * from the account data, while the twenty-eight-day page works from the values last passed to
 * UpdateView. On the daily page UpdateView repaints the count and button and UpdateItem the cards,
 * so a changed sign-in needs both. Button taps send a message or show a popup and leave the drawn
 * state alone until the next update.
 */
#include "ui/activity/SignPages.h"

#include <stdexcept>

#include "config/tables/DailySignConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "config/tables/TwentyEightDaysSignConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "player/store/UserDataManager.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/bind/DailySignNotification.h"
#include "ui/bind/HuntingActivityNotification.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/TemplateCopy.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

}  // namespace

// ---- daily sign-in ---------------------------------------------------------------------------

DailySignItem::DailySignItem(engine::GameObject& go, std::shared_ptr<const config::DailySignConfigRow> row, Layout layout)
    : go_(&go), row_(std::move(row)) {
    // One day card serves two templates, each naming its widgets with ids of its own.
    if (layout == Layout::SignPopup) {
        // The binding object is needed only to find the widgets; Take copies what the card keeps.
        bind::DailySignNotification_Item w;
        w.Bind(go, "DailySignItem");
        Take(*w.cDay, *w.cHeadBg, *w.cHead, *w.cYes, *w.cReward, *w.cName, *w.cType, *w.cLight);
    } else {
        bind::HuntingActivityNotification_DayItem w;
        w.Bind(go, "DailySignItem");
        Take(*w.dDay, *w.dHeadBg, *w.dHead, *w.dSigned, *w.dReward, *w.dName, *w.dType, *w.dHigh);
    }
    // Must come after Take, since it dereferences the widgets stored there.
    UpdateItem();
}

// Brings both templates' widgets into one set of members, so UpdateItem need not know the layout.
// The two marks are kept as game objects because only their visibility changes.
void DailySignItem::Take(engine::Text& day, engine::Image& headBg, engine::Image& head, engine::Image& signedMark,
                         engine::Image& reward, engine::Text& name, engine::Text& type, engine::Image& highlight) {
    // The day widget must carry a DoubleText on the same object. Checking here names the faulty
    // template at build time, before UpdateItem would use the pointer.
    dayText_ = day.GetGameObject().GetComponent<DoubleText>();
    if (!dayText_) throw std::runtime_error("DailySignItem: the day text \"" + day.GetGameObject().Name() + "\" is no DoubleText");
    headBg_ = &headBg;
    headIcon_ = &head;
    rewardImage_ = &reward;
    signedMark_ = &signedMark.GetGameObject();
    highlight_ = &highlight.GetGameObject();
    nameText_ = &name;
    typeText_ = &type;
}

// Follows the reward in steps: the sign row names a treasure row, the first ForUIType entry of
// that names a material row, and the material gives the texts and the picture. The treasure's
// rarity gives the colour.
void DailySignItem::UpdateItem() {
    const player::UserDataManager& account = UIUtils::Account();
    dayText_->SetText(core::Format(GetTranslationSafely("第天"), row_->ID));
    const auto treasure = config::NewTreasureConfig::Current().Get(row_->RewardItemStr);
    // The list is optional, and front() on an empty one is undefined, so both cases stop with the
    // row's id in the message.
    if (!treasure->ForUIType || treasure->ForUIType->empty()) {
        throw std::runtime_error("NewTreasureConfig row " + std::to_string(row_->RewardItemStr) + " has no ForUIType");
    }
    const auto material = config::MaterialConfig::Current().Get(treasure->ForUIType->front());
    nameText_->text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->TypeExplanation_I2Localize));
    social::SetSprite(*rewardImage_, material->UIShopSprite);
    std::string rarity;
    typeText_->text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
    typeText_->color = UIUtils::GetOpenTreasureItemColor(treasure->Rarity, rarity);
    headBg_->GetGameObject().SetActive(false);
    headIcon_->GetGameObject().SetActive(false);
    rewardImage_->GetGameObject().SetActive(true);
    // IDs are compared as day numbers. With finishDailySign at 3, cards 1 to 3 carry the signed
    // mark, and card 4 is highlighted only while today's sign-in is still open.
    signedMark_->SetActive(account.data().finishDailySign >= row_->ID);
    highlight_->SetActive(!account.data().isFinishDailySign && row_->ID == account.data().finishDailySign + 1);
}

DailySign::DailySign(engine::GameObject& page, HuntingActivityNotification& hub) {
    (void)hub;
    bind::HuntingActivityNotification_View2 w;
    w.Bind(page, "DailySign");
    dayCountText_ = w.dsCount.Get();
    signBtn_ = w.dsBtn.Get();
    signBtnText_ = w.dsBtnText.Get();
    dayTemplate_ = w.dsTpl.Get();
    dayTemplate_->SetActive(false);
    // Connected once here and not in UpdateView, so repainting does not add handlers. It captures
    // this, so the page object must outlive the button's taps.
    signBtn_->onClick.Connect([this] { OnSignBtnClick(); });
    for (const auto& row : config::DailySignConfig::Current().rowList()) {
        items_.push_back(std::make_unique<DailySignItem>(CopyOfTemplate(*dayTemplate_), row));
    }
}

// The button's image is optional, hence the null checks; the text and the click sound are set with
// or without it.
void DailySign::UpdateView() {
    const auto& data = UIUtils::Account().data();
    dayCountText_->text = core::Format(GetTranslationSafely("您已累计签到天"), data.finishDailySign);
    auto* image = signBtn_->GetGameObject().GetComponent<engine::Image>();
    if (image != nullptr) social::SetSprite(*image, kButtonSprite);
    if (data.isFinishDailySign) {
        // Only the image is switched off. The button stays connected, and a tap then gets the
        // toast from OnSignBtnClick.
        if (image != nullptr) image->SetEnabled(false);
        signBtnText_->text = GetTranslationSafely("已签到");
        clickSound_ = kUnavailableSound;
    } else {
        if (image != nullptr) image->SetEnabled(true);
        signBtnText_->text = GetTranslationSafely("签到领取");
        clickSound_ = kSignSound;
    }
}

void DailySign::UpdateItem() {
    for (auto& item : items_) item->UpdateItem();
}

// Reads the flag again at the tap instead of relying on how the button was last drawn. The count
// and flag are not touched here.
void DailySign::OnSignBtnClick() {
    player::UserDataManager& account = UIUtils::Account();
    if (account.data().isFinishDailySign) {
        Popups::ShowToast(GetTranslationSafely("今日签到奖励已领取"));
        return;
    }
    net::C2S_DailySign m;
    m.uid = account.userId();
    account.net().SendMessage(m, false);
}

// ---- twenty-eight-day sign-in ----------------------------------------------------------------

ShowItem::ShowItem(engine::GameObject& go, TwentyEightDaysSign& panel, int index)
    : panel_(&panel),
      go_(&go),
      index_(index) {
    bind::HuntingActivityNotification_List_ShowItem w;
    w.Bind(go, "TwentyEightDaysSign.ShowItem");
    bg_ = w.cBg;
    highlight_ = w.cHigh;
    numText_ = w.cNum;
    dayBtn_ = w.cBtn;
    // Has to exist before UpdateShowItemInfo, which fills it.
    goods_ = std::make_unique<UIGoodsItem>(*w.cGoods);
    UpdateShowItemInfo(index);
    TwentyEightDaysSign* owner = panel_;
    // The index is read through this at the tap, so a card given another index by
    // UpdateShowItemInfo reports the new one.
    dayBtn_->onClick.Connect([owner, this] { owner->OnGetBtnClick(index_); });
}

ShowItem::~ShowItem() = default;

// Takes a zero-based index and shows it as a day from 1. Beyond the config rows the number and bar
// still change, but the goods keep their earlier content.
void ShowItem::UpdateShowItemInfo(int i) {
    index_ = i;
    numText_->text = std::to_string(i + 1);
    // Every seventh day gets the week bar: index 6 is day 7, and 7 % 7 is 0.
    social::SetSprite(*bg_, (i + 1) % 7 == 0 ? kWeekBarSprite : kBarSprite);
    const auto& rows = config::TwentyEightDaysSignConfig::Current().rowList();
    if (i < 0 || static_cast<std::size_t>(i) >= rows.size()) return;
    const auto& row = rows[static_cast<std::size_t>(i)];
    UIGoodsItemData data;
    data.index = i;
    data.type = row->Type;
    data.config = row->Config;
    data.num = row->Num;
    goods_->InitGoodsItem(data, 0);
    goods_->SetGoodsItemBgImg(false);
}

void ShowItem::SetHighlight(bool show) { highlight_->GetGameObject().SetActive(show); }
void ShowItem::SetTips(bool show) { goods_->SetTipsTextShowOrHide(show); }
void ShowItem::SetReceived(bool show) { goods_->SetGoodsItemGetImg(show); }

TwentyEightDaysSign::TwentyEightDaysSign(engine::GameObject& page, HuntingActivityNotification& hub) : hub_(&hub) {
    bind::HuntingActivityNotification_View3 w;
    w.Bind(page, "TwentyEightDaysSign");
    topText_ = w.tdTop.Get();
    dayTemplate_ = w.tdTpl.Get();
    dayTemplate_->SetActive(false);
    // The number of cards follows the config table, not the number in the class name.
    const std::size_t days = config::TwentyEightDaysSignConfig::Current().rowList().size();
    for (std::size_t i = 0; i < days; ++i) {
        showItems_.push_back(std::make_unique<ShowItem>(CopyOfTemplate(*dayTemplate_), *this, static_cast<int>(i)));
    }
}

TwentyEightDaysSign::~TwentyEightDaysSign() = default;

// An index outside the list reads as state 0, so before the first UpdateView each card has state
// 0.
int TwentyEightDaysSign::StateOf(int i) const {
    return i >= 0 && static_cast<std::size_t>(i) < signStateArray_.size() ? signStateArray_[static_cast<std::size_t>(i)] : 0;
}

// Stores its arguments first because StateOf and later taps read them.
void TwentyEightDaysSign::UpdateView(const std::vector<int>& stateArray, int day, int signDay, bool isSigned) {
    curDay_ = day;
    totalSignDay_ = signDay;
    signStateArray_ = stateArray;
    isSigned_ = isSigned;
    topText_->text = GetTranslationSafely(isSigned ? "IsSigned" : "NoSigned");
    const int count = static_cast<int>(showItems_.size());
    // The day the server would make up; a position outside the page highlights nothing.
    ShowItem* due = signDay >= 0 && signDay < count ? showItems_[static_cast<std::size_t>(signDay)].get() : nullptr;
    for (int i = 0; i < count; ++i) {
        ShowItem& item = *showItems_[static_cast<std::size_t>(i)];
        // The cards are reused between updates, so the received mark and the darkening are set
        // anew each time; otherwise a card would keep the look of its earlier state.
        item.UpdateShowItemInfo(i);
        item.SetReceived(false);
        const int state = StateOf(i);
        if (state == 1) {
            core::Utils::SetDark(item.go());
            item.SetReceived(true);
        } else {
            core::Utils::SetDarkNormal(item.go());
        }
        if (!isSigned) {
            // signDay is used as a zero-based position: a value of 3 highlights index 3, the card
            // numbered 4.
            item.SetHighlight(i == signDay);
            item.SetTips(false);
        } else if (day > signDay && state == 2) {
            // Reached when today is signed but earlier days were missed, for example day 5 with
            // signDay 3. The highlight and tip go to the card at signDay, not to card i.
            if (due != nullptr) {
                due->SetHighlight(true);
                due->SetTips(true);
            }
        } else {
            item.SetHighlight(false);
            item.SetTips(false);
        }
    }
}

void TwentyEightDaysSign::OnGetBtnClick(int index) {
    // A day the server's states do not reach (none yet, or more days than states) is inert.
    if (index < 0 || static_cast<std::size_t>(index) >= signStateArray_.size()) return;
    clickIndex_ = index;
    // While today is unsigned, a tap on any card that has a state sends the ordinary sign-in; the
    // tapped index is not part of the message.
    if (!isSigned_) {
        SendSign(0);
        return;
    }
    const int state = StateOf(index);
    if (totalSignDay_ < curDay_ && state == 2) {
        HuntingActivityNotification* hub = hub_;
        // The popup can be answered after the hub has closed, so the callback holds a Ref and
        // tests it instead of keeping a bare pointer.
        engine::Ref<HuntingActivityNotification> alive(hub);
        Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), GetTranslationSafely("AdvertiseResign"), [alive] {
            if (alive) alive->ShowMakeUpAdvert();
        });
        return;
    }
    // State 2 without missed days falls through both tests, and the tap has no effect.
    if (state == 1) {
        Popups::ShowToast(GetTranslationSafely("ReceivedReward"));
    } else if (state == 0) {
        Popups::ShowToast(GetTranslationSafely("SignReward1"));
    }
}

// Sends the same message as an ordinary tap, but with signType 1 in place of 0.
void TwentyEightDaysSign::SendGetRewardMessage() { SendSign(1); }

void TwentyEightDaysSign::SendSign(int signType) {
    // The hub keeps the type shifted by one, 1 for type 0 and 2 for type 1. It is set before
    // sending, so it is in place when the reply arrives.
    hub_->setSignType(signType + 1);
    player::UserDataManager& account = UIUtils::Account();
    net::C2S_TwentyEightDaysSign m;
    m.uid = account.userId();
    m.signType = signType;
    account.net().SendMessage(m, false);
}

}  // namespace ui
