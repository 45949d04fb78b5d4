#pragma once
// The speech bubbles a character says by itself. The lines are drawn on the Normal stream on
// every peer, so the draws stay in step even though only the view shows the bubbles.

#include <optional>
#include <string>
#include <vector>

#include "sim/math/FP.h"

namespace battle::ai {

class IAiUnit;
class IAiWorld;
class ITreeContext;

// One bubble set (a TalkSelfConfig row): weights out of 1000 per line, the line terms and the
// millisecond ranges [min, max] of the first delay (absent: none) and of the pause after a line.
struct TalkSelfRow {
    std::string ID;
    std::vector<int> TalkProbability;
    std::vector<std::string> Talk_I2Localize;  // terms, translated when the set is given
    std::optional<std::vector<int>> DelayTime;
    std::vector<int> WaitTime;
};

class TalkSelfController {
public:
    TalkSelfController(IAiUnit& holder, IAiWorld& world, ITreeContext& context)
        : holder_(holder), world_(world), context_(context) {}

    std::optional<TalkSelfRow> row;
    std::vector<std::string> talkList;
    sim::FP nextTalkTime;

    // Null clears the lines. A row without lines or with a one-value delay is a data error
    // (std::invalid_argument).
    void Init(const TalkSelfRow* newRow);
    // Says the next line when it is due; a row without weights or with a one-value pause, or a
    // draw beyond the lines, is a data error.
    void Tick();

private:
    IAiUnit& holder_;
    IAiWorld& world_;
    ITreeContext& context_;
};

}  // namespace battle::ai
