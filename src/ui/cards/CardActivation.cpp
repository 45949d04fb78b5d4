/*
 * Shows the deck's cards and the combos they form, and lets the player spend a limited number of
 * activations on them. The list panel reads the deck through CardRunServices, works out combos
 * from the origin ids, fills pooled rows and wraps each visible card in an ActivationCard that
 * asks the panel for its state. The single card view does the same job for one card. Both send the
 * activation first and lower their own count later, in OnActiveViewClose. What counts as activated
 * is read from the local equipment and not stored here, so the views must be refreshed after the
 * equipment changes.
 */
#include "ui/cards/CardActivation.h"

#include <algorithm>
#include <stdexcept>

#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/CardComboSearch.h"
#include "config/ConfigHelper.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "ui/cards/CardRunServices.h"
#include "ui/cards/CardViews.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/bind/NewCardActivationNotification.h"
#include "ui/bind/NewCardActiveNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/Chat.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/framework/FindChild.h"

namespace ui::cards {

// Set at the end of Awake and cleared in OnDestroy, so it can be null at any time; the single card
// view tests it before asking it about a card.
NewCardActivationNotification* NewCardActivationNotification::Instance = nullptr;

// ---- one card entry ----

ActivationCard::ActivationCard(NewCardActivationNotification& panel, const std::string& id, engine::GameObject& object)
    : cardid(id), cardobject(&object), panel_(&panel) {
    (void)config::CardConfig::Current().Get(id);  // a card outside the table is a data error
    // cardinfo, its card child and the image on it are used without a null test further down,
    // while group, the frame and the button are optional and tested where they are used.
    cardinfo = &ui::FindChild("ActivationCard", object, "cardinfo");
    cardLigth = &ui::FindChild("ActivationCard", object, "Lignt");
    group = cardinfo->GetComponent<engine::CanvasGroup>();
    auto* icon = ui::FindChild("ActivationCard", *cardinfo, "card").GetComponent<engine::Image>();
    auto* frame = ui::FindChild("ActivationCard", *cardinfo, "cardframe").GetComponent<engine::Image>();
    if (icon == nullptr) throw std::runtime_error("card entry: no icon image under " + object.Name());
    panel.SetCard(id, *icon, frame, false);
    object.SetActive(true);
    if (auto* button = object.GetComponent<engine::Button>()) {
        // Card objects come from pooled rows and cells that are filled again, so handlers of an
        // earlier card must go first, or one click would select several cards. The new handler
        // holds the panel and a copy of the id, not this entry, and so does not depend on the
        // entry's lifetime.
        button->onClick.Clear();
        NewCardActivationNotification* owner = &panel;
        button->onClick.Connect(panel.WhileAlive([owner, id] { owner->OnClickCard(id, 0); }));
    }
    // Needs cardinfo and group from above, and reads the panel's activation count, which therefore
    // has to be set before entries are built.
    UpdateCardActiation();
    panel.GetAllCardBtn(this);
}

// Gives one of three looks: a held card is normal and steady, a card not held is darkened and
// blinks while activations remain, and it is darkened but steady when none remain. With a count of
// 2, a card not held gets stop = false and blinks; with 0 it gets stop = true.
void ActivationCard::UpdateCardActiation() {
    if (!cardinfo) return;
    if (panel_->ContainCard(cardid)) {
        core::Utils::SetDarkNormal(*cardinfo);
        SetCardEffect(true);
        return;
    }
    core::Utils::SetDarkAuto(*cardinfo, 0.3f);
    SetCardEffect(panel_->CanActivationNum() < 1);
}

void ActivationCard::SetCardEffect(bool stop) {
    // The running blink is ended before anything else, so repeated refreshes never leave two
    // tweens driving the same alpha.
    if (tween_) tween_->Kill(false);
    tween_.reset();
    if (!group) return;
    if (stop) {
        // A blink can be cut off at any point of its fade, so full opacity is put back by hand.
        group->alpha = 1.0f;
        return;
    }
    tween_ = BlinkGroup(*group);
}

void ActivationCard::SetLight(bool on) {
    if (cardLigth) cardLigth->SetActive(on);
}

// ---- the panel ----

void NewCardActivationNotification::Awake() {
    // Binds the widgets in two stages, since the detail area and the card area have bindings of
    // their own that need CardData_ and CardItem2_ from the first. The combo row and the area card
    // are then hidden, because they serve as templates to clone and are not filled themselves.
    BaseUIPanel::Awake();
    bind::NewCardActivationNotification w;
    w.Bind(*this);
    CardItem1_ = w.acRow;
    CardItem2_ = w.acArea;
    CardData_ = &w.acData->GetGameObject();
    CardNum_ = w.acNum;
    CloseBtn_ = w.acClose;
    Conten_ = &ComponentOrThrow<engine::RectTransform>(*w.acConten);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    bind::NewCardActivationNotification_CardData d;
    d.Bind(*CardData_, TypeName());
    detail_ = {.info = d.acInfo, .name = d.acName, .action = d.acAction, .type = d.acType,
               .icon = d.acIcon, .frame = d.acFrame, .button = d.acActivate, .levelParent = d.acStars};
    OnClick(*CloseBtn_, &NewCardActivationNotification::OnClickClose);
    OnClick(*detail_.button, &NewCardActivationNotification::OnClickActivateBtn);
    bind::NewCardActivationNotification_CardItem2 area;
    area.Bind(*CardItem2_, TypeName());
    cardTemplate_ = &area.acAreaCard->GetGameObject();
    cardTemplate_->SetActive(false);
    CardItem1_->SetActive(false);
    Instance = this;
}

void NewCardActivationNotification::OnDestroy() {
    // The pointer is cleared just when it still names this panel, so destroying an old panel does
    // not drop a newer one that has registered since.
    if (Instance == this) Instance = nullptr;
    // Releases the pause if the panel is destroyed without having been hidden; otherwise the
    // single player game would stay paused.
    if (paused_) {
        paused_ = false;
        if (auto& pause = CardRunServices::Get().pauseSinglePlayer) pause(false);
    }
    BaseUIPanel::OnDestroy();
}

void NewCardActivationNotification::OnShow() {
    BaseUIPanel::OnShow();
    // paused_ pairs the calls: a second OnShow does not pause twice, and OnHide followed by
    // OnDestroy resumes once.
    if (!paused_) {
        paused_ = true;
        if (auto& pause = CardRunServices::Get().pauseSinglePlayer) pause(true);
    }
}

void NewCardActivationNotification::OnHide() {
    BaseUIPanel::OnHide();
    if (paused_) {
        paused_ = false;
        if (auto& pause = CardRunServices::Get().pauseSinglePlayer) pause(false);
    }
}

// The order matters. The count comes first because card entries read it while being built,
// GetAllCard fills the id lists that GetAllCardCombo matches against, and SetCardOnClick comes
// last because it picks from the finished entries.
void NewCardActivationNotification::Show(int num) {
    BaseUIPanel::Show();
    CanActivationNum_ = num;
    ShowElement(*this);
    GetAllCard();
    GetAllCardCombo();
    UpdateCardAction(CanActivationNum_);
    SetCardOnClick();
}

void NewCardActivationNotification::OnClickClose() {
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void NewCardActivationNotification::UpdateCardAction(int num) {
    const std::string scene = CardRunServices::Get().sceneName ? CardRunServices::Get().sceneName() : std::string();
    // In scenes whose name contains DreamDramaMap the label reads 0 whatever num is. This changes
    // the text alone; CanActivationNum_ keeps its value and still decides about the button and the
    // blinking.
    CardNum_->text = scene.find("DreamDramaMap") != std::string::npos ? std::string("0") : std::to_string(num);
}

// Compares the exact id, with no mapping to an origin card. A missing service, equipment or list,
// as well as null entries in the list, counts as not held.
bool NewCardActivationNotification::ContainCard(const std::string& cardId) const {
    auto& local = CardRunServices::Get().localEquipment;
    const battle::equipment::EquipmentManager* e = local ? local() : nullptr;
    if (e == nullptr || !e->cardPackageList) return false;
    return std::any_of(e->cardPackageList->begin(), e->cardPackageList->end(),
                       [&](const auto& c) { return c && c->row && c->row->ID == cardId; });
}

// Same lookup as ContainCard, but over the combos the equipment holds, so a combo can be listed
// for the deck and still be inactive here.
bool NewCardActivationNotification::ContainCardCombo(const std::string& cardComboId) const {
    auto& local = CardRunServices::Get().localEquipment;
    const battle::equipment::EquipmentManager* e = local ? local() : nullptr;
    if (e == nullptr || !e->holderCardComboList) return false;
    return std::any_of(e->holderCardComboList->begin(), e->holderCardComboList->end(),
                       [&](const auto& c) { return c && c->row && c->row->ID == cardComboId; });
}

// Builds two lists of equal length and order: CardList_ keeps the ids as the deck gives them,
// AllInitialCardList_ holds the origin id at the same index. Without a deck service both end up
// empty.
void NewCardActivationNotification::GetAllCard() {
    auto& deck = CardRunServices::Get().deck;
    CardList_ = deck ? deck() : std::vector<std::string>{};
    AllInitialCardList_.clear();
    for (const std::string& id : CardList_) {
        // Starts as the id itself, so a card that IsExtraCard leaves alone counts as its own
        // origin.
        std::string origin = id;
        config::ConfigHelper::IsExtraCard(id, origin);
        AllInitialCardList_.push_back(origin);
    }
}

void NewCardActivationNotification::AddComboCard() {
    combinationcards_ = config::FindEqualPairCombos(AllInitialCardList_, config::ExtraCards::AsThemselves);
    // try_emplace leaves the list of a combo already known untouched and adds an empty one for a
    // new combo, which GetAllCardCombo then fills.
    for (const std::string& id : combinationcards_) AllDetailDic_.try_emplace(id);
}

// Combos are matched by origin id, but the lists store the deck's own id, because that is the id
// ContainCard has to compare later. The search before push_back keeps a card from being entered
// again when Show runs a second time. A combo row without a member list gathers nothing.
void NewCardActivationNotification::GetAllCardCombo() {
    combinationcards_.clear();
    AddComboCard();
    // Every combo entered so far gathers the deck's cards whose origin is one of its members.
    for (auto& [comboId, list] : AllDetailDic_) {
        const auto row = config::CardComboConfig::Current().Get(comboId);
        for (const std::string& id : CardList_) {
            std::string origin = id;
            config::ConfigHelper::IsExtraCard(id, origin);
            const bool member = row->CardConfig && std::find(row->CardConfig->begin(), row->CardConfig->end(), origin) != row->CardConfig->end();
            if (member && std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
        }
    }
    // Rows and area are filled before the height is computed, since the height depends on how many
    // rows exist.
    CloneCardItem1();
    ShowCardItem2();
    ComputeContentHight();
}

// Collects the widgets of one cloned row once, so that later refills need no child search. Light
// and ActivationText may be null and are tested before use.
NewCardActivationNotification::ComboRow NewCardActivationNotification::MakeRow(engine::GameObject& go) {
    ComboRow row;
    row.GO = &go;
    auto& c = CellWidgets<bind::NewCardActivationNotification_CardItem1>(go);
    row.ComboCardIcon = c.acRowIcon;
    row.ComboCardName = c.acRowName;
    row.ComboCardBtn = c.acRowBtn;
    row.ActivationText = &c.acRowActive->GetGameObject();
    row.Light = row.ComboCardBtn->GetGameObject().Find("light");
    row.CardArray = core::Utils::FindComponentArray<engine::GameObject>(go.GetTransform(), "card", -1);
    row.AddArray = core::Utils::FindComponentArray<engine::GameObject>(go.GetTransform(), "add", -1);
    return row;
}

// Rows are pooled: clones are added until there are enough and are never removed. After a deck
// with 3 combos, a deck with 1 refills row 0 and hides rows 1 and 2.
void NewCardActivationNotification::CloneCardItem1() {
    const std::size_t n = combinationcards_.size();
    while (CardItem1List_.size() < n) {
        engine::GameObject& clone = GetGameObject().GetWorld().Instantiate(*CardItem1_, CardItem1_->Parent());
        clone.SetActive(true);
        CardItem1List_.push_back(MakeRow(clone));
    }
    for (std::size_t i = 0; i < CardItem1List_.size(); ++i) {
        ComboRow& row = CardItem1List_[i];
        if (i < n) {
            UpdataCardItem(row, combinationcards_[i], AllDetailDic_[combinationcards_[i]]);
            row.GO->SetActive(true);
        } else {
            row.GO->SetActive(false);
        }
    }
}

// Fills a row from scratch, both on Show and after an activation. All places and plus signs are
// hidden first, so nothing remains from a longer combo that used the row before.
void NewCardActivationNotification::UpdataCardItem(ComboRow& row, const std::string& combocardid,
                                                  const std::vector<std::string>& comboCards) {
    for (engine::GameObject* c : row.CardArray) c->SetActive(false);
    for (engine::GameObject* a : row.AddArray) a->SetActive(false);
    row.Combocardid = combocardid;
    const auto combo = config::CardComboConfig::Current().Get(combocardid);
    row.cardlist = comboCards;
    row.ComboCardIcon->sprite = SpriteManager::LoadSpriteForce(combo->IconSpritePath);
    // Decides the colour of the name, green when the equipment holds the combo and red otherwise,
    // and whether the activation mark is visible.
    const bool active = ContainCardCombo(combocardid);
    row.ComboCardName->text = core::Format("<color={0}>{1}</color>", active ? "#47FF39" : "#FF3232",
                                           core::Utils::GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Name_I2Localize)));
    if (row.ActivationText) row.ActivationText->SetActive(active);
    // The row may have served another combo, whose handler must not fire along with the new one.
    // Type 1 tells OnClickCard that the id is a combo.
    row.ComboCardBtn->onClick.Clear();
    OnClick(*row.ComboCardBtn, [this, combocardid] { OnClickCard(combocardid, 1); });
    if (row.cardlist.size() > row.CardArray.size()) {
        engine::Logger::Error("combo row of " + combocardid + ": " + std::to_string(row.cardlist.size()) +
                              " cards for " + std::to_string(row.CardArray.size()) + " places; the first are shown");
    }
    // The row has a fixed number of places, so cards beyond them are dropped after the error is
    // logged: 5 cards for 4 places show the first 4.
    const std::size_t shown = std::min(row.cardlist.size(), row.CardArray.size());
    for (std::size_t i = 0; i < shown; ++i) {
        cards_.push_back(std::make_unique<ActivationCard>(*this, row.cardlist[i], *row.CardArray[i]));
    }
    // Plus signs stand between cards, one fewer than the cards shown: 3 cards light signs 0 and 1,
    // one card none. Writing i + 1 < shown instead of i < shown - 1 avoids unsigned wraparound
    // when shown is 0.
    for (std::size_t i = 0; i + 1 < shown && i < row.AddArray.size(); ++i) row.AddArray[i]->SetActive(true);
}

// Shows every deck card, in combos or not, in cells cloned on demand from the hidden template.
// Cells left over from a larger deck are hidden, not destroyed, and are reused when the deck grows
// again.
void NewCardActivationNotification::ShowCardItem2() {
    if (CardList_.empty()) return;
    CardItem2_->SetActive(true);
    for (std::size_t i = 0; i < CardList_.size(); ++i) {
        if (i >= areaCards_.size()) {
            areaCards_.emplace_back(&GetGameObject().GetWorld().Instantiate(*cardTemplate_, cardTemplate_->Parent()));
        }
        areaCards_[i]->SetActive(true);
        cards_.push_back(std::make_unique<ActivationCard>(*this, CardList_[i], *areaCards_[i]));
    }
    for (std::size_t i = CardList_.size(); i < areaCards_.size(); ++i) areaCards_[i]->SetActive(false);
    // Combo rows are cloned before this runs, so moving the area to the end keeps it after its
    // siblings, whatever was added in the meantime.
    CardItem2_->SetAsLastSibling();
}

float NewCardActivationNotification::contentHeight() const { return Conten_->sizeDelta.y; }

// The content must be sized by hand to the sum of combo rows and card rows. The division drops the
// remainder and the added kCardRowHeight makes up for it: kCardsPerRow + 1 cards give 1 + 1 = 2
// card rows. kCardAreaExtra is added once, and not at all for an empty deck.
void NewCardActivationNotification::ComputeContentHight() {
    const int c = static_cast<int>(CardList_.size());
    int height = static_cast<int>(CardItem1List_.size()) * kComboRowHeight;
    if (c > kCardsPerRow) {
        height += c / kCardsPerRow * kCardRowHeight + kCardRowHeight + kCardAreaExtra;
    } else if (c >= 1) {
        height += kCardRowHeight + kCardAreaExtra;
    }
    Conten_->sizeDelta = {Conten_->sizeDelta.x, static_cast<float>(height)};
}

// Preselects the first card not yet held, as that is the one the player can activate. If all are
// held, the first entry is selected instead; with no entries nothing is selected and ShowOrHideObj
// hides the details.
void NewCardActivationNotification::SetCardOnClick() {
    const ActivationCard* first = nullptr;
    for (const ActivationCard* c : CardClassesList) {
        if (!ContainCard(c->cardid)) {
            first = c;
            break;
        }
    }
    if (first != nullptr) OnClickCard(first->cardid, 0);
    ShowOrHideObj();
    // Runs after ShowOrHideObj because that may turn the button on from an older IsShowBtn_;
    // selecting a held card here turns it off again.
    if (first == nullptr && !CardClassesList.empty()) OnClickCard(CardClassesList.front()->cardid, 0);
}

// IsShowBtn_ means the selected card is already held, so it keeps the activate button hidden
// despite its name.
void NewCardActivationNotification::ShowOrHideObj() {
    const bool any = !CardClassesList.empty();
    if (engine::GameObject* frameGroup = detail_.frame->GetGameObject().Parent()) frameGroup->SetActive(any);
    detail_.name->GetGameObject().SetActive(any);
    detail_.button->GetGameObject().SetActive(CanActivationNum_ > 0 && any && !IsShowBtn_);
}

// Type 0 is a card and type 1 a combo. Lights go by id, so a card that appears both in a combo row
// and in the card area lights up in both places.
void NewCardActivationNotification::OnClickCard(const std::string& id, int type) {
    UpdataCardInfo(id, type);
    for (ComboRow& row : CardItem1List_) {
        if (row.Light) row.Light->SetActive(row.Combocardid == id);
    }
    for (ActivationCard* c : CardClassesList) c->SetLight(c->cardid == id);
}

void NewCardActivationNotification::SetCard(const std::string& id, engine::Image& cardicon, engine::Image* cardframe,
                                            bool isInfo) const {
    auto row = config::CardConfig::Current().Get(id);
    // May exchange the row for that of the origin card, so package, rarity and frame below are
    // taken from row and not from id.
    config::ConfigHelper::IsExtraCard(id, row);
    const auto package = config::NewCardPackageConfig::Current().Get(row->ID);
    cardicon.sprite = SpriteManager::LoadSpriteForce(package->UISpriteBig);
    const float side = isInfo ? 90.0f : 54.0f;
    if (auto* rect = cardicon.GetGameObject().GetComponent<engine::RectTransform>()) rect->sizeDelta = {side, side};
    // The frame is optional; the icon is complete by now, so leaving here still gives a usable
    // card.
    if (cardframe == nullptr) return;
    cardframe->sprite = SpriteManager::LoadSpriteForce(CardFrameSprite(row->IsCollect, row->CardRarity, row->CardRarity));
    cardframe->GetGameObject().SetActive(true);
}

void NewCardActivationNotification::SetCardCombo(const config::CardComboConfig::Row& row, engine::Image& cardicon,
                                                 engine::Image* cardframe) const {
    DrawComboIcon(row, cardicon, cardframe);
}

void NewCardActivationNotification::UpdataCardInfo(const std::string& cardId, int type) {
    // Hidden up front so that just one path below, a card not held while activations remain, has
    // to turn it on; combos are never activated by hand.
    detail_.button->GetGameObject().SetActive(false);
    // Remembers the selection for OnClickActivateBtn and OnActiveViewClose, which get no id of
    // their own.
    detailCardId_ = cardId;
    detailType_ = type;
    const std::string activated = core::Format("<color={0}>{1}</color>", "#47FF39", core::Utils::GetTranslationSafely("已激活"));
    const std::string inactive = core::Utils::GetTranslationSafely("未激活");
    if (type == 1) {
        IsShowBtn_ = false;
        const auto combo = config::CardComboConfig::Current().Get(cardId);
        SetCardCombo(*combo, *detail_.icon, detail_.frame.Get());
        if (detail_.levelParent) detail_.levelParent->SetActive(false);
        detail_.info->text = core::Utils::GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Introduction_I2Localize));
        detail_.name->text = core::Utils::GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Name_I2Localize));
        detail_.action->text = ContainCardCombo(cardId) ? activated : inactive;
        detail_.type->text = core::Utils::GetTranslationSafely("卡牌组合");
        return;
    }
    IsShowBtn_ = ContainCard(cardId);
    const auto row = config::CardConfig::Current().Get(cardId);
    SetCard(cardId, *detail_.icon, detail_.frame.Get(), true);
    ShowLevelStars(detail_.levelParent.Get(), cardId);
    detail_.info->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    detail_.name->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    detail_.type->text = core::Utils::GetTranslationSafely("卡牌");
    if (CanActivationNum_ < 1) {
        detail_.action->text = IsShowBtn_ ? activated : inactive;
    } else if (IsShowBtn_) {
        detail_.action->text = activated;
    } else {
        detail_.button->GetGameObject().SetActive(true);
    }
}

// Checks count, type and ownership again at the moment of the click instead of relying on the
// button being hidden. The count is not lowered here but in OnActiveViewClose. The panel closes
// whether or not something was sent.
void NewCardActivationNotification::OnClickActivateBtn() {
    // Nothing is selected in an empty deck: nothing to send then.
    if (CanActivationNum_ > 0 && detailType_ == 0 && !detailCardId_.empty() && !ContainCard(detailCardId_)) {
        const auto row = config::CardConfig::Current().Get(detailCardId_);
        SendCardActivation(row->ID);
        core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnCardActive, row->ID);
        Popups::ShowToast(ui::CardActiveToast(row->ID));
    }
    OnClickClose();
}

void NewCardActivationNotification::OnActiveViewClose(battle::PropertyHolder* holder) {
    (void)holder;
    // The count is lowered before the entries refresh, because their blinking depends on it. Going
    // from 2 to 1 keeps the button for a selected card not held; going from 1 to 0 hides it and
    // stops the blinking. The test keeps the count from going below zero.
    if (CanActivationNum_ > 0) {
        --CanActivationNum_;
        detail_.button->GetGameObject().SetActive(CanActivationNum_ > 0 && detailType_ == 0 && !detailCardId_.empty() &&
                                                !ContainCard(detailCardId_));
        UpdateCardAction(CanActivationNum_);
    }
    for (ActivationCard* c : CardClassesList) c->UpdateCardActiation();
    // Rows are refilled because the card just activated may have completed a combo, which changes
    // the name colour and the activation mark.
    for (std::size_t i = 0; i < CardItem1List_.size() && i < combinationcards_.size(); ++i) {
        UpdataCardItem(CardItem1List_[i], combinationcards_[i], AllDetailDic_[combinationcards_[i]]);
        CardItem1List_[i].GO->SetActive(true);
    }
}

// ---- the single card view ----

void NewCardActiveNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewCardActiveNotification w;
    w.Bind(*this);
    cardIconImage_ = w.caIcon;
    cardTypeImage_ = w.caType;
    cardRarityImage_ = w.caRarity;
    nameText_ = w.caName;
    levelParent_ = w.caStars;
    introduceText_ = w.caIntro;
    activeText_ = w.caState;
    activeBtn_ = w.caActive;
    closeBtn_ = w.caClose;
    beforeeffect_ = &w.caBefore->GetGameObject();
    activeeffect_ = &w.caActiveFx->GetGameObject();
    aftereffect_ = &w.caAfter->GetGameObject();
    finger_ = &w.caFinger->GetGameObject();
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    OnClick(*activeBtn_, &NewCardActiveNotification::OnActiveBtnClick);
    OnClick(*closeBtn_, &NewCardActiveNotification::OnCloseBtnClick);
    // The equipment's change event, not the button click, is what tells this view that the
    // activation has taken effect.
    AddListener<battle::PropertyHolder*>(core::EventName::GameEvent::OnEquipmentManagerCardPackage,
                                         [this](battle::PropertyHolder* h) { OnActiveViewClose(h); });
}

// cardRow_ and canActive_ must be set before UpdateView, which reads both; the row stays stored
// for the activate button.
void NewCardActiveNotification::Show(const std::string& cardId, int num) {
    ShowElement(*this);
    CardID_ = cardId;
    cardRow_ = config::CardConfig::Current().Get(cardId);
    canActive_ = num;
    UpdateView();
}

// Picture, name and stars come from the origin card, while the introduction and the ownership
// check use the card's own id.
void NewCardActiveNotification::UpdateView() {
    std::string origin = CardID_;
    config::ConfigHelper::IsExtraCard(CardID_, origin);
    FillBigCard(origin, {cardIconImage_.Get(), cardTypeImage_.Get(), cardRarityImage_.Get(), nameText_.Get()});
    ShowLevelStars(levelParent_.Get(), origin);
    introduceText_->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(cardRow_->Introduction_I2Localize));
    // Asks the list panel if one exists and otherwise runs the same search itself, so the view
    // also works when opened alone.
    const bool activated = NewCardActivationNotification::Instance != nullptr
                               ? NewCardActivationNotification::Instance->ContainCard(CardID_)
                               : [&] {
                                     auto& local = CardRunServices::Get().localEquipment;
                                     const battle::equipment::EquipmentManager* e = local ? local() : nullptr;
                                     return e != nullptr && e->cardPackageList &&
                                            std::any_of(e->cardPackageList->begin(), e->cardPackageList->end(),
                                                        [&](const auto& c) { return c && c->row && c->row->ID == CardID_; });
                                 }();
    std::string term;
    if (activated) {
        ShowEffect(false);
        term = "Activated";
        // cardActiveState_ is 0 for an activated card, 1 for one that can be activated now and 2
        // when no activations are left; the button acts on state 1 alone.
        cardActiveState_ = 0;
    } else if (canActive_ < 1) {
        // ShowEffect(false) would turn on the after effect, which belongs to an activated card, so
        // here all four objects are switched off directly.
        for (auto* o : {beforeeffect_.Get(), activeeffect_.Get(), aftereffect_.Get(), finger_.Get()}) {
            if (o) o->SetActive(false);
        }
        term = "Inactivated";
        cardActiveState_ = 2;
    } else {
        ShowEffect(true);
        term = "CanActivated";
        cardActiveState_ = 1;
    }
    activeText_->text = core::Format("{0}:{1}", BaseTerm("State"), BaseTerm(term));
}

// The before and active effects show while activation is possible, the after effect in the
// opposite case. The finger is touched in the scene prologueMap_001 alone; elsewhere it keeps its
// state.
void NewCardActiveNotification::ShowEffect(bool isshow) {
    if (beforeeffect_) beforeeffect_->SetActive(isshow);
    if (activeeffect_) activeeffect_->SetActive(isshow);
    auto& scene = CardRunServices::Get().sceneName;
    if (finger_ && scene && scene() == "prologueMap_001") finger_->SetActive(isshow);
    if (aftereffect_) aftereffect_->SetActive(!isshow);
}

void NewCardActiveNotification::OnActiveBtnClick() {
    // In any other state the button merely closes the view. After a send the view stays open until
    // the equipment event reaches OnActiveViewClose.
    if (cardActiveState_ != 1 || canActive_ < 1) {
        OnCloseBtnClick();
        return;
    }
    SendCardActivation(cardRow_->ID);
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnCardActive, cardRow_->ID);
    Popups::ShowToast(ui::CardActiveToast(cardRow_->ID));
    if (closeMagicBox) closeMagicBox();
}

void NewCardActiveNotification::OnCloseBtnClick() {
    // Hiding is delayed by kCloseDelay, and the panel may be destroyed meanwhile, so the callback
    // is wrapped in WhileAlive.
    core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
        }),
        kCloseDelay, 1, 0);
}

void NewCardActiveNotification::OnActiveViewClose(battle::PropertyHolder* holder) {
    (void)holder;
    // Lowers the count just when the view was offering an activation, and passes the new number to
    // the chat button, if that panel exists, and to the optional listener. An event in state 0 or
    // 2 leaves the count alone but still closes the view.
    if (cardActiveState_ == 1 && canActive_ > 0) {
        --canActive_;
        if (auto* chat = UIPanelManager::GetPanel<UIChat>()) chat->UpdateCardBoxBtn(canActive_);
        if (onMagicBoxCount) onMagicBoxCount(canActive_);
    }
    OnCloseBtnClick();
}

void ShowNewCardActiveNotification(const std::string& cardId, int num) {
    UINotificationUtil::Open<NewCardActiveNotification>(NewCardActiveNotification::kPath, cardId, num);
}

void ShowNewCardActivationNotification(int num) {
    UINotificationUtil::Open<NewCardActivationNotification>(NewCardActivationNotification::kPath, num);
}

}  // namespace ui::cards
