#pragma once
// NPC talkers (NPCTalkConfig) and the speech bubbles characters say by themselves
// (TalkSelfConfig).
//
// A bubble set is given to a character: its texts are fixed as the translations of its terms;
// the first bubble is due after a delay drawn from DelayTime (none: at once); each bubble's text
// is a weighted pick over 1000 from TalkProbability on the Normal stream, and the pause after it
// is drawn from WaitTime. Millisecond ranges [min; max] include both ends.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/NPCTalkConfig.h"
#include "config/tables/TalkSelfConfig.h"

namespace config {

// The dialogue panel's name text and portrait of an NPC talker.
struct NpcTalker {
  std::string name;        // translated
  std::string headSprite;  // "atlas/sprite"
};
NpcTalker NpcTalkerOf(const NPCTalkConfigRow& row);

struct MsRange {
  int32_t min = 0;
  int32_t max = 0;
  bool operator==(const MsRange&) const = default;
};

// The translated bubble texts, in list order; an empty Talk_I2Localize cell is a data error.
std::vector<std::string> TalkSelfTexts(const TalkSelfConfigRow& row);
// The delay before the first bubble; none without DelayTime, a data error with fewer than two.
std::optional<MsRange> TalkSelfFirstDelay(const TalkSelfConfigRow& row);
// The pause after each bubble; a WaitTime of fewer than two elements is a data error.
MsRange TalkSelfWait(const TalkSelfConfigRow& row);

}  // namespace config
