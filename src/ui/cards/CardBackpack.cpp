/*
 * Builds the backpack grid from the character's equipment and turns a drag out of the area into a
 * throw request. GetItemCount makes a flat list of entries in a fixed order, and RefreshGrid hands
 * entry i to slot i, so a slot's number is also its place in that list. A drag runs through three
 * panel methods: the start lifts the picture out of its slot, each move decides whether the
 * pointer is outside, and the end acts on that last decision and puts the picture back. The throw
 * is only written as an input message; the list itself changes when GetItemCount next reads the
 * equipment.
 */
#include "ui/cards/CardBackpack.h"

#include <algorithm>
#include <cmath>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/bind/NewBackPackNotification.h"
#include "ui/cards/CardRunServices.h"
#include "ui/cards/CardViews.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardTipsNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"
#include "ui/framework/FindChild.h"

namespace ui::cards {

// ---- one slot ----

BackpackGrid::BackpackGrid(NewBackPackNotification& panel, engine::GameObject& slot, int index)
    : go(&slot), point(index), panel_(&panel) {
    bg = &ui::FindChild<engine::Image>("BackpackGrid", slot, "bg");
    itemObj = &ui::FindChild("BackpackGrid", slot, "Item");
    item = &ComponentOrThrow<engine::Image>(*itemObj);
    cardlock = &ui::FindChild<engine::Image>("BackpackGrid", *itemObj, "cardlock");
    // The template gives the badge its colour; its picture is the lock.
    if (!cardlock->sprite) cardlock->sprite = SpriteManager::LoadSpriteForce("CommonUI/cardLock");
    cardLevel = &ui::FindChild<engine::Image>("BackpackGrid", *itemObj, "cardLevel");
    lockgrid = &ui::FindChild("BackpackGrid", slot, "lock");
    btn = &ComponentOrThrow<engine::Button>(slot);
    dragItem = &ComponentOrThrow<UIDragItem>(*itemObj);
    // Remembered while the picture still sits in its slot: OnSlotDragStart moves it under another
    // parent, and OnSlotDragEnd needs both values to put it back at the same depth among its
    // siblings.
    parent = itemObj->Parent();
    ItemSiblingIndex = itemObj->SiblingIndex();
}

// Undoes what Updata may have left from an earlier, longer list: handlers are dropped as well as
// pictures hidden, so a slot that once held a card cannot still open its tips or start a drag.
void BackpackGrid::ShowUnused() {
    itemObj->SetActive(false);
    bg->GetGameObject().SetActive(false);
    lockgrid->SetActive(false);
    btn->onClick.Clear();
    dragItem->onBeginDrag = nullptr;
    dragItem->onDrag = nullptr;
    dragItem->onEndDrag = nullptr;
    dragItem->SetEnabled(false);
}

// Slots are reused between refreshes, so badges, click and drag handlers are reset before the
// entry is looked at. Both early returns below rely on that reset: they leave the three drag
// handlers null and the drag item disabled.
void BackpackGrid::Updata(const CardItemData& data, int index) {
    point = index;
    cardlock->GetGameObject().SetActive(false);
    lockgrid->SetActive(false);
    if (data.isLock) cardlock->GetGameObject().SetActive(true);
    btn->onClick.Clear();
    // Indexes 0 to 4 are the top row and use the other anchor pair than the rows below; index 5 is
    // the first slot of the second row.
    anchorPoint = index < NewBackPackNotification::kColumns ? TipsInit::TipsAndTargetAnchorPoint::TipsUpAndTargetDown
                                                            : TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp;
    align = TipsInit::Align::TipsRightAndTargetLeft;
    dragItem->onBeginDrag = nullptr;
    dragItem->onDrag = nullptr;
    dragItem->onEndDrag = nullptr;
    engine::Ref<engine::GameObject> slot(go.Get());
    const auto anchor = anchorPoint;
    // An entry without a row is a free slot: no picture and no drag, only a click that explains
    // what belongs there. Type 0 is the achievement slot and gets its own background, type 1 a
    // free pick-up slot.
    if (!data.row) {
        itemObj->SetActive(false);
        bg->GetGameObject().SetActive(false);
        const bool achievement = data.type == 0;
        if (achievement) {
            bg->GetGameObject().SetActive(true);
            bg->sprite = SpriteManager::LoadSpriteForce("CommonUI/newBackpackItemBar_achievement");
        }
        const std::string text = achievement ? "成就卡牌说明" : "拾起卡牌说明";
        btn->onClick.Connect([slot, anchor, text] {
            if (!slot) return;
            Popups::ShowTips(*slot, core::Utils::GetTranslationSafely("提示"), core::Utils::GetTranslationSafely(text), anchor,
                             TipsInit::Align::TipsRightAndTargetLeft, TipsCloseType::ClickOutSideClose);
        });
        dragItem->SetEnabled(false);
        return;
    }
    itemObj->SetActive(true);
    bg->GetGameObject().SetActive(true);
    item->sprite = data.row->Icon.empty() ? nullptr : SpriteManager::LoadSpriteForce(data.row->Icon);
    const bool hasLevel = !data.row->CardLevelSpritePath.empty();
    cardLevel->sprite = hasLevel ? SpriteManager::LoadSpriteForce(data.row->CardLevelSpritePath) : nullptr;
    cardLevel->GetGameObject().SetActive(hasLevel);
    // The rarity number is part of the sprite name, so a card of rarity 2 loads
    // "CommonUI/newBackpackItemBar_2".
    bg->sprite = SpriteManager::LoadSpriteForce("CommonUI/newBackpackItemBar_" + std::to_string(data.row->CardRarity));
    // The handler holds its own row pointer, since the entry it came from lives in a list that is
    // cleared on hide and rebuilt on refresh.
    const config::CardConfig::RowPtr row = data.row;
    btn->onClick.Connect([slot, row, anchor, side = align] {
        if (!slot) return;
        try {
            run::ShowCardTipsNotification(*slot, row, anchor, side);
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("backpack: no card tips: ") + e.what());
        }
    });
    // Base cards are listed as locked whatever their row says, so they end here. An unlocked
    // reward card does get drag handlers; OnSlotDragEnd turns its throw down by position.
    if (data.isLock) {
        dragItem->SetEnabled(false);
        return;
    }
    dragItem->SetEnabled(true);
    NewBackPackNotification* owner = panel_;
    // The raw slot pointer stays valid because the panel holds each slot by unique_ptr: growing
    // AllGrids_ moves the pointers, not the slots.
    dragItem->onBeginDrag = owner->WhileAlive([owner, this](engine::Vector2) { owner->OnSlotDragStart(*this); });
    dragItem->onDrag = owner->WhileAlive([owner](engine::Vector2 p) { owner->SetCanThrowHeightLight(p); });
    dragItem->onEndDrag = owner->WhileAlive([owner, this](engine::Vector2) { owner->OnSlotDragEnd(*this); });
}

// ---- the panel ----

void NewBackPackNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewBackPackNotification w;
    w.Bind(*this);
    closeBtn_ = w.bpClose;
    grid_ = &w.bpGrid->GetGameObject();
    yellow_ = &w.bpYellow->GetGameObject();
    parentObj_ = w.bpParent;
    white_ = &w.bpWhite->GetGameObject();
    point_ = &w.bpPoint->GetGameObject();
    scrollContent_ = &ComponentOrThrow<engine::RectTransform>(*w.bpContent);
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    OnClick(*closeBtn_, &NewBackPackNotification::Onclosebtn);
    grid_->SetActive(false);
    for (int i = 0; i < kInitialSlots; ++i) AddGrid();
    TakeAreaRect();
}

BackpackGrid& NewBackPackNotification::AddGrid() {
    // The count before the push serves as both name and index, so the first slot is "Grid0" with
    // point 0 and the 25 made in Awake end at "Grid24".
    engine::GameObject& clone = GetGameObject().GetWorld().Instantiate(*grid_, grid_->Parent());
    clone.SetName("Grid" + std::to_string(AllGrids_.size()));
    clone.SetActive(true);
    AllGrids_.push_back(std::make_unique<BackpackGrid>(*this, clone, static_cast<int>(AllGrids_.size())));
    return *AllGrids_.back();
}

// Keeps the backpack area as a world-space centre and size for the outside test. It is measured in
// Awake and again at each drag start, so a drag compares against where the area is then. Without a
// rect the earlier values stay.
void NewBackPackNotification::TakeAreaRect() {
    auto* rect = yellow_->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    areaSize_ = core::Utils::GetUISizeToWorldSize(rect->GetTransform(), core::Utils::GetRectTransformTrueSize(*rect));
    areaCentre_ = core::Utils::GetUIWorldPos(*rect, areaSize_);
}

void NewBackPackNotification::Show(battle::PropertyHolder* holder) {
    Holder_ = holder;
    BaseUIPanel::Show();
    ShowElement(*this);
    GetItemCount();
}

void NewBackPackNotification::RefreshGridData(battle::PropertyHolder* holder) {
    Holder_ = holder;
    GetItemCount();
}

void NewBackPackNotification::Onclosebtn() {
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void NewBackPackNotification::OnHide() {
    BaseUIPanel::OnHide();
    cardItemDataList_.clear();
}

// Rebuilds the list from the equipment. The order is a contract with OnSlotDragEnd: type 0 entries
// first, then the pick-up part as one unbroken run at the end. The holder is asked from the run
// services each time, and if it or its equipment is missing the method returns before RefreshGrid,
// leaving the slots as they were.
void NewBackPackNotification::GetItemCount() {
    cardItemDataList_.clear();
    CardRunServices& s = CardRunServices::Get();
    Holder_ = s.statusHolder ? s.statusHolder() : nullptr;
    if (!Holder_) {
        engine::Logger::Error("holder ==null");
        return;
    }
    auto* equipment = Holder_->GetGameObject().GetComponent<battle::equipment::EquipmentManager>();
    if (equipment == nullptr) {
        engine::Logger::Error("Holder.equipmentManager==null");
        return;
    }
    const std::string worn = s.wornAchievement ? s.wornAchievement(Holder_->OwnerPlayerId()) : std::string();
    // The achievement slot is added only as a blank, when nothing is worn; with a worn achievement
    // the list starts directly with the base cards.
    if (worn.empty()) cardItemDataList_.push_back({nullptr, false, 0});
    if (equipment->BaseCardNum() > 0) {
        for (const auto& c : *equipment->baseCardList) cardItemDataList_.push_back({c->row, true, 0});
    }
    if (equipment->RewardCardNum() > 0) {
        for (const auto& c : *equipment->rewardCardList) cardItemDataList_.push_back({c->row, c->row && c->row->IsLock, 0});
    }
    if (equipment->PickUpCardNum() > 0) {
        for (const auto& c : *equipment->pickUpCardList) cardItemDataList_.push_back({c->row, c->row && c->row->IsLock, 1});
    }
    // Fills the pick-up part up to its capacity: with 2 cards carried and room for 5, i runs 2, 3,
    // 4 and adds three blanks.
    for (int i = equipment->PickUpCardNum(); i < equipment->PickUpCardMaxNum(); ++i) cardItemDataList_.push_back({nullptr, false, 1});
    RefreshGrid();
}

void NewBackPackNotification::RefreshGrid() {
    while (AllGrids_.size() < cardItemDataList_.size()) AddGrid();
    // The index passed here becomes the slot's point, which the throw later counts from.
    for (std::size_t i = 0; i < cardItemDataList_.size(); ++i) AllGrids_[i]->Updata(cardItemDataList_[i], static_cast<int>(i));
    // The slots made beforehand that hold nothing keep the template's blank card picture else.
    for (std::size_t i = cardItemDataList_.size(); i < AllGrids_.size(); ++i) AllGrids_[i]->ShowUnused();
    // Five columns of the grid's cell height and spacing (the template's grid layout).
    if (auto* layout = grid_->Parent() ? grid_->Parent()->GetComponent<engine::GridLayoutGroup>() : nullptr) {
        // Rounds up to whole rows: 25 slots give (25 + 4) / 5 = 5 rows, 26 give 30 / 5 = 6. Hidden
        // surplus slots count too, so the content never gets shorter than the slots made so far.
        const int rows = (static_cast<int>(AllGrids_.size()) + kColumns - 1) / kColumns;
        const float height = static_cast<float>(rows) * (layout->cellSize.y + layout->spacing.y);
        scrollContent_->sizeDelta = {scrollContent_->sizeDelta.x, height};
    }
}

void NewBackPackNotification::OnSlotDragStart(BackpackGrid& grid) {
    // The last drag's answer does not carry over: a drag that ends before any move throws nothing.
    IsCanDiscard_ = false;
    TakeAreaRect();
    // Out of its slot and last among its new siblings, the picture is drawn over the other
    // children of that parent while it follows the pointer.
    grid.itemObj->SetParent(parentObj_.Get());
    grid.itemObj->SetAsLastSibling();
}

void NewBackPackNotification::SetCanThrowHeightLight(engine::Vector2 worldPos) {
    point_->SetActive(true);
    // Half the size on each side of the centre, with the border itself counted as inside. With
    // centre x 0 and width 8, x = 4 keeps the card and x = 4.1 allows the throw.
    const bool inside = std::abs(worldPos.x - areaCentre_.x) <= areaSize_.x * 0.5f &&
                        std::abs(worldPos.y - areaCentre_.y) <= areaSize_.y * 0.5f;
    yellow_->SetActive(!inside);
    white_->SetActive(inside);
    IsCanDiscard_ = !inside;
}

void NewBackPackNotification::OnSlotDragEnd(BackpackGrid& grid) {
    if (IsCanDiscard_) {
        // The message needs the number within the pick-up cards, not the slot number. With a blank
        // achievement slot, two base cards and one reward card, the pick-up part starts at entry
        // 4, so slot 5 is sent as 5 - 4 = 1. Slots before the first pick-up entry are refused with
        // a log line.
        int firstPickUp = -1;
        for (std::size_t i = 0; i < cardItemDataList_.size(); ++i) {
            if (cardItemDataList_[i].type == 1) {
                firstPickUp = static_cast<int>(i);
                break;
            }
        }
        CardRunServices& s = CardRunServices::Get();
        battle::IInputDevice* device = s.device ? s.device() : nullptr;
        if (firstPickUp < 0 || grid.point < firstPickUp) {
            engine::Logger::Error("backpack: slot " + std::to_string(grid.point) + " holds no picked-up card");
        } else if (device == nullptr) {
            engine::Logger::Error("backpack: no local input device for the throw");
        } else {
            // The tick is at least 1, also when no tick service is set.
            device->SetOtherMessage(std::max(1, s.tick ? s.tick() : 1), battle::GetThrowCardOtherMessage(grid.point - firstPickUp));
        }
    }
    // The picture returns to its slot whether or not a throw was sent. The parent must be set
    // first, since the sibling index counts within it.
    grid.itemObj->SetParent(grid.parent.Get());
    grid.itemObj->SetSiblingIndex(grid.ItemSiblingIndex);
    point_->SetActive(false);
    HideYellow();
    HideWhite();
}

void NewBackPackNotification::HideYellow() { yellow_->SetActive(false); }
void NewBackPackNotification::HideWhite() { white_->SetActive(false); }

void ShowNewBackPackNotification(battle::PropertyHolder* holder) {
    UINotificationUtil::Open<NewBackPackNotification>(NewBackPackNotification::kPath, holder);
}

}  // namespace ui::cards
