#pragma once
// What weapons, launchers and bullets need of the match around them: templates, the synced pools
// that make and take back simulated objects, the match's spawn numbers, the skills' world and
// the sounds. The match installs one implementation (WeaponServices::Set); the default one
// makes objects through the lockstep without pooling, from templates registered by path, which
// is what the headless tests and tools use. ResourceWeaponServices (ResourceWeaponServices.h)
// pools through the game resource manager. The defaults are the real behaviour of a peer
// without pools; the match's drops (marked "Seam") report themselves unfilled.
//
// Every call but the sounds comes from the simulation and must answer alike on every peer.

#include <map>
#include <optional>
#include <string>

#include "battle/characters/CheckNumLimitHelper.h"
#include "battle/skills/SkillServices.h"
#include "platform/engine/GameObject.h"
#include "platform/log/UnfilledHook.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::weapons {

class WeaponServices {
public:
    virtual ~WeaponServices() = default;
    [[nodiscard]] static WeaponServices& Get();
    // nullptr restores the default. The caller keeps ownership.
    static void Set(WeaponServices* services);

    // The template of a path (not instantiated), or null.
    [[nodiscard]] virtual const engine::GameObject* LoadTemplate(const std::string& path);
    // A simulated object of the template under the cap (null when refused), delayed by delay
    // seconds when not 0.
    virtual engine::GameObject* SyncInstantiate(const std::string& path, const sim::TDVector2& position, sim::FP rotation,
                                                sim::FP delay, CheckNumLimitHelper* cap);
    // A simulated object goes back to its pool (or out of the simulation).
    virtual void SyncReturn(engine::GameObject& object);
    // A local (not simulated) object of the template, or null: launcher objects, warnings.
    virtual engine::GameObject* InstantiateLocal(const std::string& path);
    virtual void DestroyLocal(engine::GameObject& object);
    // The match's running spawn number.
    [[nodiscard]] virtual int GetIndex() { return ++index_; }
    // The skills' world of the current peer, or null (bullets then build no skills).
    [[nodiscard]] virtual skills::SkillWorld* SkillWorld() { return skillWorld; }
    // A gold drop of a GoldFallConfig row at a spot, credited to and reserved for a holder. Seam
    // (the match's drops; reported unfilled).
    virtual void FallGold(const std::string& goldFallId, const sim::TDVector2& position, int holderIndex) {
        (void)goldFallId; (void)position; (void)holderIndex;
        engine::UnfilledHook::Report("WeaponServices.FallGold", "the run's weapon services (app::RunBattle)");
    }
    // The rarity of a card pick-up object (its card row's), none for other objects. Seam.
    [[nodiscard]] virtual std::optional<int> CardPickUpRarity(engine::GameObject& object) {
        (void)object;
        engine::UnfilledHook::Report("WeaponServices.CardPickUpRarity", "the run's weapon services (app::RunBattle)");
        return std::nullopt;
    }
    // The local player's holder index (presentation: what this peer shows).
    [[nodiscard]] virtual int LocalPlayerHolderIndex() { return 0; }
    // Presentation.
    virtual int PlayEffectSound(const std::string& sound, bool loop) { (void)sound; (void)loop; return -1; }
    virtual void PauseSound(int index) { (void)index; }

    // ---- the default's data ----
    void RegisterTemplate(const std::string& path, const engine::GameObject& t) { templates_[path] = &t; }
    skills::SkillWorld* skillWorld = nullptr;

private:
    std::map<std::string, const engine::GameObject*, std::less<>> templates_;
    // Live counts per cap of the objects made under it (the default has no pools).
    std::map<std::uint64_t, std::pair<CheckNumLimitHelper*, int>> capped_;
    int index_ = 0;
};

}  // namespace battle::weapons
