/*
 * Turns an object's enabled tween animations into a forward and a reverse sequence that share the
 * same animation objects. Init takes the tweens over and keeps their end values. Build writes
 * those values back with the sign of the asked direction, then either resets the tweens of its
 * last build or makes new ones. Play and PlayReverse build where needed, rewind and start.
 * MyDropdown wraps the base dropdown's create and destroy steps with signals.
 */
#include "ui/widgets/GlideSequence.h"

#include "platform/engine/GameObject.h"
#include "platform/tween/Sequence.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TweenAnimation.h"
#include "platform/engine/WhileAlive.h"

namespace ui {

void GlideSequence::Init() {
    // The end values are captured once, because Build later overwrites them on the animations: a
    // second capture after a reverse build would store negated values as the forward ones.
    if (isInit_) return;
    animations_.clear();
    for (engine::TweenAnimation* a : GetGameObject().GetComponents<engine::TweenAnimation>()) {
        if (a->Enabled()) animations_.emplace_back(a);
    }
    endFloat.clear();
    endVector2.clear();
    endVector3.clear();
    for (auto& a : animations_) {
        // The sequence takes the animation over: a tween it already has is killed, and the
        // animation is set not to play on its own.
        if (a->tween) a->tween->Kill(false);
        a->isActive = false;
        a->autoPlay = false;
        a->autoKill = setAutoSkill;
        endFloat.push_back(a->endValueFloat);
        endVector2.push_back(a->endValueV2);
        endVector3.push_back(a->endValueV3);
    }
    isInit_ = true;
}

const std::vector<engine::Ref<engine::TweenAnimation>>& GlideSequence::animations() {
    Init();
    return animations_;
}

bool GlideSequence::Replayable(const engine::Sequence* slot, const Made& made) const {
    // Only one that ended or was killed; a running one is killed and built anew as before.
    if (slot == nullptr || slot->IsActive() || callOnSequenceCreate_) return false;
    // If one of three animations was gone at the build, made.tweens holds two, the sizes differ
    // and the sequence is built again.
    if (made.autoAppend != autoAppend || made.tweens.size() != animations_.size() || slot->ItemCount() != made.tweens.size()) {
        return false;
    }
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        const engine::TweenAnimation* a = animations_[i].Get();
        if (a == nullptr || !made.tweens[i] || !(a->CurrentRecipe() == made.recipes[i])) return false;
        // A rotation takes its start angles when it is made, not when it starts.
        if (a->kind == engine::TweenAnimation::Kind::LocalRotate) return false;
    }
    return true;
}

std::shared_ptr<engine::Sequence> GlideSequence::Build(bool reverse) {
    Init();
    std::shared_ptr<engine::Sequence>& slot = reverse ? reverseSequence_ : sequence_;
    Made& made = made_[reverse ? 1 : 0];
    const float sign = reverse ? -1.0f : 1.0f;
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        engine::TweenAnimation* a = animations_[i].Get();
        if (a == nullptr) continue;
        // Signed from the stored copy, not from the animation's current value, so repeated builds
        // don't flip it: a stored 120 gives 120 forward and -120 in reverse each time. It must
        // come before Replayable and CreateTween, which read the animation.
        a->endValueFloat = sign * endFloat[i];
        a->endValueV2 = {sign * endVector2[i].x, sign * endVector2[i].y};
        a->endValueV3 = endVector3[i] * sign;
    }
    const bool built = !Replayable(slot.get(), made);
    if (!built) {
        // The same tweens again (a toast plays at each pick-up): reset instead of made anew.
        for (std::size_t i = 0; i < animations_.size(); ++i) {
            engine::TweenAnimation* a = animations_[i].Get();
            // Both directions write a->tween, so it may hold the reverse tween here; a forward
            // replay kills that one but spares the tween it is about to reuse.
            if (!reverse && a->tween && a->tween != made.tweens[i]) a->tween->Kill(false);
            a->tween = made.tweens[i];
        }
        slot->Reset();
        // The flag from the recipe is put back before the sequence's own SetRelative further down.
        for (std::size_t i = 0; i < animations_.size(); ++i) made.tweens[i]->SetRelative(made.recipes[i].isRelative);
        engine::TweenManager::Default().AddAgain(slot);
    } else {
        if (slot) slot->Kill(false);
        slot = engine::Tweens::MakeSequence();
        made.tweens.clear();
        made.recipes.clear();
        made.autoAppend = autoAppend;
        for (std::size_t i = 0; i < animations_.size(); ++i) {
            engine::TweenAnimation* a = animations_[i].Get();
            if (a == nullptr) continue;
            // The reverse build leaves the forward tween alone: it may still be running.
            if (!reverse && a->tween) a->tween->Kill(false);
            a->tween = nullptr;
            made.recipes.push_back(a->CurrentRecipe());
            std::shared_ptr<engine::Tween> t = a->CreateTween().shared_from_this();
            made.tweens.push_back(t);
            if (autoAppend) {
                // Three tweens of 0.5 s without delays take 1.5 s when appended, but 0.5 s when
                // all are inserted at 0.
                slot->Append(t);
            } else {
                slot->Insert(0.0f, t);
            }
        }
    }
    slot->SetAutoKill(setAutoSkill);
    slot->Pause();
    slot->SetRelative(setRelative);
    if (built) {
        slot->OnComplete(engine::WhileAlive(*this, [this] {
            onComplete.Emit();
        }));
    }
    slot->SetDelay(delayTime);
    slot->SetLoops(loop);
    if (built && callOnSequenceCreate_) {
        // What the hook adds is this build's alone: the next play builds again.
        made.tweens.clear();
        // Called last, with delay and loops already set, so the hook can still change them. The
        // emptied made.tweens also forces a rebuild after the hook itself has been removed.
        callOnSequenceCreate_(*slot);
    }
    return slot;
}

void GlideSequence::Play() {
    // With setAutoSkill off the sequence is built once and then just rewound, so later changes to
    // loop or delayTime don't reach it.
    if (!sequence_ || setAutoSkill) Build(false);
    sequence_->Rewind(true);
    sequence_->Play();
}

void GlideSequence::PlayReverse() {
    if (!reverseSequence_ || setAutoSkill) Build(true);
    reverseSequence_->Rewind(true);
    reverseSequence_->Play();
}

void GlideSequence::KillSequnce(bool isComplete) {
    if (sequence_) sequence_->Kill(isComplete);
    if (reverseSequence_) reverseSequence_->Kill(isComplete);
}

void GlideSequence::CompleteSequence(bool isComplete) {
    if (sequence_ && sequence_->IsPlaying()) sequence_->Complete(isComplete);
    if (reverseSequence_ && reverseSequence_->IsPlaying()) reverseSequence_->Complete(isComplete);
}

bool GlideSequence::isPlaying() const {
    return (sequence_ && sequence_->IsPlaying()) || (reverseSequence_ && reverseSequence_->IsPlaying());
}

void GlideSequence::OnDestroy() {
    KillSequnce(false);
    sequence_ = nullptr;
    reverseSequence_ = nullptr;
}

// ---- MyDropdown ----

namespace {
MyDropdownItem CopyOf(const engine::DropdownItem& item) { return {item.text, item.image, item.rectTransform, item.toggle}; }
}  // namespace

engine::GameObject& MyDropdown::CreateBlocker(engine::Canvas& rootCanvas) {
    engine::GameObject& blocker = Dropdown::CreateBlocker(rootCanvas);
    onCreateBlocker.Emit(blocker);
    return blocker;
}

// The signal goes out before the base class destroys the blocker, so listeners still get a live
// object. The list and the items follow the same order.
void MyDropdown::DestroyBlocker(engine::GameObject& blocker) {
    onDestroyBlocker.Emit(blocker);
    Dropdown::DestroyBlocker(blocker);
}

engine::GameObject& MyDropdown::CreateDropdownList() {
    engine::GameObject& list = Dropdown::CreateDropdownList();
    onCreateDropdownList.Emit(list);
    return list;
}

void MyDropdown::DestroyDropdownList(engine::GameObject& list) {
    onDestroyDropdownList.Emit(list);
    Dropdown::DestroyDropdownList(list);
}

engine::DropdownItem MyDropdown::CreateItem(engine::GameObject& list, int index) {
    engine::DropdownItem item = Dropdown::CreateItem(list, index);
    if (onCreateItem.Count() > 0) onCreateItem.Emit(CopyOf(item));
    return item;
}

void MyDropdown::DestroyItem(engine::DropdownItem& item) {
    onDestroyItem.Emit(CopyOf(item));
    Dropdown::DestroyItem(item);
}

void MyDropdown::OnDestroy() {
    // The listeners go first, so whatever the base OnDestroy tears down raises no signals here.
    onCreateBlocker.Clear();
    onCreateDropdownList.Clear();
    onDestroyBlocker.Clear();
    onDestroyDropdownList.Clear();
    onCreateItem.Clear();
    onDestroyItem.Clear();
    Dropdown::OnDestroy();
}

}  // namespace ui
