#pragma once
// Base of every object that hears the room client. All callbacks run on the main thread, from
// NetworkingPeer::Service(), and do nothing unless overridden. An object registers with a client
// when constructed and unregisters when destroyed; the callbacks reach the registered objects in
// registration order, so a handler that the game registered first also runs first.

#include <cstdint>
#include <string>

#include "platform/room/NuvonPeer.h"
#include "platform/room/RoomTypes.h"
#include "platform/room/Value.h"

namespace room {

class NetworkingPeer;

class KelBehaviour {
 public:
  // Registers with the client of NuvonNetwork (created by CustomInit when needed).
  KelBehaviour();
  // Registers with a given client (tests run several clients in one process).
  explicit KelBehaviour(NetworkingPeer& client);
  virtual ~KelBehaviour();
  KelBehaviour(const KelBehaviour&) = delete;
  KelBehaviour& operator=(const KelBehaviour&) = delete;

  NetworkingPeer& client() const { return *client_; }

  virtual void OnConnectedToNuvon() {}
  virtual void OnLeftRoom() {}
  virtual void OnMasterClientSwitched(const NuvonPlayer& newMasterClient) { (void)newMasterClient; }
  virtual void OnNuvonCreateRoomFailed(int16_t code, const std::string& message) { (void)code, (void)message; }
  virtual void OnNuvonJoinRoomFailed(int16_t code, const std::string& message) { (void)code, (void)message; }
  virtual void OnCreatedRoom() {}
  virtual void OnBeginJoinRandomRoom() {}
  virtual void OnJoinedLobby() {}
  virtual void OnLeftLobby() {}
  virtual void OnFailedToConnectToNuvon(DisconnectCause cause) { (void)cause; }
  virtual void OnDisconnectedFromNuvon() {}
  virtual void OnConnectionFail(DisconnectCause cause) { (void)cause; }
  virtual void OnReceivedRoomListUpdate() {}
  virtual void OnJoinedRoom() {}
  virtual void OnNuvonPlayerConnected(const NuvonPlayer& newPlayer) { (void)newPlayer; }
  virtual void OnNuvonPlayerDisconnected(const NuvonPlayer& otherPlayer) { (void)otherPlayer; }
  virtual void OnNuvonRandomJoinFailed(int16_t code, const std::string& message) { (void)code, (void)message; }
  virtual void OnConnectedToMaster() {}
  virtual void OnNuvonMaxCccuReached() {}
  virtual void OnNuvonCustomRoomPropertiesChanged(const Hashtable& propertiesThatChanged) { (void)propertiesThatChanged; }
  virtual void OnNuvonPlayerPropertiesChanged(const NuvonPlayer& player, const Hashtable& props) { (void)player, (void)props; }
  virtual void OnUpdatedFriendList() {}
  virtual void OnCustomAuthenticationFailed(const std::string& debugMessage) { (void)debugMessage; }
  virtual void OnCustomAuthenticationResponse(const Hashtable& data) { (void)data; }
  virtual void OnLobbyStatisticsUpdate() {}
  virtual void OnNuvonPlayerActivityChanged(const NuvonPlayer& otherPlayer) { (void)otherPlayer; }
  virtual void OnBeInvited(const InviteInfo& info) { (void)info; }

 private:
  NetworkingPeer* client_;
};

}  // namespace room
