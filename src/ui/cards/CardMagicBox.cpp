/*
 * Drives the card package panel: a list of packages, a grid of the cards the selected package
 * gives at its current level, and a detail area that can page through the levels of one slot. Show
 * merges the owned packages with the table order into dataList_ and packageLevelList_, two
 * parallel lists that share one index, and UpdateView redraws from them and the selection indices.
 * List cells are recycled, so the bind callbacks attach handlers once and rewrite the contents on
 * each bind. A purchase goes from the button through a confirmation to the server, and the
 * successful reply runs Show again before the gained cards are revealed.
 */
#include "ui/cards/CardMagicBox.h"

#include <algorithm>
#include <any>
#include <stdexcept>

#include "config/ConfigHelper.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/Utils.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/CardMagicBoxNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UIRedImageHelper.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui::cards {

namespace {

namespace ev = core::EventName;

// Used in two ways below: as the number looked up in the account's set of unlocked items, and as
// the row position in UnlockItemConfig that supplies the reason for the lock.
constexpr int kCardBoxUnlock = 14;
constexpr int kCardItemType = 3;
constexpr const char* kRarityPrefix = "CardRewardNotification/newInGameReward_colorLine_";
constexpr const char* kFramePrefix = "CommonUI/cardFrameNew_";
constexpr const char* kLockedFrame = "CardMagicBox/cardFrameLocked";
// Channels are written as 0-255 values over 255.0f; the float divisor matters, since 35 / 255 in
// integers would be 0 instead of about 0.137.
constexpr engine::Color kUpgradable{35 / 255.0f, 1.0f, 44 / 255.0f, 1.0f};
constexpr engine::Color kLockedLevel{254 / 255.0f, 93 / 255.0f, 1.0f, 1.0f};
constexpr engine::Color kUnknownName{247 / 255.0f, 195 / 255.0f, 35 / 255.0f, 1.0f};

using core::Utils::GetTranslationSafely;

// Gets a component the panel cannot work without. A missing one throws with the object and type
// named, so a broken prefab stops at binding time instead of dereferencing null later.
template <class T>
T& ComponentOf(engine::GameObject& go) {
    T* c = go.GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("CardMagicBoxNotification: " + go.Name() + " lacks " + engine::UnqualifiedTypeName(typeid(T)));
    return *c;
}

// The cell list of a scroll view over its content's template child (kept hidden).
engine::RecyclingList& ListOver(engine::ScrollRect& scroll, const std::string& templateName) {
    // A scroll view without content has nowhere to look for the template, so this throws before
    // content is dereferenced.
    if (!scroll.content) throw std::runtime_error("CardMagicBoxNotification: " + scroll.GetGameObject().Name() + " has no content");
    engine::GameObject& cell = ui::FindChild("CardMagicBoxNotification", scroll.content->GetGameObject(), templateName);
    cell.SetActive(false);
    auto& list = scroll.GetGameObject().AddComponent<engine::RecyclingList>();
    list.content = engine::Ref<engine::RectTransform>(scroll.content.Get());
    list.cellTemplate = engine::Ref<engine::GameObject>(&cell);
    // Cells take the template's own size; a template without a RectTransform leaves the list's
    // cellSize as it was.
    if (auto* rect = cell.GetComponent<engine::RectTransform>()) list.cellSize = rect->sizeDelta;
    return list;
}

// The id of the card a slot holds, empty for an empty slot.
std::string IdOf(const config::CardPackageLevelData::Slot* slot) {
    // Three things may be null here: the pointer (SlotAt was out of range), the slot itself, and
    // its card row. All give the same empty id, so callers compare ids without telling these cases
    // apart.
    return slot && *slot && (*slot)->cardRow ? (*slot)->cardRow->ID : std::string();
}

}  // namespace

// One entry of the package list.
struct CardMagicBoxNotification::BoxItem {
    engine::Ref<engine::GameObject> cell, highLightImageObj, lockImageObj;
    engine::Ref<engine::Image> iconImage;
    engine::Ref<engine::Button> btn;
    engine::Ref<UIRedImageHelper> redImageHelper;
    // Rewritten on each bind. The click handler reads it when pressed, so a recycled cell reports
    // the package it shows now and not the one it was created for.
    int index = -1;
};

// One card cell of a grid line.
struct CardMagicBoxNotification::CardCell final : IGridLayoutGroupItemInit {
    explicit CardCell(CardMagicBoxNotification& panel) : notification(&panel) {}
    // Runs the one-time part of a cell: it finds the widgets and connects the click. What depends
    // on the slot is left to Update, because the same cell can be given another slot later.
    void Init(engine::GameObject& go) override {
        bind::CardMagicBoxNotification_ItemGrid_Item w;
        w.Bind(go, "CardMagicBoxNotification");
        highLightImageObj = engine::Ref<engine::GameObject>(&w.cHigh->GetGameObject());
        cardImage = w.cImage;
        cardBgImage = w.cBg;
        nameText = w.cName;
        stateText = w.cState;
        btn = engine::Ref<engine::Button>(&ComponentOf<engine::Button>(go));
        btn->onClick.Connect([this] {
            // The panel is looked up at click time and may be absent, in which case the click does
            // nothing. cardIndex is read through this cell, so it is the slot of the latest
            // Update.
            if (auto* panel = UIPanelManager::GetPanel<CardMagicBoxNotification>()) panel->OnCardItemClick(cardIndex);
        });
    }
    void Update(const std::any& objectData, int) override {
        // The data must hold exactly an int, as BindLine puts it there; another type, even an
        // unsigned one, makes any_cast throw std::bad_any_cast.
        cardIndex = std::any_cast<int>(objectData);
        notification->FillCell(*this, cardIndex);
    }
    CardMagicBoxNotification* notification;
    engine::Ref<engine::GameObject> highLightImageObj;
    engine::Ref<engine::Image> cardImage, cardBgImage;
    engine::Ref<engine::Text> nameText, stateText;
    engine::Ref<engine::Button> btn;
    int cardIndex = 0;
};

// One line of the card grid: up to four cells.
struct CardMagicBoxNotification::GridLine {
    engine::Ref<GridLayoutGroupInit> groupInit;
    int line = -1;
};

// Constructor and destructor are defined here, after BoxItem, CardCell and GridLine are complete,
// because destroying the unique_ptr members that own such items needs the full types.
CardMagicBoxNotification::CardMagicBoxNotification() = default;
CardMagicBoxNotification::~CardMagicBoxNotification() = default;

// Lists the base packages and then the random ones, each in the order of its setting row. A
// missing row or value skips that setting, and an id without level data is dropped. The pointers
// lead into the map held by ConfigHelper, so they last no longer than its entries.
std::vector<const config::CardPackageLevelData*> CardPackagesInConfigOrder() {
    const auto& levels = config::ConfigHelper::CardPackageLevelDataList();
    std::vector<const config::CardPackageLevelData*> out;
    for (const char* setting : {"BaseCardPackage", "BaseRandomCardPackage"}) {
        const auto row = config::BaseSettingConfig::Current().TryGet(setting);
        if (!row || !row->Value2) continue;
        for (const std::string& id : *row->Value2) {
            if (const auto it = levels.find(id); it != levels.end()) out.push_back(&it->second);
        }
    }
    return out;
}

// Binds the widgets first, since the lists, the popup data and the button wiring below all
// dereference them. The package and card data arrive later, through Show.
void CardMagicBoxNotification::Awake() {
    BaseUIPanel::Awake();
    bind::CardMagicBoxNotification w;
    w.Bind(*this);
    closeBtn_ = w.mClose.Get();
    boxScrollRect_ = w.mBoxScroll.Get();
    boxNameText_ = engine::Ref<DoubleText>(&ComponentOf<DoubleText>(w.mBoxName->GetGameObject()));
    boxLevelText_ = w.mBoxLevel.Get();
    curCrystalText_ = w.mCrystal.Get();
    cardScrollRect_ = w.mCardScroll.Get();
    cardImage_ = engine::Ref<engine::Image>(&ComponentOf<engine::Image>(w.mCardImage->GetGameObject()));
    cardBgImage_ = w.mCardBg.Get();
    cardNameText_ = w.mCardName.Get();
    stateTextObj_ = &w.mState->GetGameObject();
    rightBtn_ = w.mRight.Get();
    leftBtn_ = w.mLeft.Get();
    rarityText_ = w.mRarity.Get();
    introduceText_ = w.mIntro.Get();
    unlockText_ = w.mUnlock.Get();
    levelUpBtn_ = w.mLevelUp.Get();
    moneyTypeImage_ = w.mMoney.Get();
    costText_ = w.mCost.Get();
    btnText_ = engine::Ref<DoubleText>(&ComponentOf<DoubleText>(w.mBtnText->GetGameObject()));
    // The Popup component is optional here, as it is in Show and OnCloseBtnClick; without it this
    // setup is skipped and the rest still works.
    if (auto* popup = GetComponent<engine::Popup>()) {
        popup->SetData(this);
        core::Utils::SetScrollRectInUIElement(*popup, *boxScrollRect_);
        core::Utils::SetScrollRectInUIElement(*popup, *cardScrollRect_);
    }
    boxLoopListView_ = engine::Ref<engine::RecyclingList>(&ListOver(*boxScrollRect_, "Item"));
    // Both bind callbacks capture this, which is why they are passed through WhileAlive.
    boxLoopListView_->onBindCell = WhileAlive([this](engine::GameObject& cell, int index) { BindBox(cell, index); });
    cardGridLoopListView_ = engine::Ref<engine::RecyclingList>(&ListOver(*cardScrollRect_, "ItemGrid"));
    cardGridLoopListView_->onBindCell = WhileAlive([this](engine::GameObject& cell, int line) { BindLine(cell, line); });
    const auto wire = [this](engine::Button& b, void (CardMagicBoxNotification::*action)()) { OnClick(b, action); };
    wire(*closeBtn_, &CardMagicBoxNotification::OnCloseBtnClick);
    wire(*leftBtn_, &CardMagicBoxNotification::OnLeftBtnClick);
    wire(*rightBtn_, &CardMagicBoxNotification::OnRightBtnClick);
    wire(*levelUpBtn_, &CardMagicBoxNotification::OnLevelUpBtnClick);
    AddListener(ev::UserDataEvent::OnCrystalChange, [this](const core::EventArgs&) { OnCrystalChange(); });
    // May be null, unlike the components fetched with ComponentOf; ShowPrice checks it before
    // touching the red dot.
    levelBtnRedImageHelper_ = engine::Ref<UIRedImageHelper>(levelUpBtn_->GetGameObject().GetComponent<UIRedImageHelper>());
    ListenReply(&CardMagicBoxNotification::OnLevelUpCardPackageCallBack);
}

// Rebuilds both lists from the given packages and redraws. It also serves as the refresh after a
// purchase, so it keeps the selected package and slot and resets only the viewed level to the
// current one.
void CardMagicBoxNotification::Show(CardPackages cardPackageDataList) {
    BaseUIPanel::Show();
    if (auto* popup = GetComponent<engine::Popup>()) popup->Show();
    packageDataList_ = std::move(cardPackageDataList);
    // Owned packages first, in the owned list's order; the rest follow in the tables' order.
    dataList_ = CardPackagesInConfigOrder();
    std::size_t owned = 0;
    // Walking backwards and moving each hit to the front leaves the owned packages in their own
    // order. With tables A B C D and owned C, A: A goes first (A B C D), then C (C A B D).
    for (auto it = packageDataList_.rbegin(); it != packageDataList_.rend(); ++it) {
        if (!*it) continue;
        const auto at = std::find_if(dataList_.begin(), dataList_.end(),
                                     [&](const config::CardPackageLevelData* d) { return d->cardPackageId == (*it)->cardPackage.value_or(""); });
        if (at == dataList_.end()) {
            engine::Logger::Error("CardMagicBoxNotification: the owned package " + (*it)->cardPackage.value_or("") + " is no card package");
            continue;
        }
        const config::CardPackageLevelData* d = *at;
        dataList_.erase(at);
        dataList_.insert(dataList_.begin(), d);
    }
    // -1 marks a package that is not owned; owned levels count from 0. This list must keep the
    // size and order of dataList_, as one index reads both.
    packageLevelList_.assign(dataList_.size(), -1);
    for (const auto& p : packageDataList_) {
        if (!p || owned >= dataList_.size()) continue;
        // owned advances only on a match, so entries that were null or unknown above are passed
        // over without shifting the others. For C A B D with C at level 2 and A at level 0 the
        // result is 2, 0, -1, -1.
        if (dataList_[owned]->cardPackageId == p->cardPackage.value_or("")) packageLevelList_[owned++] = p->level;
    }
    // CurData needs a selected entry, so with no packages Show stops before anything reads it;
    // UpdateView and OnLevelUpBtnClick make the same check.
    if (dataList_.empty()) {
        engine::Logger::Error("CardMagicBoxNotification: the card tables list no package");
        return;
    }
    // The selection stays on its package: an unlock moves the package among the owned ones.
    for (std::size_t i = 0; i < dataList_.size(); ++i) {
        if (dataList_[i]->cardPackageId == curPackageId_) curCardBoxIndex_ = static_cast<int>(i);
    }
    // Covers a remembered index that no longer fits because the new list is shorter.
    if (curCardBoxIndex_ >= static_cast<int>(dataList_.size())) curCardBoxIndex_ = 0;
    curCardLevelIndex_ = CurLevelNonNegative();
    UpdateView();
    // The change event fires only when the amount changes, so the first figure has to be written
    // here.
    OnCrystalChange();
}

// Number of slots at a level, 0 for a level outside the table. The levels need not have equally
// long slot lists, so the count is asked for per level.
int CardMagicBoxNotification::SlotCount(int level) const {
    const auto& lists = CurData().cardListList;
    if (level < 0 || static_cast<std::size_t>(level) >= lists.size()) return 0;
    return static_cast<int>(lists[static_cast<std::size_t>(level)].size());
}

// Null for a level or slot out of range. Through IdOf that reads as an empty slot, which lets
// callers compare one slot across levels even when a level has a shorter list.
const config::CardPackageLevelData::Slot* CardMagicBoxNotification::SlotAt(int level, int slot) const {
    const auto& lists = CurData().cardListList;
    if (level < 0 || static_cast<std::size_t>(level) >= lists.size()) return nullptr;
    const auto& list = lists[static_cast<std::size_t>(level)];
    if (slot < 0 || static_cast<std::size_t>(slot) >= list.size()) return nullptr;
    return &list[static_cast<std::size_t>(slot)];
}

// Shows the cost of reaching the given level, where 0 is the unlock itself. The level must have an
// entry in both money lists, otherwise at() throws; UpdateView therefore calls this for the next
// level only when the current one is not the last.
void CardMagicBoxNotification::ShowPrice(int level) {
    const config::CardPackageLevelData& d = CurData();
    const int type = d.moneyTypeList.at(static_cast<std::size_t>(level));
    const int num = d.moneyNumList.at(static_cast<std::size_t>(level));
    UIUtils::SetMoneySprite(*moneyTypeImage_, type);
    costText_->text = std::to_string(num);
    const bool enough = UIUtils::Account().IsMoneyEnough(type, num);
    if (levelBtnRedImageHelper_ && levelBtnRedImageHelper_->redImageObj) levelBtnRedImageHelper_->redImageObj->SetActive(enough);
    if (enough) {
        core::Utils::SetUINormalBtn(*levelUpBtn_);
        clickSound_ = kNormalSound;
    } else {
        // Greyed, still pressed: the confirmation says what is short.
        core::Utils::SetUIGreyBtn(*levelUpBtn_, true);
        // The sound is set in both branches because the button is shared by all packages, and the
        // state left by the previous one would otherwise remain.
        clickSound_ = kUnavailableSound;
    }
}

// Redraws everything for the selected package and scrolls both lists back to the top. The package
// name has to be set before UpdateCardIntroduceView runs, because the unlock hint there reads it
// back from boxNameText_.
void CardMagicBoxNotification::UpdateView() {
    if (dataList_.empty()) return;
    boxLoopListView_->SetItemCount(static_cast<int>(dataList_.size()));
    boxLoopListView_->ScrollToItem(0);
    const config::CardPackageLevelData& d = CurData();
    // Remembered by id because the index can change: Show looks for this id after reordering the
    // list.
    curPackageId_ = d.cardPackageId;
    boxNameText_->SetText(GetTranslationSafely(config::CardPackageConfig::GetI2LocalizeTerm(d.baseCardPackageRow->Name_I2Localize)));
    const int level = CurLevel();
    if (level >= 0) {
        boxLevelText_->GetGameObject().SetActive(true);
        // Levels are stored from 0 and displayed from 1, so a stored level 2 reads "Lv 3".
        boxLevelText_->text = "Lv " + std::to_string(level + 1);
        if (d.IsMaxLevel(level)) {
            levelUpBtn_->GetGameObject().SetActive(false);
        } else {
            levelUpBtn_->GetGameObject().SetActive(true);
            btnText_->SetText(GetTranslationSafely("升级流派"));
            ShowPrice(level + 1);
        }
    } else {
        boxLevelText_->GetGameObject().SetActive(false);
        levelUpBtn_->GetGameObject().SetActive(true);
        btnText_->SetText(GetTranslationSafely("解锁流派"));
        // An unowned package has no level yet, so its price is the one for level 0.
        ShowPrice(0);
    }
    // Integer division drops the part line, and the + 1 brings it back: at four to a line, 10
    // slots give 10 / 4 + 1 = 3 lines. BindLine stops at the slot count, so the last line may be
    // partly filled.
    cardGridLoopListView_->SetItemCount(SlotCount(CurLevelNonNegative()) / kNumInOneLine + 1);
    cardGridLoopListView_->ScrollToItem(0);
    UpdateCardIntroduceView();
}

// Finds the record for a cell by the cell's address and creates it on first sight. The click is
// connected only at creation; doing it on each bind would stack handlers on a recycled cell.
void CardMagicBoxNotification::BindBox(engine::GameObject& cell, int index) {
    BoxItem* item = nullptr;
    for (const auto& b : boxItems_) {
        if (b->cell.Get() == &cell) item = b.get();
    }
    if (item == nullptr) {
        auto made = std::make_unique<BoxItem>();
        made->cell = engine::Ref<engine::GameObject>(&cell);
        bind::CardMagicBoxNotification_Content_Item w;
        w.Bind(cell, "CardMagicBoxNotification");
        made->highLightImageObj = engine::Ref<engine::GameObject>(&w.bHigh->GetGameObject());
        made->iconImage = w.bIcon;
        made->lockImageObj = engine::Ref<engine::GameObject>(&w.bLock->GetGameObject());
        made->btn = w.bBtn;
        made->redImageHelper = engine::Ref<UIRedImageHelper>(cell.GetComponent<UIRedImageHelper>());
        // The raw pointer stays valid when boxItems_ grows, because the vector moves the
        // unique_ptrs and not the items they own.
        BoxItem* raw = made.get();
        OnClick(*made->btn, [this, raw] { OnBoxItemClick(raw->index); });
        boxItems_.push_back(std::move(made));
        item = raw;
    }
    item->index = index;
    const config::CardPackageLevelData& d = *dataList_.at(static_cast<std::size_t>(index));
    // An index past either list throws here, so the item count given to the list must match
    // dataList_.
    const bool owned = packageLevelList_.at(static_cast<std::size_t>(index)) >= 0;
    item->lockImageObj->SetActive(!owned);
    item->iconImage->sprite = SpriteManager::LoadSpriteForce(owned ? d.baseCardPackageRow->Sprite : d.baseCardPackageRow->DisactiveSprite);
    item->highLightImageObj->SetActive(index == curCardBoxIndex_);
    if (item->redImageHelper) {
        // The cell may have served another package before, so the old red dot condition is removed
        // before the new one is set.
        item->redImageHelper->Clean();
        // Looked up at each ask: the card tables may be replaced meanwhile.
        const std::string id = d.cardPackageId;
        item->redImageHelper->Init(kRedDotEvent, [id] {
            const auto& levels = config::ConfigHelper::CardPackageLevelDataList();
            const auto it = levels.find(id);
            if (it == levels.end()) return false;
            // Asks for the row after the current level, so the dot means the next step is
            // affordable. Where there is no such row, the null check keeps the dot off.
            const auto row = it->second.GetRow(UIUtils::GetCardPackageLevel(id) + 1);
            return row && UIUtils::Account().IsMoneyEnough(row->MoneyType, row->MoneyNum);
        });
    }
}

// Moves the highlight directly on the bound cells, then starts the new package at its first slot
// and current level. The indices must be set before UpdateView, which draws from them.
void CardMagicBoxNotification::OnBoxItemClick(int index) {
    if (index < 0 || index >= static_cast<int>(dataList_.size())) return;
    for (const auto& b : boxItems_) {
        if (b->index == curCardBoxIndex_ && b->highLightImageObj) b->highLightImageObj->SetActive(false);
    }
    curCardBoxIndex_ = index;
    for (const auto& b : boxItems_) {
        if (b->index == curCardBoxIndex_ && b->highLightImageObj) b->highLightImageObj->SetActive(true);
    }
    curCardIndex_ = 0;
    curCardLevelIndex_ = CurLevelNonNegative();
    UpdateView();
}

void CardMagicBoxNotification::BindLine(engine::GameObject& cell, int line) {
    GridLine* item = nullptr;
    for (const auto& g : gridLines_) {
        // The line is recognised by the object its layout group sits on, so a recycled cell finds
        // its existing record and keeps its group and factory.
        if (g->groupInit && &g->groupInit->GetGameObject() == &cell) item = g.get();
    }
    if (item == nullptr) {
        auto made = std::make_unique<GridLine>();
        made->groupInit = engine::Ref<GridLayoutGroupInit>(&ComponentOf<GridLayoutGroupInit>(cell));
        // Must be set before Refresh below, since this is how the group obtains its CardCell
        // objects.
        made->groupInit->createItemInitFunc = [this] { return std::make_unique<CardCell>(*this); };
        item = made.get();
        gridLines_.push_back(std::move(made));
    }
    item->line = line;
    const int count = SlotCount(CurLevelNonNegative());
    std::vector<std::any> slots;
    for (int s = line * kNumInOneLine; s < (line + 1) * kNumInOneLine && s < count; ++s) slots.emplace_back(s);
    item->groupInit->dataArray = std::move(slots);
    item->groupInit->Refresh();
}

// Draws one slot as the package has it at its current level, or at the level CurLevelNonNegative
// gives when it is not owned, and marks whether a later level changes it.
void CardMagicBoxNotification::FillCell(CardCell& cell, int slot) {
    const int shown = CurLevelNonNegative();
    const auto* here = SlotAt(shown, slot);
    const std::string id = IdOf(here);
    // The first level above the owned one (from level 0 when not owned) where the slot changes.
    int change = -1;
    const int levels = static_cast<int>(CurData().cardListList.size());
    // For an empty slot the first difference is the level that fills it. With ids empty, empty, X
    // over levels 0 to 2 and level 0 owned, m = 1 is equal and m = 2 differs, so change is 2 and
    // the label says Lv3.
    for (int m = CurLevel() + 1; m < levels; ++m) {
        if (IdOf(SlotAt(m, slot)) != id) {
            change = m;
            break;
        }
    }
    // A slot no card fills yet shows its locked frame alone: its card image has no picture to draw.
    cell.cardImage->SetEnabled(!id.empty());
    if (!id.empty()) {
        // The button's graphic follows what is visible: the card picture for a known card, the
        // frame for a locked slot, whose picture was disabled above. Both branches set it because
        // cells are reused.
        cell.btn->targetGraphic = engine::Ref<engine::Graphic>(cell.cardImage.Get());
        UIUtils::SetGameUIItem(kCardItemType, id, nullptr, *cell.cardImage, cell.cardBgImage.Get(), nullptr, cell.nameText.Get(), nullptr,
                               nullptr, kRarityPrefix, kFramePrefix, 0, 0);
        cell.stateText->GetGameObject().SetActive(change != -1);
        if (change != -1) {
            cell.stateText->color = kUpgradable;
            cell.stateText->text = GetTranslationSafely("可升级");
        }
    } else {
        cell.nameText->text = GetTranslationSafely("未知卡牌");
        cell.btn->targetGraphic = engine::Ref<engine::Graphic>(cell.cardBgImage.Get());
        cell.cardBgImage->sprite = SpriteManager::LoadSpriteForce(kLockedFrame);
        cell.stateText->GetGameObject().SetActive(true);
        cell.stateText->color = kLockedLevel;
        cell.stateText->text = core::Format("Lv{0}{1}", change + 1, GetTranslationSafely("解锁"));
    }
    // Set on each fill, so a selected slot that was scrolled out of view gets its highlight back
    // when its line is bound again.
    cell.highLightImageObj->SetActive(slot == curCardIndex_);
}

void CardMagicBoxNotification::OnCardItemClick(int index) {
    // The order matters: the helper works on curCardIndex_, so the old highlight must be cleared
    // before the index changes. Going back to the current level also discards any paging done on
    // the previous card.
    SetCurCardIndexHighLight(false);
    curCardIndex_ = index;
    SetCurCardIndexHighLight(true);
    curCardLevelIndex_ = CurLevelNonNegative();
    UpdateCardIntroduceView();
}

void CardMagicBoxNotification::SetCurCardIndexHighLight(bool on) {
    const auto& visible = cardGridLoopListView_->VisibleCells();
    const auto line = visible.find(curCardIndex_ / kNumInOneLine);
    if (line == visible.end() || !line->second) return;
    auto* group = line->second->GetComponent<GridLayoutGroupInit>();
    if (group == nullptr) return;
    const int at = curCardIndex_ % kNumInOneLine;
    if (at >= static_cast<int>(group->showingItemInitList.size())) return;
    if (auto* cell = dynamic_cast<CardCell*>(group->showingItemInitList[static_cast<std::size_t>(at)])) cell->highLightImageObj->SetActive(on);
}

// Fills the detail area for the selected slot at the viewed level v, which paging can move away
// from the package's current level a. It also works out how far each arrow jumps, so it must run
// after any change of slot or level.
void CardMagicBoxNotification::UpdateCardIntroduceView() {
    const int v = curCardLevelIndex_;
    const int a = CurLevelNonNegative();
    const int levels = static_cast<int>(CurData().cardListList.size());
    const std::string id = IdOf(SlotAt(v, curCardIndex_));
    const auto unlockAt = [this](int level) { return core::Format(GetTranslationSafely("流派时解锁"), boxNameText_->text(), level + 1); };
    if (id.empty()) {
        stateTextObj_->SetActive(false);
        unlockText_->GetGameObject().SetActive(true);
        cardBgImage_->sprite = SpriteManager::LoadSpriteForce(kLockedFrame);
        cardNameText_->text = GetTranslationSafely("未知卡牌");
        cardNameText_->color = kUnknownName;
        rarityText_->text = GetTranslationSafely("未知品质");
        rarityText_->color = engine::Color::White();
        introduceText_->text = GetTranslationSafely("未知效果");
        introduceText_->color = engine::Color::White();
        rightBtn_->GetGameObject().SetActive(false);
        leftBtn_->GetGameObject().SetActive(false);
        // Level v is known to be empty, so the search starts above it and stops at the first level
        // that puts a card in this slot.
        for (int l = v + 1; l < levels; ++l) {
            if (!IdOf(SlotAt(l, curCardIndex_)).empty()) {
                unlockText_->text = unlockAt(l);
                break;
            }
        }
        return;
    }
    UIUtils::SetGameUIItem(kCardItemType, id, cardImage_->GetGameObject().GetComponent<engine::Button>(), *cardImage_, cardBgImage_.Get(),
                           nullptr, cardNameText_.Get(), introduceText_.Get(),
                           rarityText_.Get(), kRarityPrefix, kFramePrefix,
                           static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp),
                           static_cast<int>(TipsInit::Align::TipsRightAndTargetMiddle));
    // A level above the current one is a preview, so the hint names the level that brings this
    // card. At the current level the state label shows instead, and below it neither does.
    if (v > a) {
        stateTextObj_->SetActive(false);
        unlockText_->GetGameObject().SetActive(true);
        unlockText_->text = unlockAt(v);
    } else {
        stateTextObj_->SetActive(v == a);
        unlockText_->GetGameObject().SetActive(false);
    }
    // The right arrow jumps to the next level where the slot's card differs, skipping levels that
    // repeat it. With cards X, X, Y over levels 0 to 2 and v = 0, the step is 2. -1 means there is
    // nowhere to go and hides the arrow.
    rightBtnAddLevel_ = -1;
    for (int l = v + 1; l < levels; ++l) {
        if (IdOf(SlotAt(l, curCardIndex_)) != id) {
            rightBtnAddLevel_ = l - v;
            break;
        }
    }
    rightBtn_->GetGameObject().SetActive(rightBtnAddLevel_ != -1);
    leftBtnReduceLevel_ = -1;
    // Going left stops at the nearest earlier level with a different card, so from Y at level 2 in
    // X, X, Y the step is 1. An empty slot ends the search, which keeps paging from going back to
    // before the slot had a card.
    for (int l = v - 1; l >= 0; --l) {
        const std::string there = IdOf(SlotAt(l, curCardIndex_));
        if (there.empty()) break;
        if (there != id) {
            leftBtnReduceLevel_ = v - l;
            break;
        }
    }
    leftBtn_->GetGameObject().SetActive(leftBtnReduceLevel_ != -1);
}

void CardMagicBoxNotification::OnRightBtnClick() {
    // Rejects the -1 that stands for no target. A positive step was measured inside the level
    // range, and the redraw measures it afresh from the new level.
    if (rightBtnAddLevel_ <= 0) return;
    curCardLevelIndex_ += rightBtnAddLevel_;
    UpdateCardIntroduceView();
}

void CardMagicBoxNotification::OnLeftBtnClick() {
    if (leftBtnReduceLevel_ <= 0) return;
    curCardLevelIndex_ -= leftBtnReduceLevel_;
    UpdateCardIntroduceView();
}

void CardMagicBoxNotification::OnCrystalChange() { curCrystalText_->text = std::to_string(UIUtils::Account().data().crystal); }

void CardMagicBoxNotification::OnLevelUpBtnClick() {
    if (dataList_.empty()) return;
    const config::CardPackageLevelData& d = CurData();
    const int k = CurLevel() + 1;
    // At the last level there is no next price, so the click ends here instead of indexing past
    // the money lists.
    if (k >= static_cast<int>(d.moneyTypeList.size()) || k >= static_cast<int>(d.moneyNumList.size())) return;
    const std::string package = d.cardPackageId;
    // The package id is copied into the callback, so the request names the package that was priced
    // even if the selection changes while the confirmation is open.
    UIUtils::ShowToastToBuy(d.moneyTypeList[static_cast<std::size_t>(k)], d.moneyNumList[static_cast<std::size_t>(k)], [package] {
        net::C2S_LevelUpCardPackage m;
        m.uid = UIUtils::Account().userId();
        m.cardPackage = package;
        UIUtils::Account().net().SendMessage(m, false);
    });
}

// Refreshes the panel from the store, then builds the reveal by comparing the new level with the
// one before. A failed reply or one without package data changes nothing here.
void CardMagicBoxNotification::OnLevelUpCardPackageCallBack(const net::S2C_LevelUpCardPackage& protocol) {
    if (protocol.rtCode != net::ApiMessage::kSuccess || !protocol.packageData) return;
    // The store has applied the reply already (its listener came first).
    Show(UIUtils::Account().data().packageDataList);
    const std::string id = protocol.packageData->cardPackage.value_or("");
    const auto& levels = config::ConfigHelper::CardPackageLevelDataList();
    const auto it = levels.find(id);
    if (it == levels.end()) {
        engine::Logger::Error("CardMagicBoxNotification: the reply names " + id + ", no card package");
        return;
    }
    const config::CardPackageLevelData& d = it->second;
    std::vector<std::shared_ptr<const config::OpenTreasureItemConfigRow>> reveal;
    const int n = protocol.packageData->level;
    const auto make = [](int rarity, int type, const std::string& item) {
        auto row = std::make_shared<config::OpenTreasureItemConfigRow>();
        row->Rarity = rarity;
        row->Type = type;
        row->itemId = item;
        return row;
    };
    // Level 0 means the package was just unlocked, so the reveal is a single entry for the package
    // itself rather than its cards.
    if (n == 0) {
        reveal.push_back(make(2, 4, id));
    } else if (n > 0 && static_cast<std::size_t>(n) < d.cardListList.size()) {
        const auto& now = d.cardListList[static_cast<std::size_t>(n)];
        const auto& before = d.cardListList[static_cast<std::size_t>(n - 1)];
        // Only slots that gained or changed a card are revealed. With X and empty before, and X
        // and Y now, just Y is added. The previous list may be shorter, and a slot beyond its end
        // counts as empty.
        for (std::size_t s = 0; s < now.size(); ++s) {
            const std::string card = IdOf(&now[s]);
            if (card.empty()) continue;
            const std::string was = s < before.size() ? IdOf(&before[s]) : std::string();
            // Reading cardRow is valid here because a non-empty id from IdOf already proves that
            // the slot and its row exist. The reveal's rarity is one lower than the card's, so a
            // CardRarity of 3 is passed as 2.
            if (was.empty() || was != card) reveal.push_back(make(now[s]->cardRow->CardRarity - 1, 5, card));
        }
    }
    Popups::ShowOpenTreasureNotification(nullptr, std::move(reveal), true, 0);
}

void CardMagicBoxNotification::OnCloseBtnClick() {
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

// Opens the panel only when the account has the feature unlocked; otherwise a toast gives the
// reason. A missing config row throws, since there would be no reason to show.
void ShowCardMagicBoxNotification(CardPackages dataArray) {
    if (UIUtils::Account().data().unlockItemSet.contains(kCardBoxUnlock)) {
        UINotificationUtil::Open<CardMagicBoxNotification>(CardMagicBoxNotification::kPath, std::move(dataArray));
        return;
    }
    const auto row = config::UnlockItemConfig::Current().GetAt(kCardBoxUnlock);
    if (!row) throw std::out_of_range("UnlockItemConfig has no row at position 14");
    Popups::ShowToast(core::Utils::GetWhyUnlockItemLockStr(*row));
}

}  // namespace ui::cards
