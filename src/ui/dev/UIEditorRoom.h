#pragma once
// The developer room screen: every player picks the hero, level, skin and two weapons written
// at once into its room keys; the master picks the scene, recording or replaying, and starts.
// What it reads of the tables and writes into the room goes through EditorRoomServices.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::bind {
struct UIEditorRoom;
}

namespace ui::dev {

struct EditorRoomServices {
    // The lobby front end (TutorialMenuMgr) and the room client.
    std::function<bool()> isMasterClient;
    std::function<int()> playerCount;
    std::function<void(const std::string& scene)> setGameSceneName;
    std::function<void()> leaveRoom;  // with no next room
    std::function<void()> enterGame;
    // The scene list file ("Assets.Resources.MainSceneList.txt") and the table rows it offers.
    std::function<std::string()> sceneListText;
    std::function<std::vector<std::string>()> longMapIds;
    std::function<std::vector<std::string>()> weaponNames;
    std::function<std::vector<std::string>()> petIds;
    std::function<bool(const std::string& key)> hasPropertyRow;
    std::function<bool(const std::string& key)> hasSkinRow;
    // The room state: the local player's role record (none before the room echoes it), and the
    // writes of the own keys; setup carries the account's tasks and worn achievement.
    std::function<match::RolePtr()> ownRole;
    std::function<void(match::RoleSetup setup)> writeRole;
    std::function<void()> writePlayerName;
    std::function<void(match::EditorCustomSetting, const std::vector<uint8_t>&)> writeEditorSetting;
    std::function<void(const std::vector<int32_t>& light, const std::vector<int32_t>& dark)> writeFactors;
    // The factor choice to write at the start, when there is one (unset: the settings popup's,
    // when it was made in this scene).
    std::function<bool(std::vector<int32_t>& light, std::vector<int32_t>& dark)> editorFactors;
    // The hero window in editor mode on its talent page; closed runs when it closes.
    std::function<void(match::RolePtr copy, std::function<void()> closed)> openHeroWindow;
};

// The room's lists from the loaded content tables, in table order: the long-map ids
// (LongBigMapConfig), the weapon names (WeaponConfig) and the pet ids (PetConfig).
std::vector<std::string> TableLongMapIds();
std::vector<std::string> TableWeaponNames();
std::vector<std::string> TablePetIds();

class UIEditorRoom : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Dev.UIEditorRoom.prefab";
    // The player count line's term, a format of the count.
    static constexpr const char* PlayerNumFormat = "玩家人数：{0}";
    static inline const std::set<std::string> exincludeSet{"Lobby", "Login", "Main", "Room"};
    // Set by the client's developer screens (app::DevScreens). Optional, each: an unset entry
    // does nothing.
    static EditorRoomServices services;

    void UpdateView();
    // The weapon text of the two weapon dropdowns (empty when both are on their empty entry).
    [[nodiscard]] std::string GetWeaponSerialize() const;
    [[nodiscard]] const std::vector<std::string>& sceneNameList() const { return sceneNameList_; }

    void OnEnterGameBtnClick();
    void OnCharacterValueChange(int index);
    void OnReplayToggleValueChanged(bool isEnable);
    void OnReplayDropdownValueChanged(int index);
    void RefreshSceneNameList();

protected:
    void Awake() override;
    void OnShow() override;

private:
    void WriteRole(const match::RolePtr& role);
    void ChangeOwnRole(const std::function<void(player::MyRoleData&)>& change);
    void OnTalentBtnClick();
    std::string GetWeaponSerialize(int index) const;
    std::vector<std::string> SceneLines() const;

    std::shared_ptr<const bind::UIEditorRoom> w_;  // the template's widgets, bound by id
    std::vector<std::string> sceneStrArray_;
    std::vector<std::string> sceneNameList_;
    std::vector<std::string> weaponNames_;
    std::vector<std::string> replayNames_;
    std::vector<std::pair<int, std::string>> replayLevels_;  // by level number
};

}  // namespace ui::dev
