/*
 * Ties a behaviour's life to one client's list: construction registers it, destruction unregisters
 * it, through the same stored pointer.
 */
#include "platform/room/KelBehaviour.h"

#include "platform/room/NetworkingPeer.h"
#include "platform/room/NuvonNetwork.h"

namespace room {

KelBehaviour::KelBehaviour() : KelBehaviour(NuvonNetwork::Client()) {}

KelBehaviour::KelBehaviour(NetworkingPeer& client) : client_(&client) { client_->Register(this); }

KelBehaviour::~KelBehaviour() { client_->Unregister(this); }

}  // namespace room
