#pragma once
// The friend list (the room server's friend answer, redrawn at each refresh the account data
// asks for every 3 s while the list is live) with invite, join and delete, and the add-friend
// popup that sends a request by nick name. Names come from other players: shown as plain text.
// A friend's head or frame id without a row is drawn with the table's first row and logged.
// The cells scroll inside the list's area (wheel and drag), clipped to it.

#include <functional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "core/events/EventDispatcher.h"
#include "platform/room/RoomTypes.h"
#include "platform/ui/InputField.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Selectable.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class FriendListSubPanel : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Social.FriendListSubPanel.prefab";
    // What the list reads of and asks from the room client. Optional, each: the live room client
    // without it.
    struct Services {
        std::function<std::vector<room::FriendInfo>()> friends;
        // The network room the player is in ("" outside one).
        std::function<std::string()> roomName;
        std::function<void(const std::string& userId, int totalGameType)> invite;
    };
    static inline Services services;
    static inline bool IsNeedFindFriend = false;
    static inline FriendListSubPanel* Instance = nullptr;

    static void StopFindFriends(bool isstop);
    void OnRefeshLoopListView2();
    void OnFriendListUpdate();
    void OndeleteFriend(const net::S2C_DeleteFriend& protocol);
    void OnAddFriendBtnClick();
    // A cell's head icon pressed (its settings open) and its delete button pressed.
    void OnDeletFriendBtnClick(int cell);
    void OnDeleteConfirm(int cell);

    [[nodiscard]] std::vector<engine::GameObject*> Cells() const;
    // Whether that cell's settings are open (refreshes leave it as it is).
    [[nodiscard]] bool IsRefresh(int cell) const;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Cell {
        engine::Ref<engine::GameObject> go;
        room::FriendInfo friendInfo;
        bool IsRefresh = false;
    };
    // Back at the top when the list is set up or shown again; a refresh keeps where the person
    // scrolled to (within the new length).
    void Redraw(bool resetPosition);
    void DrawCell(std::size_t index, const room::FriendInfo& f);
    void CloseSettings(std::size_t index);
    std::vector<room::FriendInfo> Friends() const;

    engine::Ref<engine::ScrollRect> scrollView_;
    engine::Ref<engine::GameObject> friendItem_;
    engine::Ref<engine::Button> addFriendBtn_, addFriendTextBtn_;
    std::vector<engine::Ref<engine::GameObject>> made_;
    std::vector<Cell> cells_;
    core::EventHandle updateHandle_{};
};

class AddFriendNotification : public BaseUIPanel {
public:
    void OnAddFriendClick();
    void OnCloseBtnClick();

protected:
    void Awake() override;

private:
    engine::Ref<engine::Button> closeBtn_, btn_;
    engine::Ref<engine::InputField> inputField_;
};

}  // namespace ui
