/*
 * Raises a pet's rank, from showing the cost to handling the server's reply. Throughout this popup
 * curLevel_ holds the rank, while the pet's own level is read from petData_ as a condition for the
 * step. Show stores the record, UpdatePetInfo sets the rank and the cost cells, and SetUpgradeBtn
 * judges the button from them. A click checks rank and level, then hands the cost lists and
 * SendUpgrade to a shared helper. After a successful reply the record is taken from the account
 * store and passed to the pet window too.
 */
#include "ui/hero/PetUpgrade.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/PetConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hero/PetWindow.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UtilsView.h"
#include "ui/bind/NewPetsUpgradeNotification.h"

namespace ui {

namespace {

using core::Utils::GetTranslationSafely;

// A negative stage counts as rank 0, so the key, the lamps and the texts need no case for it.
int RankOf(const player::MyPetData& pet) { return std::max(pet.petstarlevel, 0); }

}  // namespace

std::shared_ptr<const config::PetStarLevelConfig::Row> NewPetsUpgradeNotification::GetPetsUpgradeConfig(
    const player::MyPetData& pet) {
    // The key is the pet id followed by 100 plus the rank: id "7" at rank 2 reads "7102", and a
    // stage of -1 reads "7100". The result may be null.
    return config::PetStarLevelConfig::Current().TryGet(pet.petid.value_or("") + std::to_string(100 + RankOf(pet)));
}

void NewPetsUpgradeNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&NewPetsUpgradeNotification::OnUpgradePetCallBack);
    const std::string me = "NewPetsUpgradeNotification";
    bind::NewPetsUpgradeNotification w;
    w.Bind(*this);
    petIcon_ = w.puIcon.Get();
    closeBtn_ = w.puClose.Get();
    typeTxt_ = w.puType.Get();
    nameTxt_ = w.puName.Get();
    classTxt_ = w.puClass.Get();
    lightRoot_ = w.puLights.Get();
    levelTxt_ = w.puLevel.Get();
    magicTxt_ = w.puMagic.Get();
    itemTemplate_ = w.puItem.Get();
    upgradeBtn_ = w.puUpgrade.Get();
    classRoot_ = w.puClasses.Get();
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    // Both groups are appended to and not cleared first, so this has to run once per popup. Their
    // order matters, because UpdatePetInfo treats the position in the list as the rank.
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(classRoot_->GetTransform(), "Class", -1)) classGroup_.emplace_back(go);
    for (auto* go : core::Utils::FindComponentArray<engine::GameObject>(lightRoot_->GetTransform(), "LightImg", -1)) lightGroup_.emplace_back(go);
    itemTemplate_->SetActive(false);
    using S = NewPetsUpgradeNotification;
    OnClick(*closeBtn_, &S::OnCloseBtnClick);
    OnClick(*upgradeBtn_, &S::OnUpgradeBtnClick);
}

void NewPetsUpgradeNotification::Show(player::PetPtr data) {
    // A null record is refused before the popup is shown or petData_ replaced.
    if (!data) throw std::invalid_argument("NewPetsUpgradeNotification: no pet record");
    BaseUIPanel::Show();
    notification_->Show();
    petData_ = std::move(data);
    // SetUpgradeBtn relies on the rank this call puts into curLevel_, so it has to come second.
    UpdatePetInfo(petData_);
    SetUpgradeBtn();
}

void NewPetsUpgradeNotification::UpdatePetInfo(const player::PetPtr& data) {
    const auto row = config::PetConfig::Current().Get(data->petid.value_or(""));
    social::SetSprite(*petIcon_, row->HeadPath);
    nameTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row->Name_I2Localize));
    typeTxt_->text = GetTranslationSafely(config::PetConfig::GetI2LocalizeTerm(row->TypeName_I2Localize));
    const int rank = RankOf(*data);
    classTxt_->text = std::to_string(rank) + GetTranslationSafely("阶");
    curLevel_ = rank;
    // The two groups follow different rules: the class marks fill up, while a single light marks
    // the position. At rank 2, marks 0 and 1 are on and only light 2 is lit.
    for (std::size_t i = 0; i < classGroup_.size(); ++i) classGroup_[i]->SetActive(static_cast<int>(i) < rank);
    for (std::size_t i = 0; i < lightGroup_.size(); ++i) lightGroup_[i]->SetActive(static_cast<int>(i) == rank);
    // Shows the level limit that belongs to the rank, with the gain of the next step in green. At
    // the top rank this text is replaced below.
    levelTxt_->text = core::Format("{0} <color=#67FF42>+10</color>", rank * kLevelsPerRank);
    // The gain and the cost are filled in only while another rank can follow; at the top the gain
    // line is hidden and the level line says the rank is full.
    if (rank < kMostRank) {
        magicTxt_->GetGameObject().SetActive(true);
        magicTxt_->text = core::Format("{0} <color=#67FF42>+1</color>", rank);
        CreateItem(data);
    } else {
        magicTxt_->GetGameObject().SetActive(false);
        levelTxt_->text = GetTranslationSafely("已满阶");
    }
}

void NewPetsUpgradeNotification::CreateItem(const player::PetPtr& data) {
    const auto row = GetPetsUpgradeConfig(*data);
    // No star row means no cost lines, and the loop at the end then hides every cell left from an
    // earlier pet.
    const std::size_t n = row ? ListOf(row->Type).size() : 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i >= itemList_.size()) {
            engine::GameObject& copy = GetWorld().Instantiate(*itemTemplate_, itemTemplate_->Parent());
            copy.GetTransform().SetLocalScale({1, 1, 1});
            Item item;
            item.View = engine::Ref<engine::GameObject>(&copy);
            auto& cw = CellWidgets<bind::NewPetsUpgradeNotification_Item>(copy);
            item.loader = cw.puLoader.Get();
            item.numTxt = cw.puHeld.Get();
            item.uiGoodsItem = std::make_unique<UIGoodsItem>(FindChild(*item.loader, "GoodsItem"));
            // Entries are held by value and move when the vector grows, so keep no pointer to an
            // Item. The UIGoodsItem inside lives on the heap and keeps its address.
            itemList_.push_back(std::move(item));
        }
        // Copies come from a hidden template, and reused cells may have been hidden by a shorter
        // cost list, so both are switched on here.
        itemList_[i].View->SetActive(true);
        itemList_[i].UpdateJewelItemInfo(data, static_cast<int>(i));
    }
    for (std::size_t i = n; i < itemList_.size(); ++i) itemList_[i].View->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

void NewPetsUpgradeNotification::Item::UpdateJewelItemInfo(const player::PetPtr& data, int index) {
    myPetData = data;
    Index = index;
    // Each cell looks the row up again from the pet it is given and picks its line by index, so it
    // depends on no state of the popup.
    const auto row = GetPetsUpgradeConfig(*data);
    if (!row) return;
    const auto& types = ListOf(row->Type);
    const auto& nums = ListOf(row->Num);
    const auto i = static_cast<std::size_t>(index);
    const int type = i < types.size() ? types[i] : 0;
    // A list that ends before this index yields 0 and not a read past its end.
    const int need = i < nums.size() ? nums[i] : 0;
    UIGoodsItemData goods;
    goods.index = index;
    goods.type = type;
    goods.num = need;
    uiGoodsItem->InitGoodsItem(goods, 0);
    uiGoodsItem->SetGoodsItemBgImg(false);
    const int held = UIUtils::Account().GetMoneyNum(type);
    numTxt->text = core::Format(held > need ? "<color=#AF8D79>({0})</color>" : "<color=#FF1D1D>({0})</color>", held);
}

void NewPetsUpgradeNotification::SetUpgradeBtn() {
    engine::GameObject& btn = upgradeBtn_->GetGameObject();
    btn.SetActive(curLevel_ < kMostRank);
    if (curLevel_ >= kMostRank) return;
    // Each rank asks for its own multiple of kLevelsPerRank. At rank 0 the requirement is level 0,
    // which a pet at level -1 still misses, so its button is grey.
    bool ready = petData_->petlevel >= curLevel_ * kLevelsPerRank;
    // Every cost line counts: a short one greys the button.
    if (const auto row = GetPetsUpgradeConfig(*petData_)) {
        const auto& types = ListOf(row->Type);
        const auto& nums = ListOf(row->Num);
        for (std::size_t i = 0; i < types.size() && i < nums.size(); ++i) {
            if (UIUtils::Account().GetMoneyNum(types[i]) < nums[i]) ready = false;
        }
    } else {
        // Without a star row the cost is unknown, so the button is greyed; a click that still gets
        // through ends in the error log below.
        ready = false;
    }
    if (ready) core::Utils::SetUINormal(btn);
    else core::Utils::SetUIGrey(btn);
}

void NewPetsUpgradeNotification::OnUpgradeBtnClick() {
    // The top rank is ruled out first, so the level toast is shown only to a pet that still has a
    // rank to gain.
    if (curLevel_ > kMostRank - 1) {
        Popups::ShowToast(GetTranslationSafely("守护兽已满阶"));
        return;
    }
    if (petData_->petlevel < curLevel_ * kLevelsPerRank) {
        // The toast names the level that is needed, worked out with the same product as the test.
        Popups::ShowToast(core::Format(GetTranslationSafely("守护兽需达到{0}等级"), curLevel_ * kLevelsPerRank));
        return;
    }
    const auto row = GetPetsUpgradeConfig(*petData_);
    if (!row) {
        engine::Logger::Error("NewPetsUpgradeNotification: no star row for " + petData_->petid.value_or("") + " at rank " +
                              std::to_string(curLevel_));
        return;
    }
    const auto& types = ListOf(row->Type);
    const auto& nums = ListOf(row->Num);
    // The request is not sent here: SendUpgrade goes along as a callback for the helper to run. It
    // holds a raw this and may run after this method has returned, so it is wrapped in WhileAlive.
    UIUtils::ShowMoreToastToBuy(std::vector<int>(types.begin(), types.end()), std::vector<int>(nums.begin(), nums.end()), WhileAlive([this] { SendUpgrade(); }));
}

// Kind 0 asks for a stage step. The level-up popup listens to the same reply message and skips
// this kind by comparing it with its own kLevelStep.
void NewPetsUpgradeNotification::SendUpgrade() { UIUtils::Account().UpgradePet(petData_->petid.value_or(""), 0); }

void NewPetsUpgradeNotification::OnUpgradePetCallBack(const net::S2C_UpgradePet& reply) {
    // A failed step leaves the record, the rank and the cells as they are; only the toast is
    // shown.
    if (reply.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast(GetTranslationSafely("升阶失败"));
        return;
    }
    // The account store has taken the pet list and charged the cost already.
    const std::string id = petData_->petid.value_or("");
    // Looks for the shown pet's id in the store's list to replace the record held here; with no
    // match the held record stays.
    for (const auto& p : UIUtils::Account().data().petDataArray) {
        if (p->petid.value_or("") == id) petData_ = p;
    }
    // Has to be read before UpdatePetInfo, which puts the new rank into curLevel_; afterwards the
    // log would carry the new rank twice.
    const int before = curLevel_;
    UpdatePetInfo(petData_);
    std::string ids, nums;
    if (reply.materialData) {
        for (const auto& m : *reply.materialData) {
            if (!m) continue;
            // Ids and amounts are joined with ";" in the same order, so the first amount belongs
            // to the first id. Without material data both strings stay empty.
            ids += (ids.empty() ? "" : ";") + std::to_string(m->id);
            nums += (nums.empty() ? "" : ";") + std::to_string(m->num);
        }
    }
    if (services.logEvent) {
        services.logEvent(30022, {"0", id, "0", ids, nums, std::to_string(before), std::to_string(petData_->petstarlevel)});
    }
    curLevel_ = petData_->petstarlevel;
    // The pet window opens the level-up popup with its own record: it must hold the new stage.
    if (engine::Popup* window = UINotificationUtil::Cached(UINotificationUtil::NewPetsNotification); window && window->IsVisible()) {
        if (auto* panel = window->DataAs<NewPetsNotification>()) {
            // The window's current pet is replaced before its view is redrawn, so later actions
            // there start from the new record as well.
            panel->SetCurPetData(petData_);
            panel->UpdateViewInfo(petData_);
        }
    }
    Popups::ShowToast(GetTranslationSafely("升阶成功"));
    // Runs last, so the button is measured against the new rank's level and cost, or hidden if
    // that was the final rank.
    SetUpgradeBtn();
}

void NewPetsUpgradeNotification::OnCloseBtnClick() { notification_->Hide(); }

void ShowNewPetsUpgradeNotification(player::PetPtr data) {
    UINotificationUtil::Open<NewPetsUpgradeNotification>(UINotificationUtil::NewPetsUpgradeNotification, std::move(data));
}

}  // namespace ui
