/*
 * Turns console text into calls on one character. SetCommand checks a request and stores its text
 * in the static GMCommand; HandleCommand takes a text and a holder, compares the text's index with
 * the holder's, moves the holder on and then dispatches by type. Both ask ArgumentFits first, so
 * the dispatch can read its numbers without testing them again.
 */
#include "battle/match/GameConsole.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <limits>

#include "platform/engine/Logger.h"

namespace match {

namespace {

// The whole text must be one int. "12x" leaves the end pointer short, and a leading plus sign, a
// space, an empty text or an overflow also gives nullopt.
std::optional<int> ParseInt(std::string_view text) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return v;
}

// Keeps empty pieces, so n separators give n + 1 pieces: "1__2" becomes "1", "", "2", and an empty
// text gives one empty piece. The callers rely on this to notice missing parts.
std::vector<std::string> Split(std::string_view text, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(sep, start);
    out.emplace_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

bool NeedsId(CommandType t) {
  switch (t) {
    case CommandType::Weapon:
    case CommandType::SkillHolder:
    case CommandType::Card:
    case CommandType::Treasure:
    case CommandType::DailyTask:
    case CommandType::AchievementTask:
    case CommandType::HandUpMode:
    case CommandType::MaterialFall:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::optional<GameConsole::Command> GameConsole::Parse(std::string_view text) {
  const auto parts = Split(text, '$');
  if (parts.size() != 3) return std::nullopt;
  const auto type = ParseInt(parts[0]);
  const auto index = ParseInt(parts[2]);
  // The holder moves on to index + 1, so the largest int has no next index.
  if (!type || !index || *index == std::numeric_limits<int>::max()) return std::nullopt;
  return Command{*type, parts[1], *index};
}

bool GameConsole::ArgumentFits(int type, const std::string& argument) {
  // A separator inside the argument would make Parse count more than three parts and refuse the
  // text on arrival.
  if (argument.find('$') != std::string::npos) return false;
  const auto t = static_cast<CommandType>(type);
  if (NeedsId(t)) return !argument.empty();
  if (t == CommandType::Money) return ParseInt(argument).has_value();
  if (t == CommandType::DestroyCard) {
    // An empty argument fails here too, because Split still hands back one empty piece.
    for (const auto& part : Split(argument, '_')) {
      if (!ParseInt(part)) return false;
    }
    return true;
  }
  if (t == CommandType::Bottle) {
    for (const auto& part : Split(argument, '|')) {
      if (part.empty()) return false;
    }
    return true;
  }
  return true;
}

bool GameConsole::SetCommand(int type, const std::string& argument, int localCommandIndex, bool sceneManagerExists) {
  if (!developerBuild) {
    engine::Logger::Error("GameConsole: console commands run in developer builds only");
    return false;
  }
  if (!sceneManagerExists) return false;
  if (type < 0 || type > 29 || !ArgumentFits(type, argument)) {
    engine::Logger::Error("GameConsole: command refused: type " + std::to_string(type) + ", argument '" + argument + "'");
    return false;
  }
  // A single slot, not a queue: a second command set before the first is cleared replaces it.
  GMCommand = std::to_string(type) + "$" + argument + "$" + std::to_string(localCommandIndex);
  return true;
}

void GameConsole::HandleCommand(const std::string& command, IConsoleTarget& holder) {
  if (command.empty() || !developerBuild) return;
  const auto parsed = Parse(command);
  if (!parsed) {
    // The holder's index stays put for malformed text, so clearing the stored command is what ends
    // it for the issuer.
    if (holder.IsLocalPlayer()) GMCommand.clear();
    engine::Logger::Error("GameConsole: malformed command refused: '" + command + "'");
    return;
  }
  // With the holder at 5, a text of index 5 runs and moves it to 6; the same text again is skipped
  // because 5 < 6.
  if (parsed->index < holder.CommandIndex()) return;  // already run
  if (holder.IsLocalPlayer()) GMCommand.clear();
  // Moved on before the checks and the effect below, so a command that is refused or throws is
  // used up as well and is not retried on the next call.
  holder.SetCommandIndex(parsed->index + 1);
  if (parsed->type < 0 || parsed->type > 29) return;
  if (!ArgumentFits(parsed->type, parsed->argument)) {
    engine::Logger::Error("GameConsole: command refused: '" + command + "'");
    return;
  }
  const std::string& arg = parsed->argument;
  try {
    switch (static_cast<CommandType>(parsed->type)) {
      case CommandType::Weapon: holder.SpawnWeapon(arg); break;
      case CommandType::SkillHolder: holder.SpawnSkillHolder(arg); break;
      case CommandType::Card: holder.SpawnCard(arg); break;
      case CommandType::Money: holder.AddMoney(*ParseInt(arg)); break;
      case CommandType::DestroyCard: {
        std::vector<int> slots;
        for (const auto& part : Split(arg, '_')) slots.push_back(*ParseInt(part));
        // Sorted as numbers and walked backwards: "2_10_0" throws 10, 2, 0. Duplicates are kept.
        std::sort(slots.begin(), slots.end());
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) holder.ThrowCard(*it);
        break;
      }
      case CommandType::Treasure: holder.SpawnTreasure(arg); break;
      case CommandType::Bottle:
        for (const auto& id : Split(arg, '|')) holder.SpawnBottle(id);
        break;
      case CommandType::CreateWarpGate: holder.CreateWarpGate(); break;
      case CommandType::Revive: holder.Revive(); break;
      case CommandType::DeadImmediately: holder.DieImmediately(); break;
      case CommandType::DailyTask: holder.CompleteDailyTask(arg); break;
      case CommandType::AchievementTask: holder.CompleteAchievementTask(arg); break;
      case CommandType::HandUpMode: holder.SetHandUpMode(true, arg); break;
      case CommandType::DisableHandUpMode: holder.SetHandUpMode(false, {}); break;
      case CommandType::MaterialFall: holder.SpawnMaterialFall(arg); break;
      case CommandType::ThrowWeapon: holder.ThrowCurrentWeapon(); break;
      default: break;  // defined, nothing to do in a match
    }
  } catch (const std::exception& e) {
    // Calls made before the exception stand: if the second bottle of "a|b" throws, the first has
    // already been requested.
    engine::Logger::Error("GameConsole: command '" + command + "' failed: " + e.what());
  }
}

}  // namespace match
