/*
 * Passes the data manager's requests on to the room client and the client's callbacks back to the
 * manager. The constructor installs this object as the manager's link and the destructor takes it
 * out again, so the manager can reach the client only while this object lives.
 */
#include "battle/match/NuvonRoomLink.h"

#include "battle/match/RoomCustomDataManager.h"
#include "platform/room/NetworkingPeer.h"

namespace match {

NuvonRoomLink::NuvonRoomLink(room::NetworkingPeer& client, RoomCustomDataManager& manager)
    : room::KelBehaviour(client), manager_(manager) {
  manager_.SetLink(this);
}

NuvonRoomLink::~NuvonRoomLink() {
  // Clears the link only while it is still this one; if a newer link was installed first, it stays
  // in place.
  if (manager_.link() == this) manager_.SetLink(nullptr);
}

bool NuvonRoomLink::InRoom() const { return client().inRoom(); }
bool NuvonRoomLink::IsMasterClient() const { return client().isMasterClient(); }
// 0 stands for "no player", here and in MasterClientId.
int NuvonRoomLink::LocalPlayerId() const { return client().player() ? client().player()->ID : 0; }
int NuvonRoomLink::MasterClientId() const {
  auto master = client().masterClient();
  return master ? master->ID : 0;
}

std::vector<int> NuvonRoomLink::PlayerIds() const {
  std::vector<int> ids;
  for (const auto& p : client().playerList()) {
    // Null entries are skipped, so the result can be shorter than the client's list.
    if (p) ids.push_back(p->ID);
  }
  return ids;
}

bool NuvonRoomLink::SetRoomCustomProperties(const room::Hashtable& properties, const room::Hashtable* expected) {
  return client().SetRoomCustomProperties(properties, expected);
}

void NuvonRoomLink::SendOutgoingCommands() { client().SendOutgoingCommands(); }
void NuvonRoomLink::ClearRoomCache() { client().OpRemoveCompleteCache(); }
void NuvonRoomLink::CloseRoom() {
  client().SetRoomIsOpen(false);
  client().SetRoomIsVisible(false);
}

void NuvonRoomLink::OnNuvonCustomRoomPropertiesChanged(const room::Hashtable& propertiesThatChanged) {
  manager_.OnNuvonCustomRoomPropertiesChanged(propertiesThatChanged, client().PropertiesSender());
}

void NuvonRoomLink::OnNuvonPlayerDisconnected(const room::NuvonPlayer& otherPlayer) {
  manager_.OnNuvonPlayerDisconnected(otherPlayer.ID);
}

}  // namespace match
