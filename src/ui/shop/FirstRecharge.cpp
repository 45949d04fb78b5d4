// The first-recharge offer: three reward boxes, one a day after the first recharge. The offer's
// state is the server's (asked for at every show); a claim goes through the account store, which
// credits what the server granted.

#include <algorithm>

#include "config/tables/NewTreasureConfig.h"
#include "config/tables/NewTreasureItemConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "net/ApiMessage.h"
#include "ui/bind/NewFirstRechargeLoginPushNotification.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/GiftPack.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/SocialWidgets.h"
#include "platform/bundle/Asset.h"
#include "platform/ui/Graphic.h"
#include "startup/bundles/AssetBundleManager.h"

namespace ui {

namespace {


using core::Utils::GetTranslationSafely;

// An absent list becomes an empty vector. UpdateBtnState then finds every index beyond its end and
// hides the claim button instead of offering the box.
std::vector<int> StatesOf(const std::optional<std::vector<int32_t>>& v) {
    return v ? std::vector<int>(v->begin(), v->end()) : std::vector<int>{};
}

// Puts ";" between entries and none at the ends: {"1", "20"} gives "1;20", and an empty list gives
// an empty string.
std::string JoinedWith(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
    return out;
}

// The goods of entry k of a box row: the first type, config and count of its item row.
UIGoodsItemData GoodsOfBoxEntry(int itemId, int k) {
    UIGoodsItemData data;
    data.index = k;
    const auto item = config::NewTreasureItemConfig::Current().TryGet(itemId);
    // A missing row costs one blank cell, not the whole page: the error is logged and the data
    // goes back with only its index set.
    if (!item) {
        engine::Logger::Error("NewFirstRechargeLoginPushNotification: no NewTreasureItemConfig row " + std::to_string(itemId));
        return data;
    }
    // Type, config and count come from three separate optional lists, so each is checked by
    // itself. A missing or empty one leaves that field at its default, or as an empty string for
    // the config.
    if (item->Type && !item->Type->empty()) data.type = item->Type->front();
    data.config = item->Config && !item->Config->empty() ? item->Config->front() : std::string();
    if (item->NumRandom && !item->NumRandom->empty()) data.num = item->NumRandom->front();
    return data;
}

}  // namespace

// Wires the widgets, tabs and reply listeners but selects no tab. The first selection comes from
// OnInfoReply, once the server has answered the request that OnShow sends.
void NewFirstRechargeLoginPushNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewFirstRechargeLoginPushNotification w;
    w.Bind(*this);
    btnGroup_ = w.frTabs.Get();
    getBtn_ = w.frGet.Get();
    rewardList_ = w.frList.Get();
    goBtn_ = w.frGo.Get();
    tipTxt_ = w.frTip.Get();
    rewardItem_ = w.frItem.Get();
    // The character beside the offer: the login poster's hero (a decoration, loaded here since a
    // template names no picture). Without it the template's plain backdrop stays.
    if (BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance()) {
        // A picture that fails to load is logged and dropped here. An exception leaving this block
        // would stop Awake before the tabs and listeners below are set up.
        try {
            const engine::AssetPtr asset = bundles->LoadSync(kCharacterPicture, BundleWorks::UnloadChoice::UnloadImmediately);
            if (const auto* texture = dynamic_cast<const engine::TextureAsset*>(asset.get())) {
                w.frChar->texture = texture->GetTexture();
                w.frChar->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
            }
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string(kCharacterPicture) + ": " + e.what());
        }
    }
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    // The bound cell is only a template: CreateRewardItems copies it and switches the copies on,
    // so the template itself stays hidden.
    rewardItem_->SetActive(false);
    const auto& info = UIUtils::Account().data().firstRechargeInfo;
    isRecharge_ = info && info->rechargeNum > 0;
    std::vector<engine::Button*> tabs = core::Utils::FindComponentArray<engine::Button>(btnGroup_->GetTransform(), "Btn", -1);
    // A tab's position is also its index into kBoxIds. Surplus tabs are cut off so that the range
    // check against tabBtnArray_ in OnTabClick covers kBoxIds as well.
    if (tabs.size() > kBoxIds.size()) {
        engine::Logger::Error(TypeName() + ": " + std::to_string(tabs.size()) + " tabs for " + std::to_string(kBoxIds.size()) + " boxes");
        tabs.resize(kBoxIds.size());
    }
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        if (tabs[i] == nullptr) throw std::runtime_error(TypeName() + ": tab Btn" + std::to_string(i + 1) + " lacks its button");
        tabBtnArray_.push_back(tabs[i]);
        // The image is stored even when the button has none, which keeps tabImgArray_ in step with
        // tabBtnArray_; OnTabClick skips the null entries.
        tabImgArray_.push_back(tabs[i]->GetGameObject().GetComponent<engine::Image>());
        const int index = static_cast<int>(i);
        OnClick(*tabs[i], [this, index] { OnTabClick(index); });
    }
    OnClick(*goBtn_, &NewFirstRechargeLoginPushNotification::OnGoBtnClick);
    OnClick(*getBtn_, &NewFirstRechargeLoginPushNotification::OnGetBtnClick);
    ListenReply(&NewFirstRechargeLoginPushNotification::OnInfoReply);
    ListenReply(&NewFirstRechargeLoginPushNotification::OnGetRewardReply);
    // The offer is a page of the hub drawn over it, hub's close included: its own close leaves
    // the page, offer and hub together.
    if (engine::GameObject* close = GetGameObject().Find("Background/CloseBtn")) {
        if (auto* button = close->GetComponent<engine::Button>()) {
            OnClick(*button, [] {
                UINotificationUtil::HideNotification(UINotificationUtil::NewFirstRechargeLoginPushNotification);
                UINotificationUtil::HideNotification(UINotificationUtil::HuntingActivityNotification);
            });
        }
    }
}

// The popup is shown only when it is not already visible, so a repeated call does not start it
// again.
void NewFirstRechargeLoginPushNotification::Show() {
    BaseUIPanel::Show();
    engine::Popup& popup = social::PopupOf(*this);
    if (!popup.IsVisible()) popup.Show();
}

// Asks for the offer's state at each show. The answer arrives later in OnInfoReply, which stores
// it and picks the tab; until then the page keeps what it last displayed.
void NewFirstRechargeLoginPushNotification::OnShow() {
    BaseUIPanel::OnShow();
    net::C2S_FirstRechargeInfoData m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
}

// Redraws the page for one tab: the box's goods first, then the buttons and marks, then the tab
// pictures. The goods must come before UpdateBtnState, because that call marks the cells in
// rewardItemList_ and has to reach those just created.
void NewFirstRechargeLoginPushNotification::OnTabClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= tabBtnArray_.size()) return;
    curIndex_ = index;
    const auto row = config::NewTreasureConfig::Current().TryGet(kBoxIds[static_cast<std::size_t>(index)]);
    if (row && row->NewTreasureItemConfig && !row->NewTreasureItemConfig->empty()) {
        CreateRewardItems(*row->NewTreasureItemConfig);
    } else if (!row) {
        engine::Logger::Error("NewFirstRechargeLoginPushNotification: no NewTreasureConfig row " +
                              std::to_string(kBoxIds[static_cast<std::size_t>(index)]));
    }
    // Without stored info the day counts as 0 and the state list is empty, so UpdateBtnState takes
    // its "not recharged" path.
    const auto& info = UIUtils::Account().data().firstRechargeInfo;
    UpdateBtnState(index, info ? StatesOf(info->getType) : std::vector<int>{}, info ? info->day : 0);
    for (std::size_t i = 0; i < tabImgArray_.size(); ++i) {
        if (tabImgArray_[i]) social::SetSprite(*tabImgArray_[i], static_cast<int>(i) == index ? kTabOn : kTabOff);
    }
}

// Reuses the reward cells between tabs and never destroys one here. cloneList_ and rewardItemList_
// run in parallel: entry k of both belongs to the same cell. With three cells, a box of two goods
// hides the third; a later box of five refills the three and adds two.
void NewFirstRechargeLoginPushNotification::CreateRewardItems(const std::vector<int>& items) {
    const std::size_t n = items.size();
    if (cloneList_.size() < n) {
        for (std::size_t k = 0; k < n; ++k) {
            const UIGoodsItemData data = GoodsOfBoxEntry(items[k], static_cast<int>(k));
            if (k < cloneList_.size()) {
                rewardItemList_[k]->InitGoodsItem(data, 0);
                cloneList_[k]->SetActive(true);
                continue;
            }
            // The copy gets the template's own parent, so it lands beside the template in the same
            // container.
            engine::Transform* parent = rewardItem_->GetTransform().Parent();
            engine::GameObject& copy = GetGameObject().GetWorld().Instantiate(*rewardItem_, parent ? &parent->GetGameObject() : nullptr);
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({2, 2, 1});
            engine::GameObject* slot = copy.Find("GoodsItem");
            if (slot == nullptr) throw std::runtime_error("NewFirstRechargeLoginPushNotification: the reward cell lacks GoodsItem");
            rewardItemList_.push_back(std::make_unique<UIGoodsItem>(*slot));
            UIGoodsItem& goods = *rewardItemList_.back();
            goods.InitGoodsItem(data, 0);
            goods.SetGoodsItemBgImg(false);
            goods.SetEffectScale({0.4f, 0.4f});
            cloneList_.push_back(&copy);
        }
        return;
    }
    // Enough cells exist: the first n are refilled and shown, and the rest are hidden but kept for
    // a larger box.
    for (std::size_t k = 0; k < cloneList_.size(); ++k) {
        cloneList_[k]->SetActive(k < n);
        if (k < n) rewardItemList_[k]->InitGoodsItem(GoodsOfBoxEntry(items[k], static_cast<int>(k)), 0);
    }
}

// Chooses one of the states of the selected box: no recharge yet (go button), day not reached
// (tip), no state known (nothing offered), claimable (claim button and effect), or claimed (the
// "get" mark).
void NewFirstRechargeLoginPushNotification::UpdateBtnState(int index, const std::vector<int>& states, int day) {
    const auto& info = UIUtils::Account().data().firstRechargeInfo;
    isRecharge_ = info && info->rechargeNum > 0;
    // The cells are shared by all tabs, so marks left by the previous tab are cleared before the
    // early returns below.
    for (auto& goods : rewardItemList_) {
        goods->SetGoodsItemEffect(false);
        goods->SetGoodsItemGetImg(false);
    }
    if (!isRecharge_) {
        getBtn_->GetGameObject().SetActive(false);
        goBtn_->GetGameObject().SetActive(true);
        tipTxt_->GetGameObject().SetActive(false);
        return;
    }
    goBtn_->GetGameObject().SetActive(false);
    // The index counts from 0 and the day from 1. The second tab, index 1, needs day 2: on day 1
    // the test 1 < 2 holds and the tip names day 2.
    if (day < index + 1) {
        getBtn_->GetGameObject().SetActive(false);
        tipTxt_->GetGameObject().SetActive(true);
        tipTxt_->text = core::Format(GetTranslationSafely("到达第{0}天可领取"), index + 1);
        return;
    }
    tipTxt_->GetGameObject().SetActive(false);
    // A box the server sent no state for is not offered.
    if (index < 0 || static_cast<std::size_t>(index) >= states.size()) {
        getBtn_->GetGameObject().SetActive(false);
        return;
    }
    // A state below 1 means the box can still be claimed; 1 or more means it has been. With states
    // {1, 0, 0} on day 2, the first tab shows its goods as received and the second offers the
    // claim.
    if (states[static_cast<std::size_t>(index)] < 1) {
        getBtn_->GetGameObject().SetActive(true);
        for (auto& goods : rewardItemList_) goods->SetGoodsItemEffect(true);
    } else {
        getBtn_->GetGameObject().SetActive(false);
        for (auto& goods : rewardItemList_) {
            goods->SetGoodsItemGetImg(true);
            goods->SetGetImgScale({0.6f, 0.6f});
        }
    }
}

// Opens the gift-pack window at page index 2, its third tab.
void NewFirstRechargeLoginPushNotification::OnGoBtnClick() { ShowNewGiftPackNotification(2); }

// Claims the box of the selected tab, numbered from 1: the first tab, index 0, asks for 1.
void NewFirstRechargeLoginPushNotification::OnGetBtnClick() {
    // The store sends the box of the day and credits only the reply to its own claim.
    UIUtils::Account().ClaimFirstRecharge(curIndex_ + 1);
}

void NewFirstRechargeLoginPushNotification::OnInfoReply(const net::S2C_FirstRechargeInfoData& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    // The info is stored before OnTabClick runs, because OnTabClick and UpdateBtnState read the
    // day, the states and the recharge count from the account and not from the message.
    UIUtils::Account().mutableData().firstRechargeInfo = std::make_shared<net::S2C_FirstRechargeInfoData>(m);
    isRecharge_ = m.rechargeNum > 0;
    // A day past the last box opens the last box.
    const int last = std::max(static_cast<int>(tabBtnArray_.size()) - 1, 0);
    // Opens the tab of the current day. With three tabs, day 2 gives index 1, day 5 is held at 2
    // and day 0 is raised to 0. The upper bound is never below 0, as std::clamp requires.
    OnTabClick(std::clamp(m.day - 1, 0, last));
}

// Shows the granted goods, redraws the buttons, updates the stored state and logs the claim. A
// reply without success changes nothing.
void NewFirstRechargeLoginPushNotification::OnGetRewardReply(const net::S2C_FirstRechargeGetReward& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    const auto box = m.itemData;
    if (box) UIUtils::NewOpenBox(box->boxID, box->typeArray, box->configArray, box->numArray, true, true);
    UpdateBtnState(curIndex_, StatesOf(m.getType), m.day);
    auto& info = UIUtils::Account().mutableData().firstRechargeInfo;
    // Only the states and the day are copied from this reply, so a recharge count already stored
    // stays as it was. An empty record is made first if none exists.
    if (!info) info = std::make_shared<net::S2C_FirstRechargeInfoData>();
    info->getType = m.getType;
    info->day = m.day;
    std::vector<std::string> types, configs, nums;
    // Each list is turned into text by itself. A missing box or list gives an empty field in the
    // log, and a config entry without a value gives an empty part between the separators.
    if (box && box->typeArray) {
        for (int t : *box->typeArray) types.push_back(std::to_string(t));
    }
    if (box && box->configArray) {
        for (const auto& c : *box->configArray) configs.push_back(c.value_or(""));
    }
    if (box && box->numArray) {
        for (int n : *box->numArray) nums.push_back(std::to_string(n));
    }
    session::LogManager::Instance().LogEventToServer(
        30024, nullptr, {"0", std::to_string(kBoxIds[static_cast<std::size_t>(curIndex_)]), JoinedWith(types), JoinedWith(configs), JoinedWith(nums)});
}

}  // namespace ui
