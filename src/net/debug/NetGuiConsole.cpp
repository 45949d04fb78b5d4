/*
 * Keeps a bounded list of log lines on top of the general console, passing each line on with an
 * empty second text.
 */
#include "net/debug/NetGuiConsole.h"

#include <utility>

namespace net {

NetGuiConsole& NetGuiConsole::Instance() {
  static NetGuiConsole instance;
  return instance;
}

void NetGuiConsole::HandleLog(std::string line) {
  // Erasing from the front keeps the newest lines.
  if (logs.size() >= kMaxLines) logs.erase(logs.begin());
  GuiConsole::HandleLog(std::move(line), std::string(), engine::LogType::Log);
}

std::vector<std::string> NetGuiConsole::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(logs.size());
  for (const Log& log : logs) lines.push_back(log.message);
  return lines;
}

}  // namespace net
