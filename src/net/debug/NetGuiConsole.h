#pragma once
// NetGuiConsole: the on-screen log window for network messages, a process-wide singleton.
//
// While show is true, OnGUI draws a window titled "Console" whose id is windowId() (123457),
// listing the lines added through HandleLog. The debug menu flips show; nothing in the game
// adds lines by itself. (The general log console of the framework services, once it exists,
// is the natural base class; only windowId would then remain here.)

#include <cstddef>
#include <string>
#include <vector>

namespace net {

class NetGuiConsole {
 public:
  static constexpr int kWindowId = 123457;
  static constexpr std::size_t kMaxLines = 1000;  // oldest lines go first

  static NetGuiConsole& Instance();

  NetGuiConsole() = default;
  virtual ~NetGuiConsole() = default;

  virtual int windowId() const { return kWindowId; }
  void HandleLog(std::string line);
  const std::vector<std::string>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // The window's ImGui name: the title "Console" with the id after "###".
  std::string WindowName() const;

  // Draws the window into the current ImGui frame while show is true.
  void OnGUI();

  bool show = false;

 private:
  std::vector<std::string> lines_;
};

}  // namespace net
