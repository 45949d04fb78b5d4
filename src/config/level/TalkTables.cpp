/*
 * Reads NPC talker and self-talk rows into translated texts and millisecond ranges. Both range
 * readers go through RangeOf, which turns a missing or short list into std::out_of_range with the
 * row's ID in the message.
 */
#include "config/level/TalkTables.h"

#include <stdexcept>

#include "config/ConfigHelper.h"

namespace config {

namespace {

// Elements past the second are ignored and the order is kept as written: {500, 900, 50} gives 500
// to 900.
MsRange RangeOf(const ConfigList<int32_t>& list, const std::string& what) {
  if (!list || list->size() < 2) throw std::out_of_range(what + " needs a minimum and a maximum");
  return {(*list)[0], (*list)[1]};
}

}  // namespace

NpcTalker NpcTalkerOf(const NPCTalkConfigRow& row) {
  return {ConfigHelper::ToI2Localize(NPCTalkConfig::GetI2LocalizeTerm(row.Name_I2Localize)), row.HeadSprite};
}

std::vector<std::string> TalkSelfTexts(const TalkSelfConfigRow& row) {
  if (!row.Talk_I2Localize) throw std::out_of_range("TalkSelfConfig " + row.ID + " has no Talk_I2Localize");
  std::vector<std::string> texts;
  for (const std::string& key : *row.Talk_I2Localize) {
    texts.push_back(ConfigHelper::ToI2Localize(TalkSelfConfig::GetI2LocalizeTerm(key)));
  }
  return texts;
}

// Absence alone means no delay: a list that is present with one element reaches RangeOf and
// throws.
std::optional<MsRange> TalkSelfFirstDelay(const TalkSelfConfigRow& row) {
  if (!row.DelayTime) return std::nullopt;
  return RangeOf(row.DelayTime, "TalkSelfConfig " + row.ID + " DelayTime");
}

MsRange TalkSelfWait(const TalkSelfConfigRow& row) { return RangeOf(row.WaitTime, "TalkSelfConfig " + row.ID + " WaitTime"); }

}  // namespace config
