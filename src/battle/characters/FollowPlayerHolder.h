#pragma once
// A worn armour or mecha: a character template that follows its wearer as a follow effect does
// (parented, listed in the wearer's follow set) and links the two characters. The link writes
// simulated fields, so it runs on every peer; the view adds the wearer's render root and the
// mecha's run relay through the hooks below, which stay empty on a headless peer.

#include <functional>

#include "battle/characters/CloneData.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class Transform;
}

namespace battle {

class PropertyHolder;

class FollowPlayerHolder : public engine::Behaviour, public ICloneObj, public core::IPoolObj {
public:
    enum class ArmourType { Armour = 0, Mecha = 1 };

    // What the press latch reads this frame.
    struct Press {
        bool mouse0Held = false;
        bool mouse0Up = false;
        bool button3 = false;
        bool keyJDown = false;
        bool keyJUp = false;
    };
    // What the run relay reads of the two animators and the stick this frame.
    struct RunView {
        bool wearerHasClip = false;
        bool wearerRunning = false;    // the wearer's layer-0 state is "Run"
        bool mechaInSkill0 = false;    // the mecha's layer-0 state is "Skill0", "Skill0_1" or "Skill0_2"
        bool moveInput = false;        // the stick is off centre
    };

    // The wearer's render root (flips with its facing); null keeps the wearer's transform.
    static inline std::function<engine::Transform*(PropertyHolder&)> renderRootOf;
    // The view's frame step (the mecha's run relay). Optional: no relay without it (a headless
    // peer).
    static inline std::function<void(FollowPlayerHolder&)> frameView;

    static void DescribeFields(engine::FieldList<FollowPlayerHolder>& f);
    bool IsArmour = false;
    ArmourType armourType = ArmourType::Armour;

    // Takes a record that carries the character; logs and ignores any other.
    void Init(const BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    // Unlists and detaches; the armour link stays until the wearer's side removes the armour.
    void ResetObj() override;

    // Setting is tested before clearing.
    void LatchPress(const Press& press);
    // Whether the mecha's "param" is set to 1 this frame.
    [[nodiscard]] bool RelaysRun(const RunView& run) const;

    [[nodiscard]] PropertyHolder* Followholder() const { return followholder_.Get(); }
    [[nodiscard]] PropertyHolder* ArmourHolder() const { return armourHolder_.Get(); }
    [[nodiscard]] bool isOnClick() const { return isOnClick_; }

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Vector3 localScale_{1, 1, 1};
    engine::Ref<PropertyHolder> followholder_;
    engine::Ref<PropertyHolder> armourHolder_;
    bool isOnClick_ = false;
};

}  // namespace battle
