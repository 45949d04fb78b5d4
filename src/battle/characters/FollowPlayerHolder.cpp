/*
 * Attaches a worn object to its wearer and, when the object is itself a character, links the two
 * as armour and wearer. Init builds the attachment from the clone record, and ResetObj undoes the
 * parenting and the listing when the object is recycled. The press latch feeds the run relay
 * decision: a latched press blocks the relay until a release clears it.
 */
#include "battle/characters/FollowPlayerHolder.h"

#include <algorithm>
#include <string>
#include <typeinfo>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"

namespace battle {

void FollowPlayerHolder::DescribeFields(engine::FieldList<FollowPlayerHolder>& f) {
    f.Add("IsArmour", &FollowPlayerHolder::IsArmour).Add("armourType", &FollowPlayerHolder::armourType);
}

// Kept from the template because Init writes it back each time, after the new parent is set.
void FollowPlayerHolder::Awake() { localScale_ = GetTransform().LocalScale(); }

void FollowPlayerHolder::Init(const BaseCloneData& cloneData) {
    const auto* record = dynamic_cast<const PropertyHolderCloneData*>(&cloneData);
    if (!record) {
        engine::Logger::Error(std::string("FollowEffect ") + typeid(cloneData).name());
        return;
    }
    PropertyHolder* wearer = record->holder.Get();
    followholder_ = engine::Ref<PropertyHolder>(wearer);
    if (!wearer) return;
    engine::Transform* parent = &wearer->GetTransform();
    if (IsArmour && renderRootOf) {
        if (engine::Transform* root = renderRootOf(*wearer)) parent = root;
    }
    GetTransform().SetParent(parent, true);
    GetTransform().SetLocalPosition({0, 0, 0});
    GetTransform().SetLocalScale(localScale_);
    wearer->followObjSet.emplace_back(&GetGameObject());

    PropertyHolder* armour = GetComponent<PropertyHolder>();
    armourHolder_ = engine::Ref<PropertyHolder>(armour);
    // An object without a character of its own just follows; the links below need both sides.
    if (!armour) return;
    armour->_isarmourholdr = true;
    armour->ArmourtargetHolder = engine::Ref<PropertyHolder>(wearer);
    wearer->IsHaveArmour = true;
    wearer->ArmourHolder = engine::Ref<PropertyHolder>(armour);
    if (armourType == ArmourType::Mecha) wearer->SetArmourholdStateShowOrHide(false);
}

void FollowPlayerHolder::ResetObj() {
    PropertyHolder* wearer = followholder_.Get();
    if (!wearer) {
        engine::Logger::Error("Follow Effect Holder null");
        return;
    }
    // Also drops entries whose object no longer exists, so the wearer's list does not gather dead
    // references.
    std::erase_if(wearer->followObjSet, [this](const engine::Ref<engine::Object>& o) { return o.Get() == &GetGameObject() || !o; });
    GetTransform().SetParent(nullptr, true);
    followholder_ = engine::Ref<PropertyHolder>();
}

// A hold and a release in the same frame leave the latch off.
void FollowPlayerHolder::LatchPress(const Press& press) {
    if (press.mouse0Held || press.button3 || press.keyJDown) isOnClick_ = true;
    if (press.mouse0Up || press.keyJUp) isOnClick_ = false;
}

bool FollowPlayerHolder::RelaysRun(const RunView& run) const {
    if (!run.wearerHasClip || isOnClick_ || !run.moveInput) return false;
    return run.wearerRunning && !run.mechaInSkill0;
}

void FollowPlayerHolder::Update() {
    if (frameView) frameView(*this);
}

}  // namespace battle
