/*
 * Draws the friend list and runs its invite, join and delete presses, and takes the name for a new
 * friend request in a small popup. An OnFriendListUpdate event leads to Redraw, which copies the
 * current friends, brings made_ and cells_ to that length and passes each friend to DrawCell.
 * Friend i, made_[i] and cells_[i] belong together by index, so the head and delete handlers carry
 * an index and read the friend from the cell. Opening a row's settings sets IsRefresh, which makes
 * DrawCell pass that row over, and turns the polling off. Answering the delete dialog turns the
 * polling on again and closes the settings.
 */
#include "ui/social/Friends.h"

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Text.h"
#include "net/ApiMessage.h"
#include "player/store/UserDataManager.h"
#include "sim/math/SaturatingInt.h"
#include "ui/bind/AddFriendNotification.h"
#include "ui/bind/FriendListSubPanel.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
using social::SetSprite;

// Compared with the room's gameType: on a match, a friend who is in another room gets no invite
// button. The join press tests it too.
constexpr int kNoInviteGameType = 5;

// A friend's picture: the row's sprite, or (logged) the table's first row's.
template <class Table>
std::string SpriteOf(const std::string& id) {
    // The result is empty when the id has no row and the table has no rows either.
    if (const auto row = Table::Current().TryGet(id)) return row->SpritePath;
    engine::Logger::Error(std::string(Table::Name) + ": no row \"" + id + "\" for a friend: drawn with the first row");
    const auto& rows = Table::Current().rowList();
    return rows.empty() ? std::string() : rows.front()->SpritePath;
}

using Item = bind::FriendListSubPanel_FriendItem;
// The label of each friend state (0 offline, 1 online, 2 in a room, 3 playing, 4 matching).
constexpr engine::Ref<engine::Text> Item::*kStateLabels[5] = {&Item::fiOffline, &Item::fiOnline, &Item::fiInRoom,
                                                               &Item::fiPlaying, &Item::fiMatch};

}  // namespace

// Despite the name, true turns the polling on and false turns it off. It is static and touches no
// panel, so the delete dialog can call it after the list is gone.
void FriendListSubPanel::StopFindFriends(bool isstop) {
    IsNeedFindFriend = isstop;
    UIUtils::Account().SetPollFriendList(isstop);
}

void FriendListSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::FriendListSubPanel w;
    w.Bind(*this);
    addFriendBtn_ = w.flAdd;
    addFriendTextBtn_ = w.flAddText;
    scrollView_ = w.flList;
    friendItem_ = &FindChild(w.flList->GetGameObject(), "Content/FriendItem");
    // The template stays hidden; FillCells makes the visible rows from it.
    friendItem_->SetActive(false);
    Instance = this;
    // The handle is kept because OnDestroy needs it to remove this listener.
    updateHandle_ = core::EventDispatcher::Instance().AddListener<>(core::EventName::UserDataEvent::OnFriendListUpdate,
                                                                    WhileAlive([this] { OnFriendListUpdate(); }));
    OnClick(*addFriendBtn_, &FriendListSubPanel::OnAddFriendBtnClick);
    OnClick(*addFriendTextBtn_, &FriendListSubPanel::OnAddFriendBtnClick);
    // Shown while its object is active: the answer to a delete is heard from enable to disable.
    ListenReply(&FriendListSubPanel::OndeleteFriend);
    Redraw(true);
}

void FriendListSubPanel::OnEnable() {
    BaseUIPanel::OnEnable();
    // Draws what is known now, so the list is filled before the first polled answer arrives.
    Redraw(true);
    StopFindFriends(true);
}

void FriendListSubPanel::OnDisable() {
    StopFindFriends(false);
    // Closing the settings clears IsRefresh. A row left open would be skipped by DrawCell when the
    // panel is enabled again and would keep showing old data.
    OnRefeshLoopListView2();
    BaseUIPanel::OnDisable();
}

void FriendListSubPanel::OnDestroy() {
    if (updateHandle_) core::EventDispatcher::Instance().RemoveListener(core::EventName::UserDataEvent::OnFriendListUpdate, updateHandle_);
    updateHandle_ = {};
    // Instance is cleared only while it still points here, so a panel that took it over in its own
    // Awake keeps it.
    if (Instance == this) Instance = nullptr;
    BaseUIPanel::OnDestroy();
}

// Returns a copy, so a change to the live list can't disturb a redraw in progress. No live list
// counts as no friends.
std::vector<room::FriendInfo> FriendListSubPanel::Friends() const {
    if (services.friends) return services.friends();
    const std::vector<room::FriendInfo>* live = room::NuvonNetwork::Friends();
    return live ? *live : std::vector<room::FriendInfo>{};
}

// The answer comes every 3 s: were each one to put the list back at the top, a press meant for a
// friend further down could land on another friend's cell.
void FriendListSubPanel::OnFriendListUpdate() { Redraw(false); }

void FriendListSubPanel::Redraw(bool resetPosition) {
    const std::vector<room::FriendInfo> friends = Friends();
    social::FillCells(*friendItem_, made_, friends.size());
    if (engine::ScrollRect* view = scrollView_.Get()) {
        // A vertical position of 1 is the top of the content.
        if (resetPosition) view->SetNormalizedPosition({0.0f, 1.0f});
        else view->ScrollBy({0.0f, 0.0f});  // a shorter list: as far down as it now reaches
    }
    cells_.resize(friends.size());
    for (std::size_t i = 0; i < friends.size(); ++i) {
        // True for a new row and for one whose object was replaced. When the list shrinks from 5
        // to 3 and grows back, cells 3 and 4 come back with an empty go, differ from made_ here
        // and start with their settings closed.
        if (cells_[i].go.Get() != made_[i].Get()) {
            cells_[i] = Cell{made_[i], {}, false};
            CloseSettings(i);
        }
        DrawCell(i, friends[i]);
    }
}

void FriendListSubPanel::DrawCell(std::size_t index, const room::FriendInfo& f) {
    Cell& cell = cells_[index];
    // A row with open settings keeps its old friendInfo as well as its old look, so a delete
    // confirmed there names the friend the person sees, even if the list has changed order.
    if (cell.IsRefresh || !cell.go) return;
    engine::GameObject& go = *cell.go;
    cell.friendInfo = f;
    Item& c = CellWidgets<Item>(go);
    c.fiName->text = engine::NoParse(f.Name);
    if (auto* head = c.fiHead->GetComponent<engine::Image>()) SetSprite(*head, SpriteOf<config::PlayerHeadConfig>(f.Playerhead));
    SetSprite(*c.fiFrame, SpriteOf<config::PlayerHeadFrameConfig>(f.PlayerheadFrame));
    // Exactly one label shows for states 0 to 4; state 2 shows fiInRoom. A state outside that
    // range hides all five.
    for (int s = 0; s < 5; ++s) (c.*kStateLabels[s])->GetGameObject().SetActive(s == f.State);
    engine::Button* invite = c.fiInvite.Get();
    engine::Button* join = c.fiJoin.Get();
    const auto own = UIUtils::Account().state();
    const std::string myRoom = services.roomName ? services.roomName() : (room::NuvonNetwork::inRoom() && room::NuvonNetwork::room()
                                                                               ? room::NuvonNetwork::room()->Name
                                                                               : std::string());
    const match::RoomCustomDataManager& roomData = match::RoomCustomDataManager::Instance();
    bool showInvite = false, showJoin = false;
    int inviteValue = 0;
    if (f.State == 1) {
        showInvite = own == player::UserState::inRoom;
    } else if (f.State == 2) {
        // False when the player has no room name or shares the friend's room, as neither an invite
        // nor a move makes sense between two people in the same room.
        const bool otherRoom = !myRoom.empty() && myRoom != f.Room;
        showInvite = own == player::UserState::inRoom && otherRoom && roomData.gameType != kNoInviteGameType;
        // Any room member writes these: pinned, not overflowed.
        inviteValue = sim::SatAdd(sim::SatMul(roomData.gameType, 2000), sim::SatMul(roomData.difficulty, 100));
        // The join button shows whenever pressing it does something.
        showJoin = own == player::UserState::online || (own == player::UserState::inRoom && otherRoom);
    }
    // Comes after the state checks because it overrules them: any matchingTime but -1 hides both
    // buttons.
    if (roomData.matchingTime != -1) showInvite = showJoin = false;
    // Copied for the handlers, which run long after f, a reference into Redraw's local list, has
    // gone.
    const std::string userId = f.UserId;
    const std::string friendRoom = f.Room;
    if (invite) {
        // Rows are redrawn at each refresh. Without the clear, handlers would pile up and one
        // press would send several invites.
        invite->onClick.Clear();
        invite->GetGameObject().SetActive(showInvite);
        engine::Ref<engine::GameObject> button(&invite->GetGameObject());
        invite->onClick.Connect([userId, inviteValue, button] {
            if (services.invite) services.invite(userId, inviteValue);
            else room::NuvonNetwork::InviteUser(userId, inviteValue);
            // Hidden after a press to hold back repeated invites; the next DrawCell of this row
            // decides anew whether it shows. The Ref is tested because the row may have been
            // destroyed by the call before.
            if (button) button->SetActive(false);
        });
    }
    if (join) {
        join->onClick.Clear();
        join->GetGameObject().SetActive(showJoin);
        join->onClick.Connect([friendRoom] {
            // Leaves the current room for the friend's, or joins it from the lobby.
            if (match::RoomCustomDataManager::Instance().gameType != kNoInviteGameType ||
                UIUtils::Account().state() == player::UserState::inRoom) {
                UIUtils::Account().CreateRoom(friendRoom);
            }
        });
    }
    const int i = static_cast<int>(index);
    c.fiHead->onClick.Clear();
    OnClick(*c.fiHead, [this, i] { OnDeletFriendBtnClick(i); });
    c.fiDelete->onClick.Clear();
    OnClick(*c.fiDelete, [this, i] { OnDeleteConfirm(i); });
}

// Clears IsRefresh before looking at the object, so a cell whose object is gone doesn't stay
// marked as open.
void FriendListSubPanel::CloseSettings(std::size_t index) {
    Cell& cell = cells_[index];
    cell.IsRefresh = false;
    if (!cell.go) return;
    Item& c = CellWidgets<Item>(*cell.go);
    c.fiArrow->GetGameObject().SetActive(false);
    SetSprite(*c.fiDetail, "CommonUI/friendSettingIcon_off");
    c.fiDelete->GetGameObject().SetActive(false);
}

void FriendListSubPanel::OnRefeshLoopListView2() {
    for (std::size_t i = 0; i < cells_.size(); ++i) CloseSettings(i);
}

void FriendListSubPanel::OnDeletFriendBtnClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= cells_.size()) return;
    // Must come before IsRefresh is set, since it clears the flag on each cell. It also keeps at
    // most one row open; pressing the open row's head again leaves it open.
    OnRefeshLoopListView2();
    Cell& cell = cells_[static_cast<std::size_t>(index)];
    cell.IsRefresh = true;
    if (cell.go) {
        Item& c = CellWidgets<Item>(*cell.go);
        c.fiArrow->GetGameObject().SetActive(true);
        SetSprite(*c.fiDetail, "CommonUI/friendSettingIcon_on");
        c.fiDelete->GetGameObject().SetActive(true);
    }
    // The list holds still while the settings are open. Either answer to the delete dialog, or
    // enabling the panel again, restarts the polling.
    StopFindFriends(false);
}

void FriendListSubPanel::OnDeleteConfirm(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= cells_.size()) return;
    // A copy, so the dialog keeps its friend even if the cells are redrawn or removed while it is
    // open.
    const room::FriendInfo f = cells_[static_cast<std::size_t>(index)].friendInfo;
    // The request and the poll go on when the list is gone; only the redraw needs it.
    Popups::ShowBaseConfirmNotification(
        GetTranslationSafely("提示"), core::Format(GetTranslationSafely("是否删除好友：{0}"), engine::NoParse(f.Name)),
        [f, redraw = WhileAlive([this] { OnRefeshLoopListView2(); })]() mutable {
            net::C2S_DeleteFriend m;
            m.uid = UIUtils::Account().userId();
            m.friend_ = f.UserId;
            UIUtils::Account().net().SendMessage(m, false);
            StopFindFriends(true);
            redraw();
        },
        [redraw = WhileAlive([this] { OnRefeshLoopListView2(); })]() mutable {
            // Cancelling has to undo the same two things as confirming: the stopped polling and
            // the open row.
            StopFindFriends(true);
            redraw();
        });
}

void FriendListSubPanel::OndeleteFriend(const net::S2C_DeleteFriend& protocol) {
    const bool ok = protocol.rtCode == net::ApiMessage::kSuccess;
    const std::string message = engine::NoParse(protocol.dgMessage.value_or(""));
    Popups::ShowBaseConfirmNotification(GetTranslationSafely("提示"),
                                        core::Format(GetTranslationSafely(ok ? "删除好友,{0}" : "删除好友失败,{0}"), message),
                                        [ok] { engine::Logger::Info(ok ? "删除成功" : "删除失败"); });
    // Redraw reads Friends(), not this reply, so the deleted friend leaves the screen once that
    // list no longer holds them.
    Redraw(true);
}

void FriendListSubPanel::OnAddFriendBtnClick() { UINotificationUtil::ShowAddFriendNotification(); }

std::vector<engine::GameObject*> FriendListSubPanel::Cells() const { return social::ShownCells(made_); }

// An index outside the list answers false instead of failing.
bool FriendListSubPanel::IsRefresh(int cell) const {
    return cell >= 0 && static_cast<std::size_t>(cell) < cells_.size() && cells_[static_cast<std::size_t>(cell)].IsRefresh;
}

// ---- add-friend popup -------------------------------------------------------------------------

void AddFriendNotification::Awake() {
    BaseUIPanel::Awake();
    bind::AddFriendNotification w;
    w.Bind(*this);
    closeBtn_ = w.afClose;
    inputField_ = w.afInput;
    btn_ = w.afSend;
    OnClick(*closeBtn_, &AddFriendNotification::OnCloseBtnClick);
    OnClick(*btn_, &AddFriendNotification::OnAddFriendClick);
}

void AddFriendNotification::OnAddFriendClick() {
    const std::string name = inputField_->GetText();
    // An empty name sends nothing and leaves the popup open for typing.
    if (name.empty()) return;
    UIUtils::Account().AddFriend(name);
    // Closes at once, without waiting for an answer to the request.
    social::PopupOf(*this).Hide();
}

void AddFriendNotification::OnCloseBtnClick() { social::PopupOf(*this).Hide(); }

}  // namespace ui
