/*
 * Runs the panel where light factors are chosen: owned factors appear as stacks, chosen ones sit
 * on astrolabe bars, and the star total and difficulty tier are worked out from the installed
 * list. Room data flows in through OnPlayerDisconnect, which picks a player's entry by role and
 * has Operation rebuild the installed items. Player input flows back through Select and the
 * install or uninstall handlers to StoreChoice. A stack's cell follows from its position in
 * inventory_, whose order is taken from factorIds_. While isPrompt_ is set the panel is view-only.
 * Awake has to bind the widgets before the other methods use them.
 */
#include "ui/bind/FactorNotification.h"
#include "ui/factors/FactorNotification.h"

#include <algorithm>
#include <stdexcept>

#include "battle/match/RoomCustomDataManager.h"
#include "config/level/FactorTables.h"
#include "config/tables/MaterialConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/factors/FactorSeeMore.h"
#include "ui/factors/FactorWidgets.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace ui {

using namespace factors;

namespace {

match::RoomCustomDataManager& RoomData() { return match::RoomCustomDataManager::Instance(); }

// Copies the entry, so the caller's list does not change when the room data does. A player without
// an entry and an entry whose pointer is empty both give nullopt, which OnPlayerDisconnect turns
// into an empty list.
std::optional<std::vector<int>> EntryOf(int playerId) {
    const auto& dic = RoomData().playerSelectLightFactorDic;
    const auto it = dic.find(playerId);
    if (it == dic.end() || !it->second) return std::nullopt;
    return std::vector<int>(it->second->begin(), it->second->end());
}

// True when the rows share at least one group number: {1, 3} and {3, 5} meet on 3, {1} and {2} do
// not. A row without a group list meets nothing.
bool GroupsMeet(const config::FactorConfigRow& a, const config::FactorConfigRow& b) {
    if (!a.GroupType || !b.GroupType) return false;
    for (int g : *a.GroupType) {
        if (std::find(b.GroupType->begin(), b.GroupType->end(), g) != b.GroupType->end()) return true;
    }
    return false;
}

}  // namespace

void FactorNotification::Awake() {
    BaseUIPanel::Awake();
    // The binder is local to Awake, so each widget needed later has to be copied into a member
    // here.
    bind::FactorNotification w;
    w.Bind(*this);
    close_ = w.lfClose.Get();
    vitality_ = w.lfSlider.Get();
    vitalityText_ = w.lfValue.Get();
    rule_ = w.lfRule.Get();
    unfold_ = w.lfUnfold.Get();
    summaryMore_ = w.lfSumMore.Get();
    difficultyMore_ = w.lfDiffMore.Get();
    starTotal_ = w.lfStars.Get();
    unfoldBg_ = engine::Ref<engine::GameObject>(&w.lfUnfoldBg->GetGameObject());
    unfoldClose_ = w.lfUnfoldClose.Get();
    green_ = engine::Ref<engine::GameObject>(&w.lfGreen->GetGameObject());
    red_ = engine::Ref<engine::GameObject>(&w.lfRed->GetGameObject());
    yellow_ = engine::Ref<engine::GameObject>(&w.lfYellow->GetGameObject());
    astrolabe_ = w.lfAstro;
    decline_ = engine::Ref<engine::GameObject>(&w.lfDecline->GetGameObject());
    rise_ = engine::Ref<engine::GameObject>(&w.lfRise->GetGameObject());
    sortText_ = w.lfSortText.Get();
    template_ = w.lfTemplate;
    grid_ = w.lfGrid;
    install_ = w.lfInstall.Get();
    uninstall_ = w.lfUninstall.Get();
    moreGrid_ = w.lfMoreGrid;
    summary_ = engine::Ref<engine::GameObject>(&w.lfSummary->GetGameObject());
    blank_ = w.lfBlank.Get();
    nightmare_ = engine::Ref<engine::GameObject>(&w.lfNight->GetGameObject());
    prompt_ = engine::Ref<engine::GameObject>(&w.lfPrompt->GetGameObject());
    sort_ = w.lfSort.Get();
    mask_ = engine::Ref<engine::GameObject>(&w.lfMask->GetGameObject());
    dropdown_ = w.lfDropdown->GetGameObject().GetComponent<MyDropdown>();
    levelUp_ = engine::Ref<engine::GameObject>(&w.lfLevelUp->GetGameObject());
    // The star filter and the value listener below dereference the dropdown, so a layout without
    // one stops here with a clear message.
    if (!dropdown_) {
        throw std::runtime_error("FactorNotification: the sort list has no MyDropdown");
    }
    // Turns a handler written against a panel reference into a click callback. The handler is
    // captured by value because it has to outlive this call.
    auto wire = [this](engine::Button& b, std::function<void(FactorNotification&)> f) {
        OnClick(b, [this, f] { f(*this); });
    };
    wire(*close_, [](FactorNotification& p) { p.OnCloseClick(); });
    wire(*rule_, [](FactorNotification& p) { p.OnRuleClick(); });
    wire(*unfold_, [](FactorNotification& p) { p.OnUnfolClick(); });
    wire(*summaryMore_, [](FactorNotification& p) { Popups::ShowFactorSeeMoreNotification(p.InstalledIds(), 0); });
    wire(*difficultyMore_, [](FactorNotification& p) { Popups::ShowFactorSeeMoreNotification(p.InstalledIds(), 1); });
    wire(*unfoldClose_, [](FactorNotification& p) { p.OnbrilliancecloseClick(); });
    wire(*sort_, [](FactorNotification& p) { p.OnDeclineOrRiseClick(); });
    wire(*uninstall_, [](FactorNotification& p) { p.OnUninstallBtnClick(); });
    wire(*install_, [](FactorNotification& p) { p.OnInstallBtnClick(true); });
    wire(*blank_, [](FactorNotification& p) { p.OnBlankClick(); });
    // Counts the bars in the order Numbered returns them, so the number captured by a click equals
    // the bar's index in bars_. It advances for a bar without a button too, otherwise later bars
    // would select the wrong slot.
    int slot = 0;
    for (engine::GameObject* bar : Numbered(*astrolabe_, "factorBar")) {
        bars_.push_back({bar, &FindChild(*bar, "lock"), false});
        if (auto* b = bar->GetComponent<engine::Button>()) {
            OnClick(*b, [this, slot] {
                SelectSlot(slot);
            });
        }
        ++slot;
    }
    for (engine::GameObject* c : Numbered(*grid_, "Brilliance")) fixedCells_.emplace_back(c);
    for (engine::GameObject* c : Numbered(*moreGrid_, "Brilliance")) moreCells_.emplace_back(c);
    // Never below 1, because Update divides by it.
    maxStrength_ = std::max(1, MaxVitality());
    introduction_ = Entry0("BrillianceIntroduction");
    CanlculateRound();
    FillStarFilter(*dropdown_);
    dropdown_->onValueChanged.Connect(WhileAlive([this](int v) {
        OnFactorStarDropDown(v);
    }));
    // Both events run the same handler, which reads role and entries afresh, so their arguments
    // are not needed.
    AddListener("MainTutorialMenuEventOnPlayerDisconnect", [this](const core::EventArgs&) {
        OnPlayerDisconnect();
    });
    AddListener("RoomEventOnLightFactorChange", [this](const core::EventArgs&) {
        OnPlayerDisconnect();
    });
}

void FactorNotification::OnDestroy() {
    // Pending effect timers are dropped before the base class tears the panel down.
    timers_.CancelAll();
    BaseUIPanel::OnDestroy();
}

void FactorNotification::Show(bool isEditor) {
    if (opened_) return;  // already open: the mode it was opened in stays
    opened_ = true;
    isEditor_ = isEditor;
    // The editor's stock is built once and kept for later openings: one copy of each Type 0
    // factor. With one copy owned, IsInstall refuses a second copy of the same factor, since it
    // would need two.
    if (isEditor_ && !editorBuilt_) {
        for (const auto& row : config::FactorConfig::Current().rowList()) {
            if (row->Type == 0) editorMaterialDic_.emplace(row->ID, 1);
        }
        editorBuilt_ = true;
    }
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Show();
}

// The single place that chooses between the editor's stock and the account's. OnShow,
// GetMaterialNum and IsInstall read through it and so need no editor branch of their own.
const std::map<int, int>& FactorNotification::Owned() const {
    return isEditor_ ? editorMaterialDic_ : UIUtils::Account().data().materialDic;
}

// A scene name hook in the room data, when set, takes precedence over the world's active scene.
std::string FactorNotification::ActiveScene() const {
    if (RoomData().hooks.activeSceneName) return RoomData().hooks.activeSceneName();
    return GetGameObject().GetWorld().ActiveScene().Name();
}

// Number of slots the level opens, before it is limited to the bars that exist. In a room the
// master client's level counts for every member, and a master without an entry opens none. Outside
// a room the Lobby opens one slot and other scenes none; the editor takes its number from the
// settings and ignores the room.
int FactorNotification::userAstrolabeLevel() const {
    if (isEditor_) return SettingValue1("FactorMaxNum");
    match::IRoomLink* link = RoomData().link();
    if (link && link->InRoom()) {
        const auto& dic = RoomData().playerAstrolabeLevelDic;
        const auto it = dic.find(link->MasterClientId());
        return it == dic.end() ? 0 : it->second;
    }
    return ActiveScene() == "Lobby" ? 1 : 0;
}

// Keeps the leading valid ids in their order. With five bars and level 3, a list of four valid ids
// keeps the first three. A negative level is raised to 0 before the cast, since as an unsigned
// size it would become a huge limit.
std::vector<int> FactorNotification::Clamp(const std::vector<int>& ids) const {
    // Any peer's entry can be forged: only light factors, no more than the slots and the level.
    const std::size_t most = std::min(bars_.size(), static_cast<std::size_t>(std::max(0, userAstrolabeLevel())));
    std::vector<int> out;
    for (int id : ids) {
        if (out.size() >= most) break;
        const auto row = config::FactorConfig::Current().TryGet(id);
        // A rejected id uses up no slot, so later valid ids move forward. The material row is
        // required too, because DrawItem looks the id up in both tables.
        if (row && row->Type == 0 && config::MaterialConfig::Current().TryGet(id)) out.push_back(id);
    }
    return out;
}

// The role and installed items are settled first, because a stack's count in Refresh is what is
// owned less what is installed. factorIds_ must be filled before Refresh, which makes one stack
// per id, and RefreshAstrolabe then sorts and places those stacks.
void FactorNotification::OnShow() {
    OnPlayerDisconnect();
    factorIds_.clear();
    for (const auto& [id, count] : Owned()) {
        const auto row = config::FactorConfig::Current().TryGet(id);
        if (count > 0 && row && row->Type == 0 && config::MaterialConfig::Current().TryGet(id)) factorIds_.push_back(id);
    }
    ShowMoreBrillianGrid();
    OnbrilliancecloseClick();
    Refresh();
    RefreshAstrolabe();
    RefreStarLevel();
    BaseUIPanel::OnShow();
}

void FactorNotification::OnHide() {
    // Show does nothing while this flag is set, so clearing it is what allows the next opening.
    opened_ = false;
    DestroyDiscards();
    factorIds_.clear();
    timers_.CancelAll();
    // The timer that would have hidden this effect was just cancelled, so it is hidden by hand.
    SetActive(levelUp_.Get(), false);
    BaseUIPanel::OnHide();
}

void FactorNotification::Update() {
    // Repeats the ring check for a held item on every update, even when the drag handle reports no
    // movement.
    if (dragged_) OnDrag(dragged_, Pointer({}));
    const int cur = CurrentVitality();
    vitalityText_->text = std::to_string(cur) + "/" + std::to_string(maxStrength_);
    // The slider takes a fraction: 30 of 120 gives 0.25. Setting it without notification keeps
    // this display update from firing the slider's own change event.
    if (vitality_) vitality_->SetValueWithoutNotify(static_cast<float>(cur) / static_cast<float>(maxStrength_));
}

// Chooses by role whose list is shown. The master client edits its own entry, another room member
// views the master's, and the Lobby outside a room leaves the installed items as they are and only
// refreshes the slots.
void FactorNotification::OnPlayerDisconnect() {
    match::IRoomLink* link = RoomData().link();
    const bool inRoom = link && link->InRoom();
    if (inRoom && link->IsMasterClient()) {
        // The mode is set before Operation, which uses it to decide whether the stacks are
        // visible.
        SetPrompt(false);
        Operation(EntryOf(link->LocalPlayerId()).value_or(std::vector<int>{}));
        // Operation replaced the installed items, so the stack counts have to be worked out again.
        // A hidden panel gets this from OnShow.
        if (isShow()) RefreshAll();
    } else if (!inRoom && ActiveScene() == "Lobby") {
        RefreshAstrolabe();
        SetActive(&install_->GetGameObject(), true);
    } else if (inRoom) {
        SetPrompt(true);
        Operation(EntryOf(link->MasterClientId()).value_or(std::vector<int>{}));
    } else {
        // Neither a lobby nor a room: nothing to show or to write.
        SetPrompt(true);
        Operation({});
    }
}

void FactorNotification::SetPrompt(bool prompt) {
    isPrompt_ = prompt;
    SetActive(prompt_.Get(), isPrompt_);
}

// Replaces all installed items with the accepted part of ids. Item k always goes to bar k, so
// installed_ and the occupied bars stay packed from the front, which SelectSlot relies on.
void FactorNotification::Operation(const std::vector<int>& ids) {
    // Turns off the highlight and the buttons while the old items still exist; the objects are
    // destroyed just below.
    OnBlankClick();
    for (std::size_t k = 0; k < installed_.size(); ++k) {
        if (k < bars_.size()) bars_[k].isChild = false;
        if (installed_[k]->go) GetGameObject().GetWorld().DestroyImmediate(*installed_[k]->go);
    }
    installed_.clear();
    const std::vector<int> kept = Clamp(ids);
    for (std::size_t k = 0; k < kept.size(); ++k) {
        // The item is made beside the template first; SetChild then marks it installed and moves
        // it onto its bar.
        ItemPtr item = MakeItem(nullptr, kept[k], 1, static_cast<int>(k));
        SetChild(static_cast<int>(k), item);
        installed_.push_back(item);
        SetActive(item->go.Get(), true);
    }
    RefreStarLevel();
    // Needed a second time: the first call drew the summary from the old list, this one draws it
    // from the new.
    OnBlankClick();
    for (const ItemPtr& item : inventory_) SetActive(item->go.Get(), !isPrompt_);
}

// Creates the visual object and the record that tracks it. A null parent places the object beside
// the template, and the caller moves it to its cell or bar.
FactorNotification::ItemPtr FactorNotification::MakeItem(engine::GameObject* parent, int id, int count, int index) {
    engine::GameObject& go = GetGameObject().GetWorld().Instantiate(*template_, parent ? parent : template_->Parent());
    go.SetActive(true);
    auto item = std::make_shared<Item>();
    item->go = &go;
    item->id = id;
    item->index = index;
    item->number = count;
    // The callbacks hold the item weakly, so they do not keep it alive, and an event that arrives
    // after the item was dropped does nothing.
    std::weak_ptr<Item> weak = item;
    OnClick(FindChild<engine::Button>(go, "bg"), [this, weak] {
        if (auto it = weak.lock(); it) Select(it);
    });
    // The press lands on the drag handle of "bg": a tap selects, a drag installs or removes. An
    // item without one gets one.
    engine::GameObject& handle = FindChild(go, "bg");
    UIDragItem* drag = handle.GetComponent<UIDragItem>();
    if (drag == nullptr) drag = &handle.AddComponent<UIDragItem>();
    drag->onBeginDrag = WhileAlive([this, weak](engine::Vector2 p) {
        if (auto it = weak.lock(); it) OnBeginDrag(it, p);
    });
    drag->onDrag = WhileAlive([this, weak](engine::Vector2 p) {
        if (auto it = weak.lock(); it) OnDrag(it, p);
    });
    drag->onEndDrag = WhileAlive([this, weak](engine::Vector2 p) {
        if (auto it = weak.lock(); it) OnEndDrag(it, p);
    });
    DrawItem(*item, GetMaterialNum(id));
    return item;
}

void FactorNotification::DrawItem(Item& item, int count) {
    const auto f = config::FactorConfig::Current().Get(item.id);
    const auto m = config::MaterialConfig::Current().Get(item.id);
    SetSprite(&FindChild<engine::Image>(*item.go, "icon"), m->UISpritePathBig);
    SetSprite(&FindChild<engine::Image>(*item.go, "star"), StarSprite(f->StarLevel));
    SetSprite(&FindChild<engine::Image>(*item.go, "bg"), BarSprite(f->StarLevel));
    auto& name = FindChild<engine::Text>(*item.go, "name");
    name.text = TrMaterial(m->Name_I2Localize);
    name.color = UIUtils::GetGameItemColor(m->Rarity);
    auto& num = FindChild<engine::Text>(*item.go, "num");
    num.text = "x " + std::to_string(count);
    // The count shows only for a stack of two or more. An installed item stands for a single copy
    // and shows none.
    SetActive(num.GetGameObject(), count > 1 && !item.installed);
}

// Copies of the factor left for its stack: three owned and two installed leave 1. In view-only
// mode the installed list may be another player's, so nothing is subtracted from the local stock.
int FactorNotification::GetMaterialNum(int id) const {
    const auto& owned = Owned();
    const auto it = owned.find(id);
    int n = it == owned.end() ? 0 : it->second;
    if (!isPrompt_) {
        // The comparison yields 1 for a matching item and 0 otherwise, so each installed copy
        // takes one off.
        for (const ItemPtr& i : installed_) n -= i->id == id;
    }
    // More copies installed than owned is logged and reported as 0, and Refresh then makes no
    // stack.
    if (n < 0) {
        engine::Logger::Error(std::to_string(id) + "小于0");
        return 0;
    }
    return n;
}

// Puts an item on a bar and records it on both sides. The slot must be a valid index into bars_;
// it is not checked here.
void FactorNotification::SetChild(int slot, const ItemPtr& item) {
    Bar& bar = bars_[static_cast<std::size_t>(slot)];
    bar.isChild = true;
    item->installed = true;
    item->index = slot;
    // MakeItem drew the item before it was marked installed, so its count may still be showing.
    SetActive(FindChild(*item->go, "num"), false);
    Place(*item->go, *bar.go);
}

// Redraws from the ids already in factorIds_; only OnShow collects them again from the owned
// stock.
void FactorNotification::RefreshAll() {
    DestroyDiscards();
    ShowMoreBrillianGrid();
    OnbrilliancecloseClick();
    Refresh();
    RefreshAstrolabe();
    RefreStarLevel();
}

// Destroys the objects set aside by Discard, Refresh and OnUninstallBtnClick. A reference whose
// object is already gone is skipped.
void FactorNotification::DestroyDiscards() {
    for (auto it = discards_.rbegin(); it != discards_.rend(); ++it) {
        if (*it) GetGameObject().GetWorld().DestroyImmediate(**it);
    }
    discards_.clear();
}

// Takes a used-up stack out of the inventory but only hides its object. An install can run inside
// that object's own end-of-drag callback, so destroying it is left to DestroyDiscards.
void FactorNotification::Discard(const ItemPtr& item) {
    SetActive(item->go.Get(), false);
    discards_.push_back(item->go);
    inventory_.erase(std::remove(inventory_.begin(), inventory_.end(), item), inventory_.end());
}

void FactorNotification::Refresh() {
    // A refresh goes back to the descending order, and isMaxToMin_ is set to match so that later
    // sorts agree.
    SortIds(factorIds_, true);
    isMaxToMin_ = true;
    std::vector<ItemPtr> next;
    std::vector<ItemPtr> old = inventory_;
    for (std::size_t i = 0; i < factorIds_.size(); ++i) {
        const int id = factorIds_[i];
        const int n = GetMaterialNum(id);
        // Factors with no copies left get no stack and no cell. Cells are therefore counted by
        // next.size(), not by i: if the second of three factors is fully installed, the third
        // takes cell 1, not cell 2.
        if (n == 0) continue;
        engine::GameObject* cell = next.size() < fixedCells_.size() ? fixedCells_[next.size()].Get() : nullptr;
        ItemPtr item;
        if (auto it = std::find_if(old.begin(), old.end(), [id](const ItemPtr& o) { return o->id == id; }); it != old.end()) {
            item = *it;
            // Claimed stacks leave old, so what remains after the loop is exactly what has to be
            // discarded.
            old.erase(it);
            if (cell) Place(*item->go, *cell);
            item->number = n;
            DrawItem(*item, n);
        } else {
            item = MakeItem(cell, id, n, static_cast<int>(next.size()));
            if (cell) Place(*item->go, *cell);
        }
        item->index = static_cast<int>(next.size());
        item->installed = false;
        // Stacks past the last fixed cell stay hidden at this point.
        SetActive(item->go.Get(), cell != nullptr && !isPrompt_);
        next.push_back(item);
    }
    // Stacks of kinds no longer held go with the next batch.
    for (const ItemPtr& gone : old) {
        SetActive(gone->go.Get(), false);
        discards_.push_back(gone->go);
    }
    inventory_ = std::move(next);
}

void FactorNotification::RefreshAstrolabe() {
    // Level 7 with five bars gives 5, which keeps the loop below inside bars_. OnInstallBtnClick
    // and OnDrag use this stored number, so it has to be refreshed when the level changes.
    astrolabelevel_ = std::min(userAstrolabeLevel(), static_cast<int>(bars_.size()));
    for (int k = 0; k < astrolabelevel_; ++k) SetActive(bars_[static_cast<std::size_t>(k)].lock.Get(), false);
    // SortItemObjects copies the order of factorIds_, so the ids are sorted first.
    SortIds(factorIds_, isMaxToMin_);
    SortItemObjects();
    SetShow();
}

// Moves the stacks into the expanded grid, adding cells when there are more factors than cells.
// The cell list is refilled as a whole from what GrowNumbered returns.
void FactorNotification::ShowMoreBrillianGrid() {
    if (moreCells_.size() < factorIds_.size()) {
        moreCells_.clear();
        for (engine::GameObject* c : GrowNumbered(*moreGrid_, "Brilliance", factorIds_.size())) moreCells_.emplace_back(c);
    }
    // inventory_ can be shorter than factorIds_, because a fully installed factor keeps its id but
    // has no stack.
    for (std::size_t i = 0; i < factorIds_.size() && i < inventory_.size() && i < moreCells_.size(); ++i) {
        Place(*inventory_[i]->go, *moreCells_[i]);
        SetActive(inventory_[i]->go.Get(), !isPrompt_);
        inventory_[i]->index = static_cast<int>(i);
    }
}

// Only the stacks that fit the fixed cells are moved back; later ones stay where they are.
void FactorNotification::CloseMoreBrillianGrid() {
    for (std::size_t i = 0; i < fixedCells_.size() && i < inventory_.size(); ++i) {
        Place(*inventory_[i]->go, *fixedCells_[i]);
        SetActive(inventory_[i]->go.Get(), !isPrompt_);
    }
}

// Gives each stack the cell for its position and hides it when there is none. With four fixed
// cells and the compact view, stack 2 goes to fixed cell 2 and stack 6 to expanded cell 6.
void FactorNotification::SetShow() {
    for (std::size_t i = 0; i < inventory_.size(); ++i) {
        engine::GameObject* cell = nullptr;
        if (i < fixedCells_.size() && !isMore_) cell = fixedCells_[i].Get();
        else if (i < moreCells_.size()) cell = moreCells_[i].Get();
        if (cell) {
            Place(*inventory_[i]->go, *cell);
            SetActive(inventory_[i]->go.Get(), true);
        } else {
            SetActive(inventory_[i]->go.Get(), false);
        }
        inventory_[i]->index = static_cast<int>(i);
    }
}

// Rebuilds inventory_ in the order of factorIds_. A stack whose id is not listed there drops out,
// so an id must be added before its stack is sorted.
void FactorNotification::SortItemObjects() {
    std::vector<ItemPtr> next;
    for (int id : factorIds_) {
        for (const ItemPtr& item : inventory_) {
            if (item->id == id) next.push_back(item);
        }
    }
    inventory_ = std::move(next);
    // This leaves the stacks in the expanded cells. RefreshAstrolabe and OnUninstallBtnClick call
    // SetShow afterwards to bring them back to the fixed ones in the compact view.
    for (std::size_t i = 0; i < inventory_.size() && i < moreCells_.size(); ++i) {
        Place(*inventory_[i]->go, *moreCells_[i]);
        SetActive(inventory_[i]->go.Get(), !isPrompt_);
    }
}

void FactorNotification::OnUnfolClick() {
    ShowMoreBrillianGrid();
    // From here on installs, returns and SetShow use the expanded cells, and stacks can no longer
    // be dragged.
    isMore_ = true;
    SetActive(unfoldBg_.Get(), true);
}

void FactorNotification::OnbrilliancecloseClick() {
    // Resetting the list without notification does not run its listener, so the filter is cleared
    // by the explicit call that follows.
    dropdown_->SetValueWithoutNotify(0);
    OnFactorStarDropDown(0);
    // Must come after the filter reset, which places every stack in the expanded cells.
    CloseMoreBrillianGrid();
    isMore_ = false;
    SetActive(unfoldBg_.Get(), false);
}

// Flips the sort direction. With issort_ false the click sorts ascending: the rise icon shows, the
// decline icon hides and isMaxToMin_ becomes false.
void FactorNotification::OnDeclineOrRiseClick() {
    const bool ascending = !issort_;
    SetActive(decline_.Get(), !ascending);
    SetActive(rise_.Get(), ascending);
    SetText(sortText_.Get(), Entry0(ascending ? "SortingUp" : "SortingDown"));
    isMaxToMin_ = !ascending;
    SortIds(factorIds_, isMaxToMin_);
    SortItemObjects();
    issort_ = !issort_;
}

void FactorNotification::OnFactorStarDropDown(int index) {
    curShowFactorLevel_ = index;
    Refreshselectfactor();
}

// Shows the stacks with the chosen star level, packed from the first expanded cell; 0 lets every
// level through. With filter 3 and stars 5, 3, 4, 3, the second stack takes cell 0 and the fourth
// cell 1. inventory_ keeps its order, so cell and position can differ while a filter is on.
void FactorNotification::Refreshselectfactor() {
    std::size_t cell = 0;
    for (const ItemPtr& item : inventory_) {
        const int star = config::FactorConfig::Current().Get(item->id)->StarLevel;
        if (curShowFactorLevel_ != 0 && star != curShowFactorLevel_) {
            SetActive(item->go.Get(), false);
            continue;
        }
        if (cell < moreCells_.size()) Place(*item->go, *moreCells_[cell]);
        ++cell;
        SetActive(item->go.Get(), !isPrompt_);
    }
}

// ---- selecting and installing ----

void FactorNotification::InstallButtons(bool install, bool uninstall) {
    SetActive(&install_->GetGameObject(), install);
    SetActive(&uninstall_->GetGameObject(), uninstall);
}

void FactorNotification::SelectInventory(int index) {
    if (index >= 0 && static_cast<std::size_t>(index) < inventory_.size()) Select(inventory_[static_cast<std::size_t>(index)]);
}

// Installed items are packed from slot 0, so an index past the list means an empty bar and the
// click is ignored.
void FactorNotification::SelectSlot(int slot) {
    if (slot >= 0 && static_cast<std::size_t>(slot) < installed_.size()) Select(installed_[static_cast<std::size_t>(slot)]);
}

// Moves the highlight to the item's cell, offers the button that applies and shows the item's
// details. In view-only mode the details still appear but neither button does.
void FactorNotification::Select(const ItemPtr& item) {
    SetActive(templight_.Get(), false);
    templight_ = nullptr;
    if (engine::GameObject* cell = item->go->Parent()) {
        // Slots and cells have a highlight; the panel itself, which holds an item being dragged
        // and the items past the fixed cells, has none.
        if (engine::GameObject* light = cell->Find("light")) {
            SetActive(light, true);
            light->SetSiblingIndex(item->installed ? 1 : 0);
            templight_ = light;
        } else {
            engine::Logger::Info(item->go->Name());
        }
    }
    // Set before the buttons are chosen, because IsInstall judges selected_ and takes no argument.
    selected_ = item;
    if (!isPrompt_ && item->installed) InstallButtons(false, true);
    else if (IsInstall()) InstallButtons(!isPrompt_, false);
    else InstallButtons(false, false);
    ShowSelected(item->id);
}

bool FactorNotification::IsInstall() const {
    if (!selected_) return false;
    if (static_cast<int>(installed_.size()) >= std::min(userAstrolabeLevel(), static_cast<int>(bars_.size()))) return false;
    const int id = selected_->id;
    // Starts at 1 for the copy about to be installed. With two copies of the same factor already
    // installed, need is 3, and owning two is not enough.
    int need = 1;
    for (const ItemPtr& i : installed_) need += i->id == id;
    const auto& owned = Owned();
    const auto it = owned.find(id);
    if (it == owned.end() || it->second < need) return false;
    const auto row = config::FactorConfig::Current().Get(id);
    for (const ItemPtr& i : installed_) {
        const auto other = config::FactorConfig::Current().Get(i->id);
        if (!other->GroupType) return true;
        if (GroupsMeet(*other, *row)) return false;
    }
    return true;
}

// Installs one copy of the selected stack on the first free bar. A button click is checked with
// IsInstall here; OnEndDrag passes false because it has just made that check.
void FactorNotification::OnInstallBtnClick(bool isClick) {
    if (isPrompt_ || !selected_ || selected_->installed) return;
    if (static_cast<int>(installed_.size()) >= astrolabelevel_) return;
    if (isClick && !IsInstall()) return;
    const auto slot = std::find_if(bars_.begin(), bars_.end(), [](const Bar& b) { return !b.isChild; });
    if (slot == bars_.end()) return;
    // Select(copy) further down replaces selected_, and Discard may drop the inventory's
    // reference, so a local pointer keeps the stack alive.
    const ItemPtr stack = selected_;
    const int id = stack->id;
    // The installed copy is a new item; the stack loses one copy.
    ItemPtr copy = MakeItem(nullptr, id, 1, static_cast<int>(slot - bars_.begin()));
    SetChild(static_cast<int>(slot - bars_.begin()), copy);
    installed_.push_back(copy);
    // A stack of three is redrawn as two; a stack of one is used up and leaves the inventory. Its
    // id stays in factorIds_, which keeps its place in the sort order for a later uninstall.
    if (stack->number - 1 > 0) {
        stack->number -= 1;
        DrawItem(*stack, stack->number);
    } else {
        Discard(stack);
    }
    // Removing a stack moves the later ones down by one, so cells and indexes are assigned again.
    const auto& cells = isMore_ ? moreCells_ : fixedCells_;
    for (std::size_t i = 0; i < inventory_.size(); ++i) {
        if (i < cells.size()) Place(*inventory_[i]->go, *cells[i]);
        inventory_[i]->index = static_cast<int>(i);
    }
    RefreStarLevel();
    Select(copy);
    engine::GameObject& fill = FindChild(*copy->go, "Fill");
    SetActive(fill, true);
    // The timer holds an engine reference because the item may be destroyed before the 0.7 seconds
    // are over.
    engine::Ref<engine::GameObject> f(&fill);
    timers_.Set(0.7f, [f] { SetActive(f.Get(), false); });
    // Comes after installed_ has the new copy, since the stored list is read from there.
    StoreChoice();
}

// Takes the selected item off its bar and returns the copy to the inventory, then closes the gap
// among the bars and stores the new list.
void FactorNotification::OnUninstallBtnClick() {
    if (isPrompt_ || !selected_ || !selected_->installed) return;
    // Erasing from installed_ below could otherwise release the item while it is still in use.
    const ItemPtr gone = selected_;
    const int id = gone->id;
    installed_.erase(std::remove(installed_.begin(), installed_.end(), gone), installed_.end());
    ItemPtr select;
    // If a stack of this factor exists it gains one copy and the bar's object is set aside.
    // Otherwise the removed item itself becomes a stack of one.
    if (auto it = std::find_if(inventory_.begin(), inventory_.end(), [id](const ItemPtr& i) { return i->id == id; });
        it != inventory_.end()) {
        (*it)->number += 1;
        DrawItem(**it, (*it)->number);
        SetActive(gone->go.Get(), false);
        discards_.push_back(gone->go);
        select = *it;
    } else {
        gone->installed = false;
        gone->number = 1;
        DrawItem(*gone, 1);
        inventory_.push_back(gone);
        // SortItemObjects below would drop the new stack if its id were not listed.
        if (std::find(factorIds_.begin(), factorIds_.end(), id) == factorIds_.end()) factorIds_.push_back(id);
        select = gone;
    }
    SortIds(factorIds_, isMaxToMin_);
    SortItemObjects();
    SetShow();
    // Seats the remaining items from the front again. Taking the first of three away moves the
    // other two to bars 0 and 1 and frees bar 2.
    for (std::size_t k = 0; k < bars_.size(); ++k) {
        if (k < installed_.size()) SetChild(static_cast<int>(k), installed_[k]);
        else bars_[k].isChild = false;
    }
    Select(select);
    StoreChoice();
    RefreStarLevel();
}

void FactorNotification::OnBlankClick() {
    SetActive(templight_.Get(), false);
    templight_ = nullptr;
    InstallButtons(false, false);
    ShowInstalledSummary();
}

void FactorNotification::StoreChoice() {
    // In view-only mode the installed list is not the local player's choice, so it must not be
    // written back.
    if (isPrompt_) return;
    match::IRoomLink* link = RoomData().link();
    if (!link || !link->InRoom()) return;  // the lobby's lesson: the choice stays in the panel
    RoomData().SetPlayerSelectLightFactor(InstalledIds());
}

std::vector<int> FactorNotification::InstalledIds() const {
    std::vector<int> out;
    for (const ItemPtr& i : installed_) out.push_back(i->id);
    return out;
}

std::vector<std::pair<int, int>> FactorNotification::Inventory() const {
    std::vector<std::pair<int, int>> out;
    for (const ItemPtr& i : inventory_) out.emplace_back(i->id, i->number);
    return out;
}

// ---- the summary and the difficulty ----

void FactorNotification::RefreStarLevel() {
    int total = 0;
    for (const ItemPtr& i : installed_) total += config::FactorConfig::Current().Get(i->id)->StarLevel;
    SetActive(&starTotal_->GetGameObject(), total != 0);
    starTotal_->text = std::to_string(total);
    // The effect plays only when the total rises: 5 to 8 shows it, 8 to 5 does not. The total is
    // remembered either way, so the next comparison starts from the current value.
    if (total > templevel_) {
        SetActive(levelUp_.Get(), true);
        engine::Ref<engine::GameObject> fx = levelUp_;
        timers_.Set(0.7f, [fx] { SetActive(fx.Get(), false); });
    }
    templevel_ = total;
    SetDifficulty();
    // Gathers each group of the installed factors once, for marking the stacks that share one.
    std::vector<int> groups;
    for (const ItemPtr& i : installed_) {
        const auto row = config::FactorConfig::Current().Get(i->id);
        if (!row->GroupType) return;
        for (int g : *row->GroupType) {
            if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
        }
    }
    for (const ItemPtr& i : inventory_) {
        engine::GameObject& limit = FindChild(*i->go, "limit");
        SetActive(limit, false);
        const auto row = config::FactorConfig::Current().Get(i->id);
        if (!row->GroupType) return;
        // With groups 1 and 3 installed, a stack in groups 3 and 4 is marked and one in group 2 is
        // not.
        const bool taken = std::any_of(row->GroupType->begin(), row->GroupType->end(),
                                       [&](int g) { return std::find(groups.begin(), groups.end(), g) != groups.end(); });
        if (taken) SetActive(limit, true);
    }
}

void FactorNotification::SetDifficulty() {
    // The tier depends on the room's difficulty and on how many factors are installed, not on
    // their stars.
    const Tier t = LightFactorTier(RoomData().difficulty, static_cast<int>(installed_.size()));
    if (t.level > tempdifflevel_) {
        engine::GameObject& fx = FindChild(*nightmare_, "DifficultyIcon/difficultyeffect");
        SetActive(fx, true);
        engine::Ref<engine::GameObject> ref(&fx);
        timers_.Set(0.6f, [ref] { SetActive(ref.Get(), false); });
    }
    tempdifflevel_ = t.level;
    SetSprite(&FindChild<engine::Image>(*nightmare_, "DifficultyIcon"), t.sprite);
    SetText(&FindChild<engine::Text>(*nightmare_, "DifficultyIcon/Label"), t.label);
    SetText(&FindChild<engine::Text>(*nightmare_, "DifficultyIcon/Label/Text"), t.label);
    FillTierRows(TypeName(), Numbered(FindChild(*nightmare_, "TF"), "difficulty"), TierRows(t.level), "Text");
}

void FactorNotification::ShowSelected(int id) {
    const auto m = config::MaterialConfig::Current().Get(id);
    SetSprite(&FindChild<engine::Image>(*summary_, "Icon"), m->UIShopSprite);
    auto& name = FindChild<engine::Text>(*summary_, "Icon/BrillianceName");
    name.text = TrMaterial(m->Name_I2Localize);
    name.color = UIUtils::GetGameItemColor(m->Rarity);
    SetText(&FindChild<engine::Text>(*summary_, "Introduction"), TrMaterial(m->Introduction_I2Localize));
    const auto rows = Numbered(*summary_, "Explan");
    for (std::size_t k = 0; k < rows.size(); ++k) {
        // A selection fills only the first row. The others are hidden because ShowInstalledSummary
        // uses the same rows for its list.
        if (k > 0) {
            SetActive(rows[k], false);
            continue;
        }
        const auto f = config::FactorConfig::Current().Get(id);
        SetText(&FindChild<engine::Text>(*rows[k], "explan"), TrFactor(f->Feature_I2Localize));
        SetSprite(rows[k]->GetComponent<engine::Image>(), f->Background);
        SetSprite(&FindChild<engine::Image>(*rows[k], "level"), LongStarSprite(f->StarLevel));
        SetActive(rows[k], true);
    }
    ShowSummaryParts(true);
}

// The selected factor's name, introduction and light, or the installed factors' title and their
// details button.
void FactorNotification::ShowSummaryParts(bool selected) {
    SetActive(FindChild(*summary_, "Introduction"), selected);
    SetActive(FindChild(*summary_, "Icon/BrillianceName"), selected);
    SetActive(FindChild(*summary_, "Icon/BrillianceFactor"), !selected);
    SetActive(FindChild(*summary_, "Light"), selected);
    SetActive(FindChild(*summary_, "BrillianceMore"), !selected);
}

// Row k describes installed item k and the surplus rows are hidden: with two items and five rows,
// rows 2 to 4 disappear.
void FactorNotification::ShowInstalledSummary() {
    const auto rows = Numbered(*summary_, "Explan");
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (k >= installed_.size()) {
            SetActive(rows[k], false);
            continue;
        }
        const auto f = config::FactorConfig::Current().Get(installed_[k]->id);
        SetText(&FindChild<engine::Text>(*rows[k], "explan"), TrFactor(f->Feature_I2Localize));
        SetSprite(rows[k]->GetComponent<engine::Image>(), f->Background);
        SetSprite(&FindChild<engine::Image>(*rows[k], "level"), LongStarSprite(f->StarLevel));
        SetActive(rows[k], true);
    }
    SetSprite(&FindChild<engine::Image>(*summary_, "Icon"), "FactorNotification/factorTitleIcon_bright");
    ShowSummaryParts(false);
}

// ---- dragging ----

void FactorNotification::CanlculateRound() {
    // The point (961, 801) of a 2560 x 1440 screen and 528 of its pixels, on any screen.
    const engine::Canvas* canvas = GetGameObject().GetComponentInParent<engine::Canvas>(true);
    // Without a canvas the screen is taken as 1280 x 720, which gives a centre near (480.5, 400.5)
    // and a radius near 264.
    const float w = canvas ? static_cast<float>(canvas->ScreenWidth()) : 1280.0f;
    const float h = canvas ? static_cast<float>(canvas->ScreenHeight()) : 720.0f;
    const engine::Vector2 screenCentre{w / 2.6638918f, h / 1.7977529f};
    const float screenRadius = w / 4.848485f;
    // Centre and radius are kept in canvas units to match what Pointer returns. With a scale
    // factor of 2, a radius of 528 pixels becomes 264.
    if (canvas && canvas->scaleFactor > 0.0f) {
        centre_ = canvas->ScreenToCanvas(screenCentre);
        radius_ = screenRadius / canvas->scaleFactor;
    } else {
        centre_ = screenCentre;
        radius_ = screenRadius;
    }
}

// Compares the squared distance with the squared radius. For radius 264, an offset of (200, 150)
// gives about 0.90 and is inside; a point exactly on the rim counts as outside.
bool FactorNotification::InCircle(engine::Vector2 p) const {
    const float dx = centre_.x - p.x, dy = centre_.y - p.y;
    return dx * dx / (radius_ * radius_) + dy * dy / (radius_ * radius_) < 1.0f;
}

// 0 shows red for a refused drop, 1 green for an accepted one and 2 yellow for a pointer outside
// the circle. Another code, such as the 3 passed by OnEndDrag, hides all three.
void FactorNotification::SetCircleShow(int code) {
    SetActive(red_.Get(), code == 0);
    SetActive(green_.Get(), code == 1);
    SetActive(yellow_.Get(), code == 2);
}

void FactorNotification::OnBeginDrag(const ItemPtr& item, engine::Vector2 p) {
    if (isPrompt_ || dragged_) return;
    // The expanded view lets installed factors be dragged, not the stacks.
    if (isMore_ && !item->installed) {
        Select(item);
        return;
    }
    dragged_ = item;
    CanlculateRound();  // the screen may have changed since the panel was made
    // Select looks for the highlight in the item's present parent, so it runs before the item is
    // moved to the panel.
    Select(item);
    SetActive(mask_.Get(), true);
    if (!item->installed) {
        // The count is hidden while the stack is carried; ReturnToCell draws it again.
        SetActive(FindChild(*item->go, "num"), false);
        OnDrag(item, Pointer(p));
    }
    // Drawn above the inventory and the astrolabe while it follows the pointer.
    item->go->SetParent(&GetGameObject(), true);
    item->go->SetAsLastSibling();
}

void FactorNotification::OnDrag(const ItemPtr& item, engine::Vector2 p) {
    if (isPrompt_ || dragged_ != item || isMore_ || item->installed) return;
    if (!InCircle(p)) {
        SetCircleShow(2);
    } else {
        // IsInstall can be asked about the dragged item because OnBeginDrag made it the selected
        // one.
        SetCircleShow(static_cast<int>(installed_.size()) < astrolabelevel_ && IsInstall() ? 1 : 0);
    }
}

// Puts a released item back where it came from: an installed one on the bar in its index, a stack
// in the cell for its current position in inventory_.
void FactorNotification::ReturnToCell(const ItemPtr& item) {
    if (item->installed) {
        if (static_cast<std::size_t>(item->index) < bars_.size()) Place(*item->go, *bars_[static_cast<std::size_t>(item->index)].go);
        return;
    }
    const auto at = std::find(inventory_.begin(), inventory_.end(), item);
    const std::size_t i = static_cast<std::size_t>(at - inventory_.begin());
    const auto& cells = isMore_ ? moreCells_ : fixedCells_;
    if (at != inventory_.end() && i < cells.size()) Place(*item->go, *cells[i]);
    DrawItem(*item, item->number);
}

engine::Vector2 FactorNotification::Pointer(engine::Vector2 reported) const {
    // The pointer itself, where the drag handle cannot follow it (no scaled canvas above it).
    const engine::Canvas* canvas = GetGameObject().GetComponentInParent<engine::Canvas>(true);
    // Otherwise the result is in canvas units, the same units as centre_ and radius_, so InCircle
    // can compare them directly.
    if (canvas == nullptr || canvas->scaleFactor <= 0.0f) return reported;
    return canvas->ScreenToCanvas(engine::EventSystem::Current().PointerPosition());
}

// An installed item released outside the circle is uninstalled, and a stack released inside is
// installed if IsInstall allows it. In the other cases the item returns to its place and stays
// selected.
void FactorNotification::OnEndDrag(const ItemPtr& item, engine::Vector2 reported) {
    if (isPrompt_ || dragged_ != item) return;
    const engine::Vector2 p = Pointer(reported);  // where the release is
    dragged_.reset();
    SetActive(mask_.Get(), false);
    const bool inside = InCircle(p);
    // The item goes back to its cell before anything is selected, so that Select finds the cell's
    // highlight again.
    ReturnToCell(item);
    if (item->installed) {
        if (!inside) {
            // Acts on selected_, which OnBeginDrag set to this item.
            OnUninstallBtnClick();
        } else {
            Select(item);
        }
        return;
    }
    if (inside && IsInstall()) {
        OnInstallBtnClick(false);
    } else {
        Select(item);
    }
    SetCircleShow(3);
}

void FactorNotification::OnCloseClick() {
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Hide();
}

void FactorNotification::OnRuleClick() {
    // Only when gameType and difficulty are both 2 is the other text shown; otherwise it is the
    // introduction read in Awake.
    const bool abyss = RoomData().gameType == 2 && RoomData().difficulty == 2;
    Popups::ShowWarningNotification(Tr("系统介绍"), abyss ? Entry0("AbyssStarIntroduction") : introduction_, true, false, nullptr);
}

namespace Popups {
void ShowFactorNotification(bool isEditor) {
    UINotificationUtil::Open<FactorNotification>(UINotificationUtil::FactorNotification, isEditor);
}
}  // namespace Popups

}  // namespace ui
