#pragma once
// NetGuiConsole: the on-screen log window for network messages, a process-wide singleton.
//
// The general log console with its own window id, 123457: while show is true, OnGUI draws the
// window "Console###123457" listing the lines added through HandleLog. The debug menu flips
// show; nothing in the game adds lines by itself.

#include <cstddef>
#include <string>
#include <vector>

#include "core/debug/GuiConsole.h"

namespace net {

class NetGuiConsole : public core::GuiConsole {
 public:
  static constexpr int kWindowId = 123457;
  static constexpr std::size_t kMaxLines = 1000;  // oldest lines go first

  static NetGuiConsole& Instance();

  int windowId() const override { return kWindowId; }
  // One line of type Log.
  void HandleLog(std::string line);
  // The lines' texts, oldest first.
  std::vector<std::string> Lines() const;
  void Clear() { ClearLog(); }
};

}  // namespace net
