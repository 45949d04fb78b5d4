#pragma once
// Acknowledgements taken out of an ENet peer's queue so that they leave later, in the datagram
// of the next packet to that peer, instead of in one of their own as soon as a read ends. Both
// ends of the room link hold them: the server until a room's tick, the client until its next
// record. Whole ENet list nodes move; nothing is copied.

#include <enet/enet.h>

#include <cstddef>

namespace room {

class HeldAcknowledgements {
 public:
  HeldAcknowledgements() { enet_list_clear(&list_); }
  ~HeldAcknowledgements() { Free(); }
  HeldAcknowledgements(const HeldAcknowledgements&) = delete;
  HeldAcknowledgements& operator=(const HeldAcknowledgements&) = delete;

  bool empty() { return enet_list_empty(&list_); }
  std::size_t size() { return enet_list_size(&list_); }
  void TakeFrom(ENetList& queue) { MoveAll(queue, list_); }
  void GiveTo(ENetList& queue) { MoveAll(list_, queue); }
  // For a connection that has gone: its peer's queue was reset, so these are ours to free.
  void Free() {
    while (!empty()) enet_free(enet_list_remove(enet_list_begin(&list_)));
  }

 private:
  static void MoveAll(ENetList& from, ENetList& to) {
    if (!enet_list_empty(&from)) enet_list_move(enet_list_end(&to), enet_list_front(&from), enet_list_back(&from));
  }
  ENetList list_;
};

}  // namespace room
