#pragma once
// The result codes the game server answers with (the texts are net::ApiMessage's).

#include <cstdint>

namespace gameserver::rt {

inline constexpr int16_t kOk = 2001;
inline constexpr int16_t kNeedsName = 2002;
inline constexpr int16_t kCredentialRefused = 3001;
inline constexpr int16_t kSdkRefused = 3002;
inline constexpr int16_t kBadParameters = 4001;
inline constexpr int16_t kBadName = 4005;
// Friend requests: no player of that name, already friends, not online, oneself.
inline constexpr int16_t kNoSuchPlayer = 4007;
inline constexpr int16_t kAlreadyFriends = 4008;
inline constexpr int16_t kNotEnough = 4010;
inline constexpr int16_t kNotOnline = 4009;
inline constexpr int16_t kSelf = 4012;
inline constexpr int16_t kNameTaken = 4006;
inline constexpr int16_t kBadEmail = 4014;
inline constexpr int16_t kBadPassword = 4015;
inline constexpr int16_t kEmailTaken = 4016;
// An e-mail login whose e-mail is unknown or whose password is wrong (one answer for both), or
// one tried too often (its reply's message the seconds to wait).
inline constexpr int16_t kWrongCredentials = 4017;
inline constexpr int16_t kAlreadyBound = 4018;
// A one-time offer or reward taken already (a sold-out shop offer, a claimed reward).
inline constexpr int16_t kAlreadyClaimed = 4033;
// A real-name verification whose identity number is malformed or has no possible birth date.
inline constexpr int16_t kBadIdCard = 4036;
// A minor's real-name verification outside the hours minors are served.
inline constexpr int16_t kMinorCurfew = 4037;
inline constexpr int16_t kNeedsRealName = 4038;
// A match asked for a mode that a member of the waiting room may not play.
inline constexpr int16_t kMatchModeRefused = 4070;

}  // namespace gameserver::rt

namespace gameserver::rt {

// Classic talents: no free point, at the top level, too few points spent, not for this hero,
// a prerequisite missing, a conflicting talent held; the reset refused.
inline constexpr int16_t kNoTalentPoint = 4021;
inline constexpr int16_t kTalentAtTop = 4022;
inline constexpr int16_t kTalentTooFewSpent = 4023;
inline constexpr int16_t kTalentNotForHero = 4024;
inline constexpr int16_t kTalentNeedsMissing = 4025;
inline constexpr int16_t kTalentConflict = 4026;
inline constexpr int16_t kTalentResetRefused = 4027;
// Talent pages: the hero is not unlocked, the page is not the hero's.
inline constexpr int16_t kHeroLocked = 4055;
inline constexpr int16_t kPageLocked = 4057;
inline constexpr int16_t kHunterRefused = 5001;

}  // namespace gameserver::rt
