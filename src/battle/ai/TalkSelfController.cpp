/*
 * Schedules a character's spontaneous lines: Init translates a row's terms and sets the first due
 * time, and Tick draws a line once that time has come, schedules the next and dispatches the speak
 * event for the holder's index.
 */
#include "battle/ai/TalkSelfController.h"

#include <stdexcept>

#include "battle/ai/AiWorld.h"
#include "battle/ai/tree/Behavior.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "core/utils/UtilsRandom.h"

namespace battle::ai {

namespace {

// Set-ups within the first ticks happen before the room's start time is added to the clock.
constexpr int kLastStartTick = 14;

// The + 1 lets the configured maximum be drawn: {2000, 5000} asks for Range(2000, 5001). Callers
// check for two values first.
int RangeMs(ITreeContext& context, const std::vector<int>& range) { return context.Range(range[0], range[1] + 1); }

}  // namespace

void TalkSelfController::Init(const TalkSelfRow* newRow) {
    // The old set is dropped before the checks, so a rejected row leaves no lines and Tick returns
    // at once.
    talkList.clear();
    row.reset();
    if (!newRow) return;
    if (newRow->Talk_I2Localize.empty()) throw std::invalid_argument("TalkSelfConfig " + newRow->ID + " has no Talk_I2Localize");
    if (newRow->DelayTime && newRow->DelayTime->size() < 2) {
        throw std::invalid_argument("TalkSelfConfig " + newRow->ID + " DelayTime needs two values");
    }
    for (const auto& term : newRow->Talk_I2Localize) talkList.push_back(world_.Translate(term));
    row = *newRow;
    nextTalkTime = context_.Now();
    if (row->DelayTime) nextTalkTime = nextTalkTime + core::Utils::ToMilliFP(RangeMs(context_, *row->DelayTime));
    if (world_.Ticks() <= kLastStartTick) nextTalkTime = nextTalkTime + world_.ServerGameStartBeginTime();
}

void TalkSelfController::Tick() {
    if (talkList.empty() || !row) return;
    const sim::FP now = context_.Now();
    if (now < nextTalkTime) return;
    if (row->TalkProbability.empty()) throw std::invalid_argument("TalkSelfConfig " + row->ID + " has no TalkProbability");
    if (row->WaitTime.size() < 2) throw std::invalid_argument("TalkSelfConfig " + row->ID + " WaitTime needs two values");
    // The line is drawn before the pause. Both draws use the same context, so their order must be
    // the same on every peer.
    const int line = core::Utils::CalculateProbability(row->TalkProbability, 1000,
                                                       [this](int a, int b) { return context_.Range(a, b); });
    if (line < 0 || line >= static_cast<int>(talkList.size())) {
        throw std::out_of_range("TalkSelfConfig " + row->ID + " drew line " + std::to_string(line) + " of " +
                                std::to_string(talkList.size()));
    }
    // Counted from now, not from the missed due time: a line said at 10 with a drawn pause of 3000
    // makes the next due at 13.
    nextTalkTime = now + core::Utils::ToMilliFP(RangeMs(context_, row->WaitTime));
    core::EventDispatcher::Instance().Dispatcher("GameEventOnSpeak" + std::to_string(holder_.Index()),
                                                 talkList[static_cast<std::size_t>(line)], false);
}

}  // namespace battle::ai
