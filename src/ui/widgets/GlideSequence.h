#pragma once
// GlideSequence: the enabled authored tweens (TweenAnimation) of one object as one sequence,
// played forwards or backwards (every end value negated) on demand, rebuilt from the stored
// end values each time while setAutoSkill is on (a play after the last one ended replays the
// tweens it made instead, while every animation would make the same tween). MyDropdown: the engine's dropdown raising
// events as it creates and destroys its blocker, list and items.

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/TweenAnimation.h"

namespace engine {
class Sequence;
}  // namespace engine

namespace ui {

class GlideSequence : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<GlideSequence>& f) {
        f.Add("setAutoSkill", &GlideSequence::setAutoSkill).Add("setRelative", &GlideSequence::setRelative)
            .Add("autoAppend", &GlideSequence::autoAppend).Add("loop", &GlideSequence::loop).Add("delayTime", &GlideSequence::delayTime);
    }
    bool setAutoSkill = true;  // sequences kill themselves when complete; every play rebuilds
    bool setRelative = false;
    bool autoAppend = true;    // one after another; false: all start together
    int loop = 1;
    float delayTime = 0.0f;
    std::vector<float> endFloat;
    std::vector<engine::Vector2> endVector2;
    std::vector<engine::Vector3> endVector3;
    engine::Signal<> onComplete;  // either sequence completed

    void Init();
    const std::vector<engine::Ref<engine::TweenAnimation>>& animations();
    const std::shared_ptr<engine::Sequence>& sequence() const { return sequence_; }
    const std::shared_ptr<engine::Sequence>& reverseSequence() const { return reverseSequence_; }
    void Play();
    void PlayReverse();
    void KillSequnce(bool isComplete);
    void CompleteSequence(bool isComplete);
    bool isPlaying() const;
    void CallOnSequenceCreate(std::function<void(engine::Sequence&)> callBack) { callOnSequenceCreate_ = std::move(callBack); }

protected:
    void Awake() override { Init(); }
    void OnDestroy() override;

private:
    std::shared_ptr<engine::Sequence> Build(bool reverse);

    // What a build made for one direction: a tween per animation and the recipe it came from.
    struct Made {
        std::vector<std::shared_ptr<engine::Tween>> tweens;
        std::vector<engine::TweenAnimation::Recipe> recipes;
        bool autoAppend = true;
    };
    bool Replayable(const engine::Sequence* slot, const Made& made) const;

    std::vector<engine::Ref<engine::TweenAnimation>> animations_;
    Made made_[2];  // forward, reverse
    std::shared_ptr<engine::Sequence> sequence_;
    std::shared_ptr<engine::Sequence> reverseSequence_;
    std::function<void(engine::Sequence&)> callOnSequenceCreate_;
    bool isInit_ = false;
};

// A copy of the four references of one of the control's items.
struct MyDropdownItem {
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::RectTransform> rectTransform;
    engine::Ref<engine::Toggle> toggle;
};

class MyDropdown : public engine::Dropdown {
public:
    engine::Signal<engine::GameObject&> onCreateBlocker;
    engine::Signal<engine::GameObject&> onCreateDropdownList;
    engine::Signal<engine::GameObject&> onDestroyBlocker;
    engine::Signal<engine::GameObject&> onDestroyDropdownList;
    engine::Signal<const MyDropdownItem&> onCreateItem;
    engine::Signal<const MyDropdownItem&> onDestroyItem;

protected:
    engine::GameObject& CreateBlocker(engine::Canvas& rootCanvas) override;
    void DestroyBlocker(engine::GameObject& blocker) override;
    engine::GameObject& CreateDropdownList() override;
    void DestroyDropdownList(engine::GameObject& list) override;
    engine::DropdownItem CreateItem(engine::GameObject& list, int index) override;
    void DestroyItem(engine::DropdownItem& item) override;
    void OnDestroy() override;
};

}  // namespace ui
