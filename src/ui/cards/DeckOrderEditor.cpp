/*
 * Shows a deck's cards as numbered cells in play order and, when dragging is allowed, lets the
 * player reorder them and save the result. Show filters the ids into CardList_, tallies the origin
 * cards for combos, then builds or refills the cells and combo rows. Cells stay in their slots: a
 * drag previews a tentative order by redrawing them, and CardList_ changes only when the card is
 * dropped. Saving passes CardList_ to the deckEditor hook and then closes, which empties the lists
 * for the next Show.
 */
#include "ui/cards/DeckOrderEditor.h"

#include <algorithm>
#include <cmath>

#include "config/CardComboSearch.h"
#include "config/ConfigHelper.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/NewCardPackageEditorSortNotification.h"
#include "ui/cards/CardViews.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardTipsNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui::cards {

namespace deckorder {

// Turns a drag offset into a slot. Truncation goes towards zero, so less than a full pitch on an
// axis counts as no move there. Lower rows have smaller y, hence the minus: from slot 2, a drag of
// 1.5 pitches right and 1.2 down gives columns 1, rows -1 and slot 3 + kPerRow. The result is not
// clamped; callers must expect slots outside the list.
int Target(engine::Vector2 offset, int own) {
    const int columns = static_cast<int>(std::trunc(offset.x / kCellPitch));
    const int rows = static_cast<int>(std::trunc(offset.y / kCellPitch));
    return own + columns - kPerRow * rows;
}

// Removes the first entry equal to id and inserts it so that it ends up at target. With {A, B, C,
// D}, moving A to 2 erases it to {B, C, D} and inserts to {B, C, A, D}. A target outside the list
// or an unknown id returns the list unchanged, so the size never changes.
std::vector<std::string> Moved(const std::vector<std::string>& list, const std::string& id, int target) {
    if (target < 0 || static_cast<std::size_t>(target) >= list.size()) return list;
    std::vector<std::string> moved = list;
    const auto at = std::find(moved.begin(), moved.end(), id);
    if (at == moved.end()) return list;
    // After the erase the list is one shorter, so the highest accepted target equals its end,
    // where insert is still valid.
    moved.erase(at);
    moved.insert(moved.begin() + target, id);
    return moved;
}

}  // namespace deckorder

namespace {

constexpr float kComboPitch = 80.0f;
constexpr const char* kSecretSprite = "NewCardEditorSortNotiffiction/newCardFrameBig_secret";
constexpr const char* kDefaultTitle = "自动激活说明";
constexpr const char* kDefaultContent = "拖拽即可调整卡牌顺序，卡牌会按照顺序在局内自动激活。\n若不想自动激活，局内局外都可在巡夜设置里面设置";

// A card id the tables can draw: its CardConfig row, and its origin card's rows.
bool Drawable(const std::string& id) {
    // Probes with TryGet the same rows that GetAllCard and DrawPicture later fetch with Get, so
    // both can rely on them for the ids that Show keeps.
    const auto row = config::CardConfig::Current().TryGet(id);
    if (!row) return false;
    std::string origin = id;
    config::ConfigHelper::IsExtraCard(id, origin);
    return config::CardConfig::Current().TryGet(origin) && config::NewCardPackageConfig::Current().TryGet(origin);
}

// The result starts as the id itself, so a card for which IsExtraCard writes no origin stands for
// itself. An empty id stays empty.
std::string OriginId(const std::string& id) {
    std::string origin = id;
    if (!id.empty()) config::ConfigHelper::IsExtraCard(id, origin);
    return origin;
}

}  // namespace

void NewCardPackageEditorSortNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewCardPackageEditorSortNotification w;
    w.Bind(*this);
    closeBtn_ = w.sClose;
    card_ = w.sCard;
    combocard_ = &w.sCombo->GetGameObject();
    saveBtn_ = w.sSave;
    titleTxt_ = w.sTitle;
    contentTxt_ = w.sContent;
    downBg_ = &w.sDown->GetGameObject();
    // Both objects are templates that are only copied, so they stay hidden and each copy is
    // switched on or off by itself.
    card_->SetActive(false);
    combocard_->SetActive(false);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    OnClick(*closeBtn_, &NewCardPackageEditorSortNotification::OnClickClose);
    OnClick(*saveBtn_, &NewCardPackageEditorSortNotification::OnClickSaveBtn);
}

void NewCardPackageEditorSortNotification::Show(const std::vector<std::string>& sortCardList, const std::string& titleText,
                                                const std::string& contentText, bool needDrag) {
    BaseUIPanel::Show();
    ShowElement(*this);
    // Ids come from outside (another player's ranking deck): one the tables cannot draw is that
    // sender's data error, logged and left out rather than thrown out of the button's callback.
    CardList_.clear();
    for (const std::string& id : sortCardList) {
        // Empty ids skip the check and keep their place, so the cards after them keep their slot
        // numbers.
        if (!id.empty() && !Drawable(id)) {
            engine::Logger::Error("deck order: card " + id + " has no card or package row; left out");
            continue;
        }
        CardList_.push_back(id);
    }
    GetAllCard();
    // Must be set before UpdateView: building the cells, hiding late cards and showing the combo
    // rows all depend on it.
    IsNeedDrag_ = needDrag;
    saveBtn_->GetGameObject().SetActive(needDrag);
    downBg_->SetActive(needDrag);
    SetTitleInfo(titleText, contentText);
    UpdateView();
}

void NewCardPackageEditorSortNotification::SetTitleInfo(const std::string& title, const std::string& content) {
    titleTxt_->text = core::Utils::GetTranslationSafely(title.empty() ? kDefaultTitle : title);
    contentTxt_->text = core::Utils::GetTranslationSafely(content.empty() ? kDefaultContent : content);
}

void NewCardPackageEditorSortNotification::GetAllCard() {
    ComboCardList_.clear();
    for (const std::string& id : CardList_) ComboCardList_.push_back(OriginId(id));
    // Counts start from zero on each call; otherwise the cards of an earlier Show would be added
    // to this deck's. The combo list is refreshed only after all cards are counted, and
    // OnClikComboCard hands this tally to the tips.
    tally_.cardNumDic = run::SimpleEquipmentManager::CardCounts{};
    for (const std::string& id : ComboCardList_) {
        if (!id.empty()) tally_.AddCardNumDic(config::CardConfig::Current().Get(id));
    }
    tally_.RefreshComboList();
}

void NewCardPackageEditorSortNotification::UpdateView() {
    InitCardItem();
    SeekComboCard();
    InitComboCard();
}

// Copies the card template into a fixed slot, filling rows left to right and then downwards, the
// layout Target assumes. The index never changes afterwards; reordering only changes which card
// the cell draws. The label counts from one, so slot 0 reads "1".
NewCardPackageEditorSortNotification::CardItem& NewCardPackageEditorSortNotification::MakeCardItem(int slot) {
    engine::GameObject& tf = GetGameObject().GetWorld().Instantiate(*card_, card_->Parent());
    tf.SetName("Card" + std::to_string(slot));
    if (auto* r = tf.GetComponent<engine::RectTransform>()) {
        const auto* t = card_->GetComponent<engine::RectTransform>();
        const engine::Vector2 base = t ? t->anchoredPosition : engine::Vector2{};
        r->anchoredPosition = {base.x + static_cast<float>(slot % deckorder::kPerRow) * deckorder::kCellPitch,
                               base.y - static_cast<float>(slot / deckorder::kPerRow) * deckorder::kCellPitch};
    }
    auto item = std::make_unique<CardItem>();
    item->tf = &tf;
    item->index = slot;
    item->cardbtnObj = &FindChild(tf, "cardinfo");
    item->cardImage = &FindChild<engine::Image>(tf, "cardinfo/card");
    item->cardframe = &FindChild<engine::Image>(tf, "cardinfo/cardframe");
    item->cardlight = &FindChild(tf, "cardbg/light");
    item->numBg = &FindChild(tf, "numBg");
    item->cardName = &FindChild<engine::Text>(tf, "numBg/name");
    item->sortNum = &FindChild<engine::Text>(tf, "numBg/sortNum");
    item->rect = item->cardbtnObj->GetComponent<engine::RectTransform>();
    item->sortNum->text = std::to_string(slot + 1);
    if (IsNeedDrag_) {
        auto& drag = item->cardbtnObj->GetComponent<UIDragItem>() ? *item->cardbtnObj->GetComponent<UIDragItem>()
                                                                   : item->cardbtnObj->AddComponent<UIDragItem>();
        item->dragItem = &drag;
        // The handlers keep a pointer to the heap object, not to the array element, so it stays
        // valid when the array grows or the unique_ptr is moved into it.
        CardItem* raw = item.get();
        drag.onBeginDrag = WhileAlive([this, raw](engine::Vector2 p) { OnBeginDrag(*raw, p); });
        drag.onDrag = WhileAlive([this, raw](engine::Vector2 p) { OnDragMove(*raw, p); });
        drag.onEndDrag = WhileAlive([this, raw](engine::Vector2 p) { OnEndDrag(*raw, p); });
    }
    AllCardItemArray_.push_back(std::move(item));
    return *AllCardItemArray_.back();
}

void NewCardPackageEditorSortNotification::InitCardItem() {
    // With an unchanged card count the existing cells are only redrawn; any other count destroys
    // them and builds the grid anew, as slots and cells must match one to one.
    if (built_ && AllCardItemArray_.size() == CardList_.size()) {
        for (auto& item : AllCardItemArray_) {
            FillCard(*item, CardList_[static_cast<std::size_t>(item->index)], false);
            item->tf->SetActive(true);
        }
        return;
    }
    for (auto& item : AllCardItemArray_) {
        if (item->tf) GetGameObject().GetWorld().DestroyImmediate(*item->tf);
    }
    AllCardItemArray_.clear();
    for (std::size_t i = 0; i < CardList_.size(); ++i) {
        CardItem& item = MakeCardItem(static_cast<int>(i));
        FillCard(item, CardList_[i], false);
        item.tf->SetActive(true);
    }
    // Set for an empty deck too; otherwise OnClickClose would return early and the popup would
    // stay open.
    built_ = true;
}

// Draws one card into the given images. The name is read from the card's own row before
// IsExtraCard may replace that row, while picture, rarity and frame come from the row held
// afterwards.
void NewCardPackageEditorSortNotification::DrawPicture(const std::string& id, engine::Image& picture, engine::Image& frame,
                                                       engine::Text* name, bool sized, int slot) {
    auto row = config::CardConfig::Current().Get(id);
    if (name != nullptr) name->text = core::Utils::GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    config::ConfigHelper::IsExtraCard(id, row);
    const auto package = config::NewCardPackageConfig::Current().Get(row->ID);
    // In a read-only view, slots from kShownReadOnly on show a placeholder and lose frame and
    // name, so only the first cards of the deck are revealed.
    if (!IsNeedDrag_ && slot >= deckorder::kShownReadOnly) {
        picture.sprite = SpriteManager::LoadSpriteForce(kSecretSprite);
        picture.SetNativeSize();
        frame.GetGameObject().SetActive(false);
        if (name != nullptr) name->GetGameObject().SetActive(false);
        return;
    }
    picture.sprite = SpriteManager::LoadSpriteForce(package->UISpriteBig);
    frame.sprite = SpriteManager::LoadSpriteForce(CardFrameSprite(package->IsCollect && row->CardRarity > 1, row->CardRarity, row->CardRarity));
    if (sized) {
        if (auto* r = picture.GetGameObject().GetComponent<engine::RectTransform>()) r->sizeDelta = {90.0f, 90.0f};
    }
    // Switched back on because the same objects may have been hidden by an earlier draw as a
    // secret card.
    frame.GetGameObject().SetActive(true);
    if (name != nullptr) name->GetGameObject().SetActive(true);
}

// Records the id as the one the cell shows, which drags and combo lighting read later. An empty id
// leaves the cell as it was.
void NewCardPackageEditorSortNotification::FillCard(CardItem& item, const std::string& id, bool isClone) {
    if (id.empty()) return;
    item.cardId = id;
    (void)isClone;
    DrawPicture(id, *item.cardImage, *item.cardframe, item.cardName.Get(), true, item.index);
}

// Searches the origin ids gathered by GetAllCard, so an extra card counts towards combos through
// its origin.
void NewCardPackageEditorSortNotification::SeekComboCard() {
    combinationcards_ = config::FindEqualPairCombos(ComboCardList_, config::ExtraCards::AsThemselves);
}

void NewCardPackageEditorSortNotification::InitComboCard() {
    if (!AllComboCardItemArray_.empty()) return;
    for (std::size_t i = 0; i < combinationcards_.size(); ++i) {
        const auto row = config::CardComboConfig::Current().TryGet(combinationcards_[i]);
        if (!row) continue;
        engine::GameObject& go = GetGameObject().GetWorld().Instantiate(*combocard_, combocard_->Parent());
        go.SetName("Combo" + std::to_string(i));
        if (auto* r = go.GetComponent<engine::RectTransform>()) {
            const auto* t = combocard_->GetComponent<engine::RectTransform>();
            const engine::Vector2 base = t ? t->anchoredPosition : engine::Vector2{};
            // Placed by the number of rows built so far rather than by i, so a combo without a
            // config row leaves no gap. If the second of three is missing, the third sits 80 below
            // the first. The click index follows the same count and therefore matches the array.
            r->anchoredPosition = {base.x, base.y - static_cast<float>(AllComboCardItemArray_.size()) * kComboPitch};
        }
        const int index = static_cast<int>(AllComboCardItemArray_.size());
        auto item = MakeComboCardItem(go, *row, index, WhileAlive([this, index] { OnClikComboCard(index); }));
        // In a read-only view the combo rows are built but stay hidden.
        go.SetActive(IsNeedDrag_);
        AllComboCardItemArray_.push_back(std::move(item));
    }
}

void NewCardPackageEditorSortNotification::OnClikComboCard(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= AllComboCardItemArray_.size()) return;
    for (auto& combo : AllComboCardItemArray_) combo->light->SetActive(combo->index == index);
    // All card lights go out first, so that only members of the clicked combo remain lit. Members
    // are matched by origin id, which lets an extra card light up for its origin.
    for (auto& item : AllCardItemArray_) item->cardlight->SetActive(false);
    const ComboCardItem& combo = *AllComboCardItemArray_[static_cast<std::size_t>(index)];
    const auto row = config::CardComboConfig::Current().Get(combo.combocardid);
    const std::vector<std::string> members = row->CardConfig ? *row->CardConfig : std::vector<std::string>{};
    for (auto& item : AllCardItemArray_) {
        const std::string origin = OriginId(item->cardId);
        if (!origin.empty() && std::find(members.begin(), members.end(), origin) != members.end()) item->cardlight->SetActive(true);
    }
    run::ShowCardTipsNotification(*combo.go, row, tally_, run::AnchorByScreenHalf(*combo.go),
                                  TipsInit::Align::TipsRightAndTargetLeft);
}

void NewCardPackageEditorSortNotification::HideLight() {
    for (auto& item : AllCardItemArray_) item->cardlight->SetActive(false);
    for (auto& combo : AllComboCardItemArray_) combo->light->SetActive(false);
}

void NewCardPackageEditorSortNotification::OnBeginDrag(CardItem& item, engine::Vector2 pos) {
    // Later offsets are measured from this point, both for the preview and for the drop.
    item.beginPos = pos;
    // A copy stays in the slot while the card itself follows the finger above the grid.
    engine::GameObject& clone = GetGameObject().GetWorld().Instantiate(*item.cardbtnObj, item.tf.Get());
    clone.SetName("cardinfo");
    // The copy inherits the drag component, which is disabled so that only the real card reacts to
    // the drag.
    if (auto* drag = clone.GetComponent<UIDragItem>()) drag->SetEnabled(false);
    if (auto* r = clone.GetComponent<engine::RectTransform>()) {
        clone.GetTransform().SetLocalScale(engine::Vector3::One());
        r->SetPosition(pos);
    }
    clone.SetActive(true);
    cloneCard_ = &clone;
    // Done after copying, since the copy takes the real card's place in the cell while the card
    // moves two levels above the template to be drawn over the grid.
    item.cardbtnObj->SetParent(card_->Parent()->Parent());
    // Lights belong to slots, not cards, so they would mark the wrong cards once the order shifts.
    HideLight();
    item.numBg->SetAsLastSibling();
}

// Previews the drop without touching CardList_. Dragging A from slot 0 to slot 2 in {A, B, C, D}
// gives {B, C, A, D}: the copy in slot 0 draws B, slot 1 draws C, and slot 2 hides its card to
// leave a gap.
void NewCardPackageEditorSortNotification::OnDragMove(CardItem& item, engine::Vector2 pos) {
    const int target = deckorder::Target({pos.x - item.beginPos.x, pos.y - item.beginPos.y}, item.index);
    // Brings back the card hidden for the previous target before a new one is chosen.
    for (auto& view : AllCardItemArray_) view->cardbtnObj->SetActive(true);
    if (target < 0 || static_cast<std::size_t>(target) >= AllCardItemArray_.size()) return;
    // The dragged card's own slot is excluded because hiding its cardbtnObj would hide the card
    // under the finger.
    if (target != 0 && target != item.index) AllCardItemArray_[static_cast<std::size_t>(target)]->cardbtnObj->SetActive(false);
    const std::vector<std::string> tentative = deckorder::Moved(CardList_, item.cardId, target);
    for (auto& view : AllCardItemArray_) {
        const std::string& id = tentative[static_cast<std::size_t>(view->index)];
        // The dragged cell draws into the copy and skips FillCard, so item.cardId keeps naming the
        // dragged card. Each further move and the drop look it up by that id. The name label
        // stayed in the cell, so it is updated along with the copy.
        if (view->index == item.index) {
            if (cloneCard_ && !id.empty()) {
                auto& picture = FindChild<engine::Image>(*cloneCard_, "card");
                auto& frame = FindChild<engine::Image>(*cloneCard_, "cardframe");
                DrawPicture(id, picture, frame, view->cardName.Get(), false, view->index);
            }
            continue;
        }
        FillCard(*view, id, false);
        view->tf->SetActive(true);
    }
}

void NewCardPackageEditorSortNotification::OnEndDrag(CardItem& item, engine::Vector2 pos) {
    if (cloneCard_) GetGameObject().GetWorld().DestroyImmediate(*cloneCard_);
    cloneCard_ = nullptr;
    item.cardbtnObj->SetParent(item.tf.Get());
    item.cardbtnObj->SetSiblingIndex(0);
    // Uses the same formula and start point as OnDragMove, so the card lands where the preview
    // showed it.
    const int target = deckorder::Target({pos.x - item.beginPos.x, pos.y - item.beginPos.y}, item.index);
    // Must run before UpdateCardItem, which overwrites item.cardId with the card now in that slot.
    // For a drop outside the grid the list stays as it was, and the redraw wipes the preview.
    CardList_ = deckorder::Moved(CardList_, item.cardId, target);
    UpdateCardItem();
    item.numBg->SetAsLastSibling();
}

void NewCardPackageEditorSortNotification::UpdateCardItem() {
    for (auto& view : AllCardItemArray_) {
        view->cardbtnObj->SetActive(true);
        FillCard(*view, CardList_[static_cast<std::size_t>(view->index)], false);
    }
}

// Reads the cells, not CardList_, so during a drag it gives the previewed ids, with the dragged
// cell still reporting its own card.
std::vector<std::string> NewCardPackageEditorSortNotification::ShownIds() const {
    std::vector<std::string> ids;
    for (const auto& view : AllCardItemArray_) ids.push_back(view->cardId);
    return ids;
}

void NewCardPackageEditorSortNotification::OnClickSaveBtn() {
    // The list is handed over before OnClickClose, which clears it. Without the hook the panel
    // closes with no toast and the new order is dropped.
    if (deckEditor.setCardList) {
        deckEditor.setCardList(CardList_);
        Popups::ShowToast(BaseTerm("SaveSuccess"));
    }
    OnClickClose();
}

void NewCardPackageEditorSortNotification::OnClickClose() {
    // The flag makes a second call do nothing until the next Show has built the cells again.
    if (!built_) return;  // closed already
    auto& world = GetGameObject().GetWorld();
    for (auto& combo : AllComboCardItemArray_) {
        combo->light->SetActive(false);
        if (combo->go) world.Destroy(*combo->go);
    }
    for (auto& item : AllCardItemArray_) {
        item->cardlight->SetActive(false);
        if (item->tf) world.Destroy(*item->tf);
    }
    if (cloneCard_) world.Destroy(*cloneCard_);
    cloneCard_ = nullptr;
    // InitComboCard builds rows only when this array is empty, so clearing it is what lets the
    // next deck show its own combos.
    AllComboCardItemArray_.clear();
    AllCardItemArray_.clear();
    CardList_.clear();
    ComboCardList_.clear();
    built_ = false;
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void ShowNewCardPackageEditorSortNotification(const std::vector<std::string>& cards, const std::string& title,
                                              const std::string& content, bool needDrag) {
    UINotificationUtil::PanelOf<NewCardPackageEditorSortNotification>(NewCardPackageEditorSortNotification::kPath)
        .Show(cards, title, content, needDrag);
}

}  // namespace ui::cards
