/*
 * Wires the upload manager to the settings address, the stored last room name, the application
 * signals, the room data manager and the error log, and passes the lobby's check on.
 */
#include "battle/match/records/RecordUploadStart.h"

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/records/UploadRecordManager.h"
#include "core/appstate/SystemStateManager.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "session/LogManager.h"

namespace match {

void StartRecordUploads(const std::string& recordUrl, core::SystemStateManager* appState) {
    UploadRecordManager::settings.recordUrl = recordUrl;
    UploadRecordManager::lastJoinRoomName = [] {
        return core::PlayerPrefsManager::GetPlayerPrefs<std::string>(core::PlayerPrefsKey::LastJoinRoomName, "");
    };
    // Init() keeps these signal addresses until Reset() disconnects them, so appState has to live
    // that long.
    UploadRecordManager::Init(appState ? &appState->onApplicationPause : nullptr,
                              appState ? &appState->onApplicationQuit : nullptr);
    UploadRecordManager::InstallHooks(RoomCustomDataManager::Instance());
    session::LogManager::Instance().onErrorLogged = [] { UploadRecordManager::OnErrorLogged(); };
}

void CheckRecordUploadsInLobby() { UploadRecordManager::CheckUpload(); }

}  // namespace match
