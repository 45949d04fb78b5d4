#pragma once
// Hands the room client's lobby, friend-list and invitation callbacks to the account store, and
// gives the store the client's friend query.

#include "platform/room/KelBehaviour.h"
#include "player/store/UserDataManager.h"

namespace player {

class StoreRoomCallbacks final : public room::KelBehaviour {
 public:
  StoreRoomCallbacks(room::NetworkingPeer& client, UserDataManager& store);

  void OnJoinedLobby() override { store_.OnJoinedLobby(); }
  void OnUpdatedFriendList() override { store_.OnUpdatedFriendList(); }
  void OnBeInvited(const room::InviteInfo& info) override { store_.OnBeInvited(info); }

 private:
  UserDataManager& store_;
};

}  // namespace player
