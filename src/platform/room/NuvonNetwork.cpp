/*
 * Keeps one shared room client in a slot that is filled on first use, and wraps connecting and
 * leaving with process-wide flags and settings. The installed settings reach the client only when
 * a connect passes the state and settings checks.
 */
#include "platform/room/NuvonNetwork.h"

#include "platform/room/RoomLog.h"

namespace room {

namespace {
std::shared_ptr<NetworkingPeer>& Slot() {
  static std::shared_ptr<NetworkingPeer> client;
  return client;
}
}  // namespace

bool NuvonNetwork::IsNewLogin = true;
bool NuvonNetwork::IsReconnectMasterServer = true;
bool NuvonNetwork::isCustomInit = false;
std::optional<ServerSettings> NuvonNetwork::NuvonServerSettings;

NetworkingPeer& NuvonNetwork::Client() {
  if (!Slot()) Slot() = std::make_shared<NetworkingPeer>();
  return *Slot();
}

// Installing null empties the slot, so the next Client() call makes a fresh peer.
void NuvonNetwork::SetClient(std::shared_ptr<NetworkingPeer> client) { Slot() = std::move(client); }

void NuvonNetwork::CustomInit() {
  if (isCustomInit) return;
  // The flag belongs to the process, not the client: one installed afterwards through SetClient
  // doesn't get the values below.
  isCustomInit = true;
  NetworkingPeer& client = Client();
  client.QuickResendAttempts = 3;
  client.SentCountAllowance = 7;
  if (NuvonServerSettings && NuvonServerSettings->PreciseTimer) {
    Log(LogLevel::Info, "Using Stopwatch as precision timer for KEL.");
  }
}

bool NuvonNetwork::ConnectUsingSettings(const std::string& gameVersion) {
  NetworkingPeer& client = Client();
  if (client.State() != ClientState::Disconnected) {
    Log(LogLevel::Warning, "ConnectUsingSettings() failed. Can only connect while in state 'Disconnected'.");
    return false;
  }
  if (!NuvonServerSettings) {
    Log(LogLevel::Error, "Can't connect: the server settings are not installed.");
    return false;
  }
  // Overwrites edits made directly on client.settings.
  client.settings = *NuvonServerSettings;
  return client.ConnectUsingSettings(gameVersion);
}

bool NuvonNetwork::LeaveRoom(bool becomeInactive, bool isMatch) {
  // Set before the request, so it stays true even when leaving returns false.
  IsReconnectMasterServer = true;
  return Client().LeaveRoom(becomeInactive, isMatch);
}

}  // namespace room
