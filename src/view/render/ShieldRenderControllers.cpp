/*
 * Shield sprites hang on a holder object of their own instead of on the owner, one holder for each
 * pair of shield kind and owner index. Attach looks the holder up in the shared registry or makes
 * it, hangs the sprite under it and asks for a delayed check that enables the holder only while it
 * has children. After that the holder copies the owner's position in LateUpdate. It registers
 * itself in Init and leaves the registry in OnDestroy, so Init has to follow AddComponent at once.
 */
#include <cmath>

#include "battle/aicharacters/OldShieldAI.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"

namespace view {

// Keyed by kind, then by owner index. The pointers are plain ones, so an entry must not outlive
// its holder; OnDestroy takes it out.
std::map<ShieldType, std::map<int, OldShieldRenderController*>>& OldShieldRenderController::Instance() {
    static std::map<ShieldType, std::map<int, OldShieldRenderController*>> live;
    return live;
}

std::string OldShieldRenderController::ObjectName(ShieldType type, int ownerIndex) {
    return std::string(type == ShieldType::OldShield ? "OldShield" : "NormalShield") + "Render_" + std::to_string(ownerIndex);
}

// The result runs from -45 inclusive to 45 exclusive, because a square turned by 90 degrees looks
// the same: 100 gives 145, remainder 55, result 10, while 45 itself gives -45. One added turn
// covers inputs down to -405.
float OldShieldRenderController::Fold(float degrees) {
    float r = degrees;
    if (r < 0) r += 360.0f;
    return std::fmod(r + 45.0f, 90.0f) - 45.0f;
}

void OldShieldRenderController::Init(battle::PropertyHolder& owner) {
    auto& kind = Instance()[shieldType()];
    // Registration comes before any other change. A second holder for the same pair throws with
    // registered_ still false, so its OnDestroy leaves the first holder's entry alone.
    if (!kind.emplace(owner.index, this).second) {
        throw std::logic_error("a " + ObjectName(shieldType(), owner.index) + " holder exists already");
    }
    registered_ = true;
    holder_ = &owner;
    index_ = owner.index;
    owner.AddProcess(*this);
    followTra_ = &owner.GetTransform();
    GetTransform().SetPosition(owner.GetTransform().Position());
    float r = 0;
    if (sim::TDTransform2D* t = owner.tdTransform2D()) r = t->rotation().AsFloat();
    GetTransform().SetEulerAngles({0, 0, Fold(r)});
}

void OldShieldRenderController::LateUpdate() {
    engine::Transform* follow = followTra_.Get();
    if (!follow) return;
    GetTransform().SetPosition(follow->Position());
    battle::PropertyHolder* h = holder_.Get();
    auto* physics = h ? h->GetGameObject().GetComponent<battle::BasePhysicsController>() : nullptr;
    if (!physics) return;
    const engine::Quaternion target = engine::Quaternion::Euler({0, 0, Fold(physics->direction1RotationZ.AsFloat())});
    // The holder closes a tenth of a second's share of the gap per frame: 0.02 s gives 0.2 of the
    // way, and frames of 0.1 s or more go the whole way without overshooting.
    const float k = std::min(1.0f, GetWorld().DeltaTime() * 10.0f);
    const engine::Quaternion now = GetTransform().Rotation();
    // Blending the components and normalising is enough here: both angles stay within 45 degrees
    // of zero, so the two quaternions never lie on opposite signs.
    GetTransform().SetRotation(engine::Quaternion{now.x + (target.x - now.x) * k, now.y + (target.y - now.y) * k,
                                                  now.z + (target.z - now.z) * k, now.w + (target.w - now.w) * k}
                                   .Normalized());
}

void NormalShieldRenderController::LateUpdate() {
    // Only the position follows; the rotation stays as Init set it.
    if (engine::Transform* follow = followTra_.Get()) GetTransform().SetPosition(follow->Position());
}

void OldShieldRenderController::CheckEnable() {
    // The children are counted when the timer fires, not at the call, so sprites that join or
    // leave in between are taken into account.
    enableTimer_.Start(*this, 0.01f, [this] { SetEnabled(GetGameObject().ChildCount() > 0); });
}

void OldShieldRenderController::OnCharacterDestroy() {
    if (battle::PropertyHolder* h = holder_.Get()) h->RemoveProcess(*this);
    // The pieces are released first so that they do not go down with the holder. The loop runs
    // backwards because each release shortens the child list.
    for (std::size_t i = GetGameObject().ChildCount(); i-- > 0;) GetGameObject().Child(i).SetParent(nullptr, true);
    GetWorld().Destroy(GetGameObject());
}

void OldShieldRenderController::OnDestroy() {
    enableTimer_.Cancel();
    if (!registered_) return;
    auto& live = Instance();
    // The saved index_ is used because the owner may already be gone. A kind left without holders
    // is removed as well.
    const auto kind = live.find(shieldType());
    if (kind == live.end()) return;
    kind->second.erase(index_);
    if (kind->second.empty()) live.erase(kind);
}

// ---- the summoned shields' sprites ----

namespace {

class ShieldSpriteHolders final : public battle::ai::OldShieldAIBehaviour::IShieldView {
public:
    void Attach(battle::ai::OldShieldAIBehaviour& shield, battle::PropertyHolder& owner) override {
        Guarded("shield look", [&] {
            const ShieldType type = shield.shieldType == 1 ? ShieldType::NormalShield : ShieldType::OldShield;
            OldShieldRenderController* holder = Find(type, owner.index);
            if (!holder) {
                engine::GameObject& o = owner.GetWorld().CreateObject(OldShieldRenderController::ObjectName(type, owner.index));
                // The component class must match the kind, since Init registers under the
                // component's own shieldType() and Find searches by the kind asked for.
                holder = type == ShieldType::NormalShield ? &o.AddComponent<NormalShieldRenderController>()
                                                          : &o.AddComponent<OldShieldRenderController>();
                holder->Init(owner);
            }
            engine::GameObject* sprite = shield.spriteObj.Get();
            if (!sprite) return;
            const float scale = owner.scaleMul.AsFloat();
            engine::Transform& t = sprite->GetTransform();
            // The local scale, position and angle are written after the parent is set, so they
            // count relative to the holder.
            sprite->SetParent(&holder->GetGameObject(), false);
            t.SetLocalScale({scale, scale, 1});
            t.SetLocalPosition({shield.baseSpriteLocalPos.x + shield.offset.x.AsFloat(),
                                shield.baseSpriteLocalPos.y + shield.offset.y.AsFloat(), shield.baseSpriteLocalPos.z});
            t.SetLocalEulerAngles({0, 0, shield.baseSpriteLocalRotationZ + shield.baseRotation.AsFloat()});
            holder->CheckEnable();
        });
    }
    void Detach(battle::ai::OldShieldAIBehaviour& shield) override {
        battle::PropertyHolder* owner = shield.belongHolder.Get();
        if (!owner) return;
        const ShieldType type = shield.shieldType == 1 ? ShieldType::NormalShield : ShieldType::OldShield;
        // The sprite is not moved here; the holder only counts its children again.
        if (OldShieldRenderController* holder = Find(type, owner->index)) holder->CheckEnable();
    }

private:
    static OldShieldRenderController* Find(ShieldType type, int ownerIndex) {
        auto& live = OldShieldRenderController::Instance();
        const auto kind = live.find(type);
        if (kind == live.end()) return nullptr;
        const auto it = kind->second.find(ownerIndex);
        return it == kind->second.end() ? nullptr : it->second;
    }
};

ShieldSpriteHolders& Holders() {
    static ShieldSpriteHolders holders;
    return holders;
}

}  // namespace

void InstallShieldViews() { battle::ai::OldShieldAIBehaviour::view = &Holders(); }

void UninstallShieldViews() {
    // The pointer is cleared only while it still points at this view, so a view installed later
    // stays in place.
    if (battle::ai::OldShieldAIBehaviour::view == &Holders()) battle::ai::OldShieldAIBehaviour::view = nullptr;
}

}  // namespace view
