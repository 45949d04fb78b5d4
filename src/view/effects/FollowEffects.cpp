/*
 * Keeps effects on moving characters or transforms, fills the chat bubbles, and feeds each
 * armour's frame with input and animator state. FollowEffect is set up by Init, which parents it
 * and lists it in the holder's followObjSet; ResetObj undoes both through the remembered holder.
 * FollowEffect2 only stores a target and an offset and copies the position again on each Follow.
 * RegisterFollowEffectClasses has to run before FollowPlayerHolder can use the two hooks set
 * there.
 */
#include "view/effects/FollowEffects.h"

#include <algorithm>
#include <limits>
#include <typeinfo>

#include "battle/characters/FollowPlayerHolder.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Animator.h"
#include "platform/render/TextMesh.h"
#include "platform/ui/EventSystem.h"
#include "view/render/RenderControllers.h"

namespace view {

void FollowEffect::DescribeFields(engine::FieldList<FollowEffect>& f) { f.Add("isMirror", &FollowEffect::isMirror); }

void FollowEffect::Awake() { localScale_ = GetTransform().LocalScale(); }

void FollowEffect::Init(const battle::BaseCloneData& cloneData) {
    const auto* record = dynamic_cast<const battle::PropertyHolderCloneData*>(&cloneData);
    if (!record) {
        engine::Logger::Error(std::string("FollowEffect ") + typeid(cloneData).name());
        return;
    }
    battle::PropertyHolder* h = record->holder.Get();
    // Stored before the null test, so a record with an empty holder also clears any earlier one.
    holder_ = engine::Ref<battle::PropertyHolder>(h);
    if (!h) return;
    engine::Transform* parent = &h->GetTransform();
    if (isMirror) {
        // A mirrored effect whose character has no render controller or render root falls back to
        // the character's own transform.
        if (auto* rc = h->GetComponent<BaseCharacterRenderController>(); rc && rc->renderTra()) parent = rc->renderTra();
    }
    // Parenting with the world position kept rewrites the local values, so position and scale are
    // set afterwards; set earlier, they would be lost.
    GetTransform().SetParent(parent, true);
    GetTransform().SetLocalPosition({0, 0, 0});
    GetTransform().SetLocalScale(localScale_);
    h->followObjSet.emplace_back(&GetGameObject());
    if (GetGameObject().Name().find("lovechat") != std::string::npos) FillLoveChat(*h);
}

// Walks UTF-8 by lead byte, so the limit counts characters, not bytes, and never splits one. Lead
// 0xC3 gives 0xC3 >> 5 = 6, two bytes; 0xE4 >> 4 = 0xE, three; 0xF0 >> 3 = 0x1E, four. Any other
// byte, such as a stray 0x80, counts as one character. Thirty three-byte characters therefore keep
// 90 bytes.
std::string FollowEffect::LoveChatShown(const std::string& text) {
    std::string shown;
    std::size_t chars = 0;
    for (std::size_t i = 0; i < text.size() && chars < kLoveChatMaxChars; ++chars) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
        // A sequence cut off by the end of the text is shortened to what is left: a final lone
        // 0xE4 asks for 3 bytes and gets 1.
        if (i + length > text.size()) length = text.size() - i;
        if (length == 1 && (lead < 0x20 || lead == 0x7F)) {
            shown.push_back(' ');
        } else {
            shown.append(text, i, length);
        }
        i += length;
    }
    return shown;
}

// Expects the bubble's sprite as child 0 and the text as child 1. If there is no text for this
// character, or a child or component is missing, the object stays as it was.
void FollowEffect::FillLoveChat(const battle::PropertyHolder& h) {
    const auto entry = loveChat.find(h.GetGameObject().Name());
    if (entry == loveChat.end() || entry->second.empty()) return;
    engine::Transform& self = GetTransform();
    if (self.ChildCount() < 2) return;
    auto* bubble = self.Child(0).GetGameObject().GetComponent<engine::SpriteRenderer>();
    engine::GameObject& textObject = self.Child(1).GetGameObject();
    auto* textRenderer = textObject.GetComponent<engine::MeshRenderer>();
    auto* textMesh = textObject.GetComponent<engine::TextMesh>();
    if (!bubble || !textRenderer || !textMesh) return;
    textRenderer->SetSortingLayerId(bubble->SortingLayerId());
    // One step above the bubble keeps the text in front of it; at the largest int the order is
    // reused, because adding 1 would overflow.
    textRenderer->sortingOrder =
        bubble->sortingOrder == std::numeric_limits<int>::max() ? bubble->sortingOrder : bubble->sortingOrder + 1;
    // Markup typed by a player appears as literal characters instead of being applied.
    textMesh->richText = false;
    textMesh->text = LoveChatShown(entry->second);
}

void FollowEffect::ResetObj() {
    battle::PropertyHolder* h = holder_.Get();
    if (!h) {
        engine::Logger::Error("Follow Effect Holder null");
        return;
    }
    // Drops this effect's entry and, in the same pass, entries whose objects are gone.
    std::erase_if(h->followObjSet, [this](const engine::Ref<engine::Object>& o) { return o.Get() == &GetGameObject() || !o; });
    GetTransform().SetParent(nullptr, true);
    holder_ = engine::Ref<battle::PropertyHolder>();
}

void FollowEffect2::Init(const battle::BaseCloneData& cloneData) {
    const auto* record = dynamic_cast<const FollowEffect2CloneData*>(&cloneData);
    if (!record) return;
    followTra_ = record->followTra;
    offset_ = record->offset;
    // Places the marker at once instead of waiting for the next LateUpdate.
    Follow();
}

void FollowEffect2::Follow() {
    const engine::Transform* target = followTra_.Get();
    // With the target gone, the marker stays at its last position.
    if (!target) return;
    const engine::Vector3 p = target->Position();
    GetTransform().SetPosition({p.x + offset_.x, p.y + offset_.y, p.z + offset_.z});
}

namespace {

engine::Animator* RenderAnimatorOf(const engine::GameObject& object) {
    const auto* rc = object.GetComponent<BaseCharacterRenderController>();
    return rc ? rc->animator() : nullptr;
}

// A mecha runs while its pilot runs with the stick off centre, no press latched and the mecha
// in none of its first skill's states.
void ArmourFrame(battle::FollowPlayerHolder& armour) {
    battle::FollowPlayerHolder::Press press;
    press.mouse0Held = engine::Input::GetMouseButton(0);
    press.mouse0Up = engine::Input::GetMouseButtonUp(0);
    press.keyJDown = engine::Input::GetKeyDown("j");
    press.keyJUp = engine::Input::GetKeyUp("j");
    // Latched before the mecha test, so other armour types get their presses too, and on every
    // frame, since up and down edges last a single frame.
    armour.LatchPress(press);
    if (armour.armourType != battle::FollowPlayerHolder::ArmourType::Mecha) return;
    const battle::PropertyHolder* wearer = armour.Followholder();
    engine::Animator* anim = wearer ? RenderAnimatorOf(wearer->GetGameObject()) : nullptr;
    engine::Animator* mechaAnim = RenderAnimatorOf(armour.GetGameObject());
    if (!anim || !mechaAnim) return;
    battle::FollowPlayerHolder::RunView run;
    run.wearerHasClip = !anim->GetCurrentAnimatorClipInfo(0).empty();
    run.wearerRunning = anim->GetCurrentAnimatorStateInfo(0).IsName("Run");
    const engine::AnimatorStateInfo mecha = mechaAnim->GetCurrentAnimatorStateInfo(0);
    run.mechaInSkill0 = mecha.IsName("Skill0") || mecha.IsName("Skill0_1") || mecha.IsName("Skill0_2");
    if (const battle::IInputDevice* device = battle::InputServices::Get().Device()) {
        const sim::TDVector2 move = device->MoveInput();
        // Any non-zero component counts as stick input; there is no dead zone here.
        run.moveInput = move.x != sim::FP::Zero || move.y != sim::FP::Zero;
    }
    // Only 1 is ever written here; on other frames the parameter is left alone.
    if (armour.RelaysRun(run)) mechaAnim->SetInteger("param", 1);
}

}  // namespace

void RegisterFollowEffectClasses() {
    battle::FollowPlayerHolder::renderRootOf = [](battle::PropertyHolder& wearer) -> engine::Transform* {
        const auto* rc = wearer.GetComponent<BaseCharacterRenderController>();
        return rc ? rc->renderTra() : nullptr;
    };
    battle::FollowPlayerHolder::frameView = ArmourFrame;
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<FollowEffect>();
    registry.Register<FollowEffect2>();
    registry.Register<engine::MeshRenderer>();
    registry.Register<engine::TextMesh>();
    registry.TypeOf<battle::FollowPlayerHolder>();
}

}  // namespace view
