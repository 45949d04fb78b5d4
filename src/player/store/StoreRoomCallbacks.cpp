/*
 * Installs in the store a friend query that borrows the room client, so the client must outlive
 * its last call.
 */
#include "player/store/StoreRoomCallbacks.h"

#include "platform/room/NetworkingPeer.h"

namespace player {

StoreRoomCallbacks::StoreRoomCallbacks(room::NetworkingPeer& client, UserDataManager& store)
    : room::KelBehaviour(client), store_(store) {
  store.services().findFriends = [&client] { return client.FindFriends(nullptr); };
}

}  // namespace player
