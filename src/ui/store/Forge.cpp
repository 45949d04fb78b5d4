/*
 * Runs two crafting panels over the rows of ForgingConfig: a smithy for weapon recipes and an
 * alchemist for potion recipes. Picking a tab, weapon or potion stores the id of the chosen recipe
 * and redraws its texts, materials and buttons; the craft button offers the missing materials
 * through ShowMoreToastToBuy and then sends that stored id with Account().Forge. The S2C_Forging
 * reply either brings the normal view back with a toast or plays an animation that ends by hiding
 * the popup. The helpers in the forge namespace decide for both panels what is locked and what can
 * be paid for, from the account's current balances. Awake must have run before anything else,
 * since it fills the widget pointers that the other methods use unchecked.
 */
#include "ui/store/Forge.h"

#include <algorithm>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/common/WeaponItems.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/store/StoreText.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewForgingNotification.h"
#include "ui/bind/NewForgingPotionNotification.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;
using store::BaseEntry;
using store::kTipsDownAndTargetUp;
using store::kTipsRightAndTargetLeft;

// Recipes of this kind belong to the alchemist; the smithy makes tabs only for kinds up to
// kMostWeaponKind, so the two panels never list the same recipe.
constexpr int kPotionKind = 200;
constexpr int kMostWeaponKind = 199;
// The crafted item is revealed after this delay and the popup hides after twice as long, both
// counted from the start of the animation.
constexpr float kRevealDelay = 1.5f;

// The tab name of a weapon kind; empty for a kind the table does not name.
std::string KindName(int type) {
    // The position in the table is the kind minus 100, so 103 gives row 3, "Shotgun", and 112
    // gives the last of the 13 rows. A name added here needs the upper bound below moved with it,
    // or it is never reached.
    static const char* const kRows[] = {"Arrow", "Gun", "Rifle", "Shotgun", "SniperRifle", "Ax", "Hammer",
                                        "Sword", "ChainSaw", "Spear", "Staff", "Bazooka", "LaserGun"};
    if (type >= 100 && type <= 112) return BaseEntry(kRows[type - 100]);
    if (type == 113) return GetTranslationSafely("Gloves");
    return {};
}

// The sprite at its own size (times scale), 60 x 60 without one.
void SizedSprite(engine::Image& image, const std::string& path, float scale) {
    // The sprite has to be set first, because the size below is taken from it.
    social::SetSprite(image, path);
    if (auto* rect = image.GetGameObject().GetComponent<engine::RectTransform>()) {
        if (image.sprite) {
            // Going back to the native size before scaling keeps repeated calls from multiplying
            // up: a sprite of 80 x 40 at scale 2 gives 160 x 80 however often it is set.
            image.SetNativeSize();
            rect->sizeDelta = {rect->sizeDelta.x * scale, rect->sizeDelta.y * scale};
        } else {
            rect->sizeDelta = {60, 60};
        }
    }
}

void ColouredName(engine::Text& text, const std::string& term, int rarity) {
    text.text = GetTranslationSafely(term);
    text.color = UIUtils::GetGameItemColor(rarity);
}



// Adds the animator when the object has none, so the panels can keep a pointer that is never null.
engine::Animator& AnimatorOn(engine::GameObject& go) {
    if (auto* a = go.GetComponent<engine::Animator>()) return *a;
    return go.AddComponent<engine::Animator>();
}

void MaterialTips(engine::Button& button, int material) {
    // A material without a row in the table gets no tips from this call. The introduction is
    // passed as the body of the tips and the name as the last argument.
    const auto row = config::MaterialConfig::Current().TryGet(material);
    if (!row) return;
    UIUtils::FastSetTipsBtn(button, config::MaterialConfig::GetI2LocalizeTerm(row->Introduction_I2Localize), kTipsDownAndTargetUp,
                            kTipsRightAndTargetLeft, config::MaterialConfig::GetI2LocalizeTerm(row->Name_I2Localize));
}

}  // namespace

namespace forge {

// A recipe is unlocked by holding at least one of its drawing. An account without an entry for the
// drawing and one with a count of 0 are both locked.
bool IsLocked(const config::ForgingConfig::Row& row) {
    const auto& held = UIUtils::Account().data().materialDic;
    const auto it = held.find(row.ForgingDrawingsID);
    return it == held.end() || it->second < 1;
}

bool IsAffordable(const config::ForgingConfig::Row& row) {
    const auto& types = ListOf(row.MaterialType);
    const auto& nums = ListOf(row.MaterialNum);
    // A recipe that lists no materials counts as not affordable, so it can't be crafted for
    // nothing through an empty row.
    if (types.empty()) return false;
    for (std::size_t i = 0; i < types.size(); ++i) {
        // A type without a matching number needs 0. With types {1, 2} and numbers {5}, only the
        // first material can stop the recipe unless the second balance is negative.
        const int need = i < nums.size() ? nums[i] : 0;
        if (UIUtils::Account().GetMoneyNum(types[i]) < need) return false;
    }
    return true;
}

std::vector<int> Types(const config::ForgingConfig::Row& row) {
    const auto& v = ListOf(row.MaterialType);
    return {v.begin(), v.end()};
}

std::vector<int> Nums(const config::ForgingConfig::Row& row) {
    const auto& v = ListOf(row.MaterialNum);
    std::vector<int> out(v.begin(), v.end());
    // Cut or padded with zeros to the length of the type list, so that callers may read nums[i]
    // for each index of Types. Three types with numbers {5, 2} give {5, 2, 0}.
    out.resize(ListOf(row.MaterialType).size(), 0);
    return out;
}

}  // namespace forge

// ---- the smithy ----

void NewForgingNotification::Awake() {
    // Binds the widgets, collects the weapon kinds, makes the tabs and wires the buttons, in that
    // order. ShowPage at the end needs both type_ and tabs_ filled, since it writes the kinds into
    // the tabs.
    BaseUIPanel::Awake();
    ListenReply(&NewForgingNotification::OnForgingCallBack);
    const std::string me = "NewForgingNotification";
    bind::NewForgingNotification w;
    w.Bind(*this);
    closeBtn_ = w.fgClose.Get();
    engine::GameObject& weaponScroll = *w.fgWeaponScroll;
    leftBtn_ = w.fgLeft.Get();
    rightBtn_ = w.fgRight.Get();
    typeItem_ = &w.fgTypeItem->GetGameObject();
    weaponNameText_ = w.fgWeaponName.Get();
    sepicalDesc_ = w.fgSpecial.Get();
    comDesc_ = w.fgDesc.Get();
    drawsObj_ = w.fgDraws.Get();
    lackMaterialText_ = w.fgLack.Get();
    forgingBtn_ = w.fgForge.Get();
    fire_ = &w.fgFire->GetGameObject();
    weaponItems_ = MakeWeaponItems(*w.fgInfoRect);
    weaponIcon_ = w.fgWeaponIcon.Get();
    accumlateObj_ = w.fgAccumlate.Get();
    nomalObj_ = w.fgNomal.Get();
    noMeterialText_ = w.fgNoMaterial.Get();
    forgingPanel_ = w.fgForgingPanel.Get();
    animPanel_ = w.fgAnimPanel.Get();
    forgingAnim_ = &AnimatorOn(*w.fgForgeAnim);
    weaponAnimIcon_ = w.fgAnimIcon.Get();
    weaponAnim_ = &AnimatorOn(*w.fgWeaponAnim);
    engine::GameObject& materialScroll = *w.fgMaterialScroll;
    // The item found in each scroll view serves only as a template: it stays hidden, and the
    // copies made later are put under the same parent so that they take their place in the list.
    weaponTemplate_ = &FindChild(weaponScroll, "Viewport/Content/WeaponItem");
    materialTemplate_ = &FindChild(materialScroll, "Viewport/Content/MaterialItem");
    weaponTemplate_->SetActive(false);
    materialTemplate_->SetActive(false);
    drawsIcon_ = &FindChild<engine::Image>(*drawsObj_, "DrawsIcon");
    drawsGet_ = &FindChild(*drawsObj_, "GetIcon");
    drawsName_ = &FindChild<engine::Text>(*drawsObj_, "DrawsNameText");
    drawsLock_ = &FindChild<engine::Text>(*drawsObj_, "DrawsLockText");

    // Gathers each weapon kind once, in the order it first appears in the table. Rows of kinds
    // 101, 103, 101 and 200 give {101, 103}, the last being left to the alchemist.
    for (const auto& row : config::ForgingConfig::Current().rowList()) {
        if (row->WeaponType <= kMostWeaponKind && std::find(type_.begin(), type_.end(), row->WeaponType) == type_.end()) {
            type_.push_back(row->WeaponType);
        }
    }
    // The tabs are made once, a fixed number of them, and every page reuses them. A tab therefore
    // stands for a position on the page, and its kind changes in ShowPage.
    for (int i = 0; i < fixTypeCount; ++i) {
        engine::GameObject& copy = GetWorld().Instantiate(*typeItem_, typeItem_->Parent());
        copy.GetTransform().SetLocalScale({1, 1, 1});
        copy.SetActive(true);
        BaseTapBtn tab;
        tab.go = &copy;
        tab.Index = i;
        tab.name = &FindChild<engine::Text>(copy, "TypeNameText");
        tab.icon = &FindChild<engine::Image>(copy, "TypeIcon");
        auto* button = copy.GetComponent<engine::Button>();
        if (button == nullptr) throw std::runtime_error(me + ": a tab without its button");
        // The handler captures the position by value and looks the tab up when clicked, so it
        // follows whatever kind the page has put there by then.
        OnClick(*button, [this, i] { OnTabClick(i); });
        tabs_.push_back(tab);
    }
    // Hidden only after the copies are made; from here on it is just the source they came from.
    typeItem_->SetActive(false);
    leftBtn_->GetGameObject().SetActive(false);
    using S = NewForgingNotification;
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    OnClick(*leftBtn_, &S::OnPreviousPage);
    OnClick(*rightBtn_, &S::OnNextPage);
    OnClick(*forgingBtn_, &S::OnForgingBtnClick);
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    ShowPage(0);
}


// The base panel is shown first and the popup after it; closing goes through the same popup, by
// its Hide.
void NewForgingNotification::Show() {
    BaseUIPanel::Show();
    notification_->Show();
}

// Puts the panel back to its starting view, as an earlier forging may have left the animation
// panel up and the fire lit. The page is not reset, so OnTabClick(0) picks the first tab of the
// page that was last open.
void NewForgingNotification::OnShow() {
    BaseUIPanel::OnShow();
    forgingPanel_->SetActive(true);
    animPanel_->SetActive(false);
    for (BaseTapBtn& tab : tabs_) core::Utils::SetDark(*tab.go);
    OnTabClick(0);
    fire_->SetActive(false);
}

void NewForgingNotification::OnHide() {
    // Without this a timer left from an earlier forging could hide the popup after the player has
    // opened it again.
    CancelTimers();
    BaseUIPanel::OnHide();
}

void NewForgingNotification::OnDestroy() {
    CancelTimers();
    BaseUIPanel::OnDestroy();
}

// Timers that have already fired keep their ids in the list until this runs, so RemoveTimer is
// called with those as well. Clearing the list keeps a second call, from OnHide and then
// OnDestroy, from removing the same ids twice.
void NewForgingNotification::CancelTimers() {
    for (int t : timers_) core::VessaTimerManager::Instance().RemoveTimer(t);
    timers_.clear();
}

void NewForgingNotification::SetTab(BaseTapBtn& tab, int type) {
    tab.Type = type;
    // A kind without a name leaves the label alone; the icon is still set, its path being built
    // from the number, so kind 103 reads forgeUITagIcon_103.
    if (std::string name = KindName(type); !name.empty()) tab.name->text = std::move(name);
    social::SetSprite(*tab.icon, "NewForgingNotification/forgeUITagIcon_" + std::to_string(type));
}

// Page p shows kinds 8p .. 8p + 7; tabs past the last kind are hidden. The arrows lead to the
// pages before and after, so every kind can be reached however many there are.
void NewForgingNotification::ShowPage(int page) {
    const int kinds = static_cast<int>(type_.size());
    // Rounds up, with at least one page so that the clamp below has a valid range even without any
    // kinds. With 8 tabs, 14 kinds give (14 + 7) / 8 = 2 pages, and the second shows kinds 8 to 13
    // and hides its last two tabs.
    const int pages = std::max((kinds + fixTypeCount - 1) / fixTypeCount, 1);
    page_ = std::clamp(page, 0, pages - 1);
    for (int i = 0; i < fixTypeCount; ++i) {
        const int k = page_ * fixTypeCount + i;
        BaseTapBtn& tab = tabs_[static_cast<std::size_t>(i)];
        tab.go->SetActive(k < kinds);
        // A hidden tab keeps the kind it had before, which is why OnTabClick looks at whether the
        // tab is active and not at its Type.
        if (k < kinds) SetTab(tab, type_[static_cast<std::size_t>(k)]);
    }
    leftBtn_->GetGameObject().SetActive(page_ > 0);
    rightBtn_->GetGameObject().SetActive(page_ < pages - 1);
}

void NewForgingNotification::OnNextPage() {
    // No bounds check is needed here or in OnPreviousPage, as ShowPage clamps the page. The first
    // tab is then selected because the kind chosen before is not on the new page.
    ShowPage(page_ + 1);
    OnTabClick(0);
}

void NewForgingNotification::OnPreviousPage() {
    ShowPage(page_ - 1);
    OnTabClick(0);
}

// Keeps the order of the table. SelectType gives row k to weapon button k, so this order is also
// the order on screen.
std::vector<forge::RowPtr> NewForgingNotification::RowsOf(int type) const {
    std::vector<forge::RowPtr> out;
    for (const auto& row : config::ForgingConfig::Current().rowList()) {
        if (row->WeaponType == type) out.push_back(row);
    }
    return out;
}

void NewForgingNotification::OnTabClick(int tab) {
    // Tab 0 is hidden when there are no weapon kinds at all, so the call from OnShow then selects
    // nothing.
    if (tab < 0 || tab >= fixTypeCount || !tabs_[static_cast<std::size_t>(tab)].go->ActiveSelf()) return;
    SelectType(tabs_[static_cast<std::size_t>(tab)].Type);
}

// Fills the weapon list for one kind, marks its tab as the bright one and ends by selecting the
// first weapon, which redraws the details.
void NewForgingNotification::SelectType(int type) {
    selectedType_ = type;
    const std::vector<forge::RowPtr> rows = RowsOf(type);
    for (BaseTapBtn& tab : tabs_) {
        if (tab.Type == type) tab.typeCount = static_cast<int>(rows.size());
    }
    const std::string me = "NewForgingNotification weapon";
    // The buttons form a pool that only grows. Going from a kind with 5 recipes to one with 3
    // makes nothing new and hides the last two; going back shows them again.
    while (weaponBtns_.size() < rows.size()) {
        engine::GameObject& copy = GetWorld().Instantiate(*weaponTemplate_, weaponTemplate_->Parent());
        copy.GetTransform().SetLocalScale({1, 1, 1});
        copy.SetActive(true);
        auto btn = std::make_unique<BaseWeaponBtn>();
        btn->go = &copy;
        btn->icon = &FindChild<engine::Image>(copy, "WeaponIcon");
        btn->name = &FindChild<engine::Text>(copy, "WeaponNameText");
        btn->canForge = &FindChild<engine::Text>(copy, "CanForgeText");
        btn->select = &FindChild(copy, "Select");
        btn->lock = &FindChild(copy, "Lock");
        btn->select->SetActive(false);
        auto* button = copy.GetComponent<engine::Button>();
        if (button == nullptr) throw std::runtime_error(me + ": a weapon button without its button");
        // The size before the push is the position the new button is about to take, so the index
        // stays right for as long as buttons are never removed or reordered.
        const int index = static_cast<int>(weaponBtns_.size());
        OnClick(*button, [this, index] { OnWeaponClick(index); });
        weaponBtns_.push_back(std::move(btn));
    }
    for (std::size_t k = 0; k < weaponBtns_.size(); ++k) {
        BaseWeaponBtn& b = *weaponBtns_[k];
        b.go->SetActive(k < rows.size());
        if (k >= rows.size()) continue;
        const auto& row = *rows[k];
        b.ID = row.ID;
        b.Type = type;
        b.Index = static_cast<int>(k);
        // The recipe's ID is also the key of the weapon it makes; name, rarity colour and icon
        // come from the weapon's table.
        if (const auto weapon = config::WeaponConfig::Current().TryGet(row.ID)) {
            ColouredName(*b.name, config::WeaponConfig::GetI2LocalizeTerm(weapon->Name_I2Localize), weapon->Rarity);
            SizedSprite(*b.icon, weapon->Sprite, 1);
        }
        const bool affordable = forge::IsAffordable(row);
        if (forge::IsLocked(row)) {
            b.lock->SetActive(true);
            b.canForge->GetGameObject().SetActive(false);
            core::Utils::SetDark(*b.go);
            core::Utils::SetDarkNormal(*b.select);
        } else {
            b.lock->SetActive(false);
            b.canForge->GetGameObject().SetActive(true);
            core::Utils::SetDarkNormal(*b.go);
            // An unlocked weapon that can't be paid for keeps its bright look and just loses the
            // label. A locked one is darkened and has the label hidden.
            b.canForge->text = affordable ? GetTranslationSafely("CanForge") : std::string();
        }
        // Holds affordability alone: it may be true for a locked weapon, so a reader who wants to
        // know whether forging is possible has to ask IsLocked too.
        b.isForging = affordable;
    }
    for (BaseTapBtn& tab : tabs_) {
        if (tab.Type == type) core::Utils::SetDarkNormal(*tab.go);
        else core::Utils::SetDark(*tab.go);
    }
    // With no recipes for the kind, button 0 is missing or hidden and OnWeaponClick ignores the
    // call.
    OnWeaponClick(0);
}

void NewForgingNotification::OnWeaponClick(int index) {
    // Buttons beyond the current recipes still exist in the pool and hold the ID of an older kind,
    // so an inactive one has to be refused as well as an index out of range.
    if (index < 0 || static_cast<std::size_t>(index) >= weaponBtns_.size() || !weaponBtns_[static_cast<std::size_t>(index)]->go->ActiveSelf()) {
        return;
    }
    SelectWeapon(static_cast<std::size_t>(index));
}

void NewForgingNotification::DrawMaterials(const config::ForgingConfig::Row& row) {
    const std::vector<int> types = forge::Types(row);
    const std::vector<int> nums = forge::Nums(row);
    if (types.empty()) return;
    const std::string me = "NewForgingNotification material";
    // Grows the material cells to the longest recipe seen so far, as the weapon buttons are grown.
    // The copies come from a hidden template and are switched on in the loop below.
    while (materialBtns_.size() < types.size()) {
        engine::GameObject& copy = GetWorld().Instantiate(*materialTemplate_, materialTemplate_->Parent());
        copy.GetTransform().SetLocalScale({1, 1, 1});
        BaseMaterialBtn m;
        m.go = &copy;
        m.icon = &FindChild<engine::Image>(copy, "MatIcon");
        m.useCount = &FindChild<engine::Text>(copy, "UseCountText");
        m.haveCount = &FindChild<engine::Text>(copy, "HaveCountText");
        // May be null, unlike the weapon button above, where a missing component throws; the tips
        // are then skipped for that cell.
        m.button = copy.GetComponent<engine::Button>();
        m.Index = static_cast<int>(materialBtns_.size());
        materialBtns_.push_back(m);
    }
    for (std::size_t i = 0; i < materialBtns_.size(); ++i) {
        BaseMaterialBtn& m = materialBtns_[i];
        m.go->SetActive(i < types.size());
        if (i >= types.size()) continue;
        m.ID = types[i];
        if (const auto material = config::MaterialConfig::Current().TryGet(types[i])) SizedSprite(*m.icon, material->UISpritePathSmall, 1);
        // In range because forge::Nums always returns as many numbers as forge::Types returns
        // types. The count in brackets next to it is what the account holds.
        m.useCount->text = std::to_string(nums[i]);
        m.haveCount->text = "(" + std::to_string(UIUtils::Account().GetMoneyNum(types[i])) + ")";
        // Set again on each draw, since the same cell stands for different materials as the
        // selection changes.
        if (m.button) MaterialTips(*m.button, types[i]);
    }
}

// The index must lie within weaponBtns_; OnWeaponClick checks that before calling. Everything
// shown on the right of the choice, from the materials to the forge button, is derived here from
// the button's ID.
void NewForgingNotification::SelectWeapon(std::size_t index) {
    for (std::size_t k = 0; k < weaponBtns_.size(); ++k) weaponBtns_[k]->select->SetActive(k == index);
    const std::string id = weaponBtns_[index]->ID;
    const auto row = config::ForgingConfig::Current().Get(id);
    DrawMaterials(*row);
    const auto weapon = config::WeaponConfig::Current().TryGet(id);
    // Weapons for which IsAccumlateWeapon holds use one group of widgets and the rest use the
    // other. A missing weapon row falls to nomalObj_, so exactly one group is active.
    const bool charges = weapon && IsAccumlateWeapon(*weapon);
    accumlateObj_->SetActive(charges);
    nomalObj_->SetActive(!charges);
    if (weapon) {
        // The recipe's weapon compared with itself: its own values, the unchanged arrows.
        ShowWeaponItems(weaponItems_, *weapon);
        comDesc_->text = GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(weapon->Introduce_I2Localize));
        ColouredName(*weaponNameText_, config::WeaponConfig::GetI2LocalizeTerm(weapon->Name_I2Localize), weapon->Rarity);
        SizedSprite(*weaponIcon_, weapon->Sprite, 1);
    }
    sepicalDesc_->text = GetTranslationSafely("NewForging_001") +
                         GetTranslationSafely(config::ForgingConfig::GetI2LocalizeTerm(row->WeaponSpecial_I2Localize));
    // This id is what OnForgingBtnClick and SendForging work from. It is stored before the locked
    // case returns, so it always matches the weapon marked as selected.
    curWeaponId_ = id;
    if (const auto drawing = config::MaterialConfig::Current().TryGet(row->ForgingDrawingsID)) {
        ColouredName(*drawsName_, config::MaterialConfig::GetI2LocalizeTerm(drawing->Name_I2Localize), drawing->Rarity);
        social::SetSprite(*drawsIcon_, drawing->UISpritePathSmall);
    }
    // Three outcomes follow. Without the drawing, lackMaterialText_ is shown and the forge button
    // hidden; with the drawing but too few materials, noMeterialText_ is shown and the button
    // still hidden; with both, only the button remains.
    if (forge::IsLocked(*row)) {
        drawsLock_->text = GetTranslationSafely("NewForging_006");
        drawsGet_->SetActive(false);
        noMeterialText_->GetGameObject().SetActive(false);
        lackMaterialText_->text = GetTranslationSafely("NewForging_002");
        lackMaterialText_->GetGameObject().SetActive(true);
        forgingBtn_->GetGameObject().SetActive(false);
        return;
    }
    drawsLock_->text = GetTranslationSafely("NewForging_007");
    drawsGet_->SetActive(true);
    lackMaterialText_->GetGameObject().SetActive(false);
    const bool affordable = forge::IsAffordable(*row);
    noMeterialText_->GetGameObject().SetActive(!affordable);
    if (!affordable) noMeterialText_->text = GetTranslationSafely("NewForging_003");
    forgingBtn_->GetGameObject().SetActive(affordable);
}

void NewForgingNotification::OnForgingBtnClick() {
    // Nothing has been selected, or the id has no recipe, when this finds no row; the click then
    // does nothing.
    const auto row = config::ForgingConfig::Current().TryGet(curWeaponId_);
    if (!row) return;
    fire_->SetActive(true);
    // Prepared at twice its own size now, so that the icon is already in place when the reply
    // starts the animation.
    if (const auto weapon = config::WeaponConfig::Current().TryGet(curWeaponId_)) SizedSprite(*weaponAnimIcon_, weapon->Sprite, 2);
    // WhileAlive keeps the callback from touching the panel once it is gone. SendForging takes
    // curWeaponId_ as it stands when the callback runs.
    UIUtils::ShowMoreToastToBuy(forge::Types(*row), forge::Nums(*row), WhileAlive([this] { SendForging(); }));
}

void NewForgingNotification::SendForging() { UIUtils::Account().Forge(curWeaponId_, 1); }

void NewForgingNotification::OnForgingCallBack(const net::S2C_Forging& m) {
    // On failure the view with the recipes is brought back and no animation or log event follows.
    if (m.rtCode != net::ApiMessage::kSuccess) {
        animPanel_->SetActive(false);
        forgingPanel_->SetActive(true);
        Popups::ShowToast(GetTranslationSafely("ForgingFail"));
        return;
    }
    PlayForging();
    // The log hook is optional. A reply without an item id is logged with an empty string, so the
    // event always carries two values.
    if (services.logEvent) services.logEvent(30007, {"0", m.ForgingItemId.value_or("")});
}

// Swaps the recipe view for the animation and starts two timers at the same moment: the weapon
// appears at 1.5 and the popup hides at 3.0, which leaves it in view for 1.5. Both ids are kept so
// that hiding or destroying the panel can cancel them.
void NewForgingNotification::PlayForging() {
    forgingPanel_->SetActive(false);
    animPanel_->SetActive(true);
    forgingAnim_->Play("Forge");
    if (services.playSound) services.playSound("UI/forge");
    // Holds the weapon's animation still until the first timer lets it run. It has to be set each
    // time, because the last reveal left the speed at 1.
    weaponAnim_->speed = 0;
    timers_.push_back(core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            weaponAnim_->GetGameObject().SetActive(true);
            weaponAnim_->speed = 1;
            Popups::ShowToast(GetTranslationSafely("ForgingSuccess"));
        }),
        kRevealDelay));
    // Counted from the start and not from the reveal, so a change to kRevealDelay moves both steps
    // and keeps them in order.
    timers_.push_back(core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            notification_->Hide();
        }),
        2 * kRevealDelay));
}

void NewForgingNotification::OnCloseBtnClick() { notification_->Hide(); }

// ---- the alchemist ----

void NewForgingPotionNotification::Awake() {
    // Unlike the smithy, which fills its list for each kind chosen, this panel makes all its
    // potion cells here, one for each recipe of kPotionKind.
    BaseUIPanel::Awake();
    ListenReply(&NewForgingPotionNotification::OnForgingCallBack);
    const std::string me = "NewForgingPotionNotification";
    bind::NewForgingPotionNotification w;
    w.Bind(*this);
    potionItem_ = &w.ptPotionItem->GetGameObject();
    engine::GameObject& explanation = *w.ptType;
    materilItem_ = w.ptMaterialItem.Get();
    engine::GameObject& formula = *w.ptFormula;
    refinbtn_ = w.ptRefine.Get();
    lackText_ = &w.ptLack->GetGameObject();
    noText_ = &w.ptNo->GetGameObject();
    closebtn_ = w.ptClose.Get();
    frogeFire_ = &w.ptFire->GetGameObject();
    allMaterial_ = w.ptAllMaterial.Get();
    potionPanel_ = w.ptPotionPanel.Get();
    animPanel_ = w.ptAnimPanel.Get();
    fPAnim_ = &AnimatorOn(*w.ptFurnace);
    potionAnim_ = &AnimatorOn(*w.ptPotionAnim);
    potionAnimIcon_ = w.ptPotionAnimIcon.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    using S = NewForgingPotionNotification;
    OnClick(*closebtn_, &S::OnCloseBtnClick);
    OnClick(*refinbtn_, &S::OnRefineClick);
    const std::string block = me + " block";
    explIcon_ = &FindChild<engine::Image>(explanation, "icon");
    explName_ = &FindChild<engine::Text>(explanation, "name");
    explan_ = &FindChild<engine::Text>(explanation, "explan");
    potionexp_ = &FindChild<engine::Text>(explanation, "potionexp");
    formulaIcon_ = &FindChild<engine::Image>(formula, "icon");
    formulaName_ = &FindChild<engine::Text>(formula, "name");
    formulaLock_ = &FindChild<engine::Text>(formula, "islock");
    formulaHook_ = &FindChild(formula, "hook");
    // Both templates are hidden before any copy is made, so each copy has to be switched on by
    // hand once it is filled.
    potionItem_->SetActive(false);
    materilItem_->SetActive(false);

    for (const auto& row : config::ForgingConfig::Current().rowList()) {
        // Cell k is built from bottleRows_[k] below, and OnPotionClick uses one index for both
        // lists, so they must keep the same order and length.
        if (row->WeaponType == kPotionKind) bottleRows_.push_back(row);
    }
    const std::string cell = me + " potion";
    for (std::size_t k = 0; k < bottleRows_.size(); ++k) {
        const auto& row = *bottleRows_[k];
        engine::GameObject& copy = GetWorld().Instantiate(*potionItem_, potionItem_->Parent());
        PotionItem item;
        item.newgo = &copy;
        item.newindex = static_cast<int>(k);
        item.newid = row.ID;
        item.icon = &FindChild<engine::Image>(copy, "icon");
        item.lock = &FindChild(copy, "Lock");
        item.light = &FindChild(copy, "light");
        item.name = &FindChild<engine::Text>(copy, "name");
        item.isrefin = &FindChild<engine::Text>(copy, "isrefin");
        auto* button = copy.GetComponent<engine::Button>();
        if (button == nullptr) throw std::runtime_error(cell + ": a potion cell without its button");
        const int index = static_cast<int>(k);
        OnClick(*button, [this, index] { OnPotionClick(index); });
        // The recipe's ID doubles as the key of the potion in BottleConfig, as it does for weapons
        // in the smithy.
        if (const auto bottle = config::BottleConfig::Current().TryGet(row.ID)) {
            social::SetSprite(*item.icon, bottle->Sprite);
            ColouredName(*item.name, config::BottleConfig::GetI2LocalizeTerm(bottle->Name_I2Localize), bottle->Rarity);
        }
        const bool locked = forge::IsLocked(row);
        item.lock->SetActive(locked);
        item.isrefin->GetGameObject().SetActive(!locked);
        if (locked) {
            core::Utils::SetDark(copy);
        } else {
            core::Utils::SetDarkNormal(copy);
            // The label stays active but empty when the recipe is unlocked and the materials don't
            // suffice.
            item.isrefin->text = forge::IsAffordable(row) ? GetTranslationSafely("CanRefining") : std::string();
        }
        item.light->SetActive(false);
        copy.GetTransform().SetLocalScale({1, 1, 1});
        copy.SetActive(true);
        potionItems_.push_back(item);
    }
}


void NewForgingPotionNotification::Show() {
    BaseUIPanel::Show();
    notification_->Show();
}

// Undoes what the last refining changed: SendRefine lights the fire and hides the materials, and
// PlayRefining swaps the panels. The first potion is then selected, which also redraws the
// balances.
void NewForgingPotionNotification::OnShow() {
    BaseUIPanel::OnShow();
    frogeFire_->SetActive(false);
    allMaterial_->SetActive(true);
    potionPanel_->SetActive(true);
    animPanel_->SetActive(false);
    if (!potionItems_.empty()) OnPotionClick(0);
}

void NewForgingPotionNotification::OnHide() {
    // As in the smithy, a pending timer must not hide the popup after it has been opened again.
    CancelTimers();
    BaseUIPanel::OnHide();
}

void NewForgingPotionNotification::OnDestroy() {
    CancelTimers();
    BaseUIPanel::OnDestroy();
}

void NewForgingPotionNotification::CancelTimers() {
    for (int t : timers_) core::VessaTimerManager::Instance().RemoveTimer(t);
    timers_.clear();
}

void NewForgingPotionNotification::OnPotionClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= potionItems_.size()) return;
    // Lights the chosen cell and puts out the others in one pass, so there is no need to remember
    // the previous choice.
    for (std::size_t k = 0; k < potionItems_.size(); ++k) potionItems_[k].light->SetActive(static_cast<int>(k) == index);
    const auto& row = *bottleRows_[static_cast<std::size_t>(index)];
    // Kept for OnRefineClick and SendRefine, which look the recipe up again by this id.
    curbottleid_ = row.ID;
    const auto bottle = config::BottleConfig::Current().TryGet(row.ID);
    if (bottle) {
        social::SetSprite(*explIcon_, bottle->Sprite);
        ColouredName(*explName_, config::BottleConfig::GetI2LocalizeTerm(bottle->Name_I2Localize), bottle->Rarity);
        explan_->text = GetTranslationSafely("PotionEffect") +
                        GetTranslationSafely(config::BottleConfig::GetI2LocalizeTerm(bottle->Introduce_I2Localize));
        // The icon for the animation is set on selection here, whereas the smithy sets its own
        // when the forge button is clicked.
        SizedSprite(*potionAnimIcon_, bottle->Sprite, 1);
    }
    potionexp_->text = GetTranslationSafely(config::ForgingConfig::GetI2LocalizeTerm(row.WeaponSpecial_I2Localize));

    const std::vector<int> types = forge::Types(row);
    const std::vector<int> nums = forge::Nums(row);
    if (!types.empty()) {
        const std::string me = "NewForgingPotionNotification material";
        // A pool that only grows, like the smithy's: a recipe with 4 materials after one with 2
        // adds two cells, and returning to the shorter recipe hides them.
        while (materialGrids_.size() < types.size()) {
            engine::GameObject& copy = GetWorld().Instantiate(*materilItem_, materilItem_->Parent());
            copy.GetTransform().SetLocalScale({1, 1, 1});
            MaterialGrid grid;
            grid.newgo = &copy;
            grid.materialicon = &FindChild<engine::Image>(copy, "materialicon");
            grid.neednum = &FindChild<engine::Text>(copy, "neednum");
            grid.totalnum = &FindChild<engine::Text>(copy, "totalnum");
            grid.materialbtn = &FindChild<engine::Button>(copy, "materialbtn");
            materialGrids_.push_back(grid);
        }
        for (std::size_t i = 0; i < materialGrids_.size(); ++i) {
            MaterialGrid& g = materialGrids_[i];
            g.newgo->SetActive(i < types.size());
            if (i >= types.size()) continue;
            if (const auto material = config::MaterialConfig::Current().TryGet(types[i])) {
                social::SetSprite(*g.materialicon, material->UISpritePathSmall);
            }
            g.neednum->text = std::to_string(nums[i]);
            g.totalnum->text = "(" + std::to_string(UIUtils::Account().GetMoneyNum(types[i])) + ")";
            MaterialTips(*g.materialbtn, types[i]);
        }
    }

    if (const auto drawing = config::MaterialConfig::Current().TryGet(row.ForgingDrawingsID)) {
        social::SetSprite(*formulaIcon_, drawing->UISpritePathSmall);
        ColouredName(*formulaName_, config::MaterialConfig::GetI2LocalizeTerm(drawing->Name_I2Localize), drawing->Rarity);
    }
    // The two texts are used the other way round from the smithy's similarly named ones: noText_
    // stands for the missing drawing and lackText_ for too few materials. The refine button shows
    // only when neither applies.
    if (forge::IsLocked(row)) {
        formulaLock_->text = GetTranslationSafely("NewForging_006");
        formulaHook_->SetActive(false);
        lackText_->SetActive(false);
        noText_->SetActive(true);
        refinbtn_->GetGameObject().SetActive(false);
        return;
    }
    formulaHook_->SetActive(true);
    formulaLock_->text = GetTranslationSafely("NewForging_007");
    noText_->SetActive(false);
    const bool affordable = forge::IsAffordable(row);
    lackText_->SetActive(!affordable);
    refinbtn_->GetGameObject().SetActive(affordable);
}

void NewForgingPotionNotification::OnRefineClick() {
    const auto row = config::ForgingConfig::Current().TryGet(curbottleid_);
    if (!row) return;
    // The fire is not lit yet, as it is in the smithy on the click; that waits for SendRefine, so
    // nothing changes on screen if the callback never runs.
    UIUtils::ShowMoreToastToBuy(forge::Types(*row), forge::Nums(*row), WhileAlive([this] { SendRefine(); }));
}

// Switches to the burning view and then sends the same kind of request as the smithy, always for a
// single item.
void NewForgingPotionNotification::SendRefine() {
    frogeFire_->SetActive(true);
    allMaterial_->SetActive(false);
    UIUtils::Account().Forge(curbottleid_, 1);
}

void NewForgingPotionNotification::OnForgingCallBack(const net::S2C_Forging& m) {
    // A refused request brings back the potion view; the animation and its timers start only on
    // success.
    if (m.rtCode != net::ApiMessage::kSuccess) {
        potionPanel_->SetActive(true);
        animPanel_->SetActive(false);
        Popups::ShowToast(GetTranslationSafely("RefiningFailed"));
        return;
    }
    PlayRefining();
    if (services.logEvent) services.logEvent(30008, {"0", m.ForgingItemId.value_or("")});
}

void NewForgingPotionNotification::PlayRefining() {
    potionPanel_->SetActive(false);
    animPanel_->SetActive(true);
    fPAnim_->Play("ForgeMaterial");
    if (services.playSound) services.playSound("UI/medicament");
    // Stops the potion's animation at once, as the first timer is what shows the object and sets
    // it running.
    potionAnim_->speed = 0;
    timers_.push_back(core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            potionAnim_->GetGameObject().SetActive(true);
            potionAnim_->speed = 1;
            Popups::ShowToast(GetTranslationSafely("RefiningSuccess"));
        }),
        kRevealDelay));
    // Hides the popup at 3.0, 1.5 after the reveal. WhileAlive and CancelTimers both guard this
    // step, the first against a destroyed panel and the second against one already hidden.
    timers_.push_back(core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            notification_->Hide();
        }),
        2 * kRevealDelay));
}

void NewForgingPotionNotification::OnCloseBtnClick() { notification_->Hide(); }

}  // namespace ui
