/*
 * Turns the card lists of a player's EquipmentManager into the cells of a grid, and the completed
 * combos into the icons of a second one. Update polls through UpdateState, which rebuilds the
 * pooled slot list when forced or when a count has changed; UpdateCardGrid then cuts that list to
 * the visible part and passes the record pointers to the grid filler. Combos refresh on an event
 * instead. Drags on a cell come back to the panel: the start measures the trash can, movement
 * lights it, and the end reads that light to decide on a throw. A holder named before Awake is
 * kept and drawn at the end of Awake.
 */
#include "ui/bind/UIPlayerInfo.h"
#include "ui/hud/BuffDetailSubPanel.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/InputMessages.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/match/CustomTandemManager.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Selectable.h"
#include "ui/common/Popups.h"
#include "ui/common/HudLinks.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/HudShown.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

battle::equipment::EquipmentManager* EquipmentOf(battle::PropertyHolder& holder) {
    return holder.GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
}

// The hook, when set, decides alone. Otherwise the match manager is asked with the owner's player
// id, and having no manager counts as wearing nothing. UpdateState turns a false into one empty
// slot at the front of the strip.
bool WearsAchievement(const battle::PropertyHolder& holder) {
    if (BuffDetailSubPanel::wearsAchievement) return BuffDetailSubPanel::wearsAchievement(holder);
    match::CustomTandemManager* m = match::CustomTandemManager::instance;
    return m != nullptr && m->GetPlayerWearAchievement(holder.OwnerPlayerId()) != nullptr;
}

// One slot of the card grid.
class CardItem final : public IGridLayoutGroupItemInit {
public:
    explicit CardItem(BuffDetailSubPanel& panel) : panel_(&panel) {}
    void Init(engine::GameObject& go) override {
        gameObject = &go;
        bind::UIPlayerInfo_CardItem w;
        w.Bind(go, "BuffDetailSubPanel");
        iconImage = w.bdCardIcon.Get();
        lockImageObj = engine::Ref<engine::GameObject>(&w.bdCardLock->GetGameObject());
        // Loaded here only when the prefab's lock image has no sprite of its own.
        if (!w.bdCardLock->sprite) w.bdCardLock->sprite = SpriteManager::LoadSpriteForce("CommonUI/cardLock");
        emptyImage = w.bdCardEmpty.Get();
        btn = w.bdCardItem.Get();
        bgImage = w.bdCardFrame.Get();
        // The icon's existing drag component is reused, and one is added only if there is none, so
        // the callbacks set in Update have a single target.
        dragItem = w.bdCardIcon->GetGameObject().GetComponent<UIDragItem>();
        if (!dragItem) dragItem = &w.bdCardIcon->GetGameObject().AddComponent<UIDragItem>();
    }
    // Begins by dropping the clicks and drag callbacks an earlier call may have left on this cell;
    // otherwise clicks would pile up and a slot that became locked or empty could still be
    // dragged.
    void Update(const std::any& objectData, int index) override {
        // The cast must name exactly the type UpdateCardGrid stores, a pointer to non-const
        // CardItemData; std::any_cast throws on any other type, even on the const version of the
        // pointer.
        const auto* data = std::any_cast<BuffDetailSubPanel::CardItemData*>(objectData);
        SetShown(lockImageObj.Get(), data->isLock);
        if (btn) btn->onClick.Clear();
        if (UIDragItem* drag = dragItem.Get()) {
            drag->onBeginDrag = nullptr;
            drag->onDrag = nullptr;
            drag->onEndDrag = nullptr;
            // Dragging stays off unless the end of this method is reached: the returns for an
            // empty slot and for a locked card both rely on it.
            drag->SetEnabled(false);
        }
        row = data->row;
        // An empty slot swaps icon and frame for a slot picture and gets a click that explains it.
        // Type 1 takes the purple picture and the pick-up text, type 0 the yellow one and the
        // achievement text.
        if (!data->row) {
            if (emptyImage) {
                emptyImage->sprite = SpriteManager::LoadSpriteForce(data->type == 1 ? "CommonUI/cardIconWoodenBarPurple_Slot"
                                                                                    : "CommonUI/cardIconWoodenBarYellow_Slot");
                SetShown(&emptyImage->GetGameObject(), true);
            }
            if (iconImage) SetShown(&iconImage->GetGameObject(), false);
            if (bgImage) SetShown(&bgImage->GetGameObject(), false);
            if (btn) {
                // The click holds a reference to the cell and a copy of the text, not the item,
                // and tests the cell when clicked, since it may be gone by then.
                engine::Ref<engine::GameObject> cell = gameObject;
                const std::string text = data->type == 1 ? "拾起卡牌说明" : "成就卡牌说明";
                btn->onClick.Connect([cell, text] {
                    if (!cell) return;
                    Popups::ShowTips(*cell, core::Utils::GetTranslationSafely("提示"), core::Utils::GetTranslationSafely(text),
                                     TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, TipsInit::Align::TipsRightAndTargetLeft,
                                     TipsCloseType::ClickOutSideClose);
                });
            }
            return;
        }
        if (emptyImage) SetShown(&emptyImage->GetGameObject(), false);
        if (iconImage) {
            SetShown(&iconImage->GetGameObject(), true);
            iconImage->sprite = SpriteManager::LoadSpriteForce(data->row->Icon);
        }
        if (bgImage) {
            SetShown(&bgImage->GetGameObject(), true);
            bgImage->sprite = SpriteManager::LoadSpriteForce("CommonUI/cardFrameNew_" + std::to_string(data->row->CardRarity));
        }
        if (data->isLock) return;
        if (UIDragItem* drag = dragItem.Get()) {
            drag->SetEnabled(true);
            BuffDetailSubPanel* panel = panel_;
            drag->onBeginDrag = [panel](engine::Vector2) { panel->OnCardBeginDrag(); };
            drag->onDrag = [panel](engine::Vector2 p) { panel->SetTrashCanHeightLight(p); };
            // The index is captured as a position in cardItemDataList. That holds because the
            // visible list is a prefix of the full one, so both number their slots alike.
            drag->onEndDrag = [panel, index](engine::Vector2) { panel->OnCardEndDrag(index); };
        }
    }

    engine::Ref<engine::GameObject> gameObject, lockImageObj;
    engine::Ref<engine::Image> iconImage, emptyImage, bgImage;
    engine::Ref<engine::Button> btn;
    engine::Ref<UIDragItem> dragItem;
    config::CardConfig::RowPtr row;

private:
    BuffDetailSubPanel* panel_;
};

// One combo icon.
class CardComboItem final : public IGridLayoutGroupItemInit {
public:
    explicit CardComboItem(BuffDetailSubPanel& panel) : panel_(&panel) {}
    void Init(engine::GameObject& go) override {
        gameObject = &go;
        bind::UIPlayerInfo_ComboItem w;
        w.Bind(go, "BuffDetailSubPanel");
        btn = w.bdComboItem.Get();
        iconImage = w.bdComboIcon.Get();
        // The combo's card tips beside the cell, counted against the player's cards.
        if (btn) {
            // Connected once, here. The handler reads comboRow at the time of the click, so later
            // calls of Update change what it opens without connecting again.
            btn->onClick.Connect([this] {
                battle::PropertyHolder* h = panel_->holder();
                battle::equipment::EquipmentManager* e = h != nullptr ? EquipmentOf(*h) : nullptr;
                // The strip's holder is the local player: its own tally, placed as the combo-only bubble.
                if (comboRow && gameObject && e != nullptr) {
                    if (engine::RequiredHook(HudLinks::openComboTips, "HudLinks.openComboTips", "ui::run::RegisterRunPanels")) {
                        HudLinks::openComboTips(*gameObject.Get(), comboRow, *e);
                    }
                }
            });
        }
    }
    void Update(const std::any& objectData, int) override {
        comboRow = std::any_cast<config::CardComboConfig::RowPtr>(objectData);
        if (iconImage && comboRow) iconImage->sprite = SpriteManager::LoadSpriteForce(comboRow->IconSpritePath);
    }

    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> iconImage;
    config::CardComboConfig::RowPtr comboRow;

private:
    BuffDetailSubPanel* panel_;
};

}  // namespace

void BuffDetailSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::UIPlayerInfo_BuffDetailGrid w;
    w.Bind(*this);
    buffDetailGridObj_ = w.bdCardGrid;
    trashCanObj_ = engine::Ref<engine::GameObject>(&w.bdTrashCan->GetGameObject());
    trashCanHeightLightObj_ = engine::Ref<engine::GameObject>(&w.bdTrashCanLight->GetGameObject());
    comboGridRect_ = w.bdComboGrid->GetComponent<engine::RectTransform>();
    // Above the rest of the HUD while dragged over, when that layer exists.
    if (engine::GameObject* forward = GetGameObject().GetWorld().Find("DynamicCanvasForward")) {
        if (engine::GameObject* layer = forward->Find("UIE - UIPlayerInfo")) trashCanObj_->SetParent(layer);
    }
    // The card grid cannot work without its filler, so a missing one throws; the combo grid
    // further down is optional and is tested wherever it is used.
    cardGridInit_ = buffDetailGridObj_->GetComponent<GridLayoutGroupInit>();
    if (!cardGridInit_) throw std::runtime_error("BuffDetailSubPanel: the card grid has no filler");
    cardGridInit_->createItemInitFunc = [this] { return std::make_unique<CardItem>(*this); };
    if (const auto* layout = buffDetailGridObj_->GetComponent<engine::GridLayoutGroup>())
        cardTapBtnAddPosY_ = {0, layout->cellSize.y + layout->spacing.y};
    trashCanRect_ = trashCanObj_->GetComponent<engine::RectTransform>();
    SetShown(trashCanHeightLightObj_.Get(), false);
    SetShown(trashCanObj_.Get(), false);
    AddListener(kComboChangeEvent, [this](const core::EventArgs&) { HudGuarded("card combos", [this] { OnCardComboChange(); }); });
    cardComboGridInit_ = w.bdComboGrid->GetComponent<GridLayoutGroupInit>();
    if (GridLayoutGroupInit* combos = cardComboGridInit_.Get()) {
        combos->createItemInitFunc = [this] { return std::make_unique<CardComboItem>(*this); };
        combos->dataArray.emplace();
    }
    // Saved before the first UpdateCardGrid can move the combo grid, because each later position
    // is computed from this one.
    if (comboGridRect_) baseCardComboGridPos_ = comboGridRect_->anchoredPosition;
    // Must precede the UpdateState call below: UpdateCardGrid dereferences dataArray without
    // testing it.
    cardGridInit_->dataArray.emplace();
    if (engine::GameObject* tap = GetGameObject().Find("TapBtn")) {
        if (auto* b = tap->GetComponent<engine::Button>()) b->onClick.Connect([this] { OnCardTapBtnClick(); });
    }
    // The host may have named the character before the strip was first shown.
    if (battle::PropertyHolder* h = holder_.Get()) UpdateState(*h, true);
}

// Hands out a pooled record or makes a new one, and overwrites all three fields. owned_ keeps each
// record until the panel goes, while the pool, the lists and the grid hold plain pointers; growth
// of owned_ moves the unique_ptrs, not the records, so those pointers stay valid.
BuffDetailSubPanel::CardItemData* BuffDetailSubPanel::Take(config::CardConfig::RowPtr row, bool isLock, int type) {
    CardItemData* d = nullptr;
    if (!itemDataPool_.empty()) {
        d = itemDataPool_.back();
        itemDataPool_.pop_back();
    } else {
        owned_.push_back(std::make_unique<CardItemData>());
        d = owned_.back().get();
    }
    d->row = std::move(row);
    d->isLock = isLock;
    d->type = type;
    return d;
}

// Before Awake there is no grid to fill, so the holder is just remembered and Awake does the first
// forced update.
void BuffDetailSubPanel::InitState(battle::PropertyHolder& holder) {
    holder_ = &holder;
    if (cardGridInit_) UpdateState(holder, true);
}

// Without force, nothing is rebuilt while both the sum of the three card counts and the pick-up
// maximum equal those of the last rebuild, which keeps the call from Update cheap.
void BuffDetailSubPanel::UpdateState(battle::PropertyHolder& holder, bool force) {
    battle::equipment::EquipmentManager* e = EquipmentOf(holder);
    if (e == nullptr || !cardGridInit_) return;
    const int base = e->BaseCardNum(), pick = e->PickUpCardNum(), reward = e->RewardCardNum(), max = e->PickUpCardMaxNum();
    if (!force && base + pick + reward == lastTotalCardNum_ && max == lastPickUpMaxNum_) return;
    lastTotalCardNum_ = base + pick + reward;
    lastPickUpMaxNum_ = max;
    // Old records return to the pool before new ones are taken, so a rebuild reuses them. CleanUp
    // also lets go of the row, so that a pooled record does not hold on to it.
    for (CardItemData* d : cardItemDataList_) {
        d->CleanUp();
        itemDataPool_.push_back(d);
    }
    cardItemDataList_.clear();
    // The order matters to OnCardEndDrag: all type 0 slots first, then one unbroken run of type 1.
    // With no achievement, 2 base, 1 reward and 2 picked cards and a maximum of 4, the list has 1
    // + 2 + 1 + 2 + 2 = 8 entries and the pick-ups start at index 4.
    if (!WearsAchievement(holder)) cardItemDataList_.push_back(Take(nullptr, false, 0));
    for (const auto* cards : {&e->baseCardList, &e->rewardCardList}) {
        if (!*cards) continue;
        // Base and reward cards are passed as locked, whatever their row says, so they cannot be
        // dragged away.
        for (const auto& c : **cards) cardItemDataList_.push_back(Take(c->row, true, 0));
    }
    int picked = 0;
    if (e->pickUpCardList) {
        for (const auto& c : *e->pickUpCardList) {
            cardItemDataList_.push_back(Take(c->row, c->row && c->row->IsLock, 1));
            ++picked;
        }
    }
    // Fills up to the maximum with empty slots; adds none when the picked cards already reach or
    // exceed it.
    for (; picked < max; ++picked) cardItemDataList_.push_back(Take(nullptr, false, 1));
    UpdateCardGrid();
}

void BuffDetailSubPanel::UpdateCardGrid() {
    showCardItemDataList_.clear();
    const std::size_t shown = isOpen_ ? cardItemDataList_.size() : std::min<std::size_t>(kRowLength, cardItemDataList_.size());
    showCardItemDataList_.assign(cardItemDataList_.begin(), cardItemDataList_.begin() + static_cast<std::ptrdiff_t>(shown));
    auto& data = *cardGridInit_->dataArray;
    data.clear();
    for (CardItemData* d : showCardItemDataList_) data.emplace_back(d);
    cardGridInit_->Refresh();
    if (engine::RectTransform* combos = comboGridRect_.Get()) {
        // One card row down per full row of seven past the first (none when nothing shows).
        const int rows = (static_cast<int>(shown) - 1) / kRowLength;
        // Counted from the saved base position, so repeated calls do not add up. 7 shown cells
        // give (7 - 1) / 7 = 0 steps, 8 give 1 and 15 give 2; for 0 cells, -1 / 7 truncates to 0.
        combos->anchoredPosition = {baseCardComboGridPos_.x + cardTapBtnAddPosY_.x * static_cast<float>(rows),
                                    baseCardComboGridPos_.y + cardTapBtnAddPosY_.y * static_cast<float>(rows)};
    }
}

// Folding changes just the visible part, so the slot list itself is not rebuilt.
void BuffDetailSubPanel::OnCardTapBtnClick() {
    isOpen_ = !isOpen_;
    UpdateCardGrid();
}

// The light doubles as state: OnCardEndDrag takes its being active to mean that the pointer is
// over the can. The rectangle tested is the one measured by OnCardBeginDrag.
void BuffDetailSubPanel::SetTrashCanHeightLight(engine::Vector2 worldPos) {
    SetShown(trashCanHeightLightObj_.Get(), trashCanWorldRect_.Contains(worldPos));
}

void BuffDetailSubPanel::OnCardBeginDrag() {
    if (engine::RectTransform* rt = trashCanRect_.Get()) {
        const engine::Vector2 size = rt->Size();
        const engine::Vector2 at = rt->Position();
        // Moves from the pivot to the centre. A can at (100, 50) of size 40 by 20 with pivot (0,
        // 0) has its centre at (120, 60), so the rectangle starts at (100, 50); with pivot (1, 1)
        // the centre is (80, 40) and the start (60, 30).
        const engine::Vector2 centre{at.x + size.x * (0.5f - rt->pivot.x), at.y + size.y * (0.5f - rt->pivot.y)};
        trashCanWorldRect_ = {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y};
    }
    // Switched off at the start so that a drag which ends without moving throws nothing.
    SetShown(trashCanHeightLightObj_.Get(), false);
    SetShown(trashCanObj_.Get(), true);
}

// Sends a request and leaves the list alone; the strip follows once UpdateState sees the counts
// change. The message carries the position among the pick-up slots: with the first of them at
// index 4, dropping slot 5 sends 1. Without a type 1 slot, or for a slot before the first, nothing
// is sent.
void BuffDetailSubPanel::OnCardEndDrag(int slotIndex) {
    if (trashCanHeightLightObj_ && trashCanHeightLightObj_->ActiveSelf()) {
        const auto first = std::find_if(cardItemDataList_.begin(), cardItemDataList_.end(), [](const CardItemData* d) { return d->type == 1; });
        const int firstPick = static_cast<int>(first - cardItemDataList_.begin());
        if (first != cardItemDataList_.end() && slotIndex >= firstPick &&
            engine::RequiredHook(UIPlayerInfo::sendOtherMessage, "UIPlayerInfo.sendOtherMessage", "the client's battle view (app::BattleView)"))
            UIPlayerInfo::sendOtherMessage(battle::GetThrowCardOtherMessage(slotIndex - firstPick));
    }
    // Reached on every path, so the can disappears whether or not a card was thrown.
    SetShown(trashCanHeightLightObj_.Get(), false);
    SetShown(trashCanObj_.Get(), false);
}

void BuffDetailSubPanel::OnCardComboChange() {
    GridLayoutGroupInit* combos = cardComboGridInit_.Get();
    battle::PropertyHolder* h = holder_.Get();
    battle::equipment::EquipmentManager* e = h != nullptr ? EquipmentOf(*h) : nullptr;
    if (combos == nullptr || e == nullptr) return;
    auto& data = *combos->dataArray;
    data.clear();
    // A null combo list leaves the data empty, and the refresh below still runs.
    if (e->holderCardComboList) {
        for (const auto& combo : *e->holderCardComboList) data.emplace_back(combo->row);
    }
    combos->Refresh();
}

void BuffDetailSubPanel::Update() {
    if (battle::PropertyHolder* h = holder_.Get()) UpdateState(*h, false);
}

}  // namespace ui
