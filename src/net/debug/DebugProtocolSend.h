#pragma once
// DebugProtocolSend: a developer object holding one message of every class of the code table,
// in a field named m_ followed by the class name (m_C2S_SimpleProtocol, m_S2C_Login, ...).
// Nothing in the game reads these fields; OnGUI shows and edits them in a window, as an object
// inspector would.

#include <string_view>
#include <vector>

#include "net/core/BaseProtocol.h"
#include "net/messages/AllMessages.h"

namespace net {

class DebugProtocolSend {
 public:
  static constexpr std::string_view kWindowName = "DebugProtocolSend";

#define NET_MESSAGE(Class, code) Class m_##Class;
#include "net/messages/MessageList.inc"
#undef NET_MESSAGE

  // Every m_ field, in code order.
  std::vector<BaseProtocol*> Messages();

  // Draws the window into the current ImGui frame while show is true: one tree node per
  // field, its message's fields inside (openAll opens every node).
  void OnGUI(bool openAll = false);

  bool show = false;
};

}  // namespace net
