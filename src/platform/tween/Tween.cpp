/*
 * Moves a tween's position and turns it into a loop number and a time within that loop for the
 * subclass to apply. Playing, seeking, rewinding and completing all go through MoveTo, which
 * clamps the position, starts the tween when first needed and marks the end. Only Advance makes
 * MoveTo call Finish; Complete calls it itself, while Goto and Rewind leave the completion
 * callback alone.
 */
#include "platform/tween/Tween.h"

#include <cmath>
#include <utility>

namespace engine {

Tween& Tween::SetLoops(int loops, LoopType type) {
    loops_ = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
    loopType_ = type;
    return *this;
}

float Tween::FullDuration() const {
    if (loops_ < 0) return -1.0f;
    return delay_ + duration_ * static_cast<float>(loops_);
}

int Tween::CompletedLoops() const {
    if (duration_ <= 0.0f) return complete_ ? loops_ : 0;
    const float t = position_ - delay_;
    if (t <= 0.0f) return 0;
    // With delay 0.5 and duration 2, position 5 gives floor(4.5 / 2) = 2.
    const int n = static_cast<int>(std::floor(t / duration_));
    return loops_ < 0 ? n : (n > loops_ ? loops_ : n);
}

void Tween::Play() {
    if (killed_ || complete_) return;
    playing_ = true;
}

void Tween::Pause() {
    if (!killed_) playing_ = false;
}

void Tween::Rewind(bool includeDelay) {
    if (killed_) return;
    playing_ = false;
    complete_ = false;
    // With no delay, or with the delay skipped, this lands on t = 0, which starts up a tween that
    // had not started and so reads its start values.
    MoveTo(includeDelay ? 0.0f : delay_, false);
}

void Tween::Restart(bool includeDelay) {
    if (killed_) return;
    Rewind(includeDelay);
    playing_ = true;
}

void Tween::Goto(float position, bool andPlay) {
    if (killed_) return;
    complete_ = false;
    MoveTo(position, false);
    playing_ = andPlay && !complete_;
}

void Tween::Complete(bool withCallbacks) {
    if (killed_ || complete_) return;
    float end = FullDuration();
    if (end < 0.0f) end = delay_ + duration_ * static_cast<float>(CompletedLoops() + 1);
    MoveTo(end, false);
    if (killed_) return;
    Finish(withCallbacks);
}

void Tween::Kill(bool complete) {
    if (killed_) return;
    if (complete) Complete(true);
    // Complete may already have killed it through auto-kill; going on would run onKill twice.
    if (killed_) return;
    killed_ = true;
    playing_ = false;
    Killed();
    if (auto f = onKill_) f();
}

void Tween::Reset() {
    position_ = 0.0f;
    playing_ = false;
    started_ = false;
    complete_ = false;
    killed_ = false;
    // Lets a Finish that is still inside its callback see that a new play began.
    ++resets_;
    WasReset();
}

void Tween::Advance(float dt) {
    if (killed_ || !playing_ || complete_) return;
    MoveTo(position_ + dt, true);
}

void Tween::Finish(bool withCallbacks) {
    complete_ = true;
    playing_ = false;
    if (withCallbacks && onComplete_) {
        // Run from a local (the callback may replace or clear it) without a copy, which would
        // allocate for any callback holding more than a pointer; put back unless it was replaced.
        std::function<void()> f = std::move(onComplete_);
        onComplete_ = nullptr;
        const unsigned set = completeSet_;
        const unsigned resets = resets_;
        f();
        if (completeSet_ == set) onComplete_ = std::move(f);
        if (resets_ != resets) return;
    }
    if (autoKill_ && !inSequence_) Kill(false);
}

void Tween::MoveTo(float position, bool fromAdvance) {
    const float full = FullDuration();
    bool reachedEnd = false;
    if (position < 0.0f) position = 0.0f;
    if (full >= 0.0f && position >= full) {
        position = full;
        reachedEnd = true;
    }
    const bool backwards = position < position_;
    position_ = position;
    const float t = position_ - delay_;
    if (t < 0.0f) {
        // Still in the delay: a started tween shows its start.
        if (started_) Apply(0.0f, 0, backwards);
    } else {
        if (!started_) {
            started_ = true;
            Startup();
        }
        int loop = 0;
        float inLoop = duration_;
        if (duration_ > 0.0f) {
            loop = static_cast<int>(std::floor(t / duration_));
            inLoop = t - static_cast<float>(loop) * duration_;
            // The end of the last loop belongs to that loop: duration 2 with 3 loops at t = 6
            // gives loop 3, time 0, which becomes loop 2, time 2. Otherwise a Restart tween would
            // finish showing its start value.
            if (reachedEnd && loop > 0 && inLoop <= 0.0f) {
                loop -= 1;
                inLoop = duration_;
            }
        }
        if (!killed_) Apply(inLoop, loop, backwards);
    }
    // Apply kills a tweener whose target is gone; it must neither report an update nor complete
    // after that.
    if (killed_) return;
    if (onUpdate_) onUpdate_();
    // Callers other than Advance decide about callbacks themselves, so for them only the flag is
    // set.
    if (reachedEnd && fromAdvance) Finish(true);
    else if (reachedEnd && !fromAdvance) complete_ = true;
}

}  // namespace engine
