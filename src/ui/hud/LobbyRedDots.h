#pragma once
// The lobby's red dots: what each feature button's dot asks of the account, and the two answers
// that live in libraries above the HUD (the hunter ladder's rule and the beginner guide), which
// the client's lobby fills in.

#include <functional>
#include <vector>

#include "ui/widgets/UIRedImageHelper.h"

namespace player {
struct UserData;
}

namespace ui {

struct LobbyRedDotHooks {
    // The next hunter rank's requirements are all met (unset: never).
    std::function<bool()> canLevelUpHunter;
    // Opens the beginner guide on these steps.
    std::function<void(const std::vector<int>& steps)> showGuide;
};

// Some mail waits: a reward mail (type 1) not yet taken (status 2), or a plain one (type 0) unread.
[[nodiscard]] bool MailRedDot(const player::UserData& d);
// Some gift pack of the refresh views can still be refreshed (count above 0, refresh type 0 or 1).
[[nodiscard]] bool GiftPackRedDot(const player::UserData& d);

}  // namespace ui
