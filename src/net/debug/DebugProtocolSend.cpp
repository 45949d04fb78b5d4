/*
 * Expands the message list into pointers to the object's own fields, then draws one tree node for
 * each, so edits land directly in those fields.
 */
#include "net/debug/DebugProtocolSend.h"

#include <imgui.h>

#include <string>

#include "net/debug/ProtocolInspector.h"

namespace net {

std::vector<BaseProtocol*> DebugProtocolSend::Messages() {
  return {
#define NET_MESSAGE(Class, code) &m_##Class,
#include "net/messages/MessageList.inc"
#undef NET_MESSAGE
  };
}

void DebugProtocolSend::OnGUI(bool openAll) {
  if (!show) return;
  if (ImGui::Begin(std::string(kWindowName).c_str(), &show)) {
    for (BaseProtocol* message : Messages()) {
      const std::string label = "m_" + std::string(message->ClassName()) + " (" + std::to_string(message->code()) + ")";
      if (openAll) ImGui::SetNextItemOpen(true);
      if (ImGui::TreeNode(label.c_str())) {
        DrawMessageFields(*message, InspectorOptions{openAll});
        ImGui::TreePop();
      }
    }
  }
  // ImGui needs End after every Begin, even when Begin returns false for a collapsed window.
  ImGui::End();
}

}  // namespace net
