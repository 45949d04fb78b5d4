#include "net/debug/NetGuiConsole.h"

#include <imgui.h>

#include <utility>

namespace net {

NetGuiConsole& NetGuiConsole::Instance() {
  static NetGuiConsole instance;
  return instance;
}

void NetGuiConsole::HandleLog(std::string line) {
  if (lines_.size() >= kMaxLines) lines_.erase(lines_.begin());
  lines_.push_back(std::move(line));
}

std::string NetGuiConsole::WindowName() const { return "Console###" + std::to_string(windowId()); }

void NetGuiConsole::OnGUI() {
  if (!show) return;
  if (ImGui::Begin(WindowName().c_str(), &show)) {
    if (ImGui::Button("Clear")) lines_.clear();
    ImGui::Separator();
    ImGui::BeginChild("lines");
    for (const std::string& line : lines_) ImGui::TextUnformatted(line.c_str(), line.c_str() + line.size());
    ImGui::EndChild();
  }
  ImGui::End();
}

}  // namespace net
