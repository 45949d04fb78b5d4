/*
 * Shows the offers of one activity, sends an exchange for the offer picked and redraws the page
 * from the reply. IsShow keeps the activity's row and asks for the remaining counts; that reply
 * sets remainNumArray_ and itemCount_, which decide how many offers are drawn and which clicks are
 * accepted. The row's lists are parallel, so one offer index picks its type, id, amount, currency
 * and price. A click passes the balance, count and confirmation steps before pending_ is set, and
 * an exchange reply is applied only while pending_ holds a value. Offer views are pooled and
 * reused from one activity to the next.
 */
#include "ui/shop/ActivityExchange.h"

#include <stdexcept>

#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/bind/ActivityInfoNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

constexpr int kExchangeEvent = 20009;

void SetScale(engine::Image& image, float s) { image.GetGameObject().GetTransform().SetLocalScale({s, s, s}); }

// An image without a RectTransform is left at its size.
void SetSize(engine::Image& image, float w, float h) {
    if (auto* rect = image.GetGameObject().GetComponent<engine::RectTransform>()) rect->sizeDelta = {w, h};
}

// A sprite path that names nothing leaves the icon at 60 x 60.
void SetIcon(engine::Image& icon, const std::string& path) {
    social::SetSprite(icon, path);
    if (path.empty()) SetSize(icon, 60, 60);
}

// The material offer's icon by its type: the shop sprite at the kind's scale, else the small one.
void SetMaterialIcon(engine::Image& icon, int type) {
    const auto material = config::MaterialConfig::Current().Get(type);
    // The scale also serves as a flag: above zero it selects the shop sprite, and zero means that
    // no range matched. Type 1200 gets 0.75, type 1500 gets 0.45 and type 150000 gets 0.7. Type 3
    // fits no range, so it takes the small sprite and keeps the scale the caller set.
    float scale = 0.0f;
    if (type == 1 || (type >= 101 && type <= 699)) scale = 0.8f;
    else if (type == 2) scale = 0.45f;
    else if (type == 0 || type == 4) scale = 0.5f;
    else if (type >= 1001 && type <= 1999) scale = type == 1200 || type == 1201 ? 0.75f : 0.45f;
    else if (type >= 100000 && type <= 199999) scale = 0.7f;
    else if (type >= 200000) scale = 1.0f;
    const std::string path = scale > 0 ? material->UIShopSprite : material->UISpritePathSmall;
    SetIcon(icon, path);
    // The native size is applied only for a real path; otherwise it would undo the 60 x 60 that
    // SetIcon has just set.
    if (!path.empty()) icon.SetNativeSize();
    if (scale > 0) SetScale(icon, scale);
}

}  // namespace

// Index and Type must be set before this call. The view may have shown a different kind of offer
// earlier, so size, scale, height and the optional parts are first put back to a common start and
// each branch changes just what its kind needs.
void ActivityInfoNotification::ExchangeItem::UpdateExchangeInfo(const config::TaskConfigRow& row) {
    const std::size_t i = static_cast<std::size_t>(Index);
    SetSize(*headIcon, 109, 100);
    SetScale(*headIcon, 1.0f);
    auto& t = headIcon->GetGameObject().GetTransform();
    t.SetLocalPosition({t.LocalPosition().x, 10.0f, t.LocalPosition().z});
    // An absent or short Config list gives an empty id instead of a read past its end.
    const std::string c = row.Config && i < row.Config->size() ? (*row.Config)[i] : std::string();
    headIconBg->GetGameObject().SetActive(false);
    characterName->GetGameObject().SetActive(false);
    // The listed types look up their picture by the offer's id c, each in its own table. The final
    // branch covers the remaining types, where Type itself is the material id and c is not used.
    if (Type == 7) {
        const auto card = config::NewCardPackageConfig::Current().Get(c);
        SetIcon(*headIcon, card->UISpriteBig);
        if (!card->UISpriteBig.empty()) SetScale(*headIcon, 0.8f);
        UIUtils::SetItemName(c, Type, *skinName, true);
    } else if (Type == 8) {
        headIconBg->GetGameObject().SetActive(true);
        HeadIconUtil::SetHeadIcon(*headIcon, config::SkinConfig::Current().Get(c)->ID, 0, "CommonUI", std::nullopt, false);
        UIUtils::SetItemName(c, Type, *skinName, true);
    } else if (Type == 9) {
        headIconBg->GetGameObject().SetActive(true);
        UIUtils::SetItemName(c, Type, *skinName, true);
        characterName->GetGameObject().SetActive(true);
        SetSkinOwner(c);
    } else if (Type == 21) {
        // TryGet lets an id without a table row skip the picture, while the name and label below
        // are still set.
        if (const auto ship = config::ShipBodyEffectConfig::Current().TryGet(c)) {
            SetIcon(*headIcon, ship->ShipEffectUISpritePath);
            SetScale(*headIcon, 0.6f);
        }
        UIUtils::SetItemName(c, Type, *skinName, true);
        characterName->GetGameObject().SetActive(true);
        characterName->text = GetTranslationSafely("Ship_Body");
    } else if (Type == 22) {
        SetIcon(*headIcon, config::BirthAndEesurrectionEffectConfig::Current().Get(c)->EffectUiSpritePath);
        SetScale(*headIcon, 0.6f);
        UIUtils::SetItemName(c, Type, *skinName, true);
        characterName->GetGameObject().SetActive(true);
        characterName->text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm("materialName_22"));
    } else if (Type == 24) {
        headIconBg->GetGameObject().SetActive(true);
        social::SetSprite(*headIconBg, "CommonUI/headFrameSmall");
        SetIcon(*headIcon, config::PlayerHeadConfig::Current().Get(c)->SpritePath);
        SetScale(*headIcon, 0.8f);
        // The common start put the icon at height 10; this kind is centred at 0, and the next use
        // of the view sets 10 again.
        t.SetLocalPosition({t.LocalPosition().x, 0.0f, t.LocalPosition().z});
        UIUtils::SetItemName(c, Type, *skinName, false);
        characterName->text.clear();
    } else if (Type == 25) {
        const std::string& path = config::PlayerHeadFrameConfig::Current().Get(c)->SpritePath;
        SetIcon(*headIcon, path);
        // As with materials, an empty path keeps the fallback size.
        if (!path.empty()) headIcon->SetNativeSize();
        SetScale(*headIcon, 0.6f);
        UIUtils::SetItemName(c, Type, *skinName, false);
        characterName->text.clear();
    } else {
        SetMaterialIcon(*headIcon, Type);
        const auto material = config::MaterialConfig::Current().Get(Type);
        skinName->text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
        skinName->color = UIUtils::GetGameItemColor(material->Rarity);
        characterName->GetGameObject().SetActive(true);
        // Materials show their amount where other kinds show a character or category: a Num of 5
        // reads "X5".
        characterName->text = core::Format("X{0}", ListEntry(row.Num, i));
    }
    // The currency is looked up per offer, so two offers of one activity may be priced in
    // different currencies.
    const int priceType = ListEntry(row.NeedNumType, i);
    const auto money = config::MaterialConfig::Current().Get(priceType);
    social::SetSprite(*priceIcon, money->UISpritePathSmall);
    SetScale(*priceIcon, money->ID == 4 ? 0.8f : 1.0f);
    count->text = std::to_string(ListEntry(row.NeedNum, i));
    // The remaining count is not known to this method; UpdateRemainInfo writes it afterwards.
    remainText->text.clear();
}

// A skin is drawn on the head of the first owned hero whose name the skin id holds, and names
// that hero; without one both stay as they were.
void ActivityInfoNotification::ExchangeItem::SetSkinOwner(const std::string& skinId) {
    // The match is a substring test, and the first role in account order that fits ends the
    // search.
    const auto& names = HeadIconUtil::characterNameIndexDic();
    for (const auto& role : UIUtils::Account().data().roleDataArray) {
        // An empty role name has to be skipped, because find reports an empty string as present in
        // every skin id and the first such role would win.
        if (!role || !role->role || role->role->empty() || skinId.find(*role->role) == std::string::npos) continue;
        const auto index = names.find(*role->role);
        if (index != names.end()) {
            // The dictionary counts from 0 and the text keys from 1, so index 0 reads "RoleName1".
            // A hero missing from the dictionary keeps the old label, but the head is still drawn
            // below.
            characterName->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize("RoleName" + std::to_string(index->second + 1), 0);
        }
        std::optional<std::string> hero;
        int skin = 0;
        player::UserDataManager::GetCharacterNameAndSkinId(skinId, hero, skin);
        HeadIconUtil::SetHeadIcon(*headIcon, hero.value_or(""), skin, "CommonUI", std::nullopt, true);
        return;
    }
}

// An exhausted offer keeps its button in view, darkened and not clickable. Both branches set the
// shade outright because a reused view may carry the opposite state. With n = 0 the button is
// dark, with n = 1 it is normal.
void ActivityInfoNotification::ExchangeItem::UpdateBtnShow(int n) {
    exchangeBtn->GetGameObject().SetActive(true);
    if (n < 1) {
        core::Utils::SetDark(exchangeBtn->GetGameObject());
    } else {
        core::Utils::SetDarkNormal(exchangeBtn->GetGameObject());
    }
    exchangeBtn->interactable = n > 0;
    haveText->GetGameObject().SetActive(false);
}

void ActivityInfoNotification::ExchangeItem::UpdateRemainInfo(int n) {
    remainText->text = core::Format(GetTranslationSafely("ActivityRemainNum"), n);
}

void ActivityInfoNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&ActivityInfoNotification::OnActivityExchangeCallBack);
    bind::ActivityInfoNotification w;
    w.Bind(*this);
    activityBg_ = w.aiBg.Get();
    topDes_ = w.aiDes.Get();
    topMoneyCount_ = w.aiMoney.Get();
    topIcon_ = w.aiIcon.Get();
    detailBtn_ = w.aiDetail.Get();
    warnText_ = w.aiWarn.Get();
    engine::GameObject& scroll = (*w.aiScroll);
    exchangeItem_ = &w.aiItem->GetGameObject();
    content_ = &FindChild(scroll, "Viewport/Content");
    // The scene's own offer is the template for ItemAt and stays hidden; UpdateExchangeItem
    // activates the copies.
    exchangeItem_->SetActive(false);
    // The handler captures nothing from the panel and reads the rule at each click. A missing or
    // empty Value2 opens no window.
    detailBtn_->onClick.Connect([] {
        const auto rule = config::BaseSettingConfig::Current().Get("ActivityCommonRuleId");
        if (rule->Value2 && !rule->Value2->empty()) Popups::ShowCommonRuleNotification((*rule->Value2)[0]);
    });
}

void ActivityInfoNotification::OnHide() {
    BaseUIPanel::OnHide();
    // A reply that comes while hidden is the store's alone (it still charges and grants once).
    pending_.reset();
}

// An id without a table row leaves row_ null. The request still goes out, but its reply is dropped
// and clicks are refused for as long as row_ is null.
void ActivityInfoNotification::IsShow(int id) {
    row_ = config::TaskConfig::Current().TryGet(id);
    currentID_ = id;
    // An exchange begun under the previous activity must not be applied to the new one, so its
    // record is dropped before the new request.
    pending_.reset();
    net::C2S_OpenExchangeView m;
    m.uid = UIUtils::Account().userId();
    m.taskId = currentID_;
    UIUtils::Account().net().SendMessage(m, false);
    ListenForReply(&ActivityInfoNotification::OnOpenExchangeViewCallBack);
}

void ActivityInfoNotification::OnOpenExchangeViewCallBack(const net::S2C_OpenExchangeView& m) {
    if (m.rtCode != net::ApiMessage::kSuccess || !row_) return;
    remainNumArray_ = ListOf(m.remainNum);
    // The server's list of counts decides how many offers appear, not the length of the config
    // lists: four counts give four views.
    itemCount_ = static_cast<int>(remainNumArray_.size());
    UpdateViewInfo();
    // This must come before the loop, since it creates the exchangeList_ entries the loop reads
    // and clears the remaining text the loop then fills.
    UpdateExchangeItem();
    for (int i = 0; i < itemCount_; ++i) {
        ExchangeItem& item = *exchangeList_[static_cast<std::size_t>(i)];
        item.UpdateBtnShow(remainNumArray_[static_cast<std::size_t>(i)]);
        item.UpdateRemainInfo(remainNumArray_[static_cast<std::size_t>(i)]);
    }
    // A list scrolled by an earlier activity is moved back to its start; a position at or below
    // zero is left alone.
    if (auto* rect = content_->GetComponent<engine::RectTransform>(); rect != nullptr && rect->anchoredPosition.y > 0) {
        rect->anchoredPosition.y = 0;
    }
}

void ActivityInfoNotification::SetWallet(int moneyType) {
    topMoneyCount_->text = std::to_string(UIUtils::Account().GetMoneyNum(moneyType));
    social::SetSprite(*topIcon_, config::MaterialConfig::Current().Get(moneyType)->UISpritePathSmall);
}

void ActivityInfoNotification::UpdateViewInfo() {
    social::SetSprite(*activityBg_, row_->BackgroundUISprite);
    topDes_->text = GetTranslationSafely(config::TaskConfig::GetI2LocalizeTerm(row_->MoneyIntroduce_I2Localize));
    // On opening, the wallet shows the currency of the first offer. After an exchange it switches
    // to the currency of the offer bought.
    SetWallet(ListEntry(row_->NeedNumType, 0));
    warnText_->text = GetTranslationSafely(config::TaskConfig::GetI2LocalizeTerm(row_->WarnIntroduce_I2Localize));
}

// Adds copies until index i exists, then returns that view. The views are held by unique_ptr, so a
// returned reference stays good when later calls grow the list.
ActivityInfoNotification::ExchangeItem& ActivityInfoNotification::ItemAt(std::size_t i) {
    while (exchangeList_.size() <= i) {
        engine::GameObject& copy = exchangeItem_->GetWorld().Instantiate(*exchangeItem_, exchangeItem_->Parent());
        copy.GetTransform().SetLocalScale(engine::Vector3::One());
        auto item = std::make_unique<ExchangeItem>();
        item->go = &copy;
        item->headIconBg = &FindChild<engine::Image>(copy, "HeadIconBg");
        item->headIcon = &FindChild<engine::Image>(copy, "HeadIcon");
        item->skinName = &FindChild<engine::Text>(copy, "SkinNameText");
        item->characterName = &FindChild<engine::Text>(copy, "CharacterNameText");
        item->exchangeBtn = &FindChild<engine::Button>(copy, "ExchangeBtn");
        item->priceIcon = &FindChild<engine::Image>(copy, "ExchangeBtn/Icon");
        item->count = &FindChild<engine::Text>(copy, "ExchangeBtn/Count");
        item->haveText = &FindChild<engine::Text>(copy, "HaveText");
        item->remainText = &FindChild<engine::Text>(copy, "RemainText");
        // Taken before the push_back, so it equals the position the view is about to get. The
        // click handler keeps this number and not an offer, which lets the same view serve any
        // activity.
        const int index = static_cast<int>(exchangeList_.size());
        OnClick(*item->exchangeBtn, [this, index] { OnClickExchangeItem(index); });
        exchangeList_.push_back(std::move(item));
    }
    return *exchangeList_[i];
}

void ActivityInfoNotification::UpdateExchangeItem() {
    const std::size_t n = static_cast<std::size_t>(itemCount_);
    for (std::size_t i = 0; i < n; ++i) {
        ExchangeItem& item = ItemAt(i);
        // Index and Type go in first, because UpdateExchangeInfo reads both.
        item.Index = static_cast<int>(i);
        item.Type = ListEntry(row_->Type, i);
        item.go->SetActive(true);
        item.UpdateExchangeInfo(*row_);
    }
    // Views left from an activity with more offers are hidden and kept for reuse.
    for (std::size_t i = n; i < exchangeList_.size(); ++i) exchangeList_[i]->go->SetActive(false);
}

// The bound is itemCount_, which the last open reply set, so every index let through has an entry
// in remainNumArray_.
void ActivityInfoNotification::OnClickExchangeItem(int index) {
    if (!row_ || index < 0 || index >= itemCount_) return;
    const std::size_t i = static_cast<std::size_t>(index);
    const int moneyType = ListEntry(row_->NeedNumType, i), price = ListEntry(row_->NeedNum, i);
    if (!UIUtils::Account().IsMoneyEnough(moneyType, price)) {
        UIUtils::ShowToastMoneyNotEnough(moneyType);
        return;
    }
    if (remainNumArray_[i] < 1) {
        Popups::ShowToast(GetTranslationSafely("兑换次数不足"));
        return;
    }
    // One exchange at a time: its reply is charged at the price of the offer it named.
    if (pending_) return;
    const int taskId = currentID_;
    UIUtils::ShowToastToBuy(moneyType, price, WhileAlive([this, taskId, index, moneyType] {
        // The confirmation can stay open while the page changes, so the state is tested again:
        // another exchange may have started, or IsShow may have switched activity. The balance and
        // count are not tested a second time here.
        if (pending_ || currentID_ != taskId) return;
        // pending_ is set only when the request was accepted for sending; otherwise no reply would
        // come to clear it and the page would refuse further exchanges.
        if (UIUtils::Account().ExchangeActivityItem(taskId, index)) pending_ = Pending{taskId, index, moneyType};
    }));
}

void ActivityInfoNotification::OnActivityExchangeCallBack(const net::S2C_ActivityExchange& m) {
    if (!pending_) return;
    const Pending sent = *pending_;
    // Cleared before the result code is looked at, so a refused exchange also frees the page for
    // the next one. The copy in sent serves the steps below.
    pending_.reset();
    // The store has charged the named offer's price and added the rewards.
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    SetWallet(sent.moneyType);
    const std::vector<int> remain = ListOf(m.remainNum);
    // The reply may carry fewer counts than there are views: with five views and four counts the
    // fifth is hidden.
    for (std::size_t i = 0; i < exchangeList_.size(); ++i) {
        ExchangeItem& item = *exchangeList_[i];
        if (i < remain.size()) {
            item.UpdateBtnShow(remain[i]);
            // The stored count has to follow the reply, since OnClickExchangeItem tests it on the
            // next click.
            if (i < remainNumArray_.size()) remainNumArray_[i] = remain[i];
            item.UpdateRemainInfo(remain[i]);
            item.go->SetActive(true);
        } else {
            item.go->SetActive(false);
        }
    }
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    if (refreshHubMoney) refreshHubMoney();
    session::LogManager& log = session::LogManager::Instance();
    // The log names the task and index of the request, taken from sent because pending_ is already
    // empty and currentID_ describes the page and not the request.
    log.LogEventToServer(kExchangeEvent, nullptr,
                         {"0", std::to_string(sent.taskId), JoinedEntries(m.typeArray), JoinedEntries(m.configArray), JoinedEntries(m.numArray),
                          std::to_string(sent.index)});
    log.LogByMaterialType(ListOf(m.typeArray), ListOf(m.numArray), {7, 7, 4, 4});
}

}  // namespace ui
