#pragma once
// The simple room screen of the developer hub: the player count, back and enter (the master
// sends the room to the game scene); its hero buttons carry no behaviour.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::dev {

// The lobby front end's calls (TutorialMenuMgr) and the room client's state.
struct RoomScreenServices {
    std::function<void()> enterGame;
    std::function<void()> leaveRoom;  // with no next room
    std::function<bool()> isMasterClient;
    std::function<int()> playerCount;
    std::function<void(const std::string& scene)> setGameSceneName;
    std::function<void(const std::string& music)> playBgm;
};

class UIRoom : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Dev.UIRoom.prefab";
    // The player count line's term, a format of the count.
    static constexpr const char* PlayerNumFormat = "玩家人数：{0}";
    static constexpr std::array<const char*, 3> characterArray{"BloodMage", "Bowman", "Scat"};
    // Set by the client's developer screens (app::DevScreens). Optional, each: an unset entry
    // does nothing.
    static RoomScreenServices services;

    void UpdateView();
    void OnSelectHeroBtnClick(int index) { (void)index; }

protected:
    void Awake() override;
    void OnShow() override;

private:
    engine::Ref<engine::Button> enterGameBtn_;
    engine::Ref<engine::Text> playerNumText_;
    std::vector<engine::Ref<engine::GameObject>> selectHeroBtnIsOnObjArray_;
};

}  // namespace ui::dev
