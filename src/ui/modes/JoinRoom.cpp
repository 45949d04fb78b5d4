/*
 * Lets the player copy the current room's code and enter another room by its code. Show keeps the
 * current code for OnShow to display, and OnsearchroomClick sends a typed code to the server. The
 * reply arrives in OnJoinRoomCallBack, which checks the entry cost by game type, and OnJoinRoom
 * then hands the game id to the account's room services. In developer builds the typed text is
 * also searched for commands.
 */
#include "ui/modes/JoinRoom.h"

#include <charconv>

#include "battle/match/GameConsole.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "net/ApiMessage.h"
#include "ui/bind/JoinRoomNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/modes/ModeWidgets.h"

namespace ui {
namespace {

constexpr int kLongMap = 2, kPhantomTheatre = 4, kPuppetCity = 3, kActivitySideType = 6;

// Erases the tag wherever the left-to-right search finds it: NUVO_Scene_Foo without NUVO_Scene_ is
// Foo. The tag must not be empty, as an empty one is found at the same place again and the loop
// would not end.
std::string Without(std::string text, const std::string& tag) {
    for (std::size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at)) text.erase(at, tag.size());
    return text;
}

}  // namespace

void JoinRoomNotification::Awake() {
    BaseUIPanel::Awake();
    bind::JoinRoomNotification w;
    w.Bind(*this);
    roomcode_ = w.jrCode;
    copyBtn_ = w.jrCopy;
    inputText_ = w.jrInput;
    searchroomBtn_ = w.jrSearch;
    closeBtn_ = w.jrClose;
    upObj_ = w.jrUp;
    OnClick(*closeBtn_, &JoinRoomNotification::OnCloseClick);
    OnClick(*searchroomBtn_, &JoinRoomNotification::OnsearchroomClick);
    OnClick(*copyBtn_, &JoinRoomNotification::OnCopyClick);
    ListenReply(&JoinRoomNotification::OnJoinRoomCallBack);
}

void JoinRoomNotification::Show(const std::string& roomid) {
    // Stored before the popup is shown, because OnShow reads it to fill the label.
    roomId_ = roomid;
    GetGameObject().GetComponent<engine::Popup>()->Show();
}

void JoinRoomNotification::OnShow() {
    BaseUIPanel::OnShow();
    upObj_->SetActive(!roomId_.empty());
    if (!roomId_.empty()) roomcode_->text = roomId_;
    inputText_->SetText("");
}

void JoinRoomNotification::OnCloseClick() { GetGameObject().GetComponent<engine::Popup>()->Hide(); }

void JoinRoomNotification::OnCopyClick() {
    if (services.copyToClipboard) services.copyToClipboard(roomcode_->text);
    else engine::Logger::Info("JoinRoomNotification: no clipboard; room code " + roomcode_->text);
    Popups::ShowToast("复制成功");
}

void JoinRoomNotification::OnsearchroomClick() {
    const std::string code = inputText_->GetText();
    if (code.empty()) {
        // Neither an empty field nor the code already on the label reaches the server; both end in
        // a toast.
        Popups::ShowToast("房间不存在");
    } else if (code != roomcode_->text) {
        player::UserDataManager& account = UIUtils::Account();
        net::C2S_JoinRoom ask;
        ask.uid = account.services().localUserId ? account.services().localUserId() : std::string();
        ask.roomCode = code;
        account.net().SendMessage(ask, false);
    } else {
        Popups::ShowToast("你已经在该房间内");
    }
    if (match::GameConsole::developerBuild) DeveloperCommands(code);
}

void JoinRoomNotification::DeveloperCommands(const std::string& code) {
    const std::string marker(kDeveloperMarker);
    if (code.find(marker + "_Scene") != std::string::npos) {
        const std::string scene = Without(code, marker + "_Scene_");
        if (services.enterScene) services.enterScene(scene);
    }
    // The test looks for marker and tag without the last underscore, but the removal includes it:
    // NUVO_Card_7 gives 7, while NUVO_Card7 is passed on whole. The tags are tested independently,
    // so one text can run several commands.
    const std::pair<const char*, match::CommandType> commands[] = {
        {"_Weapon", match::CommandType::Weapon}, {"_Card", match::CommandType::Card}, {"_Bottle", match::CommandType::Bottle}};
    for (const auto& [tag, type] : commands) {
        if (code.find(marker + tag) == std::string::npos) continue;
        if (services.consoleCommand) services.consoleCommand(static_cast<int>(type), Without(code, marker + tag + "_"));
    }
}

void JoinRoomNotification::OnJoinRoomCallBack(const net::S2C_JoinRoom& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) {
        Popups::ShowToast("房间不存在");
        return;
    }
    const std::string gameID = m.gameID.value_or("");
    const std::string gameConfig = m.gameConfig.value_or("");
    player::UserDataManager& account = UIUtils::Account();
    // An exception during the cost checks drops the reply before the final OnJoinRoom is reached.
    try {
        if (m.gameType == kLongMap && !gameConfig.empty()) {
            int difficulty = 0;
            // The long map's configuration is its difficulty as a plain decimal number, and the
            // parse must use up the whole text: 2 is accepted and selects CostAbyssVitality, 2x is
            // logged and dropped.
            const auto [end, ec] = std::from_chars(gameConfig.data(), gameConfig.data() + gameConfig.size(), difficulty);
            if (ec != std::errc() || end != gameConfig.data() + gameConfig.size()) {
                engine::Logger::Error("JoinRoomNotification: long-map configuration \"" + gameConfig + "\" is no number");
                return;
            }
            if (modes::HasVitalityFor(modes::SettingSum(difficulty == 2 ? "CostAbyssVitality" : "CostVitality"))) OnJoinRoom(gameID);
            return;
        }
        if (m.gameType == kActivitySideType && !modes::CanPayEntry(gameConfig, true)) return;
        // For this type and the next, the cost is checked only while the account's counter is
        // below 1; from 1 on the join goes ahead without CanPayEntry.
        if (m.gameType == kPhantomTheatre && account.data().GotoDreamDramaNum < 1 && !modes::CanPayEntry(gameConfig, false)) return;
        if (m.gameType == kPuppetCity && account.data().GotoSkyBattleNum < 1 && !modes::CanPayEntry(gameConfig, false)) return;
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("JoinRoomNotification: reply dropped: ") + e.what());
        return;
    }
    OnJoinRoom(gameID);
}

void JoinRoomNotification::OnJoinRoom(const std::string& gameID) {
    player::UserDataServices& s = UIUtils::Account().services();
    // A player already in a room has to leave it first, so leaveRoomFor is given the id of the
    // room to enter next.
    if (UIUtils::Account().state() == player::UserState::inRoom) {
        if (s.leaveRoomFor) s.leaveRoomFor(gameID);
    } else if (s.joinOrCreateRoom) {
        s.joinOrCreateRoom(gameID);
    }
}

namespace Popups {
void ShowJoinRoomNotification(const std::string& roomId) {
    UINotificationUtil::Open<JoinRoomNotification>(UINotificationUtil::JoinRoomNotification, roomId);
}
}  // namespace Popups

}  // namespace ui
