/*
 * Carries a pet's level step from the price display to the server's reply. Show stores the record,
 * UpdatePetInfo derives curLevel_ and fills the price and skill cells, and SetUpgradeBtn reads the
 * results, so that order matters. A click repeats the checks, asks the account store for the step
 * and counts it in pending_. The reply handler then swaps in the store's new record, redraws this
 * popup and, if it is visible, the pet window, and closes the popup once the level cap is reached.
 */
#include "ui/hero/PetLevelUp.h"

#include <algorithm>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/PetAdditionConfig.h"
#include "config/tables/PetConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/PetWindow.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewPetsLevelUpNotification.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

// Levels from 0 up are shown as they are, and -1 is shown as 1.
int ShownLevel(const player::MyPetData& pet) { return pet.petlevel >= 0 ? pet.petlevel : pet.petlevel + 2; }

// The key is the pet id followed directly by the level: id "7" at level 3 reads row "73". The
// result is null when the table has no such row, and callers check for that.
std::shared_ptr<const config::PetAdditionConfig::Row> AdditionAt(const player::MyPetData& pet, int level) {
    return config::PetAdditionConfig::Current().TryGet(pet.petid.value_or("") + std::to_string(level));
}

}  // namespace

std::shared_ptr<const config::PetLevelConfig::Row> NewPetsLevelUpNotification::GetPetsUpgradeConfig(const player::MyPetData& data) {
    // Levels -1 and 0 share one price row, the id followed by "0".
    return config::PetLevelConfig::Current().TryGet(data.petid.value_or("") + std::to_string(std::max(data.petlevel, 0)));
}

void NewPetsLevelUpNotification::Awake() {
    BaseUIPanel::Awake();
    // Replies are listened for from here on, whether or not the popup is open; the pending_ check
    // in the handler decides which ones count.
    ListenReply(&NewPetsLevelUpNotification::OnUpgradePetCallBack);
    const std::string me = "NewPetsLevelUpNotification";
    bind::NewPetsLevelUpNotification w;
    w.Bind(*this);
    headImg_ = w.plHead.Get();
    closeBtn_ = w.plClose.Get();
    typeTxt_ = w.plType.Get();
    nameTxt_ = w.plName.Get();
    classTxt_ = w.plClass.Get();
    skillTemplate_ = w.plSkill.Get();
    levelTxt_ = w.plLevel.Get();
    itemTemplate_ = w.plItem.Get();
    upgradeBtn_ = w.plUpgrade.Get();
    targetTxt_ = w.plTarget.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    // The templates are only sources for copies and stay hidden themselves, which is why each copy
    // is switched on after it is made.
    itemTemplate_->SetActive(false);
    skillTemplate_->SetActive(false);
    using S = NewPetsLevelUpNotification;
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    OnClick(*upgradeBtn_, &S::OnUpgradeBtnClick);
}

void NewPetsLevelUpNotification::OnHide() {
    BaseUIPanel::OnHide();
    // Forgetting the open requests makes the handler ignore a reply that arrives while the popup
    // is closed, so no toast or redraw comes from it.
    pending_ = 0;
}

void NewPetsLevelUpNotification::Show(player::PetPtr data) {
    // The null check comes before anything is shown, so a bad call leaves the popup as it was.
    if (!data) throw std::invalid_argument("NewPetsLevelUpNotification: no pet record");
    BaseUIPanel::Show();
    notification_->Show();
    petData_ = std::move(data);
    // This sets curLevel_, which SetUpgradeBtn compares with the cap and the stage limit; swapped,
    // the button would be judged by the previous pet's level.
    UpdatePetInfo(petData_);
    SetUpgradeBtn();
}

void NewPetsLevelUpNotification::UpdatePetInfo(const player::PetPtr& data) {
    const auto row = config::PetConfig::Current().Get(data->petid.value_or(""));
    social::SetSprite(*headImg_, row->HeadPath);
    nameTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    typeTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row->TypeName_I2Localize));
    // A negative stage has no text to show, so the whole label is hidden and its old text does not
    // matter.
    classTxt_->GetGameObject().SetActive(data->petstarlevel >= 0);
    if (data->petstarlevel >= 0) classTxt_->text = std::to_string(data->petstarlevel) + GetTranslationSafely("阶");
    // CreateSkillItem looks up its row by curLevel_, so the level has to be set before the cells
    // are built.
    curLevel_ = ShownLevel(*data);
    levelTxt_->text = std::to_string(curLevel_);
    targetTxt_->text = std::to_string(curLevel_ + 1);
    CreateItem(data);
    CreateSkillItem(data);
}

// Cells are made only when the list is too short and are reused afterwards. If a pet with three
// cost lines is followed by one with two, the third cell is hidden and kept; without a price row
// every cell is hidden.
void NewPetsLevelUpNotification::CreateItem(const player::PetPtr& data) {
    const auto row = GetPetsUpgradeConfig(*data);
    const std::size_t n = row ? ListOf(row->Type).size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= itemList_.size()) {
            engine::GameObject& copy = GetWorld().Instantiate(*itemTemplate_, itemTemplate_->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            auto item = std::make_unique<Item>();
            item->View = engine::Ref<engine::GameObject>(&copy);
            auto& cw = CellWidgets<bind::NewPetsLevelUpNotification_Item>(copy);
            item->loader = cw.plLoader.Get();
            item->numTxt = cw.plHeld.Get();
            // The goods view is attached to the "GoodsItem" child of this copy's loader, so each
            // cell draws into its own icon.
            item->uiGoodsItem = std::make_unique<UIGoodsItem>(FindChild(*item->loader, "GoodsItem"));
            itemList_.push_back(std::move(item));
        }
        itemList_[i]->View->SetActive(true);
        itemList_[i]->UpdateJewelItemInfo(data, static_cast<int>(i));
    }
    for (std::size_t i = n; i < itemList_.size(); ++i) itemList_[i]->View->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

void NewPetsLevelUpNotification::Item::UpdateJewelItemInfo(const player::PetPtr& data, int index) {
    myPetData = data;
    Index = index;
    const auto row = GetPetsUpgradeConfig(*data);
    if (!row) return;
    const auto& types = ListOf(row->Type);
    const auto& nums = ListOf(row->Num);
    const auto i = static_cast<std::size_t>(index);
    const int type = i < types.size() ? types[i] : 0;
    // Type and Num are parallel lists. A missing entry in either is read as 0, so uneven lists
    // never cause a read past the end.
    const int need = i < nums.size() ? nums[i] : 0;
    UIGoodsItemData goods;
    goods.index = index;
    goods.type = type;
    goods.num = need;
    uiGoodsItem->InitGoodsItem(goods, 0);
    uiGoodsItem->SetGoodsItemBgImg(false);
    const int held = UIUtils::Account().GetMoneyNum(type);
    // Holding exactly the price counts as enough: 100 held for a need of 100 is brown, 99 is red.
    numTxt->text = core::Format(held >= need ? "<color=#AF8D79>({0})</color>" : "<color=#FF1D1D>({0})</color>", held);
}

void NewPetsLevelUpNotification::CreateSkillItem(const player::PetPtr& data) {
    // The number of entries comes from the row of the current level, while each entry fills itself
    // from the row of the next one. At level 9, row 9 gives the count and row 10 the pictures and
    // texts.
    const auto addition = AdditionAt(*data, curLevel_);
    const std::size_t n = addition ? ListOf(addition->SkillType).size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= skillItemList_.size()) {
            engine::GameObject& copy = GetWorld().Instantiate(*skillTemplate_, skillTemplate_->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            auto item = std::make_unique<SkillItem>();
            item->View = engine::Ref<engine::GameObject>(&copy);
            auto& cw = CellWidgets<bind::NewPetsLevelUpNotification_SkillItem>(copy);
            item->iconImg = cw.plsIcon.Get();
            item->nameTxt = cw.plsName.Get();
            item->unlockTxt = cw.plsEffect.Get();
            skillItemList_.push_back(std::move(item));
        }
        skillItemList_[i]->View->SetActive(true);
        skillItemList_[i]->UpdateSkillItemInfo(data, static_cast<int>(i));
    }
    for (std::size_t i = n; i < skillItemList_.size(); ++i) skillItemList_[i]->View->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

// The skills after the step: the addition row of the next level. A list shorter than the row's
// skill kinds leaves that part of the entry as it was.
void NewPetsLevelUpNotification::SkillItem::UpdateSkillItemInfo(const player::PetPtr& data, int index) {
    myPetData = data;
    Index = index;
    const auto row = AdditionAt(*data, data->petlevel + 1);
    // With no row for the next level the cell keeps what it showed before.
    if (!row) return;
    const auto i = static_cast<std::size_t>(index);
    const auto& sprites = ListOf(row->SkillSpritePath);
    const auto& names = ListOf(row->SkillName_I2Localize);
    const auto& effects = ListOf(row->SkillEffect_I2Localize);
    if (i < sprites.size()) social::SetSprite(*iconImg, sprites[i]);
    if (i < names.size()) nameTxt->text = GetTranslationSafely(config::PetAdditionConfig::GetI2LocalizeTerm(names[i]));
    if (i < effects.size()) unlockTxt->text = GetTranslationSafely(config::PetAdditionConfig::GetI2LocalizeTerm(effects[i]));
}

void NewPetsLevelUpNotification::SetUpgradeBtn() {
    engine::GameObject& btn = upgradeBtn_->GetGameObject();
    // At the cap the button disappears altogether; below it, the button stays visible and is
    // greyed when a condition fails.
    btn.SetActive(curLevel_ < kMostLevel);
    if (curLevel_ >= kMostLevel) return;
    // The stage sets the limit: at stage 3 the pet can rise from level 29 but not from 30. A stage
    // of 0 or less gives a limit no higher than 0, so the button is grey from level 0 up.
    bool ready = curLevel_ < kLevelsPerStage * petData_->petstarlevel;
    if (const auto row = GetPetsUpgradeConfig(*petData_)) {
        const auto& types = ListOf(row->Type);
        const auto& nums = ListOf(row->Num);
        // One short cost line is enough to grey the button, and nothing sets ready back to true.
        // Entries without a partner in the other list are not compared.
        for (std::size_t i = 0; i < types.size() && i < nums.size(); ++i) {
            if (!UIUtils::Account().IsMoneyEnough(types[i], nums[i])) ready = false;
        }
    }
    if (ready) core::Utils::SetUINormal(btn);
    else core::Utils::SetUIGrey(btn);
}

void NewPetsLevelUpNotification::OnUpgradeBtnClick() {
    // The conditions are tested here again, each with its own toast. The cap goes first because a
    // pet of stage 5 at level 50 meets both level limits and should be told about the cap.
    if (curLevel_ >= kMostLevel) {
        Popups::ShowToast(GetTranslationSafely("守护兽已满级"));
        return;
    }
    if (curLevel_ >= kLevelsPerStage * petData_->petstarlevel) {
        Popups::ShowToast(GetTranslationSafely("守护兽已到当前阶级下的最高等级"));
        return;
    }
    const auto row = GetPetsUpgradeConfig(*petData_);
    if (!row || ListOf(row->Type).empty()) return;
    const auto& types = ListOf(row->Type);
    const auto& nums = ListOf(row->Num);
    for (std::size_t i = 0; i < types.size(); ++i) {
        const int need = i < nums.size() ? nums[i] : 0;
        // The first short item ends the attempt, so one toast names one missing item even when
        // several are short.
        if (!UIUtils::Account().IsMoneyEnough(types[i], need)) {
            UIUtils::ShowToastMoneyNotEnough(types[i]);
            return;
        }
    }
    // Only a call that returns true is counted, so pending_ does not wait for a reply to a step
    // the store turned down.
    if (UIUtils::Account().UpgradePet(petData_->petid.value_or(""), kLevelStep)) ++pending_;
}

void NewPetsLevelUpNotification::OnUpgradePetCallBack(const net::S2C_UpgradePet& reply) {
    // Only the replies to this popup's own level steps: the rank-up popup's stage steps share
    // the message.
    if (pending_ == 0 || reply.type != kLevelStep) return;
    // Counted down before the result is looked at, because a failed step has had its reply too.
    --pending_;
    if (reply.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(GetTranslationSafely("升级失败"));
        return;
    }
    // The account store has taken the pet list and charged the price already.
    const std::string id = reply.petId.value_or("");
    // The popup may still hold the record from before the step, so it takes the one now in the
    // store under the reply's pet id. If no entry matches, the old record stays.
    for (const auto& p : UIUtils::Account().data().petDataArray) {
        if (p->petid.value_or("") == id) petData_ = p;
    }
    std::string ids, nums;
    if (reply.materialData) {
        for (const auto& m : *reply.materialData) {
            // A null entry is left out of both strings, which keeps them in step: materials 12 x 3
            // and 15 x 1 give "12;15" and "3;1".
            if (!m) continue;
            ids += (ids.empty() ? "" : ";") + std::to_string(m->id);
            nums += (nums.empty() ? "" : ";") + std::to_string(m->num);
        }
    }
    // The old level is kept for the log, since curLevel_ is overwritten below.
    const int before = curLevel_;
    const int level = petData_->petlevel;
    if (services.logEvent) {
        services.logEvent(30022, {"0", id, "1", ids, nums, std::to_string(before), std::to_string(level)});
    }
    curLevel_ = level;
    if (level <= kMostLevel) {
        // The pet window is refreshed only if it already exists, is visible and carries the
        // expected panel; a level step does not open it.
        if (engine::Popup* window = UINotificationUtil::Cached(UINotificationUtil::NewPetsNotification); window && window->IsVisible()) {
            if (auto* panel = window->DataAs<NewPetsNotification>()) {
                panel->SetCurPetData(petData_);
                panel->UpdateViewInfo(petData_);
            }
        }
        // Below the cap the cells move on to the next price and skills. At the cap there is no
        // further step to show, so the popup closes.
        if (level < kMostLevel) UpdatePetInfo(petData_);
        else OnCloseBtnClick();
    }
    Popups::ShowToast(GetTranslationSafely("升级成功"));
    // The price and the level have both changed, so the button is judged again against the new
    // row.
    SetUpgradeBtn();
}

void NewPetsLevelUpNotification::OnCloseBtnClick() { notification_->Hide(); }

void ShowNewPetsLevelUpNotification(player::PetPtr data) {
    UINotificationUtil::Open<NewPetsLevelUpNotification>(UINotificationUtil::NewPetsLevelUpNotification, std::move(data));
}

}  // namespace ui
