#pragma once
// The match's input services (MatchInputServices), and the developer console's commands,
// which travel in key 9 of the local player's record (PendingConsoleCommand) and run on every
// peer's copy of the issuing character (RunConsoleCommand). Outside developer builds the
// console queues nothing and runs nothing (GameConsole's rule).

#include <functional>
#include <string>

#include "battle/match/MatchInputServices.h"

namespace match {

class ConsoleInputServices : public MatchInputServices {
public:
    [[nodiscard]] std::string PendingConsoleCommand() override;
    void RunConsoleCommand(battle::PropertyHolder& holder, const std::string& text, int& commandIndex) override;
    [[nodiscard]] bool IsMatchOver() override;

    // Shows a short text on this peer (the task commands' confirmations); may be empty.
    std::function<void(const std::string&)> toast;
};

}  // namespace match
