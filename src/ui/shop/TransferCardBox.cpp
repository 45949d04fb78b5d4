// The transfer card box: one card of a tier's exchange list shown large, stepping through the
// list, and asking the server to exchange one of it. The opening page hears the reply and pushes
// the new counts back; the server checks the card against its own list of the tier.

#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewTransferCardBoxNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/SocialWidgets.h"

namespace ui {

namespace {

// Cards of this rarity light the effect and are exchanged as type 1; every other rarity goes out
// as type 2.
constexpr int kOrangeRarity = 3;
constexpr int kExchangeMaterial = 210;  // a card's material worth one exchange

using core::Utils::GetTranslationSafely;

}  // namespace

// Only wires up widgets and buttons. The card itself is drawn by Show, which brings the list and
// the counts.
void NewTransferCardBoxNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewTransferCardBoxNotification w;
    w.Bind(*this);
    closebtn_ = w.cbClose.Get();
    lastCardBtn_ = w.cbLast.Get();
    nextCardBtn_ = w.cbNext.Get();
    cardNameTxt_ = w.cbCardName.Get();
    hasExchangeTxt_ = w.cbHas.Get();
    describeTxt_ = w.cbDesc.Get();
    iconImg_ = w.cbIcon.Get();
    typeImg_ = w.cbType.Get();
    rarityImg_ = w.cbRarity.Get();
    nameTxt_ = w.cbName.Get();
    effect_ = &w.cbEffect->GetGameObject();
    exchangeBtn_ = w.cbExchange.Get();
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    OnClick(*closebtn_, [this] { social::PopupOf(*this).Hide(); });
    OnClick(*lastCardBtn_, &NewTransferCardBoxNotification::OnLastCardClick);
    OnClick(*nextCardBtn_, &NewTransferCardBoxNotification::OnNextCardClick);
    OnClick(*exchangeBtn_, &NewTransferCardBoxNotification::OnExchangeBtnClick);
}

// The index and cardId must name the same entry of cardList, and cardNumArray must run parallel to
// that list, because stepping moves one index through both. The lists are copied, so later changes
// on the page reach the box only through UpdateShowCardNum. num is the number of exchanges left
// for the tier.
void NewTransferCardBoxNotification::Show(int index, const std::string& cardId, const std::vector<std::string>& cardList,
                                          const std::vector<int>& cardNumArray, int num) {
    BaseUIPanel::Show();
    curIndex_ = index;
    showCardID_ = cardId;
    showCardList_ = cardList;
    cardExchangeNumArray_ = cardNumArray;
    exchangeNum_ = num;
    // Drawn after the members are set, since ShowCard reads the exchanged count through curIndex_
    // and cardExchangeNumArray_.
    ShowCard(showCardID_);
    UpdateStepBtns();
    engine::Popup& popup = social::PopupOf(*this);
    if (!popup.IsVisible()) popup.Show();
}

// Called by TransferRewardViews::UpdateCardPageInfo after a card exchange. The shown card, its
// index and the list stay as they are; only the counts change.
void NewTransferCardBoxNotification::UpdateShowCardNum(const std::vector<int>& cardNumArray, int num) {
    cardExchangeNumArray_ = cardNumArray;
    exchangeNum_ = num;
    ShowCard(showCardID_);
}

// Draws the card from its id but takes the exchanged count from curIndex_, so callers must move
// the index first.
void NewTransferCardBoxNotification::ShowCard(const std::string& cardId) {
    const auto card = config::CardConfig::Current().Get(cardId);
    const auto package = config::NewCardPackageConfig::Current().Get(cardId);
    const auto type = config::NewCardTypeConfig::Current().Get(package->NewCardTypeConfig);
    social::SetSprite(*iconImg_, package->UISpriteBig);
    social::SetSprite(*typeImg_, type->CardBackSprite);
    const int rarity = package->Rarity;
    // The collection frame is used only above rarity 1. A collectable card of rarity 3 gets
    // "newCardFrameBig_collection_3", one of rarity 1 the plain "newCardFrameBig_1".
    social::SetSprite(*rarityImg_, (package->IsCollect && rarity > 1 ? "NewCardBoxNotiffiction/newCardFrameBig_collection_"
                                                                      : "NewCardBoxNotiffiction/newCardFrameBig_") +
                                       std::to_string(rarity));
    nameTxt_->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
    nameTxt_->color = UIUtils::GetGameItemColor(rarity);
    effect_->SetActive(rarity == kOrangeRarity);
    // Remembered for SendExchange, which sends it as the type of the request.
    showCardType_ = rarity == kOrangeRarity ? 1 : 2;
    cardNameTxt_->text = nameTxt_->text;
    cardNameTxt_->color = nameTxt_->color;
    // A count the page did not send for this card reads as none.
    const int exchanged = curIndex_ >= 0 && static_cast<std::size_t>(curIndex_) < cardExchangeNumArray_.size()
                              ? cardExchangeNumArray_[static_cast<std::size_t>(curIndex_)]
                              : 0;
    hasExchangeTxt_->text = core::Format(GetTranslationSafely("TransferInfo_06"), exchanged);
    describeTxt_->text = GetTranslationSafely("TransferInfo_07");
}

// With three cards, index 0 shows only the next button, index 1 both and index 2 only the previous
// one. The size is cast to int before the subtraction, so an empty list gives -1 instead of
// wrapping round.
void NewTransferCardBoxNotification::UpdateStepBtns() {
    lastCardBtn_->GetGameObject().SetActive(curIndex_ > 0);
    nextCardBtn_->GetGameObject().SetActive(curIndex_ < static_cast<int>(showCardList_.size()) - 1);
}

void NewTransferCardBoxNotification::OnLastCardClick() {
    // The upper bound may equal the size because the index is lowered before it is used: with
    // three cards, index 3 becomes 2, which is still valid.
    if (curIndex_ > 0 && static_cast<std::size_t>(curIndex_) <= showCardList_.size()) {
        --curIndex_;
        showCardID_ = showCardList_[static_cast<std::size_t>(curIndex_)];
        ShowCard(showCardID_);
    }
    UpdateStepBtns();
}

void NewTransferCardBoxNotification::OnNextCardClick() {
    // The last valid index is refused here, so the raised index always stays inside the list.
    if (curIndex_ >= 0 && curIndex_ < static_cast<int>(showCardList_.size()) - 1) {
        ++curIndex_;
        showCardID_ = showCardList_[static_cast<std::size_t>(curIndex_)];
        ShowCard(showCardID_);
    }
    UpdateStepBtns();
}

// Decides between a toast, a confirmation and sending at once. The confirmation comes up when the
// card is above level 1 or the player already owns enough of its material.
void NewTransferCardBoxNotification::OnExchangeBtnClick() {
    const auto package = config::NewCardPackageConfig::Current().Get(showCardID_);
    player::UserDataManager& account = UIUtils::Account();
    // Without card package data the level is -1, which skips the table below and leaves the full
    // 210 as the limit.
    const int level = account.data().newCardPackageData ? account.data().newCardPackageData->GetCardLevel(showCardID_) : -1;
    int enough = kExchangeMaterial;
    if (level >= 0) {
        const auto& needs = package->LevelUpNeedMaterialNum;
        // The entry for the current level is taken off the limit: with an entry of 50 the limit
        // becomes 160, so owning 160 asks first and owning 159 does not. A level past the table
        // leaves 210.
        if (needs && static_cast<std::size_t>(level) < needs->size()) enough -= (*needs)[static_cast<std::size_t>(level)];
    }
    const int owned = account.GetMoneyNum(package->MaterialConfig);
    // Tested before the confirmation, so a player with no exchanges left is not asked to confirm
    // one.
    if (exchangeNum_ < 1) {
        Popups::ShowToast(GetTranslationSafely("TransferInfo_09"));
        return;
    }
    if (level > 1 || owned >= enough) {
        Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), GetTranslationSafely("TransferInfo_08"),
                                            WhileAlive([this] { SendExchange(); }));
        return;
    }
    SendExchange();
}

// Reads the card, type and index at the moment it runs, which after a confirmation is later than
// the click. No count is lowered here; new counts arrive with the server's reply.
void NewTransferCardBoxNotification::SendExchange() {
    net::C2S_TransferRewardExchange m;
    m.uid = UIUtils::Account().userId();
    m.type = showCardType_;
    m.name = showCardID_;
    m.num = 1;
    m.index = curIndex_;
    UIUtils::Account().net().SendMessage(m, false);
}

// The arguments follow the order of NewTransferCardBoxNotification::Show.
void ShowNewTransferCardBoxNotification(int clickIndex, const std::string& cardId, const std::vector<std::string>& cardList,
                                        const std::vector<int>& cardExchangeNumArray, int exchangeNum) {
    UINotificationUtil::Open<NewTransferCardBoxNotification>(UINotificationUtil::NewTransferCardBoxNotification, clickIndex, cardId,
                                                             cardList, cardExchangeNumArray, exchangeNum);
}

}  // namespace ui
