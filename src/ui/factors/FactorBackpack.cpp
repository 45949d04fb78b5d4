/*
 * Switches the tabbed popup between its child views and runs the bag of owned factors. A tab click
 * activates the child view at the same index, except that the store tab opens another popup. On
 * show, the bag builds one plate per owned factor; plates_ then holds the grid order, which
 * sorting and filtering rearrange before SortGrid moves the objects to match. The selection is a
 * factor id because positions change. A split stays in pendingSplit_ until its reply, and the
 * amount left is then read from the account.
 */
#include "net/ApiMessage.h"
#include "ui/bind/FactorBackpackNotification.h"
#include "ui/factors/FactorBackpack.h"

#include <algorithm>
#include <stdexcept>

#include "config/level/FactorTables.h"
#include "config/tables/MaterialConfig.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tweens.h"
#include <cmath>
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "net/NetSystemManager.h"
#include "player/store/UserDataManager.h"
#include "player/rules/StrengthDataManager.h"
#include "platform/engine/Transform.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/factors/FactorWidgets.h"
#include "ui/framework/FindChild.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

using namespace factors;

namespace {

// The tab that opens a separate popup: choosing it leaves the current view and the tab lighting as
// they were.
constexpr int kStoreTab = 2;

// Fills a plate's icon, stars, bar and name. One id is the key into both tables: the factor row
// gives the star level, the material row the sprite, name and rarity colour.
void DrawFactor(std::string_view owner, engine::GameObject& go, int id) {
    const auto f = config::FactorConfig::Current().Get(id);
    const auto m = config::MaterialConfig::Current().Get(id);
    SetSprite(&FindChild<engine::Image>(owner, go, "icon"), m->UISpritePathBig);
    SetSprite(&FindChild<engine::Image>(owner, go, "star"), StarSprite(f->StarLevel));
    SetSprite(&FindChild<engine::Image>(owner, go, "bg"), BarSprite(f->StarLevel));
    auto& name = FindChild<engine::Text>(owner, go, "name");
    name.text = TrMaterial(m->Name_I2Localize);
    name.color = UIUtils::GetGameItemColor(m->Rarity);
}

}  // namespace

// ---- the host ----

void FactorBackpackNotification::Awake() {
    BaseUIPanel::Awake();
    bind::FactorBackpackNotification w;
    w.Bind(*this);
    background_ = engine::Ref<engine::GameObject>(&w.fbBg->GetGameObject());
    close_ = w.fbClose.Get();
    int index = 0;
    // A tab's position here is its index, the same number that picks from views_, so the two sets
    // of children must be numbered in the same order.
    for (engine::GameObject* b : Numbered(*background_, "btn")) {
        core::Utils::SetDark(*b);
        Tab t{b, &FindChild(*b, "light"), &FindChild(*b, "effect")};
        if (auto* button = b->GetComponent<engine::Button>()) {
            // The index is captured by value, so each button keeps its own number while the loop's
            // counter moves on.
            OnClick(*button, [this, index] {
                OnClickBtn(index);
            });
        }
        tabs_.push_back(t);
        // Counts a tab that has no button too, so that the later tabs stay in line with their
        // views.
        ++index;
    }
    for (engine::GameObject* v : Numbered(*background_, "ChildView")) views_.emplace_back(v);
    OnClick(*close_, &FactorBackpackNotification::OnClickClose);
}

// The effect timers write into tabs_ when they fire, so they are removed before the tabs go away.
void FactorBackpackNotification::OnDestroy() {
    for (Tab& t : tabs_) {
        if (t.effectTimer >= 0) core::VessaTimerManager::Instance().RemoveTimer(t.effectTimer);
    }
    BaseUIPanel::OnDestroy();
}

void FactorBackpackNotification::Show() {
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Show();
}

void FactorBackpackNotification::OnShow() {
    BaseUIPanel::OnShow();
    OnClickBtn(0);
}

void FactorBackpackNotification::OnClickBtn(int index) {
    if (index != kStoreTab) {
        for (std::size_t i = 0; i < tabs_.size(); ++i) {
            Tab& t = tabs_[i];
            if (static_cast<int>(i) == index) {
                SetActive(t.effect.Get(), true);
                // A second click within 0.75 s restarts the effect's time; the earlier timer would
                // otherwise switch the effect off too soon and clear the new timer's handle.
                if (t.effectTimer >= 0) core::VessaTimerManager::Instance().RemoveTimer(t.effectTimer);
                engine::Ref<engine::GameObject> effect = t.effect;
                // The pointer stays valid because tabs_ is filled in Awake and does not grow
                // afterwards.
                int* slot = &t.effectTimer;
                t.effectTimer = core::VessaTimerManager::Instance().SetTimer([effect, slot] {
                    SetActive(effect.Get(), false);
                    *slot = -1;
                }, 0.75f);
                SetActive(t.light.Get(), true);
                core::Utils::SetDarkNormal(*t.go);
            } else {
                SetActive(t.effect.Get(), false);
                core::Utils::SetDark(*t.go);
                SetActive(t.light.Get(), false);
            }
        }
    }
    OpenPanel(index);
}

void FactorBackpackNotification::OpenPanel(int index) {
    if (index == kStoreTab) {
        Popups::ShowNewStoreNotification("FactorShop");
        return;
    }
    // The other views are hidden before the chosen one is activated, so the outgoing view is
    // switched off first. An index past the views hides them all and shows none.
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (static_cast<int>(i) != index) SetActive(views_[i].Get(), false);
    }
    if (index >= 0 && static_cast<std::size_t>(index) < views_.size()) SetActive(views_[static_cast<std::size_t>(index)].Get(), true);
}

void FactorBackpackNotification::OnClickClose() {
    // The open view hides with the popup, and its listeners and timers go with it.
    for (auto& v : views_) SetActive(v.Get(), false);
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Hide();
}

// Shakes the background by tweening a progress value from 0 to 1 and deriving the offset from it,
// always measured from the start position so that no drift builds up.
void FactorBackpackNotification::Onshake() {
    if (!background_) return;
    // 1.5 s, strength 5 on x and y, 10 shakes a second, fading out; ends where it began.
    engine::Ref<engine::GameObject> bg = background_;
    const engine::Vector3 start = bg->GetTransform().LocalPosition();
    auto progress = std::make_shared<float>(0.0f);
    engine::Tweens::To<float>(
        [progress] { return *progress; },
        [bg, start, progress](float p) {
            *progress = p;
            if (!bg) return;
            // The strength falls in a straight line: halfway through, fade is 0.5 and the offset
            // reaches at most 2.5 on each axis; at the end it is 0 and the background is back at
            // its start.
            const float fade = 1.0f - p;
            // Progress times 1.5 s gives the elapsed time, times 10 the number of shakes, times 2
            // pi the angle. The y axis runs 1.3 times as fast, so the motion is not a plain
            // ellipse.
            const float phase = p * 1.5f * 10.0f * 6.2831853f;
            bg->GetTransform().SetLocalPosition(
                {start.x + 5.0f * fade * std::sin(phase), start.y + 5.0f * fade * std::cos(phase * 1.3f), start.z});
        },
        1.0f, 1.5f, [bg] { return static_cast<bool>(bg); });
}

// ---- the factor bag ----

void BackpackView::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&BackpackView::OnSplitFactorCallBack);
    bind::FactorBackpackNotification_ChildView1 w;
    w.Bind(*this);
    decompose_ = w.bvDecompose.Get();
    reduce_ = w.bvReduce.Get();
    add_ = w.bvAdd.Get();
    max_ = w.bvMax.Get();
    icon_ = w.bvIcon.Get();
    name_ = w.bvName.Get();
    level_ = w.bvLevel.Get();
    feature_ = w.bvFeature.Get();
    explan_ = w.bvExplan.Get();
    decomposeNum_ = w.bvNum.Get();
    getNum_ = w.bvGet.Get();
    decline_ = engine::Ref<engine::GameObject>(&w.bvDecline->GetGameObject());
    rise_ = engine::Ref<engine::GameObject>(&w.bvRise->GetGameObject());
    sortContent_ = w.bvSortText.Get();
    plate_ = w.bvPlate;
    grid_ = w.bvGrid;
    broken_ = engine::Ref<engine::GameObject>(&w.bvBroken->GetGameObject());
    explanView_ = engine::Ref<engine::GameObject>(&w.bvExplanView->GetGameObject());
    sort_ = w.bvSort.Get();
    // The filter is needed by every later step of the bag, so a template without it fails here
    // instead of at the first use.
    dropdown_ = w.bvDropdown->GetGameObject().GetComponent<MyDropdown>();
    if (!dropdown_) {
        throw std::runtime_error("BackpackView: the sort list has no MyDropdown");
    }
    OnClick(*decompose_, &BackpackView::OnDecomposeBtnClick);
    OnClick(*reduce_, &BackpackView::OnReduceBtnClick);
    OnClick(*add_, &BackpackView::OnAddBtnClick);
    OnClick(*max_, &BackpackView::OnMaxBtnClick);
    OnClick(*sort_, &BackpackView::OnSortBtnClick);
    FillStarFilter(*dropdown_);
    dropdown_->onValueChanged.Connect(WhileAlive([this](int v) {
        OnFactorStarDropDown(v);
    }));
}

void BackpackView::OnDestroy() {
    if (brokenTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(brokenTimer_);
    brokenTimer_ = -1;
    BaseUIPanel::OnDestroy();
}

// Forgets a split left over from an earlier showing, which would otherwise keep the plates
// unclickable and block the next split.
void BackpackView::OnShow() {
    isSpiltSucces_ = true;
    pendingSplit_.reset();
    BaseUIPanel::OnShow();
    Init();
}

// Takes down what Init and UpdateGrid built. Init appends to plates_, so a list left uncleared
// would show each factor twice at the next opening.
void BackpackView::OnHide() {
    if (brokenTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(brokenTimer_);
    brokenTimer_ = -1;
    SetActive(broken_.Get(), false);
    for (auto it = plates_.rbegin(); it != plates_.rend(); ++it) {
        if (it->go) GetGameObject().GetWorld().DestroyImmediate(*it->go);
    }
    plates_.clear();
    selectedId_ = 0;
    BaseUIPanel::OnHide();
}

std::vector<int> BackpackView::PlateIds() const {
    std::vector<int> out;
    for (const Plate& p : plates_) out.push_back(p.row->ID);
    return out;
}

// The plate's current position, or -1 when no plate has the id. The result holds until the next
// sort, filter or removal.
int BackpackView::IndexOf(int id) const {
    for (std::size_t i = 0; i < plates_.size(); ++i) {
        if (plates_[i].row->ID == id) return static_cast<int>(i);
    }
    return -1;
}

void BackpackView::Init() {
    const auto& factors = config::FactorConfig::Current();
    std::vector<config::FactorConfig::RowPtr> owned;
    for (const auto& [id, count] : UIUtils::Account().data().materialDic) {
        if (count < 1) continue;
        const auto row = factors.TryGet(id);
        // Materials without a factor row, and factors of another type, stay out of the bag.
        if (row && row->Type == 0) owned.push_back(row);
    }
    SetActive(explanView_.Get(), false);
    // The amount starts at 0 as a placeholder; UpdateGrid reads the real one from the account.
    for (const auto& row : owned) plates_.push_back({nullptr, row, 0, true});
    if (plates_.empty()) return;
    UpdateGrid();
    // OnSortBtnClick flips the direction, so clearing the flag first makes each opening start with
    // the highest first.
    isSort_ = false;
    OnSortBtnClick();
    OnFactorBtnClick(0);
    // Setting the value without notifying means the filter has to be applied by hand in the next
    // call, which also refreshes the shown flags and the detail pane.
    dropdown_->SetValueWithoutNotify(0);
    OnFactorStarDropDown(dropdown_->Value());
}

// Makes sure there is a cell for each plate, then clones the template into the cells in list
// order. It runs once per showing, as it does not remove earlier clones.
void BackpackView::UpdateGrid() {
    const std::vector<engine::GameObject*> cells = GrowNumbered(*grid_, "Brilliance", plates_.size());
    if (cells.empty()) throw std::runtime_error("BackpackView: the grid has no cell \"Brilliance1\"");
    for (std::size_t i = 0; i < plates_.size(); ++i) {
        Plate& p = plates_[i];
        engine::GameObject& go = GetGameObject().GetWorld().Instantiate(*plate_, cells[i]);
        Place(go, *cells[i]);
        go.SetActive(true);
        p.go = &go;
        const auto& dic = UIUtils::Account().data().materialDic;
        const auto it = dic.find(p.row->ID);
        p.amount = it == dic.end() ? 0 : it->second;
        const int id = p.row->ID;
        // The click captures the id and looks up the position when pressed, because a sort or a
        // removal would make a captured index point at another factor. While a split awaits its
        // reply, clicks are ignored.
        OnClick(FindChild<engine::Button>(go, "bg"), [this, id] {
            if (!isSpiltSucces_) return;
            const int at = IndexOf(id);
            if (at >= 0) OnFactorBtnClick(at);
        });
        DrawPlate(p);
    }
}

void BackpackView::DrawPlate(Plate& p) {
    DrawFactor(TypeName(), *p.go, p.row->ID);
    auto& num = FindChild<engine::Text>(*p.go, "num");
    num.text = "x " + std::to_string(p.amount);
    SetActive(num.GetGameObject(), p.amount > 1);
}

// Selects the plate at a grid position. The id is stored before SetDecomposeNum runs, since that
// method finds its plate through it, and the counter returns to 0 so a count never carries over to
// another factor.
void BackpackView::OnFactorBtnClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= plates_.size()) return;
    Plate& p = plates_[static_cast<std::size_t>(index)];
    selectedId_ = p.row->ID;
    tempcurFactorNum_ = 0;
    SetDecomposeNum();
    // Compares addresses, so exactly one plate is lit.
    for (const Plate& q : plates_) SetActive(FindChild(*q.go, "light"), &q == &p);
    SetSelectFactor(*p.row);
    SetActive(explanView_.Get(), p.shown);
}

void BackpackView::SetSelectFactor(const config::FactorConfigRow& row) {
    const auto m = config::MaterialConfig::Current().Get(row.ID);
    SetSprite(icon_.Get(), m->UIShopSprite);
    name_->text = TrMaterial(m->Name_I2Localize);
    name_->color = UIUtils::GetGameItemColor(m->Rarity);
    if (level_) {
        if (engine::GameObject* parent = level_->GetGameObject().Parent()) SetSprite(parent->GetComponent<engine::Image>(), row.Background);
        SetSprite(level_.Get(), LongStarSprite(row.StarLevel));
    }
    SetText(feature_.Get(), TrFactor(row.Feature_I2Localize));
    SetText(explan_.Get(), TrMaterial(m->Introduction_I2Localize));
}

// Works out the fragments for the current count and writes both labels; each change of the counter
// must be followed by this call. With nothing selected the labels keep their text.
void BackpackView::SetDecomposeNum() {
    const int at = IndexOf(selectedId_);
    if (at < 0) return;
    getbrokennum_ = config::SplitFragments(*plates_[static_cast<std::size_t>(at)].row, tempcurFactorNum_);
    decomposeNum_->text = std::to_string(tempcurFactorNum_);
    getNum_->text = std::to_string(getbrokennum_);
}

void BackpackView::OnReduceBtnClick() {
    if (IndexOf(selectedId_) < 0) return;
    if (tempcurFactorNum_ > 0) --tempcurFactorNum_;
    SetDecomposeNum();
}

void BackpackView::OnAddBtnClick() {
    const int at = IndexOf(selectedId_);
    if (at < 0) return;
    // The counter stays between 0 and the copies owned: with 3 copies, a fourth press leaves it at
    // 3.
    if (tempcurFactorNum_ < plates_[static_cast<std::size_t>(at)].amount) ++tempcurFactorNum_;
    SetDecomposeNum();
}

void BackpackView::OnMaxBtnClick() {
    const int at = IndexOf(selectedId_);
    if (at < 0) return;
    tempcurFactorNum_ = plates_[static_cast<std::size_t>(at)].amount;
    SetDecomposeNum();
}

// A stable sort keeps factors that compare equal in their previous order, so they do not swap
// places between refreshes.
void BackpackView::Sort(bool highestFirst) {
    std::stable_sort(plates_.begin(), plates_.end(), [highestFirst](const Plate& a, const Plate& b) {
        return config::FactorSortsBefore(*a.row, *b.row, highestFirst);
    });
}

// The flag tells which way this press sorts. From Init it is false, so the first call sorts
// highest first and sets it; the next press sorts lowest first and clears it.
void BackpackView::OnSortBtnClick() {
    if (plates_.empty()) return;
    if (isSort_) {
        isRise_ = true;
        Sort(false);
        SetSortText(false);
    } else {
        isRise_ = false;
        Sort(true);
        SetSortText(true);
    }
    // The sort has mixed the hidden plates in among the shown ones, so the star filter is applied
    // again to bring the matches to the front.
    UpdateBackpackView(starLevel_);
    isSort_ = !isSort_;
}

void BackpackView::SetSortText(bool highToLow) {
    SetText(sortContent_.Get(), Entry0(highToLow ? "SortingDown" : "SortingUp"));
    SetActive(decline_.Get(), highToLow);
    SetActive(rise_.Get(), !highToLow);
    SortGrid();
}

// Puts plate i into cell i. The list is the authority and the objects follow it, so this must run
// after each reordering.
void BackpackView::SortGrid() {
    const std::vector<engine::GameObject*> cells = Numbered(*grid_, "Brilliance");
    for (std::size_t i = 0; i < plates_.size() && i < cells.size(); ++i) Place(*plates_[i].go, *cells[i]);
}

void BackpackView::OnFactorStarDropDown(int index) {
    starLevel_ = index;
    UpdateBackpackView(index);
}

void BackpackView::UpdateBackpackView(int level) {
    // Moves the matching plates to the front without changing their order, so the visible ones
    // fill the first cells without gaps. With stars 3, 2, 3 and filter 2, the order becomes 2, 3,
    // 3.
    std::stable_partition(plates_.begin(), plates_.end(),
                          [level](const Plate& p) { return level == 0 || p.row->StarLevel == level; });
    for (Plate& p : plates_) {
        p.shown = level == 0 || p.row->StarLevel == level;
        SetActive(p.go.Get(), p.shown);
    }
    // Earlier filters have disturbed the order, so showing everything sorts again in the direction
    // last chosen.
    if (level == 0) Sort(!isRise_);
    SortGrid();
    // The details follow the factor: hidden while the filter hides it.
    const int at = IndexOf(selectedId_);
    if (at >= 0) SetActive(explanView_.Get(), plates_[static_cast<std::size_t>(at)].shown);
}

// Sends the split of the selected factor. It does nothing at a count of 0, while another split is
// pending, when the count exceeds the copies held, or when the filter hides the factor.
void BackpackView::OnDecomposeBtnClick() {
    const int at = IndexOf(selectedId_);
    if (at < 0 || tempcurFactorNum_ <= 0 || pendingSplit_) return;
    const Plate& p = plates_[static_cast<std::size_t>(at)];
    if (p.amount < tempcurFactorNum_ || !p.shown) return;
    // The plates are locked and the split is remembered once the front-end has accepted it; a
    // refusal leaves the bag usable, as no reply would come to unlock it.
    if (!UIUtils::Account().SplitFactor(p.row->ID, tempcurFactorNum_)) return;
    isSpiltSucces_ = false;
    pendingSplit_ = std::make_pair(p.row->ID, tempcurFactorNum_);
}

// Finishes the pending split. The lock is lifted before the result is checked, so a failed split
// leaves the amounts alone but lets the player try again.
void BackpackView::OnSplitFactorCallBack(const net::S2C_SplitFactor& m) {
    if (!pendingSplit_) return;
    const auto [id, count] = *pendingSplit_;
    pendingSplit_.reset();
    isSpiltSucces_ = true;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    (void)count;
    // The store has taken the copies and added the fragments; the view follows the account.
    const int at = IndexOf(id);
    // The factor's plate may be gone by now, as OnHide empties the list.
    if (at < 0) return;
    Plate& f = plates_[static_cast<std::size_t>(at)];
    const auto& dic = UIUtils::Account().data().materialDic;
    const auto it = dic.find(id);
    const int rest = it == dic.end() ? 0 : it->second;
    const int rarity = config::MaterialConfig::Current().Get(id)->Rarity;
    // The cell is fetched before the plate is destroyed, because the shatter effect is placed in
    // it afterwards.
    engine::GameObject* cell = f.go ? f.go->Parent() : nullptr;
    if (rest < 1) {
        GetGameObject().GetWorld().DestroyImmediate(*f.go);
        plates_.erase(plates_.begin() + at);
        if (static_cast<std::size_t>(at) < plates_.size()) {
            // After the removal this index holds the plate that followed, so the selection moves
            // on to the next factor. When the removed plate was the last in the list, nothing
            // stays selected.
            OnFactorBtnClick(at);
        } else {
            selectedId_ = 0;
            SetActive(explanView_.Get(), false);
            decomposeNum_->text = "0";
            getNum_->text = "0";
        }
    } else {
        f.amount = rest;
        FindChild<engine::Text>(*f.go, "num").text = rest < 2 ? "" : "x " + std::to_string(rest);
        // Keeps the counter within what is left: splitting 3 of 5 leaves 2, so the count of 3
        // drops to 1; splitting 2 of 5 leaves 3 and the count stays at 2.
        if (rest < tempcurFactorNum_) {
            tempcurFactorNum_ = 1;
            SetDecomposeNum();
        }
    }
    getbrokennum_ = m.FactorFragmentNum;
    if (broken_ && cell) {
        static constexpr const char* kBroken[] = {"FactorBackpack/factorBrightBar_broken_white_0", "FactorBackpack/factorBrightBar_broken_blue_0",
                                                  "FactorBackpack/factorBrightBar_broken_purple_0", "FactorBackpack/factorBrightBar_broken_orange_0"};
        // Rarity 0 to 3 picks white, blue, purple or orange; the check keeps other values from
        // reading past the array.
        SetSprite(broken_->GetComponent<engine::Image>(), rarity >= 0 && rarity <= 3 ? kBroken[rarity] : "");
        Place(*broken_, *cell);
        // As the last child it is drawn over a plate still in the cell.
        broken_->SetAsLastSibling();
        SetActive(broken_.Get(), true);
        // Drops the timer of an earlier split, which would otherwise hide the new effect before
        // its half second is over.
        if (brokenTimer_ >= 0) core::VessaTimerManager::Instance().RemoveTimer(brokenTimer_);
        brokenTimer_ = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
            brokenTimer_ = -1;
            SetActive(broken_.Get(), false);
            // The plates close the gap of a removed one here, after the effect, so the cell stays
            // empty while it plays unless a sort or filter comes first.
            SortGrid();
        }), 0.5f);
    }
}

}  // namespace ui
