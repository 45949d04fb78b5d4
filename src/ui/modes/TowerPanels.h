#pragma once
// The tower panel: the season's play tab (floors, chests, factors and the start button, locked
// until the account has the tower) and the weekly ranking tab; and the ranking-reward popup.
// Starting joins a new tower room from the lobby, or runs the room start countdown in the
// waiting room and enters the tower's first scene on the master.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/ui/Graphic.h"
#include "platform/engine/Object.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/modes/TowerPlayTab.h"
#include "ui/modes/TowerRankTab.h"

namespace engine {
class Popup;
}

namespace ui {

// What the tower panel needs of the room front-end and the scene. joinOrCreateRoomInLobby is
// required (the client's lobby fills it; called empty it reports itself unfilled and no room is
// joined); the others optional (the active scene, the lockstep timer, else logged and skipped).
struct TowerStartServices {
    struct RoomPlayer {
        int actorNumber = 0;
        std::string userId;
    };
    std::function<std::string()> sceneName;
    // The lobby's start, run at the lockstep timer's next check.
    std::function<void(int gameType, int difficulty, const std::string& gameConfig)> joinOrCreateRoomInLobby;
    std::function<bool()> isConnected;
    std::function<void(const std::string& scene)> enterGameInRoom;
    // The lockstep players' count and the room's players in room order.
    std::function<int()> tandemPlayerCount;
    std::function<std::vector<RoomPlayer>()> roomPlayers;
    // Runs work at the lockstep timer's next check (default: TandemManager's timer, zero delay).
    std::function<void(std::function<void()> work)> atNextLockstepCheck;
};

class TowerNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    static constexpr int kGameType = 1;
    static inline TowerStartServices services;

    void Show(bool canEnter);
    void OnModeBtnClick(int index);
    void SetLevelContentPosition();
    void OnStartBtnClick();
    void OnLockIamgeBtnPointerDown();
    void OnLockIamgeBtnPointerUp();
    virtual void OnShowRewardBtnClick();
    // The ranking request for the remembered party size.
    void GetRankTower();

    [[nodiscard]] int CurModeIndex() const { return curModeIndex_; }
    [[nodiscard]] TowerRankTab& RankTab() const { return *rankTab_; }
    [[nodiscard]] TowerPlayTab& PlayTab() const { return *playTabView_; }
    [[nodiscard]] const std::string& StartClickSound() const { return startClickSound_; }

protected:
    // What differs between the tower's and the endless mode's templates besides their widgets.
    struct Layout {
        const char* introduceId;
        bool hookStart;
        bool endless;
    };
    void Awake() override;
    void OnDestroy() override;
    // W: the template's generated bindings (the tower's, or the endless mode's without tabs).
    template <class W>
    void Bind(const Layout& layout);
    void OnShow() override;
    void OnHide() override;
    // What differs between the tower and the endless mode.
    [[nodiscard]] virtual int UnlockItemId() const;
    [[nodiscard]] virtual int UnlockRow() const { return 2; }
    [[nodiscard]] virtual int GameType() const { return kGameType; }
    virtual void SendShowRequests();
    virtual void OnRankingTabChosen() {}
    // The tab buttons' texts, icons and bars for the chosen tab.
    void SetModeBtnLook(int index);
    // The master's start once the countdown ended with the connection up.
    virtual void EnterRoom();
    [[nodiscard]] std::string LockReason() const;
    void StartInRoom();
    void LogStart();

    engine::Ref<engine::Image> selfBestHead_;
    engine::Ref<engine::Text> selfBestText_;
    engine::Ref<engine::Button> startBtn_;
    engine::Ref<engine::ScrollRect> rankingList_;
    engine::Ref<engine::Text> introduceText_;
    engine::Ref<engine::Button> lockImageBtn_;
    engine::Ref<engine::GameObject> tapBtnParent_;
    engine::Ref<engine::Text> endTimeText_;
    engine::Ref<engine::GameObject> playTab_;
    engine::Ref<engine::GameObject> rankingTab_;
    engine::Ref<engine::Button> showRewardBtn_;
    engine::Ref<engine::GameObject> personalRow_;
    engine::Ref<engine::GameObject> noRecord_;
    engine::Ref<engine::RectTransform> levelContent_;
    engine::Ref<engine::GameObject> factorGroup_;
    engine::Ref<engine::GameObject> selfBestTitle_;
    // The two tabs, made over the bound widgets at creation and gone with the panel.
    std::unique_ptr<TowerRankTab> rankTab_;
    std::unique_ptr<TowerPlayTab> playTabView_;
    std::vector<engine::Ref<engine::Text>> modeBtnTextArray;
    std::vector<engine::Ref<engine::Image>> modeBtnIconImageArray;
    std::vector<engine::Ref<engine::Image>> modeBtnImageArray;
    std::string startClickSound_ = "UI/CommonBtn03";
    int numOfPeriods_ = 0;
    int curModeIndex_ = 0;

    friend class NewDeepDarkNotification;
};

class TowerRewardNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> closeBtn_;
};

namespace Popups {
void ShowTowerNotification(bool canEnter);
}  // namespace Popups

}  // namespace ui
