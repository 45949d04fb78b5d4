/*
 * Hands console text to and from GameConsole for one character and reads the game-over flag from
 * ProcessManager.
 */
#include "battle/match/console/ConsoleInputServices.h"

#include "battle/match/GameConsole.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/console/HolderConsoleTarget.h"

namespace match {

std::string ConsoleInputServices::PendingConsoleCommand() {
    return GameConsole::developerBuild ? GameConsole::GetCommand() : std::string();
}

// The target lives for this one call and holds commandIndex by reference, so an index set through
// it lands in the caller's variable.
void ConsoleInputServices::RunConsoleCommand(battle::PropertyHolder& holder, const std::string& text, int& commandIndex) {
    HolderConsoleTarget target(holder, commandIndex, toast);
    GameConsole::HandleCommand(text, target);
}

bool ConsoleInputServices::IsMatchOver() { return ProcessManager::Instance && ProcessManager::Instance->isGameOver; }

}  // namespace match
