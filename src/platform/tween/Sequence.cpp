/*
 * Plays tweens and callbacks kept in one item list, each with its time on the sequence's timeline.
 * Adding items grows the duration, and startup sorts the list. Apply then turns the base tween's
 * loop time into a local timeline time and walks the items from last_ to it. Items are moved
 * directly by position, so this code raises their completion callbacks itself.
 */
#include "platform/tween/Sequence.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace engine {

// The item's delay and loops are measured here, so they must be set beforehand: added at 1 with
// delay 0.5 and two loops of 1 second, it stretches the sequence to 3.5.
void Sequence::Add(float at, std::shared_ptr<Tween> tween) {
    if (!tween) throw std::invalid_argument("Sequence: null tween");
    if (tween.get() == this) throw std::invalid_argument("Sequence: a sequence cannot hold itself");
    if (HasStarted()) throw std::logic_error("Sequence: items are added before the sequence starts");
    tween->inSequence_ = true;
    // Advance ignores a tween that is not playing, so a manager still holding this one cannot move
    // it as well.
    tween->playing_ = false;
    const float end = tween->FullDuration();
    if (end < 0.0f) throw std::invalid_argument("Sequence: infinite loops cannot be nested");
    items_.push_back({at, std::move(tween), nullptr});
    SetDuration(std::max(Duration(), at + end));
}

Sequence& Sequence::Append(std::shared_ptr<Tween> tween) {
    const float at = Duration();
    Add(at, std::move(tween));
    return *this;
}

Sequence& Sequence::Insert(float atTime, std::shared_ptr<Tween> tween) {
    Add(std::max(0.0f, atTime), std::move(tween));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    SetDuration(Duration() + std::max(0.0f, seconds));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    return InsertCallback(Duration(), std::move(callback));
}

Sequence& Sequence::InsertCallback(float atTime, std::function<void()> callback) {
    items_.push_back({std::max(0.0f, atTime), nullptr, std::move(callback)});
    SetDuration(std::max(Duration(), atTime));
    return *this;
}

void Sequence::Killed() {
    for (auto& item : items_) {
        if (item.tween) item.tween->Kill(false);
    }
}

void Sequence::WasReset() {
    for (auto& item : items_) {
        if (item.tween) item.tween->Reset();
    }
    last_ = 0.0f;
    lastLoop_ = 0;
}

void Sequence::Startup() {
    // Stable, in place: std::stable_sort takes a buffer at each start, and the items are few.
    for (std::size_t i = 1; i < items_.size(); ++i) {
        for (std::size_t j = i; j > 0 && items_[j].at < items_[j - 1].at; --j) std::swap(items_[j], items_[j - 1]);
    }
    if (IsRelative()) {
        for (auto& item : items_) {
            if (item.tween && !item.tween->HasStarted()) item.tween->SetRelative(true);
        }
    }
    last_ = 0.0f;
    lastLoop_ = 0;
}

void Sequence::Apply(float t, int loopIndex, bool backwards) {
    const float k = Duration() > 0.0f ? Evaluate(GetEase(), t / Duration()) : 1.0f;
    float local = k * Duration();
    if (LoopKind() == LoopType::Yoyo && loopIndex % 2 == 1) local = Duration() - local;
    const bool newLoop = loopIndex != lastLoop_;
    // On odd Yoyo loops local falls while the position rises, so those steps count as not forward
    // and run no callbacks, except the first step after a loop change.
    const bool forward = !backwards && (newLoop || local >= last_);
    const auto place = [&](Item& item, float from, float to) {
        if (item.tween) {
            Tween& tw = *item.tween;
            const float rel = to - item.at;
            // Going forward, an item whose time has not come is left alone: placing a started one
            // at its start would undo the earlier items on the same target (a replay after a rewind).
            if (rel < 0.0f && (forward || !tw.HasStarted())) return;
            const bool wasComplete = tw.complete_;
            // MoveTo sets this again only when the end is reached; comparing with the earlier
            // value makes onComplete run on arrival and not at every later step.
            tw.complete_ = false;
            tw.MoveTo(std::max(0.0f, rel), false);
            if (forward && !wasComplete && tw.complete_ && tw.onComplete_) tw.onComplete_();
        } else if (item.callback && forward && item.at <= to && (item.at > from || (item.at == 0.0f && from == 0.0f && to > 0.0f))) {
            // Times after from and up to to are due: a step from 0.4 to 1 runs a callback at 1,
            // and the next step, starting from 1, does not repeat it. One at 0 needs its own case,
            // as no step starts before 0.
            item.callback();
        }
    };
    if (forward) {
        if (newLoop && LoopKind() != LoopType::Yoyo) {
            // The rest of the previous loop, then this one from its start.
            for (auto& item : items_) place(item, last_, Duration());
            // Reversed so that, for items sharing a target, the earliest one's start value is
            // written last and stays.
            for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
                if (it->tween && it->tween->HasStarted()) it->tween->MoveTo(0.0f, false);
            }
            last_ = 0.0f;
        }
        for (auto& item : items_) place(item, last_, local);
    } else {
        for (auto it = items_.rbegin(); it != items_.rend(); ++it) place(*it, last_, local);
    }
    last_ = local;
    lastLoop_ = loopIndex;
}

}  // namespace engine
