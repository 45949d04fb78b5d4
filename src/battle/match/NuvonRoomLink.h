#pragma once
// The room data manager's room client: IRoomLink over a NetworkingPeer, and the room client's
// callbacks (property changes with their writer, departures) handed to the manager.

#include "battle/match/RoomLink.h"
#include "platform/room/KelBehaviour.h"

namespace match {

class RoomCustomDataManager;

class NuvonRoomLink final : public IRoomLink, public room::KelBehaviour {
 public:
  // Registers with the client and becomes the manager's link; both must outlive this object.
  NuvonRoomLink(room::NetworkingPeer& client, RoomCustomDataManager& manager);
  ~NuvonRoomLink() override;

  [[nodiscard]] bool InRoom() const override;
  [[nodiscard]] bool IsMasterClient() const override;
  [[nodiscard]] int LocalPlayerId() const override;
  [[nodiscard]] int MasterClientId() const override;
  [[nodiscard]] std::vector<int> PlayerIds() const override;
  bool SetRoomCustomProperties(const room::Hashtable& properties, const room::Hashtable* expected) override;
  void SendOutgoingCommands() override;
  void ClearRoomCache() override;
  void CloseRoom() override;

  void OnNuvonCustomRoomPropertiesChanged(const room::Hashtable& propertiesThatChanged) override;
  void OnNuvonPlayerDisconnected(const room::NuvonPlayer& otherPlayer) override;

 private:
  RoomCustomDataManager& manager_;
};

}  // namespace match
