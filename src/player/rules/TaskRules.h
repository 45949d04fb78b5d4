#pragma once
// Rules over the account's daily tasks that more than one screen shows.

namespace player {

struct UserData;

// The daily tasks' red dot: a finished task not received, or an unopened activeness box (state 1)
// whose activeness the account has reached (task row 1's list).
[[nodiscard]] bool DailyTaskRedDot(const UserData& data);

}  // namespace player
