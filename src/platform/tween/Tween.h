#pragma once
// Tweens: a value moved over time. A tween's position runs from 0 to delay + duration * loops;
// Advance moves it while playing, Goto sets it. The first time the position passes the delay
// the tween starts up (a tweener reads its start value then, and a relative one adds the start
// to its end value). Loops restart, go back and forth (Yoyo) or keep adding (Incremental).
// At the end: onComplete, then, with auto-kill, the tween is killed. A killed tween is inert:
// every call on it does nothing, so holders may keep a pointer to it (until the owner that made
// it resets it to play it again).
//
// Tweens are made through Tweens.h (which registers them with a manager); a tween appended to
// a sequence is driven by the sequence alone.

#include <functional>
#include <memory>

#include "platform/tween/Ease.h"

namespace engine {

enum class LoopType { Restart, Yoyo, Incremental };

class Sequence;
class TweenManager;

class Tween : public std::enable_shared_from_this<Tween> {
public:
    virtual ~Tween() = default;
    Tween(const Tween&) = delete;
    Tween& operator=(const Tween&) = delete;

    // ---- settings (before the tween starts, except callbacks) ----
    Tween& SetEase(Ease e) { ease_ = e; return *this; }
    Tween& SetDelay(float seconds) { delay_ = seconds < 0.0f ? 0.0f : seconds; return *this; }
    // loops: -1 infinite, 0 and 1 mean once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetAutoKill(bool autoKill) { autoKill_ = autoKill; return *this; }
    Tween& SetRelative(bool relative = true) { relative_ = relative; return *this; }
    // true: advanced by unscaled time (ignores the time scale).
    Tween& SetUpdate(bool independentUpdate) { independent_ = independentUpdate; return *this; }
    Tween& OnComplete(std::function<void()> f) {
        onComplete_ = std::move(f);
        ++completeSet_;
        return *this;
    }
    Tween& OnUpdate(std::function<void()> f) { onUpdate_ = std::move(f); return *this; }
    Tween& OnKill(std::function<void()> f) { onKill_ = std::move(f); return *this; }

    Ease GetEase() const { return ease_; }
    float Delay() const { return delay_; }
    int Loops() const { return loops_; }
    bool AutoKill() const { return autoKill_; }
    bool IsRelative() const { return relative_; }
    bool IsIndependentUpdate() const { return independent_; }

    // ---- control ----
    void Play();
    void Pause();
    // Back to the start (position 0, or just after the delay), paused; values go back too once
    // the tween has started.
    void Rewind(bool includeDelay = true);
    void Restart(bool includeDelay = true);
    // Completes first when asked to (its callbacks run), then stops for good.
    void Kill(bool complete = false);
    // Jumps to the end (infinite loops: the end of the current loop); onComplete runs when
    // withCallbacks. Auto-kill applies.
    void Complete(bool withCallbacks = true);
    void Goto(float position, bool andPlay = false);
    // Back to the tween as made: alive, not started, not complete, paused at position 0 (a
    // sequence resets its items too); nothing is applied, and the next start reads the start
    // values again. For an owner that plays a tween it made again instead of making another; the
    // owner registers it with its manager again (TweenManager::AddAgain). A tween reset from its
    // own completion callback is a new play: the old play's auto-kill no longer applies to it.
    void Reset();

    bool IsActive() const { return !killed_; }
    bool IsPlaying() const { return !killed_ && playing_; }
    bool IsComplete() const { return complete_; }
    bool HasStarted() const { return started_; }
    // Held by a sequence, which alone drives it.
    bool InSequence() const { return inSequence_; }
    // One loop without the delay.
    float Duration() const { return duration_; }
    // delay + duration * loops; infinite loops: -1.
    float FullDuration() const;
    float Position() const { return position_; }
    int CompletedLoops() const;

    // Moves the position by dt while playing (the manager or a parent sequence calls this).
    void Advance(float dt);

protected:
    explicit Tween(float duration) : duration_(duration < 0.0f ? 0.0f : duration) {}
    // After the tween was killed (a sequence kills its items).
    virtual void Killed() {}
    // After the tween was reset.
    virtual void WasReset() {}
    // Reads start values; called once, when the position first passes the delay.
    virtual void Startup() {}
    // Applies the value at time t in [0, duration] of loop number loopIndex.
    virtual void Apply(float t, int loopIndex, bool backwards) = 0;
    void SetDuration(float d) { duration_ = d; }

private:
    friend class Sequence;
    void MoveTo(float position, bool fromAdvance);
    void Finish(bool withCallbacks);

    float duration_;
    float delay_ = 0.0f;
    int loops_ = 1;
    LoopType loopType_ = LoopType::Restart;
    Ease ease_ = Ease::OutQuad;
    bool autoKill_ = true;
    bool relative_ = false;
    bool independent_ = false;
    std::function<void()> onComplete_;
    std::function<void()> onUpdate_;
    std::function<void()> onKill_;

    float position_ = 0.0f;
    bool playing_ = false;
    bool started_ = false;
    bool complete_ = false;
    bool killed_ = false;
    bool inSequence_ = false;
    unsigned completeSet_ = 0;  // onComplete assignments, so a callback may replace itself
    unsigned resets_ = 0;

protected:
    LoopType LoopKind() const { return loopType_; }
};

// A value of type T moved from its start to an end value through a getter and a setter. The
// setter is skipped once `alive` (when given) says the target is gone; the tween then kills
// itself.
template <class T>
class Tweener final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(const T&)>;
    Tweener(Getter get, Setter set, T end, float duration, std::function<bool()> alive = {})
        : Tween(duration), get_(std::move(get)), set_(std::move(set)), end_(end), alive_(std::move(alive)) {}

    // The end value as given, and (once started) where it goes from and to.
    const T& EndValue() const { return end_; }
    void ChangeEndValue(const T& end) { end_ = end; }
    const T& StartValue() const { return from_; }

protected:
    void Startup() override {
        if (alive_ && !alive_()) return;
        from_ = get_();
        to_ = IsRelative() ? from_ + end_ : end_;
    }
    void Apply(float t, int loopIndex, bool) override {
        if (alive_ && !alive_()) {
            Kill(false);
            return;
        }
        const float d = Duration();
        float k = d > 0.0f ? t / d : 1.0f;
        T from = from_;
        T to = to_;
        if (LoopKind() == LoopType::Yoyo && loopIndex % 2 == 1) k = 1.0f - k;
        if (LoopKind() == LoopType::Incremental) {
            const T step = to_ - from_;
            from = from_ + step * static_cast<float>(loopIndex);
            to = from + step;
        }
        const float e = Evaluate(GetEase(), k);
        set_(from + (to - from) * e);
    }

private:
    Getter get_;
    Setter set_;
    T end_;
    T from_{};
    T to_{};
    std::function<bool()> alive_;
};

}  // namespace engine
