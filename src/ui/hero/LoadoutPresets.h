#pragma once
// Loadout presets: the list of the account's ten saved slots (a hero with one of its talent
// pages, a card page and a pet) with edit and use buttons, and the editor of one slot with its
// three drop-down lists. The server stores and checks every preset; the list shows what the
// account store holds, and a stored slot naming something the account does not have shows empty.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
}

namespace ui {

// A stored slot resolved against the account (references into the account store's records).
struct PlayerData {
    PlayerData(int index, player::RolePtr roleData, player::PetPtr petData, std::shared_ptr<net::NewCardPageData> cardData,
               int talentPage, int cardPage)
        : Index(index), RoleData(std::move(roleData)), MyPetdData(std::move(petData)), MyCardData(std::move(cardData)),
          TalentPageIndex(talentPage), cardPageIndex(cardPage) {}
    int Index;
    player::RolePtr RoleData;
    player::PetPtr MyPetdData;
    std::shared_ptr<net::NewCardPageData> MyCardData;
    int TalentPageIndex;
    int cardPageIndex;
};
using PlayerDataPtr = std::shared_ptr<PlayerData>;

// The widgets one preset is drawn on (a list row, the editor's top, an entry).
struct PresetWidgets {
    engine::Ref<engine::Image> headImage, talentIcon, cardIcon, petIcon;
    engine::Ref<engine::Text> heroName, talentName, cardName, petName;
};

// What applying a preset reaches in the lobby: whether the lobby's match manager runs, and the
// swap of its local character to the preset's hero.
struct PresetServices {
    std::function<bool()> inLobby;
    std::function<void(const PlayerData& preset)> appleRecreateCharacter;
};
void SetPresetServices(PresetServices services);

class NewShortcutApplicationNotification : public BaseUIPanel {
public:
    struct Item {
        engine::Ref<engine::GameObject> root, box;
        engine::Ref<engine::Text> numText;
        engine::Ref<engine::Button> editBtn, useBtn;
        PresetWidgets w;
        int itemindex = 0;
        PlayerDataPtr playerdata;
    };

    void Show() override;
    // The records of the store's slots; a slot naming an unknown hero, pet, page or card page
    // shows empty and is logged.
    void UpdateView(const std::array<std::shared_ptr<net::S2C_ShortcutUseData>, 10>& slots);
    void UseShort(const net::S2C_ShortcutUseData& data);
    void OnClickEditBtn(int Index, const PlayerDataPtr& data);
    void OnClickUseBtn(int Index, const PlayerDataPtr& data);
    void WearTalent(const player::MyRoleData& role, int talentPageIndex);
    void WearCardPage(int cardPageIndex);
    void WearPet(const player::MyPetData& pet);
    void OnCloseBtn();
    // A save the editor sent for a slot: its reply refreshes the list once.
    void NoteSave(int slot) { pendingSaves_.insert(slot); }

    static void SetInfo(const player::MyRoleData& role, int talentPageIndex, const PresetWidgets& w);
    static void SetCardItem(const net::NewCardPageData& page, const PresetWidgets& w);
    static void SetPet(const player::MyPetData& pet, const PresetWidgets& w);

    [[nodiscard]] const std::vector<Item>& items() const { return ItemList_; }
    [[nodiscard]] const std::vector<PlayerDataPtr>& shortcutsArrays() const { return shortcutsArrays_; }
    [[nodiscard]] int EditNum() const { return EditNum_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::GameObject> template_;
    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::Popup> notification_;
    std::vector<Item> ItemList_;
    std::vector<PlayerDataPtr> shortcutsArrays_;
    std::set<int> pendingSaves_;
    int EditNum_ = 0;
    int CurItem_ = -1;
};

class NewShortcutApplicationInfoNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(PlayerDataPtr data, int index);
    void InitRole();
    void InitCard();
    void InitPet();
    void SelectRoleBtnClick(int index, const player::RolePtr& role, int talentindex);
    void SelectCardBtnClick(const std::shared_ptr<net::NewCardPageData>& page, int index);
    void SelectPetBtnClick(const player::PetPtr& pet, int index);
    void OnClickRoleDownBtn();
    void OnClickCardDownBtn();
    void OnClicPetkDownBtn();
    void OnMaskClick();
    void SetNormalSetting();
    void OnClickSaveBtn();

    [[nodiscard]] int curClickBtn() const { return curClickBtn_; }
    [[nodiscard]] bool IsRoleUp() const { return IsRoleUp_; }
    [[nodiscard]] bool IsCardUp() const { return IsCardUp_; }
    [[nodiscard]] bool IsPetUp() const { return IsPetUp_; }
    [[nodiscard]] std::size_t roleEntries() const { return roles_.size(); }
    [[nodiscard]] std::size_t cardEntries() const { return cards_.size(); }
    [[nodiscard]] std::size_t petEntries() const { return pets_.size(); }

protected:
    void Awake() override;
    void OnShow() override;

private:
    struct Entry {
        engine::Ref<engine::GameObject> root, frame;
        PresetWidgets w;
    };
    void SetCurData(const player::RolePtr& role, int talentindex, const std::shared_ptr<net::NewCardPageData>& card,
                    const player::PetPtr& pet, int cardpageindex);
    void ShowChoice();
    Entry MakeEntry(engine::GameObject& entryTemplate, std::function<void()> onClick);
    void Light(std::vector<Entry>& list, std::size_t index);
    void SetUpBtmImage(engine::Image& arrow, bool open);
    void Toggle(int kind);

    std::vector<engine::Ref<engine::GameObject>> w_;
    engine::Ref<engine::Text> numText_;
    PresetWidgets top_;
    engine::Ref<engine::Button> roleDownBtn_, cardDownBtn_, petDownBtn_, saveBtn_, maskBtn_;
    engine::Ref<engine::Image> roleDownImg_, cardDownImg_, petDownImg_;
    engine::Ref<engine::GameObject> roleGrid_, cardGrid_, petGrid_, roleTemplate_, cardTemplate_, petTemplate_;
    engine::Ref<engine::Popup> notification_;
    std::vector<Entry> roles_, cards_, pets_;
    PlayerDataPtr MyPlayerdata_;
    int curindex_ = 0;
    player::RolePtr curroledata_;
    int curtalentindex_ = 0;
    std::shared_ptr<net::NewCardPageData> curcard_;
    int curcardpageindex_ = 0;
    player::PetPtr curpet_;
    bool IsRoleUp_ = false, IsCardUp_ = false, IsPetUp_ = false;
    int curClickBtn_ = -1;
};

void ShowNewShortcutApplicationInfoNotification(PlayerDataPtr data, int index);

}  // namespace ui
