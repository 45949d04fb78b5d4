/*
 * Runs a popup with two tabs: one decorates a ship slot by slot, the other picks, tries out or
 * buys a birth and revive effect. On the ship tab equipID_ holds the equipped decorations and
 * preEquipID_ the previewed ones; the equip request sends the preview as a whole. A click travels
 * from a ShipItem through its DecorateItem to UpdateShipPreviewItem, which stores the slot and row
 * the preview button uses. The effect tab works from clickIndex_, a position in the config rows.
 * Requests raise pending counters, and a reply is handled while its counter is above zero.
 */
#include "ui/hero/ArkEffect.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/ShipBodyEffectConfig.h"
#include "config/tables/ShipEffectConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/timers/VessaTimerManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/Widgets.h"
#include "ui/widgets/TemplateCopy.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewArkEffectNotification.h"

namespace ui {

namespace {

constexpr const char* kMe = "NewArkEffectNotification";
constexpr const char* kAtlas = "NewArkEffectNotification/";
// The values ShipBodyEffectConfig rows carry in Type. UpdateShipBodyShow picks the layer of the
// ship from them, and a type outside this list draws nothing.
constexpr int kHull = 100, kDeck = 101, kDummy = 102, kTentacle = 103, kFire = 104, kGuardrail = 105, kStar = 106;

using core::Utils::GetTranslationSafely;

std::string ShipTerm(const std::string& term) { return GetTranslationSafely(config::ShipEffectConfig::GetI2LocalizeTerm(term)); }

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Every graphic under the object at the alpha (texts at textAlpha).
void SetAlpha(engine::GameObject& root, float alpha, float textAlpha) {
    for (auto* g : root.GetComponentsInChildren<engine::Graphic>(true)) {
        g->color.a = dynamic_cast<engine::Text*>(g) != nullptr ? textAlpha : alpha;
    }
}

// The numbered children "<base>1", "<base>2", ... of the ship's root.
std::vector<engine::GameObject*> Numbered(engine::GameObject& root, const std::string& base) {
    std::vector<engine::GameObject*> out;
    // Numbering starts at 1 and the first missing child ends the search: with Tentacle1, Tentacle2
    // and Tentacle4 in place, two objects come back.
    for (int k = 1;; ++k) {
        engine::GameObject* go = root.Find(base + std::to_string(k));
        if (go == nullptr) return out;
        out.push_back(go);
    }
}


}  // namespace

void ShowNewArkEffectNotification(player::RolePtr roleData) {
    UINotificationUtil::Open<NewArkEffectNotification>(UINotificationUtil::NewArkEffectNotification, std::move(roleData));
}

// Binds the widgets, registers the two reply handlers and builds the tab buttons, the decoration
// cells and the effect items. The ship items are left to CreateShipItems, because they are
// compared with preEquipID_, which OnShow loads from the account.
void NewArkEffectNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&NewArkEffectNotification::OnEquipEffectCallBack);
    ListenReply(&NewArkEffectNotification::OnBirthAndReliveEffectBuyCallBack);
    bind::NewArkEffectNotification w;
    w.Bind(*this);
    engine::GameObject& tabBar = *w.arTabBar;
    shipContent_ = w.arShipContent.Get();
    effectContent_ = w.arEffectContent.Get();
    shipRoot_ = w.arShip.Get();
    stateIcon_ = w.arStateIcon.Get();
    stateTxt_ = w.arStateText.Get();
    recoverBtn_ = w.arRecover.Get();
    previewEquipBtn_ = w.arEquip.Get();
    previewDownObj_ = w.arPreviewDown.Get();
    previewItem_ = w.arPreviewItem.Get();
    downGroupBg_ = &w.arDownBg->GetGameObject();
    nextBtn_ = w.arNext.Get();
    lastBtn_ = w.arLast.Get();
    shipItemTemplate_ = w.arShipItem.Get();
    engine::GameObject& decorateArea = *w.arDecoArea;
    effectTemplate_ = w.arEffectItem.Get();
    changeBtn_ = w.arChange.Get();
    tipTxt_ = w.arTip.Get();
    buyBtn_ = w.arBuy.Get();
    limitedImg_ = &w.arLimitedImg->GetGameObject();
    birthEffectImg_ = w.arBirth.Get();
    reviveEffectImg_ = w.arRevive.Get();
    birthHeroImg_ = w.arBirthHero.Get();
    reviveHeroImg_ = w.arReviveHero.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    previewBtn_ = &FindChild<engine::Button>(*previewDownObj_, "PreviewBtn");
    shipItemTemplate_->SetActive(false);
    effectTemplate_->SetActive(false);

    using S = NewArkEffectNotification;
    for (engine::GameObject* btn : Numbered(tabBar, "ModeBtn")) {
        // The size before the insert is this button's index, so ModeBtn1 becomes 0, the ship tab.
        // The lambda keeps its own copy of the number.
        const int index = static_cast<int>(modeBtns_.size());
        modeBtns_.emplace_back(btn);
        OnClick(FindChild<engine::Button>(tabBar, btn->Name()), [this, index] { OnModeBtnClick(index); });
    }
    for (int i = 0; i < kCells; ++i) {
        engine::GameObject& cell = FindChild(decorateArea, "DecorateItem" + std::to_string(i + 1));
        // A DecorateItem keeps the address of its cell and OnClickDecorateItem compares by it, so
        // the cells must not move once the panel is in use.
        DecorateCell& c = cells_[i];
        c.Go = &cell;
        c.card = &FindChild(cell, "Item");
        c.icon = &FindChild<engine::Image>(cell, "Item/IconImage");
        c.titleImg = &FindChild<engine::Image>(cell, "Item/TitleImage");
        c.nameTxt = &FindChild<engine::Text>(cell, "Item/NameTxt");
        c.typeTxt = &FindChild<engine::Text>(cell, "Item/TitleImage/Text");
        c.lockImg = &FindChild(cell, "Item/LockImage");
        c.clickImg = &FindChild(cell, "CilckImage");
        c.btn = cell.GetComponent<engine::Button>();
        if (!c.btn) throw std::runtime_error(std::string(kMe) + ": a decoration cell has no button");
        c.lockImg->SetActive(false);
        // Each cell acts for the ship effect clicked last.
        OnClick(*c.btn, [this, i] {
            // shipItemArray_ is empty until OnShow finds equipped decorations, and decorateItem
            // until its ship effect is first clicked. The two tests keep an earlier click from
            // indexing into nothing.
            if (shipItemArray_.empty()) return;
            ShipItem& ship = *shipItemArray_.at(static_cast<std::size_t>(shipClickIndex_));
            if (static_cast<std::size_t>(i) < ship.decorateItem.size()) ship.decorateItem[static_cast<std::size_t>(i)].OnClickDecorateItem();
        });
    }
    OnClick(*previewBtn_, &S::OnPrevewBtnClick);
    OnClick(*recoverBtn_, &S::OnRecoverBtnClick);
    OnClick(*previewEquipBtn_, &S::OnEquipBtnClick);
    OnClick(*nextBtn_, &S::OnClickNextBtn);
    OnClick(*lastBtn_, &S::OnClickLastBtn);
    OnClick(*changeBtn_, &S::OnChangeBtnClick);
    OnClick(*buyBtn_, &S::OnBuyBtnClick);

    // Tab 1's items, one per effect row.
    const auto& rows = config::BirthAndEesurrectionEffectConfig::Current().rowList();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        engine::GameObject& copy = CopyOfTemplate(*effectTemplate_);
        auto& cw = CellWidgets<bind::NewArkEffectNotification_EffectItem>(copy);
        auto item = std::make_unique<EffectItem>();
        item->View = this;
        // The position in rowList identifies an effect throughout the tab: clickIndex_ reads both
        // the rows and effectItems_. Items therefore have to be made in row order with none
        // skipped.
        item->Index = static_cast<int>(k);
        item->Go = &copy;
        item->icon = cw.efIcon.Get();
        item->rarityBar = cw.efBar.Get();
        item->highlight = &cw.efLight->GetGameObject();
        item->nameTxt = cw.efName.Get();
        item->btn = cw.efBtn.Get();
        item->lockImg = &cw.efLock->GetGameObject();
        item->limitedImg = &cw.efLimited->GetGameObject();
        item->limitTxt = cw.efLimitedTxt.Get();
        item->highlight->SetActive(false);
        // The lambda holds the item's own address, which stays valid when effectItems_ grows,
        // since growing moves the unique_ptrs and not the items.
        EffectItem* raw = item.get();
        OnClick(*item->btn, [raw] { raw->OnClickEffectItem(); });
        effectItems_.push_back(std::move(item));
    }
}

void NewArkEffectNotification::OnDestroy() {
    CancelPreviewTimers();
    BaseUIPanel::OnDestroy();
}


// Takes the hero whose pictures the effect previews use and opens on the ship tab. A null hero
// throws before anything has changed.
void NewArkEffectNotification::Show(player::RolePtr roleData) {
    if (!roleData) throw std::invalid_argument(std::string(kMe) + ": no hero");
    BaseUIPanel::Show();
    myRoleData_ = std::move(roleData);
    UpdateCharacterInfo(myRoleData_);
    notification_->Show();
    OnModeBtnClick(0);
}

// characterStr_ and curSkin_ must be set before the pictures are drawn: SetCharacterSprite builds
// its config key from them, and SetEffectPreview returns at once while the name is empty. The
// preview is then replayed for the effect already selected.
void NewArkEffectNotification::UpdateCharacterInfo(const player::RolePtr& roleData) {
    characterStr_ = roleData->role.value_or("");
    curSkin_ = roleData->curSkin;
    SetCharacterSprite(*birthHeroImg_);
    if (!effectItems_.empty()) SetEffectPreview(clickIndex_);
}

// A skin's key is the hero's name with the skin number appended, so skin 2 of hero "x" is looked
// up as "x2". Skin 0, a skin without a row and a skin without sprites end at the hero's "_0"
// picture.
void NewArkEffectNotification::SetCharacterSprite(engine::Image& image) {
    const auto skin = curSkin_ != 0 ? config::SkinConfig::Current().TryGet(characterStr_ + std::to_string(curSkin_))
                                    : config::SkinConfig::Current().Get(characterStr_);
    const bool skinSprites = curSkin_ != 0 && skin && skin->PlayerSpritePath && !skin->PlayerSpritePath->empty();
    social::SetSprite(image, skinSprites ? skin->PlayerSpritePath->front() : "PlayerCharacter/" + characterStr_ + "_0");
    image.SetNativeSize();
}

// An index of -1 means no timer is pending. The callbacks in SetEffectPreview write -1 back as
// they run, so a timer that has fired isn't removed a second time here.
void NewArkEffectNotification::CancelPreviewTimers() {
    if (heroTimerIndex_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(heroTimerIndex_);
    if (effectTimerIndex_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(effectTimerIndex_);
    heroTimerIndex_ = effectTimerIndex_ = -1;
}

// Refreshes the effect tab, then loads the equipped decorations. When there are some, they
// overwrite preEquipID_, so an unsaved preview from the last opening is dropped and the ship is
// drawn as equipped. The decoration cells stay hidden until a ship effect is clicked.
void NewArkEffectNotification::OnShow() {
    BaseUIPanel::OnShow();
    ShowEffects();
    equipID_ = UIUtils::Account().data().CurShipEffect;
    if (!equipID_.empty()) {
        preEquipID_ = equipID_;
        for (const std::string& id : preEquipID_) UpdateShipBodyShow(id);
        UpdateLeftStateShow();
        // Has to follow the copy into preEquipID_, which CreateShipItems reads to mark equipped
        // slots. The items are made once and kept for later openings.
        if (shipItemArray_.empty()) CreateShipItems();
        for (const auto& s : shipItemArray_) s->highlight->SetActive(false);
        previewDownObj_->SetActive(false);
        previewItem_->SetActive(false);
    }
    for (auto& c : cells_) c.Go->SetActive(false);
    downGroupBg_->SetActive(false);
    nextBtn_->GetGameObject().SetActive(false);
}

void NewArkEffectNotification::OnHide() {
    BaseUIPanel::OnHide();
    // The preview's pending steps draw into a panel nobody sees and may read a hero since changed.
    CancelPreviewTimers();
    // With the counters at zero, the reply handlers drop an answer that arrives while the panel is
    // hidden.
    pendingShip_ = pendingChange_ = pendingBuy_ = 0;
    for (const auto& s : shipItemArray_) s->highlight->SetActive(false);
    clickBodyIndex_ = 0;
    lastBtn_->GetGameObject().SetActive(false);
    nextBtn_->GetGameObject().SetActive(true);
    // Update skips items that aren't counting. DrawEffectItems starts the countdowns again at the
    // next OnShow, from a newly computed remaining time.
    for (auto& item : effectItems_) item->counting = false;
}

void NewArkEffectNotification::ClosePanel() { notification_->Hide(); }

// True while the ship tab is the chosen one.
bool NewArkEffectNotification::GetPanelState() const { return shipContent_->ActiveSelf(); }

// Index 0 shows the ship content and another index the effect content. Every tab button has its
// dimming and bar picture redrawn on each call, so the button left behind needs no separate reset.
void NewArkEffectNotification::OnModeBtnClick(int index) {
    shipContent_->SetActive(index == 0);
    effectContent_->SetActive(index != 0);
    for (std::size_t k = 0; k < modeBtns_.size(); ++k) {
        engine::GameObject& btn = *modeBtns_[k];
        if (k == 0) social::SetSprite(FindChild<engine::Image>(btn, "Icon"), std::string(kAtlas) + "shipDecorateTapBarIcon_shipDesign");
        if (k == 1) {
            social::SetSprite(FindChild<engine::Image>(btn, "Icon"),
                              std::string(kAtlas) + (index != 0 ? "shipDecorateTapBarIcon_dark" : "shipDecorateTapBarIcon_ship"));
        }
        const bool chosen = static_cast<int>(k) == index;
        if (chosen) core::Utils::SetDarkNormal(btn);
        else core::Utils::SetDarkAuto(btn, 0.7f);
        if (auto* bar = btn.GetComponent<engine::Image>()) {
            social::SetSprite(*bar, std::string(kAtlas) + (chosen ? "shipDecorateTapBar" : "shipDecorateTapBar_dark"));
        }
    }
}

// ---- tab 0: the ship ----------------------------------------------------------------------------

void NewArkEffectNotification::CreateShipItems() {
    const auto& rows = config::ShipEffectConfig::Current().rowList();
    for (std::size_t k = 0; k < rows.size(); ++k) {
        engine::GameObject& copy = CopyOfTemplate(*shipItemTemplate_);
        auto& cw = CellWidgets<bind::NewArkEffectNotification_ShipItem>(copy);
        auto item = std::make_unique<ShipItem>();
        item->View = this;
        item->Index = static_cast<int>(k);
        item->row = rows[k];
        item->ID = rows[k]->ID;
        item->Go = &copy;
        item->icon = cw.siIcon.Get();
        item->rarityBar = cw.siBar.Get();
        item->highlight = &cw.siLight->GetGameObject();
        item->nameTxt = cw.siName.Get();
        item->btn = cw.siBtn.Get();
        item->lock = &cw.siLock->GetGameObject();
        social::SetSprite(*item->icon, rows[k]->ShipEffectSpritePath);
        // The bar pictures are numbered one above the rarity: rarity 2 takes
        // shipDecorateItemBar_3. UpdateEffectItem uses the same rule.
        social::SetSprite(*item->rarityBar, std::string(kAtlas) + "shipDecorateItemBar_" + std::to_string(rows[k]->Rarity + 1));
        item->nameTxt->text = ShipTerm(rows[k]->ShipName_I2Localize);
        item->highlight->SetActive(false);
        item->lock->SetActive(false);
        ShipItem* raw = item.get();
        OnClick(*item->btn, [raw] { raw->OnClickShipEffectItem(); });
        const auto& ids = ListOf(rows[k]->ShipItemEffectID);
        item->equipArray.assign(preEquipID_.size(), false);
        for (std::size_t s = 0; s < preEquipID_.size(); ++s) {
            // Both lists are ordered by slot, so an id matches when it stands at the same position
            // in both, not merely somewhere in the other list.
            if (s < ids.size() && preEquipID_[s] == ids[s]) {
                item->equipArray[s] = true;
                UpdateShipBodyShow(ids[s]);
            }
        }
        shipItemArray_.push_back(std::move(item));
    }
}

// Compares with the previewed list, not with the equipped one. There is one flag per slot of this
// ship effect, and slots past the end of preEquipID_ come out false. It must run before cells are
// drawn, since drawing reads equipArray by slot and the preview may have changed meanwhile.
void NewArkEffectNotification::ShipItem::RecomputeEquip() {
    const auto& ids = ListOf(row->ShipItemEffectID);
    equipArray.assign(ids.size(), false);
    for (std::size_t s = 0; s < ids.size(); ++s) equipArray[s] = s < View->preEquipID_.size() && View->preEquipID_[s] == ids[s];
}

// Makes this ship effect the current one and points the shared cells at its row. The slot chosen
// last, clickBodyIndex_, is kept, so going from one ship effect to another shows the same slot of
// the new one, on the page that holds it.
void NewArkEffectNotification::ShipItem::OnClickShipEffectItem() {
    NewArkEffectNotification& v = *View;
    // OnClickDecorateItem updates the preview only when ClickIndex equals Index, so this has to be
    // set before SelectCell runs below.
    ClickIndex = Index;
    v.shipClickIndex_ = Index;
    v.downGroupBg_->SetActive(true);
    // All zeros is the mark by which UpdateDecorateItem knows a fresh item and draws the slots
    // from 0 upwards.
    for (int& s : indexArray) s = 0;
    decorateItem.assign(kCells, DecorateItem{});
    for (int i = 0; i < kCells; ++i) {
        decorateItem[static_cast<std::size_t>(i)].Index = i;
        decorateItem[static_cast<std::size_t>(i)].ShipPanel = this;
        decorateItem[static_cast<std::size_t>(i)].shipList = row;
        decorateItem[static_cast<std::size_t>(i)].cell = &v.cells_[i];
    }
    v.previewDownObj_->SetActive(true);
    v.previewItem_->SetActive(true);
    // Slots below kCells are on the first page, where the slot number is also the cell number and
    // can go to SelectCell as it is. A higher slot needs its page worked out first.
    if (v.clickBodyIndex_ < kCells) {
        UpdateDecorateItem(-1);
        v.SelectCell(v.clickBodyIndex_);
    } else {
        RecomputeEquip();
        const int count = static_cast<int>(ListOf(row->ShipItemSpritePath).size());
        const int r = v.clickBodyIndex_ % kCells;
        for (int i = 0; i < kCells; ++i) {
            // Subtracting the remainder gives the first slot of the page. For clickBodyIndex_
            // equal to kCells, r is 0 and the cells take slots kCells to 2 * kCells - 1.
            const int slot = v.clickBodyIndex_ - r + i;
            indexArray[i] = slot;
            DecorateItem& d = decorateItem[static_cast<std::size_t>(i)];
            if (slot < count) {
                d.UpdateDecorateItem(slot, row, equipArray.at(static_cast<std::size_t>(slot)));
                d.cell->Go->SetActive(true);
            } else {
                d.cell->Go->SetActive(false);
            }
        }
        v.SelectCell(r);
        v.nextBtn_->GetGameObject().SetActive(indexArray[kCells - 1] < kCells);
        v.lastBtn_->GetGameObject().SetActive(indexArray[kCells - 1] >= kCells);
    }
    for (const auto& s : v.shipItemArray_) s->highlight->SetActive(s.get() == this);
}

// Redraws the cells for one of two pages. Type 0 goes back to the first page, type 1 goes to the
// second, and both select cell 0; another value, such as the -1 used here, redraws the current
// page and leaves the selection alone. decorateItem must already hold kCells entries, because draw
// indexes it without a check.
void NewArkEffectNotification::ShipItem::UpdateDecorateItem(int type) {
    RecomputeEquip();
    const int count = static_cast<int>(ListOf(row->ShipItemSpritePath).size());
    auto draw = [&](int i, int slot) {
        // The slot is stored even when the row has no such slot and the cell is hidden, because
        // the page buttons below are decided from the last cell's number.
        indexArray[i] = slot;
        DecorateItem& d = decorateItem[static_cast<std::size_t>(i)];
        if (slot < count) {
            d.UpdateDecorateItem(slot, row, equipArray.at(static_cast<std::size_t>(slot)));
            d.cell->Go->SetActive(true);
        } else {
            d.cell->Go->SetActive(false);
        }
    };
    if (type == 0) {
        for (int i = 0; i < kCells; ++i) {
            // Cells that already show a first-page slot are left as they are; the others step back
            // by one page, so slot kCells becomes slot 0.
            if (indexArray[i] >= kCells) draw(i, indexArray[i] - kCells);
        }
        View->SelectCell(0);
    } else if (type == 1) {
        for (int i = 0; i < kCells; ++i) draw(i, kCells + i);
        View->SelectCell(0);
    } else {
        const bool fresh = std::all_of(std::begin(indexArray), std::end(indexArray), [](int s) { return s == 0; });
        for (int i = 0; i < kCells; ++i) {
            if (fresh) draw(i, i);
            else if (indexArray[i] < count) draw(i, indexArray[i]);
        }
    }
    // The last cell's slot tells the page: below kCells it is the first, which offers the next
    // button, otherwise the second, which offers the way back.
    View->nextBtn_->GetGameObject().SetActive(indexArray[kCells - 1] < kCells);
    View->lastBtn_->GetGameObject().SetActive(indexArray[kCells - 1] >= kCells);
}

// Fills the shared cell from one slot of the row. The row's lists run in parallel, one entry per
// slot, and at() throws when one of them is too short. inPreview turns the title bar green.
void NewArkEffectNotification::DecorateItem::UpdateDecorateItem(int slot, const ShipRow& row, bool inPreview) {
    curIndex = slot;
    const auto& ids = ListOf(row->ShipItemEffectID);
    BodyID = ids.at(static_cast<std::size_t>(slot));
    Type = config::ShipBodyEffectConfig::Current().Get(BodyID)->Type;
    social::SetSprite(*cell->icon, ListOf(row->ShipItemSpritePath).at(static_cast<std::size_t>(slot)));
    social::SetSprite(*cell->titleImg, std::string(kAtlas) + (inPreview ? "shipDecorateItemSmallBar_title_green"
                                                                       : "shipDecorateItemSmallBar_title_none"));
    cell->nameTxt->text = ShipTerm(ListOf(row->ShipItemName_I2Localize).at(static_cast<std::size_t>(slot)));
    cell->typeTxt->text = ShipTerm(ListOf(row->ShipItemTypeName_I2Localize).at(static_cast<std::size_t>(slot)));
    const auto& owned = UIUtils::Account().data().ShipEffectArray;
    // With an empty owned list the method ends here, so the lock and the alphas stay as they last
    // were; Awake starts with the locks hidden.
    if (owned.empty()) return;
    if (Contains(owned, BodyID)) {
        cell->lockImg->SetActive(false);
        SetAlpha(*cell->card, 1.0f, 1.0f);
    } else {
        cell->lockImg->SetActive(true);
        SetAlpha(*cell->card, 0.7f, 0.9f);
        // The lock lies under the card, so the line above has just dimmed it as well. It gets its
        // full alpha back here, which is why the order matters.
        SetAlpha(*cell->lockImg, 1.0f, 1.0f);
    }
}

// Selects a cell from code by the same path as a click. Without ship items, or with a cell number
// past the current decorateItem list, it does nothing.
void NewArkEffectNotification::SelectCell(int cell) {
    if (shipItemArray_.empty()) return;
    ShipItem& ship = *shipItemArray_.at(static_cast<std::size_t>(shipClickIndex_));
    if (static_cast<std::size_t>(cell) < ship.decorateItem.size()) ship.decorateItem[static_cast<std::size_t>(cell)].OnClickDecorateItem();
}

void NewArkEffectNotification::DecorateItem::OnClickDecorateItem() {
    NewArkEffectNotification& v = *ShipPanel->View;
    // Marks the one cell whose address this item holds and clears the mark on the others.
    for (auto& c : v.cells_) c.clickImg->SetActive(&c == cell);
    if (ShipPanel->ClickIndex == ShipPanel->Index) v.UpdateShipPreviewItem(shipList, curIndex);
}

// Shows the slot in the preview box and remembers slot and row in clickBodyIndex_ and bodyRow_.
// OnPrevewBtnClick works from these two, so they must be set together.
void NewArkEffectNotification::UpdateShipPreviewItem(const ShipRow& row, int slot) {
    clickBodyIndex_ = slot;
    bodyRow_ = row;
    const auto s = static_cast<std::size_t>(slot);
    const std::string id = ListOf(row->ShipItemEffectID).at(s);
    social::SetSprite(FindChild<engine::Image>(*previewItem_, "IconImage"), ListOf(row->ShipItemSpritePath).at(s));
    FindChild<engine::Text>(*previewItem_, "NameTxt").text = ShipTerm(ListOf(row->ShipItemName_I2Localize).at(s));
    FindChild<engine::Text>(*previewItem_, "TitleImage/Text").text = ShipTerm(ListOf(row->ShipItemTypeName_I2Localize).at(s));
    // The two flags are independent: a slot can be equipped while another decoration is being
    // previewed in it, and the other way round. Both tests check the length first, since either
    // list may be shorter than the row.
    const bool installed = !equipID_.empty() && s < equipID_.size() && equipID_[s] == id;
    const bool previewed = s < preEquipID_.size() && preEquipID_[s] == id;
    SetPreviewBar(installed, previewed);
}

// Equipped and previewed gives the yellow bar with the installation text. Previewed alone gives
// green with the in-preview text. Equipped alone is green too, but keeps the preview text and
// button, because something else is currently shown in that slot. With neither, the plain button
// bar appears.
void NewArkEffectNotification::SetPreviewBar(bool installed, bool previewed) {
    const char* text = installed && previewed ? "Ship_Installation" : previewed ? "Ship_InThePreview" : "Ship_Preview";
    const char* bar = installed && previewed ? "shipDecorateItemSmallBarPlus_yellow"
                      : previewed || installed ? "shipDecorateItemSmallBarPlus_green"
                                               : "shipDecorateItemSmallBarPlus_btn";
    FindChild<engine::Text>(*previewDownObj_, "PreviewTxt").text = GetTranslationSafely(text);
    social::SetSprite(FindChild<engine::Image>(*previewDownObj_, "PreviewImg"), std::string(kAtlas) + bar);
    social::SetSprite(FindChild<engine::Image>(*previewItem_, "TitleImage"),
                      std::string(kAtlas) + (previewed ? "shipDecorateItemSmallBar_title_green" : "shipDecorateItemSmallBar_title_none"));
    previewBtn_->GetGameObject().SetActive(!previewed);
}

// Draws one decoration onto the ship's picture, in the layer its Type names. It touches no list,
// so callers that mean to change the preview must write preEquipID_ themselves.
void NewArkEffectNotification::UpdateShipBodyShow(const std::string& decoration) {
    const auto row = config::ShipBodyEffectConfig::Current().Get(decoration);
    const std::string& path = row->ShipBodyEffectSpritePath;
    auto each = [&](const char* base, bool numbered, const std::string* controller) {
        const auto layers = Numbered(*shipRoot_, base);
        for (std::size_t k = 0; k < layers.size(); ++k) {
            if (auto* img = layers[k]->GetComponent<engine::Image>()) {
                // For numbered layers the path is a format that takes the layer number, counted
                // from 1, so Tentacle2 is drawn with 2. The other layers share one picture.
                social::SetSprite(*img, numbered ? core::Format(path, k + 1) : path);
                if (controller) Animate(*layers[k], *controller);
            }
        }
    };
    switch (row->Type) {
        case kHull: social::SetSprite(FindChild<engine::Image>(*shipRoot_, "Hull"), path); break;
        case kDeck: social::SetSprite(FindChild<engine::Image>(*shipRoot_, "Deck"), path); break;
        case kDummy: each("FakeNpc", false, &row->DummyAnimationPath); break;
        case kTentacle: each("Tentacle", true, nullptr); break;
        case kFire: each("FireBorn", false, &row->FireBornAnimationPath); break;
        case kGuardrail: each("Guardrail", true, nullptr); break;
        case kStar: {
            engine::Image& star = FindChild<engine::Image>(*shipRoot_, "Star");
            social::SetSprite(star, path);
            Animate(star.GetGameObject(), row->FactorEquipAnimationPath);
            break;
        }
        default: break;
    }
}

// The layer's animator (made at its first use) takes the controller loaded from the path, or none
// when the path names no controller.
void NewArkEffectNotification::Animate(engine::GameObject& layer, const std::string& controllerPath) {
    auto* animator = layer.GetComponent<engine::Animator>();
    // The follower is attached together with a newly added animator, so later calls on the same
    // layer only swap the controller.
    if (animator == nullptr) {
        animator = &layer.AddComponent<engine::Animator>();
        ImageFollowsAnimator::On(layer);
    }
    animator->SetController(controllerPath.empty() || !UIGoodsItem::controllerLoader ? nullptr : UIGoodsItem::controllerLoader(controllerPath));
}

// The whole lists are compared, order and length included, so one differing slot is enough to show
// the preview state and bring up the equip and recover buttons.
void NewArkEffectNotification::UpdateLeftStateShow() {
    const bool live = preEquipID_ == equipID_;
    social::SetSprite(*stateIcon_, std::string(kAtlas) + (live ? "shipStatusIcon" : "shipStatusIcon_yellow"));
    stateTxt_->text = GetTranslationSafely(live ? "Ship_Live" : "Ship_PreviewState");
    previewEquipBtn_->GetGameObject().SetActive(!live);
    recoverBtn_->GetGameObject().SetActive(!live);
}

// Puts the selected decoration on the ship and into the preview list, without telling the server.
// Before a slot has been selected bodyRow_ is empty and the click does nothing.
void NewArkEffectNotification::OnPrevewBtnClick() {
    if (!bodyRow_ || shipItemArray_.empty()) return;
    const auto slot = static_cast<std::size_t>(clickBodyIndex_);
    const std::string id = ListOf(bodyRow_->ShipItemEffectID).at(slot);
    UpdateShipBodyShow(id);
    if (slot >= preEquipID_.size()) return;
    // Only this slot changes, so a preview can mix decorations from several ship effects.
    preEquipID_[slot] = id;
    const bool installed = slot < equipID_.size() && equipID_[slot] == id;
    SetPreviewBar(installed, true);
    UpdateLeftStateShow();
    // Redraws the current page from the changed list, which turns this slot's title green; -1
    // keeps page and selection.
    shipItemArray_.at(static_cast<std::size_t>(shipClickIndex_))->UpdateDecorateItem(-1);
}

// Takes the preview back to the equipped list and redraws the ship from it. OnEquipEffectCallBack
// also calls this after replacing equipID_, which is how a server answer reaches the picture. The
// lists must be copied first, since everything drawn below reads preEquipID_.
void NewArkEffectNotification::OnRecoverBtnClick() {
    for (std::size_t k = 0; k < preEquipID_.size() && k < equipID_.size(); ++k) {
        preEquipID_[k] = equipID_[k];
        UpdateShipBodyShow(equipID_[k]);
    }
    // A preview longer than the equipped list is cut here; with different lengths the two would
    // never compare equal in UpdateLeftStateShow.
    preEquipID_.resize(equipID_.size());
    if (!shipItemArray_.empty()) {
        ShipItem& ship = *shipItemArray_.at(static_cast<std::size_t>(shipClickIndex_));
        UpdateShipPreviewItem(ship.row, clickBodyIndex_);
        UpdateLeftStateShow();
        // decorateItem is filled by the first click on a ship effect. Until then there are no
        // cells to redraw, and UpdateDecorateItem would index an empty list.
        if (ship.decorateItem.size() == kCells) ship.UpdateDecorateItem(-1);
    } else {
        UpdateLeftStateShow();
    }
}

// Sends the complete preview list, unchanged slots included. equipID_ stays as it is until the
// reply arrives, and the counter rises only if the message was sent, so an unsent one leaves no
// answer to wait for.
void NewArkEffectNotification::OnEquipBtnClick() {
    net::C2S_EquipEffect m;
    m.uid = UIUtils::Account().userId();
    m.curShipEffectId = std::vector<net::String>(preEquipID_.begin(), preEquipID_.end());
    if (UIUtils::Account().net().SendMessage(m, false) == net::SendResult::Sent) ++pendingShip_;
}

void NewArkEffectNotification::OnClickNextBtn() {
    if (shipItemArray_.empty()) return;
    ShipItem& ship = *shipItemArray_.at(static_cast<std::size_t>(shipClickIndex_));
    // Page 1 exists only for a ship effect that has been clicked, hence the size test;
    // OnClickLastBtn has the same one.
    if (ship.decorateItem.size() == kCells) ship.UpdateDecorateItem(1);
}

void NewArkEffectNotification::OnClickLastBtn() {
    if (shipItemArray_.empty()) return;
    ShipItem& ship = *shipItemArray_.at(static_cast<std::size_t>(shipClickIndex_));
    if (ship.decorateItem.size() == kCells) ship.UpdateDecorateItem(0);
}

// ---- tab 1: birth and revive effects ------------------------------------------------------------

const net::S2C_LimitedInfoData* NewArkEffectNotification::LentOf(const std::string& id) const {
    // Returns the first entry with the id, or null when the effect isn't lent. The pointer is
    // borrowed from the account's list, so it should be used at once and not stored.
    for (const auto& lent : UIUtils::Account().data().limitedInfo) {
        if (lent && lent->id.value_or("") == id) return lent.get();
    }
    return nullptr;
}

// Selects the effect in use and redraws the items. If the account's current effect matches no row,
// clickIndex_ keeps its former value and that effect is selected instead.
void NewArkEffectNotification::ShowEffects() {
    outEffectArray_ = UIUtils::Account().data().OutEffectArray;
    const auto& rows = config::BirthAndEesurrectionEffectConfig::Current().rowList();
    const std::string& current = UIUtils::Account().data().CurOutEffect;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k]->ID == current) clickIndex_ = static_cast<int>(k);
    }
    if (!effectItems_.empty()) effectItems_.at(static_cast<std::size_t>(clickIndex_))->OnClickEffectItem();
    DrawEffectItems();
}

void NewArkEffectNotification::DrawEffectItems() {
    for (auto& item : effectItems_) item->UpdateEffectItem(outEffectArray_);
}

// Redraws one item in one of three states, tested in this order: lent, owned, locked. Lent comes
// first so that a lent effect shows its limited mark even if the owned list names it too.
void NewArkEffectNotification::EffectItem::UpdateEffectItem(const std::vector<std::string>& owned) {
    const auto row = config::BirthAndEesurrectionEffectConfig::Current().rowList().at(static_cast<std::size_t>(Index));
    ID = row->ID;
    social::SetSprite(*icon, row->UISprite);
    social::SetSprite(*rarityBar, std::string(kAtlas) + "shipDecorateItemBar_" + std::to_string(row->Rarity + 1));
    nameTxt->text = GetTranslationSafely(config::BirthAndEesurrectionEffectConfig::GetI2LocalizeTerm(row->EffectName_I2Localize));
    engine::GameObject& iconParent = *icon->GetGameObject().Parent();
    if (const net::S2C_LimitedInfoData* lent = View->LentOf(ID)) {
        limitedImg->SetActive(true);
        lockImg->SetActive(false);
        SetAlpha(iconParent, 1.0f, 1.0f);
        // limitedTime is an end time in Unix seconds, so an end at 1000 seen at 900 leaves 100.
        // Zero or less means lent without a countdown.
        counting = lent->limitedTime > 0;
        if (counting) {
            remaining = lent->limitedTime - UIUtils::NowUnixSeconds();
            tick = 0;
        }
    } else if (Contains(owned, ID)) {
        limitedImg->SetActive(false);
        lockImg->SetActive(false);
        SetAlpha(iconParent, 1.0f, 1.0f);
    } else {
        limitedImg->SetActive(false);
        lockImg->SetActive(true);
        for (engine::Graphic* g : {static_cast<engine::Graphic*>(icon.Get()), static_cast<engine::Graphic*>(rarityBar.Get())}) {
            g->color = engine::Color{1, 1, 1, 0.5f};
        }
        for (auto* g : lockImg->GetComponentsInChildren<engine::Graphic>(true)) g->color = engine::Color{1, 1, 1, 0.5f};
        nameTxt->color = engine::Color{1, 1, 1, 0.7f};
    }
}

void NewArkEffectNotification::EffectItem::OnClickEffectItem() {
    isClick = true;
    View->SelectEffect(Index);
}

// Makes the row the current one for the whole tab: clickIndex_ is what the change and buy buttons
// read later. It highlights that item alone, then updates the buttons and restarts the preview.
void NewArkEffectNotification::SelectEffect(int index) {
    clickIndex_ = index;
    for (auto& item : effectItems_) item->highlight->SetActive(item->Index == index);
    SetTipTextOrBtn(index);
    SetEffectPreview(index);
    effectItems_.at(static_cast<std::size_t>(index))->isClick = false;
}

// Plays the birth and revive effects of one row together, in three phases: at first the birth hero
// is hidden and the revive hero has its "_14" picture, the first timer brings both to their normal
// picture, and the second hides the effects. It changes neither the selection nor the account.
void NewArkEffectNotification::SetEffectPreview(int index) {
    // The popup first shows as it is created, before Show names the hero; Show previews then.
    if (characterStr_.empty()) return;
    const auto row = config::BirthAndEesurrectionEffectConfig::Current().rowList().at(static_cast<std::size_t>(index));
    // A new selection cancels only the pending hide of the previous preview.
    if (effectTimerIndex_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(effectTimerIndex_);
    birthEffectImg_->GetGameObject().SetActive(true);
    birthHeroImg_->GetGameObject().SetActive(false);
    reviveEffectImg_->GetGameObject().SetActive(true);
    const auto skin = curSkin_ != 0 ? config::SkinConfig::Current().TryGet(characterStr_ + std::to_string(curSkin_)) : nullptr;
    const bool skinSprites = skin && skin->PlayerSpritePath && !skin->PlayerSpritePath->empty();
    social::SetSprite(*reviveHeroImg_, skinSprites ? core::Format("PlayerCharacter{0}/{0}_skin_{1}_14", characterStr_, curSkin_)
                                                   : core::Format("PlayerCharacter/{0}_14", characterStr_));
    reviveHeroImg_->SetNativeSize();
    // The limited mark follows the lent list, not ownership.
    limitedImg_->SetActive(LentOf(row->ID) != nullptr);
    social::SetSprite(*birthEffectImg_, row->BirthEffectSpritePath);
    birthEffectImg_->SetNativeSize();
    social::SetSprite(*reviveEffectImg_, row->ReliveEffectSpritePath);
    reviveEffectImg_->SetNativeSize();
    // Each effect plays its own controller over the row's first picture.
    Animate(birthEffectImg_->GetGameObject(), row->PlayerBirthAnimatorPath);
    Animate(reviveEffectImg_->GetGameObject(), row->PlayerReliveAnimatorPath);
    // The parameter is tested first because not every controller need have it. Where it exists it
    // receives the row's position, so the order of the config rows matters to that controller.
    if (auto* birth = birthEffectImg_->GetGameObject().GetComponent<engine::Animator>();
        birth != nullptr && birth->HasParameter(engine::Animator::StringToHash("ChangeAnim"))) {
        birth->SetInteger("ChangeAnim", index);
    }
    // At 0.45 the birth hero appears and the revive hero goes from its "_14" picture to the one
    // SetCharacterSprite picks. The index is cleared first, since the timer has now run.
    heroTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            heroTimerIndex_ = -1;
            birthHeroImg_->GetGameObject().SetActive(true);
            SetCharacterSprite(*reviveHeroImg_);
        }),
        0.45f);
    // At 0.9, twice the first delay, both effects disappear and the hero pictures remain.
    effectTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            effectTimerIndex_ = -1;
            birthEffectImg_->GetGameObject().SetActive(false);
            reviveEffectImg_->GetGameObject().SetActive(false);
        }),
        0.9f);
}

// Decides between the change button, the buy button and the tip text. The first case that fits
// wins: in use, owned, for sale, locked. Icon and price are filled in beforehand whether or not
// the buy button ends up visible.
void NewArkEffectNotification::SetTipTextOrBtn(int index) {
    const auto row = config::BirthAndEesurrectionEffectConfig::Current().rowList().at(static_cast<std::size_t>(index));
    engine::GameObject& buy = buyBtn_->GetGameObject();
    UIUtils::SetMoneySpriteNew(FindChild<engine::Image>(buy, "Icon"), row->NeedNumType, 1);
    FindChild<engine::Text>(buy, "Text").text = std::to_string(row->NeedNum);
    engine::GameObject& change = changeBtn_->GetGameObject();
    engine::GameObject& tip = tipTxt_->GetGameObject();
    const auto& account = UIUtils::Account().data();
    const bool current = row->ID == account.CurOutEffect;
    outEffectArray_ = account.OutEffectArray;
    if (current) {
        change.SetActive(false);
        tip.SetActive(true);
        tipTxt_->text = GetTranslationSafely("Ship_Use");
        buy.SetActive(false);
    } else if (Contains(outEffectArray_, row->ID)) {
        change.SetActive(true);
        tip.SetActive(false);
        tipTxt_->text.clear();
        buy.SetActive(false);
    } else if (row->EffectType == 1) {
        change.SetActive(false);
        buy.SetActive(true);
        tip.SetActive(true);
        tipTxt_->text.clear();
    } else {
        change.SetActive(false);
        buy.SetActive(false);
        tip.SetActive(true);
        tipTxt_->text = GetTranslationSafely("Ship_NotUnlock");
    }
    // A lent effect can be used without being owned, so this overrules the cases above and must
    // come after them. An unowned EffectType 1 row, for example, first gets the buy button and
    // here swaps it for the change button.
    if (LentOf(row->ID) != nullptr) {
        buy.SetActive(false);
        if (!current) {
            change.SetActive(true);
            tip.SetActive(false);
            tipTxt_->text.clear();
        } else {
            tip.SetActive(true);
            tipTxt_->text = GetTranslationSafely("Ship_Use");
        }
    }
}

// Advances the countdowns of lent effects in whole seconds, on unscaled time, so a changed time
// scale doesn't affect them.
void NewArkEffectNotification::Update() {
    for (auto& item : effectItems_) {
        if (!item->counting) continue;
        item->tick += GetWorld().UnscaledDeltaTime();
        // A loop rather than a test, so a long frame is caught up: a tick of 2.5 takes off two
        // seconds and leaves 0.5 for the next frame.
        while (item->counting && item->tick >= 1.0) {
            item->tick -= 1.0;
            if (item->remaining < 0) {
                engine::Logger::Error("时间到了 ");
                item->counting = false;
                break;
            }
            --item->remaining;
            // remaining passes from 0 to -1 one second before counting stops, and the clamp keeps
            // that step at zero. With 93784 seconds left, the text shows 1 day, 2 hours and 3
            // minutes.
            const std::int64_t r = std::max<std::int64_t>(item->remaining, 0);
            item->limitTxt->text = core::Format(GetTranslationSafely("{0}天{1}时{2}分"), r / 86400, r % 86400 / 3600, r % 3600 / 60);
        }
    }
}

// Uses the same message type as OnEquipBtnClick but fills curOutEffectId instead of the decoration
// list. The reply handler tells the two apart by that field.
void NewArkEffectNotification::OnChangeBtnClick() {
    const auto row = config::BirthAndEesurrectionEffectConfig::Current().rowList().at(static_cast<std::size_t>(clickIndex_));
    net::C2S_EquipEffect m;
    m.uid = UIUtils::Account().userId();
    m.curOutEffectId = row->ID;
    if (UIUtils::Account().net().SendMessage(m, false) == net::SendResult::Sent) ++pendingChange_;
}

void NewArkEffectNotification::OnBuyBtnClick() {
    const auto row = config::BirthAndEesurrectionEffectConfig::Current().rowList().at(static_cast<std::size_t>(clickIndex_));
    // The price's NeedNumType is also the key of its material row, which gives the currency's name
    // for the question. The purchase goes out from the confirm callback, not from this click.
    const auto money = config::MaterialConfig::Current().Get(row->NeedNumType);
    const std::string text = core::Format(GetTranslationSafely("ShipEffetBuyTip"), row->NeedNum, GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(money->Name_I2Localize)));
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"), text, WhileAlive([this] {
        const auto chosen =
            config::BirthAndEesurrectionEffectConfig::Current().rowList().at(static_cast<std::size_t>(clickIndex_));
        UIUtils::Account().BuyBirthAndReliveEffect(chosen->ID);
        ++pendingBuy_;
    }));
}

// The store has applied the reply before the panel sees it; the panel redraws from it.
void NewArkEffectNotification::OnEquipEffectCallBack(const net::S2C_EquipEffect& m) {
    // One reply type answers two requests. A filled curOutEffectId books the reply on
    // pendingChange_, anything else on pendingShip_. If that counter is zero, the panel isn't
    // waiting and ignores the reply. The counter goes down before the result code is read, so a
    // failure counts as an answer too.
    const bool outForm = m.curOutEffectId && !m.curOutEffectId->empty();
    int& pending = outForm ? pendingChange_ : pendingShip_;
    if (pending == 0) return;
    --pending;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    if (outForm) {
        changeBtn_->GetGameObject().SetActive(false);
        tipTxt_->GetGameObject().SetActive(true);
        tipTxt_->text = GetTranslationSafely("Ship_Use");
        Popups::ShowToast(GetTranslationSafely("Ship_ReplaceSuccess"));
        return;
    }
    if (!m.curShipEffectId) return;
    // The reply's list replaces equipID_ in full, with a missing id stored as an empty string.
    // OnRecoverBtnClick then copies it over the preview, so the panel shows what the server
    // accepted rather than what was asked for.
    equipID_.clear();
    for (const auto& id : *m.curShipEffectId) equipID_.push_back(id.value_or(""));
    OnRecoverBtnClick();
    // Even a successful reply can name decorations in UnlockShipEffectId; any entry there turns
    // the toast into the failure text.
    const bool refused = m.UnlockShipEffectId && !m.UnlockShipEffectId->empty();
    Popups::ShowToast(GetTranslationSafely(refused ? "Ship_ReplaceFailed" : "Ship_DecorativeSuccess"));
}

// Handles a purchase this panel is waiting for: it opens the reward box from the reply's three
// arrays and puts the change button in place of the buy button, since the effect can now be used.
// It isn't put into use by itself; that still takes a click on change.
void NewArkEffectNotification::OnBirthAndReliveEffectBuyCallBack(const net::S2C_BirthAndReliveEffectBuy& m) {
    if (pendingBuy_ == 0) return;
    --pendingBuy_;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    changeBtn_->GetGameObject().SetActive(true);
    tipTxt_->GetGameObject().SetActive(false);
    tipTxt_->text.clear();
    buyBtn_->GetGameObject().SetActive(false);
    if (m.outEffectArray && !m.outEffectArray->empty()) {
        // The items are redrawn from the account's list, so the bought effect loses its lock.
        outEffectArray_ = UIUtils::Account().data().OutEffectArray;
        DrawEffectItems();
    }
}

}  // namespace ui
