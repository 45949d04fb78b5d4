#pragma once
// The pet window: every pet of the pet table in table order, owned or not, with the chosen pet's
// picture, name, type, stage, level, sigil slots and skills; unlocking a pet for currency and
// choosing the carried pet. It opens the level-up, rank-up and sigil panels, which refresh it
// after their replies. Prices and ownership are the game server's: the window sends the
// requests through the account store and acts only on the replies to its own requests.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/tables/PetConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/common/FullViewNotification.h"
#include "ui/hero/PetItemViews.h"

namespace engine {
class Animator;
class Popup;
}

namespace ui {

class NewPetsNotification : public BaseFullViewNotification, public pet::PetWindowView {
public:
    static constexpr int kMostLevel = 50;
    static constexpr int kMostStage = 5;

    // What the window reaches outside the UI. Optional: see the entry.
    struct Services {
        // Closing inside the lobby: the player's character and pet and the lobby's pet figures
        // made again. Unset (or outside the lobby) closing only hides the window.
        std::function<void()> rebuildLobby;
    };
    static inline Services services;

    using BaseUIPanel::Show;
    void Show() override;
    void UpdateViewInfo(const player::PetPtr& petdata);
    void SetCurPetData(player::PetPtr pet) override { curPetData_ = std::move(pet); }
    void SetPetsItemHightLight(int index) override;
    void UpdatePetsViewInfo(const player::PetPtr& data) override;
    [[nodiscard]] static int GetPetSkillIndex(const config::PetConfig::Row& row);
    [[nodiscard]] int GetPetDataIndex(const player::MyPetData& data) const;
    [[nodiscard]] std::vector<pet::PetItem*> GetPetItem() const;
    [[nodiscard]] std::vector<engine::GameObject*> GetSkillItemList() const;
    // The guide's walkthrough points at these (null when the template lacks them).
    [[nodiscard]] engine::GameObject* carryBtn() const { return carryBtn_ ? &carryBtn_->GetGameObject() : nullptr; }
    [[nodiscard]] engine::GameObject* equipBtn() const { return equipBtn_ ? &equipBtn_->GetGameObject() : nullptr; }
    [[nodiscard]] engine::GameObject* classGroup(std::size_t i) const { return i < classGroup_.size() ? classGroup_[i].Get() : nullptr; }

    void OnGetBtnClick();
    void OnBakeBtnClick();
    void OnLevelupBtnClick();
    void OnEquipBtnClick();
    void OnCheckSkillBtnClick();
    void OnCarryBtnClick();
    void OnClickTakeOffBtn();
    void OnClickSkillCloseBtn();
    void OnCloseBtnClick() override;
    void Close() { OnCloseBtnClick(); }

    void OnUnlockPetCallBack(const net::S2C_UnlockPet& reply);
    void OnUsePetCallBack(const net::S2C_UsePet& reply);

    [[nodiscard]] const player::PetPtr& curPetData() const { return curPetData_; }
    [[nodiscard]] bool curState() const { return curState_; }

protected:
    void Awake() override;
    void SetData() override;
    void OnHide() override;

private:
    void CreatePetsItem();
    void UpdateSkillInfo(const config::PetConfig::Row& row);
    void CreateJewelsItem(const player::PetPtr& pet, const config::PetConfig::Row& row);
    void CreateSkillItem(const player::PetPtr& pet, const config::PetConfig::Row& row);
    void UpdateBtnState();
    void SetMoneyGorup();
    void SendCarry();
    void Reselect();

    engine::Ref<engine::GameObject> petItemTemplate_, jewelItemTemplate_, skillItemTemplate_, classRoot_, moneyRoot_, skillInfoObj_;
    engine::Ref<engine::Image> moneyIconImg_, petImg_, skillIconImg_;
    engine::Ref<engine::Animator> petAnim_;
    engine::Ref<engine::Text> moneyNumTxt_, nameTxt_, typeTxt_, classTxt_, levelTxt_, skillNameTxt_, skillStateTxt_, skillContentTxt_;
    engine::Ref<engine::Button> getBtn_, bakeBtn_, levelupBtn_, equipBtn_, checkSkillBtn_, carryBtn_, takeOffBtn_, skillCloseBtn_;
    engine::Ref<engine::Popup> notification_;
    std::vector<engine::Ref<engine::GameObject>> classGroup_, moneyArray_, cloneList_, jeCloneList_, skillCloneList_;
    std::vector<engine::Ref<engine::Image>> moneyIconImgArray_;
    std::vector<engine::Ref<engine::Text>> moneyNumTxtArray_;
    std::vector<std::unique_ptr<pet::PetItem>> petItemList_;
    std::vector<std::unique_ptr<pet::JewelItem>> jewelItemList_;
    std::vector<std::unique_ptr<pet::SkillItem>> skillItemList_;
    player::PetPtr curPetData_;
    bool curState_ = false;
    int pendingUnlocks_ = 0, pendingCarries_ = 0;
    static constexpr int kMoneyTypes[3] = {1, 0, 4};
};

}  // namespace ui
