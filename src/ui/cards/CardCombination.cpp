/*
 * Draws a popup of the card combos that a set of card ids completes, followed by the combos it
 * could complete. Show stores the set and the possible rows, and UpdateView then finds the
 * complete combos, builds the items, drops conflicting ones and fills the detail box. A click on a
 * combo or member card goes through OnClickCard, which redraws the detail box and moves the
 * highlight. The detail button passes the missing cards to the deckEditor callbacks, reads the
 * deck back from them and runs UpdateView again.
 */
#include "ui/cards/CardCombination.h"

#include <algorithm>

#include "config/CardComboSearch.h"
#include "config/ConfigHelper.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/CardcombinationNotification.h"
#include "ui/cards/CardViews.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui::cards {

CardcombinationNotification* CardcombinationNotification::Instance = nullptr;

namespace {

// Rich text colours: green marks a complete combo or a card already in the set, red the name of a
// combo that is not complete.
constexpr const char* kGreen = "#47FF39";
constexpr const char* kRed = "#FF3232";

using core::Utils::GetTranslationSafely;

// The card small (54) or large (90): its origin card's big picture and frame.
void DrawCard(const std::string& id, engine::Image& icon, engine::Image* frame, bool isInfo) {
    auto row = config::CardConfig::Current().Get(id);
    // Has to come before the package lookup, which uses row->ID: for an extra card the row is
    // exchanged for that of its origin card.
    config::ConfigHelper::IsExtraCard(id, row);
    const auto package = config::NewCardPackageConfig::Current().Get(row->ID);
    icon.sprite = SpriteManager::LoadSpriteForce(package->UISpriteBig);
    const float side = isInfo ? 90.0f : 54.0f;
    if (auto* rect = icon.GetGameObject().GetComponent<engine::RectTransform>()) rect->sizeDelta = {side, side};
    // Without a frame widget only the picture is drawn.
    if (frame == nullptr) return;
    frame->sprite = SpriteManager::LoadSpriteForce(CardFrameSprite(package->IsCollect, package->Rarity, row->CardRarity));
    frame->GetGameObject().SetActive(true);
}

// Reads an absent member list as an empty one, so callers can loop over the result without a check
// of their own.
std::vector<std::string> Members(const config::CardComboConfig::Row& row) {
    return row.CardConfig ? *row.CardConfig : std::vector<std::string>{};
}

}  // namespace

void CardcombinationNotification::Awake() {
    BaseUIPanel::Awake();
    bind::CardcombinationNotification w;
    w.Bind(*this);
    two_ = w.ccTwo;
    three_ = w.ccThree;
    four_ = w.ccFour;
    combination_ = w.ccCombination;
    comboName_ = w.ccName;
    comboIntro_ = w.ccIntro;
    closeBtn_ = w.ccClose;
    completeBtn_ = w.ccComplete;
    completeText_ = w.ccCompleteText;
    showItem_ = w.ccItem;
    // Set before the second Bind below, which looks up the detail widgets under this object.
    cardData_ = &w.cdData->GetGameObject();
    completeText_->text = BaseTerm("Completerubbings");
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    bind::CardcombinationNotification_CardData d;
    d.Bind(*cardData_, TypeName());
    detail_ = {.info = d.cdInfo, .name = d.cdName, .action = d.cdAction, .type = d.cdType,
               .icon = d.cdIcon, .frame = d.cdFrame, .button = d.cdActivate, .levelParent = d.cdStars};
    // The item in the prefab is only a template: CreateCombineItem clones it and switches the
    // clones on.
    showItem_->SetActive(false);
    OnClick(*closeBtn_, &CardcombinationNotification::OnClickCloseBtn);
    OnClick(*detail_.button, [this] {
        // The id is copied first because OnClickCompleteBtn ends in UpdateView, which can select
        // another combo and overwrite detailId_. The copy brings the detail box back to the combo
        // that was clicked. Type 1 fits because the button is only switched on for combos.
        const std::string id = detailId_;
        OnClickCompleteBtn();
        UpdataCardInfo(id, 1);
    });
    Instance = this;
}

void CardcombinationNotification::OnDestroy() {
    // Cleared only when it still points here, so a panel created later keeps its own registration.
    if (Instance == this) Instance = nullptr;
    for (Item& item : items_) {
        // A blink still running would go on working on a canvas group that is being destroyed.
        if (item.tween) item.tween->Kill(false);
    }
    BaseUIPanel::OnDestroy();
}

// Both lists are stored before anything is drawn, since UpdateView works from the members. A popup
// that is already visible is redrawn in place; otherwise ShowElement brings it up and OnShow does
// the same reset and redraw.
void CardcombinationNotification::Show(std::vector<std::string> cards, std::vector<config::CardComboConfig::RowPtr> mayBe) {
    mayBeCardComboRows_ = std::move(mayBe);
    cardsnames_ = std::move(cards);
    auto* popup = GetComponent<engine::Popup>();
    if (popup != nullptr && popup->IsVisible()) {
        curCardIndex_ = 0;
        UpdateView();
    } else {
        ShowElement(*this);
    }
}

void CardcombinationNotification::OnShow() {
    BaseUIPanel::OnShow();
    curCardIndex_ = 0;
    UpdateView();
}

void CardcombinationNotification::OnHide() {
    recordcardname_.clear();
    BaseUIPanel::OnHide();
}

// Compares exact ids, so an extra card in the set does not count as its origin card, nor the other
// way round.
bool CardcombinationNotification::ContainCard(const std::string& cardId) const {
    return std::find(cardsnames_.begin(), cardsnames_.end(), cardId) != cardsnames_.end();
}

// Tells whether a combo is complete. The answer comes from cardslist_, so it is only as fresh as
// the last UpdateView.
bool CardcombinationNotification::ContainCardCombo(const std::string& combineId) const {
    return std::find(cardslist_.begin(), cardslist_.end(), combineId) != cardslist_.end();
}

void CardcombinationNotification::SetComplete(bool shown) {
    completeBtn_->GetGameObject().SetActive(shown);
    completeText_->GetGameObject().SetActive(shown);
}

void CardcombinationNotification::UpdateView() {
    if (cardslist_.empty() && mayBeCardComboRows_.empty()) {
        SetComplete(false);
        comboName_->text.clear();
        comboIntro_->text.clear();
    }
    // The set is compared with its own ids here: an extra card is not its origin card.
    cardslist_ = config::FindEqualPairCombos(cardsnames_, config::ExtraCards::AsThemselves);
    // Needs the new cardslist_: the items take their colour and blinking from ContainCardCombo,
    // and ThrowCard takes its exclusions from the complete combos.
    ShowCombinationBtn();
    if (!recordcardname_.empty()) {
        // ShowCombinationBtn leaves the last id it walked in recordcardname_. With A and B
        // complete and no possible rows that is B, so the index becomes 1. If the last id was a
        // possible combo that is not in cardslist_, nothing matches and the index stays as it was.
        for (std::size_t i = cardslist_.size(); i-- > 0;) {
            if (cardslist_[i] == recordcardname_) {
                curCardIndex_ = static_cast<int>(i);
                break;
            }
        }
    }
    SetCardInfo();
}

void CardcombinationNotification::ShowCombinationBtn() {
    combineCardList_.clear();
    // Complete combos go first and possible ones after them; the items are drawn in this order.
    std::vector<std::string> walk = cardslist_;
    for (const auto& row : mayBeCardComboRows_) {
        if (row) walk.push_back(row->ID);
    }
    for (const std::string& id : walk) {
        recordcardname_ = id;
        // A combo that is both complete and listed as possible gets one item, at its first place.
        if (std::find(combineCardList_.begin(), combineCardList_.end(), id) != combineCardList_.end()) continue;
        combineCardList_.push_back(id);
        // Member lists are kept by combo id across redraws, so the config is read once for a
        // combo. The id must exist in CardComboConfig, as the row is dereferenced unchecked.
        if (!cardCombineDic_.count(id)) cardCombineDic_[id] = Members(*config::CardComboConfig::Current().Get(id));
    }
    // Runs before the items are made, because it can shorten combineCardList_ and the count is
    // taken from what is left.
    ThrowCard();
    CreateCombineItem(combineCardList_.size());
}

// Removes combos that cannot stand beside the complete ones. It gathers the members of the
// complete combos, then the cards those members exclude, and drops any combo holding one of them.
// If a complete combo contains a, and a excludes x, a possible combo of a and x is removed. With
// no complete combo nothing is excluded. Only the drawn list changes; cardslist_ keeps its
// entries.
void CardcombinationNotification::ThrowCard() {
    std::vector<std::string> working;
    for (const std::string& id : cardslist_) {
        for (const std::string& member : Members(*config::CardComboConfig::Current().Get(id))) working.push_back(member);
    }
    std::vector<std::string> excluded;
    // A card shared by two combos adds its exclusions twice, which does no harm because the list
    // is only searched.
    for (const std::string& card : working) {
        const auto package = config::NewCardPackageConfig::Current().Get(card);
        if (package->MutuallyExclusiveCard) excluded.insert(excluded.end(), package->MutuallyExclusiveCard->begin(), package->MutuallyExclusiveCard->end());
    }
    // Walks backwards so that an erase moves only entries already checked.
    for (std::size_t i = combineCardList_.size(); i-- > 0;) {
        const auto members = Members(*config::CardComboConfig::Current().Get(combineCardList_[i]));
        const bool conflicting = std::any_of(members.begin(), members.end(), [&](const std::string& m) {
            return std::find(excluded.begin(), excluded.end(), m) != excluded.end();
        });
        if (conflicting) combineCardList_.erase(combineCardList_.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

CardcombinationNotification::Item CardcombinationNotification::MakeItem(engine::GameObject& go) {
    Item item;
    item.GO = &go;
    auto& c = CellWidgets<bind::CardcombinationNotification_ShowItem>(go);
    item.ComboCardIcon = c.ccItemIcon;
    item.ComboCardName = c.ccItemName;
    item.ComboCardBtn = c.ccItemBtn;
    // The group and the light may be missing from the prefab; their users test them before use.
    item.group = item.ComboCardBtn->GetGameObject().GetComponent<engine::CanvasGroup>();
    item.Light = item.ComboCardBtn->GetGameObject().Find("light");
    item.CardArray = core::Utils::FindComponentArray<engine::GameObject>(go.GetTransform(), "card", -1);
    item.AddArray = core::Utils::FindComponentArray<engine::GameObject>(go.GetTransform(), "add", -1);
    return item;
}

// The items form a pool that grows and never shrinks. With three items made and a count of two,
// nothing is cloned, two are refilled and the third is hidden.
void CardcombinationNotification::CreateCombineItem(std::size_t count) {
    while (items_.size() < count) {
        engine::GameObject& clone = GetGameObject().GetWorld().Instantiate(*showItem_, showItem_->Parent());
        clone.SetName("Item" + std::to_string(items_.size() + 1));
        clone.GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
        items_.push_back(MakeItem(clone));
    }
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const bool shown = i < count;
        items_[i].GO->SetActive(shown);
        if (shown) UpdataCardItem(items_[i], combineCardList_[i], cardCombineDic_[combineCardList_[i]]);
    }
}

void CardcombinationNotification::UpdataCardItem(Item& item, const std::string& id, const std::vector<std::string>& cards) {
    // A reused item may come from a combo with more members, so its slots are cleared before the
    // needed ones are switched on.
    for (engine::GameObject* c : item.CardArray) c->SetActive(false);
    for (engine::GameObject* a : item.AddArray) a->SetActive(false);
    item.Combocardid = id;
    item.cardlist = cards;
    const auto combo = config::CardComboConfig::Current().Get(id);
    item.ComboCardIcon->sprite = SpriteManager::LoadSpriteForce(combo->IconSpritePath);
    const bool complete = ContainCardCombo(id);
    item.ComboCardName->text = core::Format("<color={0}>{1}</color>", complete ? kGreen : kRed,
                                            GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Name_I2Localize)));
    // Stops the blink of the previous fill before alpha is reset; otherwise the old tween would
    // keep changing it, and a complete combo could go on blinking.
    if (item.tween) item.tween->Kill(false);
    item.tween.reset();
    if (item.group) {
        item.group->alpha = 1.0f;
        if (!complete) item.tween = BlinkGroup(*item.group);
    }
    // Items are refilled on every redraw, so without this the handlers would pile up and one click
    // would also open combos shown earlier.
    item.ComboCardBtn->onClick.Clear();
    const std::vector<std::string> list = cards;
    // The handler holds copies of the id and the members. The arguments refer into lists that a
    // redraw rebuilds, and a reference to the item would break when items_ reallocates.
    OnClick(*item.ComboCardBtn, [this, id, list] {
        // Remembers the members of the chosen combo, from which OnClickCompleteBtn works out the
        // missing cards.
        mayBeCardConfigList_ = list;
        OnClickCard(id, 1);
    });
    // Members beyond the card slots of the prefab are not drawn: six members and five slots show
    // five.
    const std::size_t shown = std::min(cards.size(), item.CardArray.size());
    for (std::size_t i = 0; i < shown; ++i) {
        engine::GameObject& object = *item.CardArray[i];
        engine::GameObject& info = FindChild(object, "cardinfo");
        auto* icon = FindChild(info, "card").GetComponent<engine::Image>();
        auto* frame = FindChild(info, "cardframe").GetComponent<engine::Image>();
        if (icon) DrawCard(cards[i], *icon, frame, false);
        object.SetActive(true);
        if (auto* button = object.GetComponent<engine::Button>()) {
            button->onClick.Clear();
            const std::string card = cards[i];
            OnClick(*button, [this, card] { OnClickCard(card, 0); });
        }
        // The child is looked up by exactly this spelling. If there is none the entry holds null
        // and OnClickCard passes over it.
        CardClassesList_.push_back({cards[i], object.Find("Lignt")});
        if (ContainCard(cards[i])) core::Utils::SetDarkNormal(info);
        else core::Utils::SetDark(info);
    }
    // One sign stands between two neighbours, so three cards switch on signs 0 and 1. Writing i +
    // 1 < shown avoids shown - 1, which would wrap round to a huge number when no card is shown.
    for (std::size_t i = 0; i + 1 < shown && i < item.AddArray.size(); ++i) item.AddArray[i]->SetActive(true);
}

void CardcombinationNotification::SetCardInfo() {
    // A negative index is raised to 0 before the cast, which would otherwise turn it into a huge
    // number.
    const std::size_t index = static_cast<std::size_t>(std::max(0, curCardIndex_));
    std::string id;
    // The index runs over cardslist_ and then over the possible rows: with two complete combos,
    // index 3 means possible row 1. The subtraction cannot go below zero, as this test has already
    // failed by then. Past the end, or at a null row, the method returns without drawing.
    if (index < cardslist_.size()) {
        id = cardslist_[index];
    } else if (index - cardslist_.size() < mayBeCardComboRows_.size() && mayBeCardComboRows_[index - cardslist_.size()]) {
        id = mayBeCardComboRows_[index - cardslist_.size()]->ID;
    } else {
        return;
    }
    const auto combo = config::CardComboConfig::Current().Get(id);
    mayBeCardConfigList_ = Members(*combo);
    two_->SetActive(false);
    three_->SetActive(false);
    four_->SetActive(false);
    // The detail box opens on the first complete combo, whichever one curCardIndex_ selects for
    // the name and introduction below.
    if (!cardslist_.empty()) OnClickCard(cardslist_.front(), 1);
    comboName_->text = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Name_I2Localize));
    comboIntro_->text = "<color=#F7C323>" + GetTranslationSafely("拓印效果") + "</color>" + GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Introduction_I2Localize));
}

// Selects a combo (type 1) or a card (any other type). Each light is compared with the chosen id,
// so selecting one puts out the others, and a card that is a member of several combos lights up in
// all of them.
void CardcombinationNotification::OnClickCard(const std::string& id, int type) {
    UpdataCardInfo(id, type);
    for (Item& item : items_) {
        if (item.Light) item.Light->SetActive(item.Combocardid == id);
    }
    for (Entry& e : CardClassesList_) {
        if (e.cardLigth) e.cardLigth->SetActive(e.cardid == id);
    }
}

void CardcombinationNotification::UpdataCardInfo(const std::string& id, int type) {
    // Hidden first, so that cards and complete combos leave without the button and only the
    // incomplete branch has to switch it on.
    detail_.button->GetGameObject().SetActive(false);
    // Read by the button's click handler to know which combo to show again.
    detailId_ = id;
    if (type == 1) {
        const auto combo = config::CardComboConfig::Current().Get(id);
        DrawComboIcon(*combo, *detail_.icon, detail_.frame.Get());
        // Stars belong to single cards; ShowLevelStars handles them in the card branch.
        if (detail_.levelParent) detail_.levelParent->SetActive(false);
        detail_.info->text = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Introduction_I2Localize));
        detail_.name->text = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(combo->Name_I2Localize));
        if (ContainCardCombo(id)) {
            detail_.action->text = core::Format("<color={0}>{1}</color>", kGreen, GetTranslationSafely("已配齐"));
        } else {
            // Only a possible combo is incomplete: completion is offered from the deck editor only.
            detail_.button->GetGameObject().SetActive(static_cast<bool>(deckEditor.addCardList));
        }
        detail_.type->text = GetTranslationSafely("卡牌组合");
        return;
    }
    const auto row = config::CardConfig::Current().Get(id);
    DrawCard(id, *detail_.icon, detail_.frame.Get(), true);
    ShowLevelStars(detail_.levelParent.Get(), id);
    // The texts come from the card's own row, while DrawCard takes the picture and frame from the
    // origin card.
    detail_.info->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    detail_.name->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    detail_.action->text = ContainCard(id) ? core::Format("<color={0}>{1}</color>", kGreen, GetTranslationSafely("已入卡组")) : GetTranslationSafely("未入卡组");
    detail_.type->text = GetTranslationSafely("卡牌");
}

// Sends the editor only the cards not yet in the set: for members a, b and c with a and c present,
// just b. The deck is then read back instead of being assumed, because the editor may refuse
// cards. The new lists must be in place before UpdateView, which derives the complete combos from
// them.
void CardcombinationNotification::OnClickCompleteBtn() {
    if (!deckEditor.addCardList) return;
    std::vector<std::string> missing = mayBeCardConfigList_;
    // Backwards, so that erasing leaves the indexes still to be visited unchanged.
    for (std::size_t i = missing.size(); i-- > 0;) {
        if (ContainCard(missing[i])) missing.erase(missing.begin() + static_cast<std::ptrdiff_t>(i));
    }
    deckEditor.addCardList(missing);
    if (deckEditor.possibleCarComboList) mayBeCardComboRows_ = deckEditor.possibleCarComboList();
    if (deckEditor.cardList) cardsnames_ = deckEditor.cardList();
    UpdateView();
}

void CardcombinationNotification::OnClickCloseBtn() {
    two_->SetActive(false);
    three_->SetActive(false);
    four_->SetActive(false);
    // Puts the list back to its start position, so the next opening does not begin where this one
    // was scrolled to.
    if (auto* rect = combination_->GetComponent<engine::RectTransform>()) rect->anchoredPosition = {0.0f, 0.0f};
    const auto children = core::Utils::FindComponentArray<engine::GameObject>(combination_->GetTransform(), "child", -1);
    // Only children from index 16 on are hidden; with 16 or fewer the loop does nothing.
    for (std::size_t i = 16; i < children.size(); ++i) children[i]->SetActive(false);
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void ShowCardcombinationNotification(std::vector<std::string> cards, std::vector<config::CardComboConfig::RowPtr> mayBeCardComboList) {
    UINotificationUtil::PanelOf<CardcombinationNotification>(CardcombinationNotification::kPath)
        .Show(std::move(cards), std::move(mayBeCardComboList));
}

}  // namespace ui::cards
