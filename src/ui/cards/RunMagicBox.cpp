/*
 * Shows the run's deck against what the local character holds, working on hooks from
 * CardRunServices for deck, scene, equipment and pausing. Show and later count changes both go
 * through UpdateCardAction, which reads the deck into two parallel lists and then has UpdateView
 * build the card views, find the combos and set pulse, dimming and finger from them. The holdings
 * are asked of the equipment manager on each pass and not stored, so a refresh is what makes a
 * newly held card look held. OnClickClose empties the lists and views, and the combo views in
 * particular are built again only after that.
 */
#include "ui/cards/RunMagicBox.h"

#include <algorithm>

#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/CardComboSearch.h"
#include "config/ConfigHelper.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/NewCardMagicBoxNotification.h"
#include "ui/cards/CardActivation.h"
#include "ui/cards/CardRunServices.h"
#include "ui/cards/CardViews.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardTipsNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui::cards {

namespace {

// The result starts as the id itself, so a card for which IsExtraCard writes nothing counts as its
// own origin.
std::string OriginOf(const std::string& id) {
    std::string origin = id;
    config::ConfigHelper::IsExtraCard(id, origin);
    return origin;
}

}  // namespace

// The card and combo objects bound here are templates: they are hidden at once and cloned later
// for each entry. The equipment hook may be unset or give null, in which case Equipment() asks
// again at the next use.
void NewCardMagicBoxNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewCardMagicBoxNotification w;
    w.Bind(*this);
    closeBtn_ = w.mbClose;
    card_ = w.mbCard;
    combocard_ = &w.mbCombo->GetGameObject();
    activenumtext_ = w.mbNum;
    fingerRect_ = &ComponentOrThrow<engine::RectTransform>(w.mbFinger->GetGameObject());
    card_->SetActive(false);
    combocard_->SetActive(false);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    OnClick(*closeBtn_, &NewCardMagicBoxNotification::OnClickClose);
    auto& local = CardRunServices::Get().localEquipment;
    localPlayerEquipmentManager_ = local ? local() : nullptr;
}

// Tweens are ended while the views they fade still exist. Pause(false) keeps a box destroyed while
// open from leaving the run paused; after a normal hide it does nothing, because paused_ is false
// already.
void NewCardMagicBoxNotification::OnDestroy() {
    for (auto& item : AllCardItemArray_) {
        if (item->tween) item->tween->Kill(true);
    }
    Pause(false);
    BaseUIPanel::OnDestroy();
}

void NewCardMagicBoxNotification::OnShow() {
    BaseUIPanel::OnShow();
    Pause(true);
}

void NewCardMagicBoxNotification::OnHide() {
    BaseUIPanel::OnHide();
    Pause(false);
}

// Passes on changes only, so OnHide followed by OnDestroy resumes the run once. The flag flips
// even when no pause hook is set.
void NewCardMagicBoxNotification::Pause(bool stop) {
    if (paused_ == stop) return;
    paused_ = stop;
    if (auto& pause = CardRunServices::Get().pauseSinglePlayer) pause(stop);
}

battle::equipment::EquipmentManager* NewCardMagicBoxNotification::Equipment() const {
    // The character the box was made for may have gone (a respawn makes a new one).
    if (!localPlayerEquipmentManager_) {
        auto& local = CardRunServices::Get().localEquipment;
        localPlayerEquipmentManager_ = local ? local() : nullptr;
    }
    return localPlayerEquipmentManager_.Get();
}

void NewCardMagicBoxNotification::Show(int num) {
    BaseUIPanel::Show();
    ShowElement(*this);
    UpdateCardAction(num);  // reads the deck
}

// The scene name is searched for a substring, so any scene whose name contains it shows 0 whatever
// num was passed. The deck must be read before UpdateView, which builds its views from the lists.
void NewCardMagicBoxNotification::UpdateCardAction(int num) {
    auto& scene = CardRunServices::Get().sceneName;
    const std::string sceneName = scene ? scene() : std::string();
    ActiveNum_ = sceneName.find("DreamDramaMap") != std::string::npos ? 0 : num;
    GetAllCard();
    activenumtext_->text = std::to_string(ActiveNum_);
    UpdateView(ActiveNum_ > 0);
}

void NewCardMagicBoxNotification::GetAllCard() {
    // Deck positions come from the room: one outside the card table was dropped when they were
    // read; a card whose origin has no package row is the sender's data error as well, logged
    // and left out rather than thrown out of the refresh.
    auto& deck = CardRunServices::Get().deck;
    CardList_.clear();
    ComboCardList_.clear();
    for (const std::string& id : deck ? deck() : std::vector<std::string>{}) {
        const std::string origin = OriginOf(id);
        if (!config::CardConfig::Current().TryGet(id) || !config::NewCardPackageConfig::Current().TryGet(origin) ||
            !config::CardConfig::Current().TryGet(origin)) {
            engine::Logger::Error("card magic box: deck card " + id + " has no card or package row; left out");
            continue;
        }
        // Both lists grow together, so index i means the same deck card in each: CardList_ has the
        // id as dealt, ComboCardList_ its origin. Duplicates in the deck stay, and a card left out
        // shifts the later ones up in both.
        CardList_.push_back(id);
        ComboCardList_.push_back(origin);
    }
}

// Compares the exact id, not the origin, so an extra card and its origin count as two different
// cards. Without a character or a list nothing is held, and null entries or rows are passed over.
bool NewCardMagicBoxNotification::ContainCard(const std::string& cardId) const {
    const battle::equipment::EquipmentManager* e = Equipment();
    if (e == nullptr || !e->cardPackageList) return false;
    return std::any_of(e->cardPackageList->begin(), e->cardPackageList->end(),
                       [&](const auto& c) { return c && c->row && c->row->ID == cardId; });
}

// The order matters: the pulse, dimming and finger steps walk the card views InitCardItem makes,
// InitComboCard builds from the ids SeekComboCard finds, and ShowComboState dims the views
// InitComboCard made.
void NewCardMagicBoxNotification::UpdateView(bool IsPlayAnimation) {
    InitCardItem();
    SeekComboCard();
    InitComboCard();
    if (IsPlayAnimation) {
        UpdataCardEffect();
    } else {
        UpdateExist();
    }
    PlaceFinger();
    ShowComboState();
}

void NewCardMagicBoxNotification::InitCardItem() {
    // With the same number of cards the views are kept and only refilled, each taking the card at
    // its own index. Any other count, or no views yet, rebuilds them all.
    if (!AllCardItemArray_.empty() && AllCardItemArray_.size() == CardList_.size()) {
        for (auto& item : AllCardItemArray_) {
            item->cardId = CardList_[static_cast<std::size_t>(item->index)];
            FillCard(*item);
            item->go->SetActive(true);
        }
        return;
    }
    auto& world = GetGameObject().GetWorld();
    for (auto& item : AllCardItemArray_) {
        if (item->tween) item->tween->Kill(true);
        // The old views go immediately, so that they take no room in the layout that is forced at
        // the end for the finger.
        if (item->go) world.DestroyImmediate(*item->go);
    }
    AllCardItemArray_.clear();
    for (std::size_t i = 0; i < CardList_.size(); ++i) {
        engine::GameObject& go = world.Instantiate(*card_, card_->Parent());
        go.SetName("Card" + std::to_string(i));
        auto item = std::make_unique<CardItem>();
        item->go = &go;
        item->index = static_cast<int>(i);
        item->cardId = CardList_[i];
        item->cardinfo = &FindChild(go, "cardinfo");
        item->card = &FindChild<engine::Image>(go, "cardinfo/card");
        item->cardframe = &FindChild<engine::Image>(go, "cardinfo/cardframe");
        item->light = &FindChild(go, "cardbg/light");
        item->name = &FindChild<engine::Text>(go, "name");
        item->group = &FindChild<engine::CanvasGroup>(go, "cardinfo");
        item->rect = go.GetComponent<engine::RectTransform>();
        // The handler keeps the slot number, not the card id. A reused view therefore opens the
        // card it shows at the time of the click.
        const int slot = item->index;
        OnClick(FindChild<engine::Button>(go, "cardbg"), [this, slot] { OnClickCard(slot); });
        FillCard(*item);
        go.SetActive(true);
        AllCardItemArray_.push_back(std::move(item));
    }
    // The finger needs the views' places in this frame.
    engine::Canvas::ForceUpdateCanvases();
}

// Picture and frame come from the origin's rows, so an extra card looks like the card it derives
// from. The rows are fetched with Get because GetAllCard has already dropped cards whose origin
// lacks either one.
void NewCardMagicBoxNotification::FillCard(CardItem& item) {
    const std::string origin = OriginOf(item.cardId);
    const auto card = config::CardConfig::Current().Get(origin);
    const auto package = config::NewCardPackageConfig::Current().Get(origin);
    item.card->sprite = SpriteManager::LoadSpriteForce(package->UISpriteBig);
    item.cardframe->sprite = SpriteManager::LoadSpriteForce(CardFrameSprite(package->IsCollect, card->CardRarity, card->CardRarity));
}

// Searches the origins rather than the dealt ids, so an extra card can complete the combo of its
// origin.
void NewCardMagicBoxNotification::SeekComboCard() {
    combinationcards_ = config::FindEqualPairCombos(ComboCardList_, config::ExtraCards::AsThemselves);
}

void NewCardMagicBoxNotification::InitComboCard() {
    // Set even when the deck completes no combo, because OnClickClose does its work only while
    // this is true.
    built_ = true;
    if (!AllComboCardItemArray_.empty()) return;
    auto& world = GetGameObject().GetWorld();
    for (const std::string& id : combinationcards_) {
        const auto row = config::CardComboConfig::Current().TryGet(id);
        // A combo without a row is skipped, and names and indexes count the views made, not the
        // ids. With a, b, c and no row for b, a becomes Combo0 and c Combo1, so an index always
        // fits AllComboCardItemArray_.
        if (!row) continue;
        engine::GameObject& go = world.Instantiate(*combocard_, combocard_->Parent());
        go.SetName("Combo" + std::to_string(AllComboCardItemArray_.size()));
        const int index = static_cast<int>(AllComboCardItemArray_.size());
        auto item = MakeComboCardItem(go, *row, index, WhileAlive([this, index] { OnClickCombo(index); }));
        go.SetActive(true);
        AllComboCardItemArray_.push_back(std::move(item));
    }
}

// The old tween is ended and dropped first, so that a card gained since the last pass stops
// pulsing and IsPulsing reports false for it. Cards not held start a new pulse.
void NewCardMagicBoxNotification::UpdataCardEffect() {
    for (auto& item : AllCardItemArray_) {
        if (item->tween) item->tween->Kill(true);
        item->tween.reset();
        if (ContainCard(item->cardId)) {
            item->group->alpha = 1.0f;
        } else {
            item->tween = BlinkGroup(*item->group, kPulseHalf);
        }
    }
}

// The pulse has to end before the fixed alpha is written, otherwise a running tween would go on
// changing it.
void NewCardMagicBoxNotification::UpdateExist() {
    for (auto& item : AllCardItemArray_) {
        if (item->tween) item->tween->Kill(true);
        item->tween.reset();
        item->group->alpha = ContainCard(item->cardId) ? 1.0f : kNotHeldAlpha;
    }
}

bool NewCardMagicBoxNotification::IsPulsing(int slot) const {
    if (slot < 0 || static_cast<std::size_t>(slot) >= AllCardItemArray_.size()) return false;
    const auto& tween = AllCardItemArray_[static_cast<std::size_t>(slot)]->tween;
    return tween && tween->IsActive();
}

// cardListIndex_ holds positions, not indexes: one per card not held, in deck order, already moved
// by kFingerOffset. A card at (400, -100) gives (80, 80). The finger takes the first of them, and
// appears only in the one named scene while activations are left; otherwise it is hidden at zero.
void NewCardMagicBoxNotification::PlaceFinger() {
    cardListIndex_.clear();
    for (const auto& item : AllCardItemArray_) {
        if (ContainCard(item->cardId)) continue;
        const engine::Vector2 at = item->rect ? item->rect->anchoredPosition : engine::Vector2{};
        cardListIndex_.push_back(engine::Vector3{at.x, at.y, 0.0f} + kFingerOffset);
    }
    auto& scene = CardRunServices::Get().sceneName;
    const bool point = scene && scene() == "prologueMap_001" && !cardListIndex_.empty() && ActiveNum_ > 0;
    fingerRect_->anchoredPosition = point ? engine::Vector2{cardListIndex_.front().x, cardListIndex_.front().y} : engine::Vector2{};
    fingerRect_->GetGameObject().SetActive(point);
}

// Holding a combo is read from the character's own combo list, not worked out from the cards held.
// With no character every combo is dark.
void NewCardMagicBoxNotification::ShowComboState() {
    const battle::equipment::EquipmentManager* e = Equipment();
    for (auto& combo : AllComboCardItemArray_) {
        const bool held = e != nullptr && e->holderCardComboList &&
                          std::any_of(e->holderCardComboList->begin(), e->holderCardComboList->end(),
                                      [&](const auto& c) { return c && c->row && c->row->ID == combo->combocardid; });
        if (held) {
            core::Utils::SetDarkNormal(*combo->go);
        } else {
            core::Utils::SetDark(*combo->go);
        }
    }
}

void NewCardMagicBoxNotification::OnClickCard(int slot) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= AllCardItemArray_.size()) return;
    const std::string id = AllCardItemArray_[static_cast<std::size_t>(slot)]->cardId;
    // The finger stays hidden until the next UpdateCardAction places it again.
    fingerRect_->GetGameObject().SetActive(false);
    ShowNewCardActiveNotification(id, ActiveNum_);
}

void NewCardMagicBoxNotification::OnClickCombo(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= AllComboCardItemArray_.size()) return;
    // Lights are set for one combo at a time, and all card lights and names are cleared before the
    // members are marked, so nothing of an earlier choice remains.
    for (auto& combo : AllComboCardItemArray_) combo->light->SetActive(combo->index == index);
    for (auto& item : AllCardItemArray_) {
        item->light->SetActive(false);
        item->name->GetGameObject().SetActive(false);
    }
    const ComboCardItem& combo = *AllComboCardItemArray_[static_cast<std::size_t>(index)];
    const auto row = config::CardComboConfig::Current().Get(combo.combocardid);
    const std::vector<std::string> members = row->CardConfig ? *row->CardConfig : std::vector<std::string>{};
    for (auto& item : AllCardItemArray_) {
        // Combo rows list origin ids, so the view's card is compared by its origin. The name shown
        // below is still that of the dealt card. Two copies of a member both light up.
        if (std::find(members.begin(), members.end(), OriginOf(item->cardId)) == members.end()) continue;
        item->light->SetActive(true);
        const auto card = config::CardConfig::Current().Get(item->cardId);
        item->name->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
        item->name->GetGameObject().SetActive(true);
    }
    // The tips need the character's equipment; without one the lights and names still change but
    // no tips open.
    if (const battle::equipment::EquipmentManager* e = Equipment()) {
        run::ShowCardTipsNotification(*combo.go, row, *e, run::AnchorByScreenHalf(*combo.go), TipsInit::Align::TipsRightAndTargetLeft);
    }
}

void NewCardMagicBoxNotification::OnClickClose() {
    if (!built_) return;  // closed already
    auto& world = GetGameObject().GetWorld();
    for (auto& combo : AllComboCardItemArray_) {
        combo->light->SetActive(false);
        if (combo->go) world.Destroy(*combo->go);
    }
    for (auto& item : AllCardItemArray_) {
        item->light->SetActive(false);
        item->name->GetGameObject().SetActive(false);
        if (item->tween) item->tween->Kill(true);
        if (item->go) world.Destroy(*item->go);
    }
    // Emptying the arrays is what makes the next Show start afresh: InitComboCard does nothing
    // while combo views exist, and InitCardItem would otherwise refill views that are being
    // destroyed.
    AllComboCardItemArray_.clear();
    AllCardItemArray_.clear();
    CardList_.clear();
    ComboCardList_.clear();
    built_ = false;
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void ShowNewCardMagicBoxNotification(int num) {
    UINotificationUtil::Open<NewCardMagicBoxNotification>(NewCardMagicBoxNotification::kPath, num);
}

}  // namespace ui::cards
