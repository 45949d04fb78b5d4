/*
 * Fills the pet window from the account's pet list and turns taps into unlock and carry requests.
 * Show picks a pet and plays a click on its list cell, and UpdatePetsViewInfo redraws the picture,
 * texts, cells, buttons and money bar for the chosen pet. The current pet in curPetData_ is shared
 * by the button handlers, the skill popup and the button states, so it has to be set before a
 * redraw. A request that was sent raises a pending counter; its reply lowers the counter, finds
 * the pet again by id and redraws. Replies that come while the counter is zero are ignored.
 */
#include "ui/hero/PetWindow.h"

#include <algorithm>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/PetAdditionConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/CopyRows.h"
#include "ui/hero/PetLevelUp.h"
#include "ui/hero/PetUpgrade.h"
#include "ui/hero/SigilEquip.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewPetsNotification.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

// The two tooltip placements are kept as plain ints because that is how they are passed to
// SetMoneySpriteNew for the price icon.
constexpr int kPetTipsDownAndTargetUp = static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp);
constexpr int kPetTipsLeftAndTargetRight = static_cast<int>(TipsInit::Align::TipsLeftAndTargetRight);

// Pets are matched by this id throughout the window, not by pointer, because a reply can put new
// records in the place of the old ones.
std::string IdOf(const player::MyPetData& pet) { return pet.petid.value_or(""); }

}  // namespace

void NewPetsNotification::SetData() {
    titleTxt_->text = GetTranslationSafely("魔盒守护兽");
    isShowFirstList = false;
    isShowSecondList = false;
    isShowTopTips = false;
    isShowDownTips = false;
    downTipsTxt_->text.clear();
}

// Binds the template's widgets to the fields, checks the money slots, hides the cell templates and
// connects the buttons. The reply listeners are added here once, so the handlers themselves have
// to tell whether a reply answers this window's own request.
void NewPetsNotification::Awake() {
    BaseFullViewNotification::Awake();
    ListenReply(&NewPetsNotification::OnUnlockPetCallBack);
    ListenReply(&NewPetsNotification::OnUsePetCallBack);
    const std::string me = "NewPetsNotification";
    bind::NewPetsNotification w;
    w.Bind(*this);
    petItemTemplate_ = w.pwPetItem.Get();
    jewelItemTemplate_ = w.pwJewelItem.Get();
    skillItemTemplate_ = w.pwSkillItem.Get();
    classRoot_ = w.pwClasses.Get();
    moneyIconImg_ = w.pwPriceIcon.Get();
    moneyNumTxt_ = w.pwPriceText.Get();
    nameTxt_ = w.pwName.Get();
    typeTxt_ = w.pwType.Get();
    classTxt_ = w.pwClass.Get();
    levelTxt_ = w.pwLevel.Get();
    moneyRoot_ = w.pwMoney.Get();
    petImg_ = w.pwPetImg.Get();
    petAnim_ = &pet::PetAnimatorOf(*petImg_, me);
    getBtn_ = w.pwGet.Get();
    bakeBtn_ = w.pwBake.Get();
    levelupBtn_ = w.pwLevelup.Get();
    equipBtn_ = w.pwEquip.Get();
    checkSkillBtn_ = w.pwCheckSkill.Get();
    carryBtn_ = w.pwCarry.Get();
    takeOffBtn_ = w.pwTakeOff.Get();
    skillInfoObj_ = &w.pwSkillInfo->GetGameObject();
    skillIconImg_ = w.pwSkillIcon.Get();
    skillCloseBtn_ = w.pwSkillClose.Get();
    skillNameTxt_ = w.pwSkillName.Get();
    skillStateTxt_ = w.pwSkillState.Get();
    skillContentTxt_ = w.pwSkillContent.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(classRoot_->GetTransform(), "Class", -1)) classGroup_.emplace_back(go);
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(moneyRoot_->GetTransform(), "money", -1)) {
        engine::GameObject* icon = go->Find("icon");
        engine::GameObject* num = go->Find("num");
        // A money slot without its icon or number stops the window here with the slot's name in
        // the message, instead of failing later on a null widget when the amounts are drawn.
        if (icon == nullptr || num == nullptr || !icon->GetComponent<engine::Image>() || !num->GetComponent<engine::Text>()) {
            throw std::runtime_error(me + ": the money slot \"" + go->Name() + "\" lacks its \"icon\" image or \"num\" text");
        }
        // The three money arrays grow together, so one index means the same slot in each of them.
        // SetMoneyGorup relies on this.
        moneyArray_.emplace_back(go);
        moneyIconImgArray_.emplace_back(icon->GetComponent<engine::Image>());
        moneyNumTxtArray_.emplace_back(num->GetComponent<engine::Text>());
    }
    // The templates serve only as sources for the copies made by BuildRow, so they must not show
    // up as cells themselves.
    petItemTemplate_->SetActive(false);
    jewelItemTemplate_->SetActive(false);
    skillItemTemplate_->SetActive(false);
    // The skill popup is closed by a zero scale, not by deactivating it. The open and close
    // buttons then only have to tween the scale between 0 and 1.
    skillInfoObj_->GetTransform().SetLocalScale({0, 0, 0});
    using S = NewPetsNotification;
    OnClick(*getBtn_, &S::OnGetBtnClick);
    OnClick(*bakeBtn_, &S::OnBakeBtnClick);
    OnClick(*levelupBtn_, &S::OnLevelupBtnClick);
    OnClick(*equipBtn_, &S::OnEquipBtnClick);
    OnClick(*checkSkillBtn_, &S::OnCheckSkillBtnClick);
    OnClick(*carryBtn_, &S::OnCarryBtnClick);
    OnClick(*takeOffBtn_, &S::OnClickTakeOffBtn);
    OnClick(*skillCloseBtn_, &S::OnClickSkillCloseBtn);
}

void NewPetsNotification::OnHide() {
    BaseFullViewNotification::OnHide();
    // A reply that comes while hidden is not heard: nothing waits for it any more.
    pendingUnlocks_ = 0;
    pendingCarries_ = 0;
}

// Opens on the first pet that is worn, or on the first row of the table when none is. An empty pet
// list throws before anything is shown.
void NewPetsNotification::Show() {
    const auto& pets = UIUtils::Account().data().petDataArray;
    if (pets.empty()) throw std::runtime_error("NewPetsNotification: the pet table has no rows");
    player::PetPtr selected = pets.front();
    for (const auto& p : pets) {
        if (p->iswear) {
            selected = p;
            break;
        }
    }
    BaseUIPanel::Show();
    notification_->Show();
    // The current pet is set before the cells are built and before the click, so that code run by
    // either of them already finds a valid pet.
    curPetData_ = selected;
    CreatePetsItem();
    // Cells are built in the order of petDataArray, so the pet's index there is also its cell's
    // index. Going through the cell's click handler gives the opening pet the same treatment as
    // one the player taps.
    const auto at = static_cast<std::size_t>(GetPetDataIndex(*selected));
    if (at < petItemList_.size()) petItemList_[at]->OnPetBtnClick();
}

void NewPetsNotification::UpdateViewInfo(const player::PetPtr& petdata) { UpdatePetsViewInfo(petdata); }

// Exactly the cell at the index is lit and the others are put out. An index outside the list, such
// as -1, puts out every light.
void NewPetsNotification::SetPetsItemHightLight(int index) {
    for (std::size_t i = 0; i < petItemList_.size(); ++i) petItemList_[i]->SetLightImgShowOrHide(static_cast<int>(i) == index);
}

// Finds the special skill, which is the first entry of SkillType equal to 1, and returns its
// position or -1 when there is none. For the types 0, 2, 1 the result is 2. The same position is
// then used in the skill name and unlock lists.
int NewPetsNotification::GetPetSkillIndex(const config::PetConfig::Row& row) {
    const auto& types = ListOf(row.SkillType);
    const auto it = std::find(types.begin(), types.end(), 1);
    return it == types.end() ? -1 : static_cast<int>(it - types.begin());
}

// Compares ids, so a record from an older pet list still finds its place. An id that is not in the
// list gives 0, the first pet, and not an error value.
int NewPetsNotification::GetPetDataIndex(const player::MyPetData& data) const {
    const auto& pets = UIUtils::Account().data().petDataArray;
    for (std::size_t i = 0; i < pets.size(); ++i) {
        if (IdOf(*pets[i]) == IdOf(data)) return static_cast<int>(i);
    }
    return 0;
}

// The pointers are borrowed: petItemList_ keeps ownership, so callers should not hold on to them
// after the cells may have been rebuilt.
std::vector<pet::PetItem*> NewPetsNotification::GetPetItem() const {
    std::vector<pet::PetItem*> out;
    for (const auto& p : petItemList_) out.push_back(p.get());
    return out;
}

std::vector<engine::GameObject*> NewPetsNotification::GetSkillItemList() const {
    std::vector<engine::GameObject*> out;
    for (const auto& g : skillCloneList_) out.push_back(g.Get());
    return out;
}

// Gives BuildRow one function that makes the view of a new copy and one that refreshes a view with
// its pet. Both take pets[i], which keeps cell order and table order the same.
void NewPetsNotification::CreatePetsItem() {
    const auto& pets = UIUtils::Account().data().petDataArray;
    BuildRow(*petItemTemplate_, *petItemTemplate_->Parent(), cloneList_, petItemList_, pets.size(),
             [&](engine::GameObject& copy, int i) { return std::make_unique<pet::PetItem>(copy, *this, i, pets[static_cast<std::size_t>(i)]); },
             [&](pet::PetItem& item, int i) { item.UpdatePetItemInfo(pets[static_cast<std::size_t>(i)]); });
}

// Redraws everything that depends on the chosen pet. The pet passed in has to be the one in
// curPetData_ as well, since UpdateSkillInfo and UpdateBtnState read the field and not the
// parameter.
void NewPetsNotification::UpdatePetsViewInfo(const player::PetPtr& data) {
    const auto row = config::PetConfig::Current().Get(IdOf(*data));
    pet::ShowPetFigure(*petImg_, *petAnim_, *row);
    // A level of -1 marks a pet the player does not own, and its picture is greyed. The normal
    // look has to be restored explicitly because the same image is used for each pet in turn.
    if (data->petlevel == -1) core::Utils::SetUIGrey(petImg_->GetGameObject());
    else core::Utils::SetUINormal(petImg_->GetGameObject());
    nameTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    typeTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row->TypeName_I2Localize));
    const int stage = data->petstarlevel;
    classTxt_->GetGameObject().SetActive(stage >= 0);
    if (stage >= 0) classTxt_->text = std::to_string(stage) + GetTranslationSafely("阶");
    // Stage 3 lights the pips 0, 1 and 2. The comparison is made in int because a negative stage
    // turned into an unsigned number would be huge and light every pip.
    for (std::size_t i = 0; i < classGroup_.size(); ++i) classGroup_[i]->SetActive(static_cast<int>(i) < stage);
    levelTxt_->text = data->petlevel < 1 ? "Lv.1" : "Lv." + std::to_string(data->petlevel);
    CreatePetsItem();
    UpdateSkillInfo(*row);
    CreateJewelsItem(data, *row);
    CreateSkillItem(data, *row);
    UpdateBtnState();
    SetMoneyGorup();
}

// Fills the skill button and its popup. A pet without a skill picture has no button, so its popup
// cannot be opened from here and its texts are left alone.
void NewPetsNotification::UpdateSkillInfo(const config::PetConfig::Row& row) {
    engine::GameObject& btn = checkSkillBtn_->GetGameObject();
    if (row.SkillHeadSpritePath.empty()) {
        btn.SetActive(false);
        return;
    }
    btn.SetActive(true);
    // The button wears the special skill's picture too: its template gives it only a colour.
    if (auto* face = btn.GetComponent<engine::Image>()) social::SetSprite(*face, row.SkillHeadSpritePath);
    social::SetSprite(*skillIconImg_, row.SkillHeadSpritePath);
    skillContentTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row.SkillIntroduce_I2Localize));
    if (!row.SkillType) return;
    const int k = GetPetSkillIndex(row);
    if (k < 0) return;
    const auto at = static_cast<std::size_t>(k);
    const auto& names = ListOf(row.SkillName_I2Localize);
    if (!names.empty() && at < names.size()) {
        skillNameTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(names[at]));
    }
    // The unlock levels run parallel to SkillType. A list too short for the special skill is
    // logged as a table error and the state text is not changed, which avoids reading past its
    // end.
    const auto& unlocks = ListOf(row.SkillUnlock);
    if (at >= unlocks.size()) {
        engine::Logger::Error("NewPetsNotification: " + row.ID + " has no SkillUnlock for its special skill");
        return;
    }
    skillStateTxt_->text = unlocks[at] < curPetData_->petlevel ? GetTranslationSafely("已掌握")
                                                               : core::Format(GetTranslationSafely("PetUnlock2"), unlocks[at]);
}

// Makes one slot cell for each entry of JewelOrder, so the table decides how many slots a pet
// shows. A missing list is read through ListOf, like the other optional columns.
void NewPetsNotification::CreateJewelsItem(const player::PetPtr& pet, const config::PetConfig::Row& row) {
    BuildRow(*jewelItemTemplate_, *jewelItemTemplate_->Parent(), jeCloneList_, jewelItemList_, ListOf(row.JewelOrder).size(),
             [&](engine::GameObject& copy, int i) { return std::make_unique<pet::JewelItem>(copy, *this, i, pet); },
             [&](pet::JewelItem& item, int i) { item.UpdateJewelItemInfo(pet, i); });
}

// The number of cells is the special skills counted in the addition row plus the entries of
// SkillType. With 2 of the former and 3 of the latter, five cells are shown.
void NewPetsNotification::CreateSkillItem(const player::PetPtr& pet, const config::PetConfig::Row& row) {
    // A pet that is not owned has level -1, which becomes 1 here, so its skills are previewed from
    // the level 1 row. The key is the pet's id followed directly by the level.
    const int level = pet->petlevel >= 0 ? pet->petlevel : pet->petlevel + 2;
    const auto addition = config::PetAdditionConfig::Current().TryGet(IdOf(*pet) + std::to_string(level));
    // The addition row may be missing for this id and level. The special skills then count as zero
    // and only those from SkillType are shown.
    const int special = addition ? GetSpecialSkillCount(*addition) : 0;
    const std::size_t n = static_cast<std::size_t>(special) + ListOf(row.SkillType).size();
    BuildRow(*skillItemTemplate_, *skillItemTemplate_->Parent(), skillCloneList_, skillItemList_, n,
             [&](engine::GameObject& copy, int i) { return std::make_unique<pet::SkillItem>(copy, *this, i); },
             [&](pet::SkillItem& item, int i) { item.UpdateSkillItemInfo(pet, i); });
}

// Decides which buttons the current pet offers. An owned pet shows either carry or take off, never
// both, and loses the level-up button at level 50 and the rank-up button at stage 5. A pet that is
// not owned shows the get button and its price instead.
void NewPetsNotification::UpdateBtnState() {
    const player::MyPetData& pet = *curPetData_;
    const bool owned = pet.petlevel != -1;
    getBtn_->GetGameObject().SetActive(!owned);
    takeOffBtn_->GetGameObject().SetActive(owned && pet.iswear);
    carryBtn_->GetGameObject().SetActive(owned && !pet.iswear);
    levelupBtn_->GetGameObject().SetActive(owned && pet.petlevel < kMostLevel);
    bakeBtn_->GetGameObject().SetActive(owned && pet.petstarlevel < kMostStage);
    equipBtn_->GetGameObject().SetActive(owned);
    moneyIconImg_->GetGameObject().SetActive(!owned);
    moneyNumTxt_->GetGameObject().SetActive(!owned);
    if (owned) return;
    const auto row = config::PetConfig::Current().Get(IdOf(pet));
    engine::GameObject& btn = getBtn_->GetGameObject();
    // A MoneyType of -1 means the pet has no price. The icon is hidden, the price text says how
    // the pet is obtained and the button is greyed, and the return keeps -1 from being looked up
    // as a currency.
    if (row->MoneyType == -1) {
        moneyIconImg_->GetGameObject().SetActive(false);
        moneyNumTxt_->text = GetTranslationSafely("限特殊活动获取");
        core::Utils::SetUIGrey(btn);
        return;
    }
    UIUtils::SetMoneySpriteNew(*moneyIconImg_, row->MoneyType, 0, kPetTipsDownAndTargetUp, kPetTipsLeftAndTargetRight);
    UIUtils::SetMoneyCostTextNew(*moneyNumTxt_, row->MoneyType, row->UnlockNeedNum, true);
    // The button is shared by all pets, so an affordable one must undo the grey that an earlier
    // pet may have left on it.
    if (UIUtils::Account().IsMoneyEnough(row->MoneyType, row->UnlockNeedNum)) core::Utils::SetUINormal(btn);
    else core::Utils::SetUIGrey(btn);
}

void NewPetsNotification::SetMoneyGorup() {
    // Slots take their currency by position: the first shows type 1, the second type 0 and the
    // third type 4. The double bound allows a template with fewer or more slots than the three
    // types.
    for (std::size_t i = 0; i < moneyArray_.size() && i < std::size(kMoneyTypes); ++i) {
        const int type = kMoneyTypes[i];
        UIUtils::SetMoneySpriteNew(*moneyIconImgArray_[i], type, 1);
        moneyNumTxtArray_[i]->text = std::to_string(UIUtils::Account().GetMoneyNum(type));
        moneyNumTxtArray_[i]->color = UIUtils::GetMoneyColorNew(type);
    }
}

// Checks the funds, then asks for confirmation, and sends the unlock only from the confirm
// callback.
void NewPetsNotification::OnGetBtnClick() {
    const auto row = config::PetConfig::Current().Get(IdOf(*curPetData_));
    if (!UIUtils::ShowToastIfEnoughToBuy(row->MoneyType, row->UnlockNeedNum)) return;
    // The id is copied into the callback, so the purchase stays with the pet the player was asked
    // about even if the current pet changes before the answer.
    const std::string id = IdOf(*curPetData_);
    UIUtils::ShowToastToBuy(row->MoneyType, row->UnlockNeedNum, WhileAlive([this, id] {
        // Only a request that was really sent is counted. Counting a refused one would let a later
        // reply to somebody else's request pass as this window's own.
        if (!UIUtils::Account().UnlockPet(id)) return;
        ++pendingUnlocks_;
    }));
}

// Both replies carry the whole pet list, which the account store has taken already.
void NewPetsNotification::Reselect() {
    // The id is copied first because the loop replaces curPetData_. If no pet in the new list has
    // this id, the old record stays selected.
    const std::string id = IdOf(*curPetData_);
    for (const auto& p : UIUtils::Account().data().petDataArray) {
        if (IdOf(*p) == id) curPetData_ = p;
    }
}

// The counter goes down before the result is checked, so a refused unlock uses up its request too.
// Reselect has to run before the redraw, which would otherwise show the record from before the
// unlock.
void NewPetsNotification::OnUnlockPetCallBack(const net::S2C_UnlockPet& reply) {
    if (pendingUnlocks_ == 0) return;
    --pendingUnlocks_;
    if (reply.rtCode != net::ApiMessage::kSuccess) return;
    Reselect();
    UpdatePetsViewInfo(curPetData_);
    Popups::ShowToast(GetTranslationSafely("解锁成功"));
}

void NewPetsNotification::OnCarryBtnClick() { SendCarry(); }
void NewPetsNotification::OnClickTakeOffBtn() { SendCarry(); }

// Serves both the carry and the take-off button: it asks for the opposite of the pet's present
// state. A worn pet sends false, an unworn one true. curState_ keeps the state from before the
// request, and nothing on screen changes until the reply.
void NewPetsNotification::SendCarry() {
    curState_ = curPetData_->iswear;
    if (UIUtils::Account().UsePet(IdOf(*curPetData_), !curState_)) ++pendingCarries_;
}

// Follows the same counting as the unlock reply. After Reselect the record holds the new state, so
// iswear selects the right button, cell marks and toast text.
void NewPetsNotification::OnUsePetCallBack(const net::S2C_UsePet& reply) {
    if (pendingCarries_ == 0) return;
    --pendingCarries_;
    if (reply.rtCode != net::ApiMessage::kSuccess) return;
    Reselect();
    UpdateBtnState();
    CreatePetsItem();
    Popups::ShowToast(GetTranslationSafely(curPetData_->iswear ? "已出战" : "已休战"));
}

// Each of these three buttons hands the current pet to another panel, so the panel works on
// whatever pet is selected at the moment of the tap.
void NewPetsNotification::OnBakeBtnClick() { ShowNewPetsUpgradeNotification(curPetData_); }
void NewPetsNotification::OnLevelupBtnClick() { ShowNewPetsLevelUpNotification(curPetData_); }
void NewPetsNotification::OnEquipBtnClick() { ShowNewPetsGemEquipNotification(curPetData_); }

void NewPetsNotification::OnCheckSkillBtnClick() { engine::Tweens::Scale(skillInfoObj_->GetTransform(), {1, 1, 1}, 0.5f); }
void NewPetsNotification::OnClickSkillCloseBtn() { engine::Tweens::Scale(skillInfoObj_->GetTransform(), {0, 0, 0}, 0.5f); }

void NewPetsNotification::OnCloseBtnClick() {
    BaseFullViewNotification::OnCloseBtnClick();
    notification_->Hide();
    if (services.rebuildLobby) services.rebuildLobby();
}

}  // namespace ui
