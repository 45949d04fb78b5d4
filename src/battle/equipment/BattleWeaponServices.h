#pragma once
// The weapons' services of a running battle: weapon, launcher and bullet templates read by
// their dotted paths through the battle's template loader (once each), and one skill world per
// lockstep manager over its clock and timer, the battle's characters and the spawn world of
// the weapons library. Installing it makes the equipment managers' weapons real: a hero's
// weapon fires its row's skills, the bullets fly and hit in the simulation.
//
// Several lockstep managers may run in one process (the two-peer tests); each weapon takes the
// skill world of the manager that is current when it is made.
//
// Bullets go back to a pool of their template path when they end and the next spawn of that
// path takes one from it: the object is placed and activated, its pool parts are started at once
// and its synced behaviours start again at the end of the tick. Each lockstep manager has pools
// of its own, so two peers in one process never share an object. Other objects (weapons,
// launchers: they have no reset of their own) and those with a lockstep body are destroyed as
// before.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillCharacters.h"
#include "battle/skills/SkillServices.h"
#include "battle/weapons/WeaponServices.h"
#include "platform/engine/BlockPool.h"

namespace sim {
class TandemManager;
}

namespace battle::equipment {

class BattleWeaponServices : public weapons::WeaponServices {
public:
    // A template by its dotted path, or null when there is none.
    using TemplateLoader = std::function<const engine::GameObject*(const std::string& path)>;

    explicit BattleWeaponServices(TemplateLoader loader);
    ~BattleWeaponServices() override;
    BattleWeaponServices(const BattleWeaponServices&) = delete;
    BattleWeaponServices& operator=(const BattleWeaponServices&) = delete;

    // Puts this behind WeaponServices and the spawn skills; Uninstall takes both back.
    void Install();
    void Uninstall();

    [[nodiscard]] const engine::GameObject* LoadTemplate(const std::string& path) override;
    engine::GameObject* SyncInstantiate(const std::string& path, const sim::TDVector2& position, sim::FP rotation,
                                        sim::FP delay, CheckNumLimitHelper* cap) override;
    void SyncReturn(engine::GameObject& object) override;
    // Objects of a path waiting in the current lockstep manager's pool.
    [[nodiscard]] std::size_t PooledCount(const std::string& path) const;
    // The current lockstep manager's skill world; null outside a running lockstep.
    [[nodiscard]] skills::SkillWorld* SkillWorld() override;
    [[nodiscard]] int LocalPlayerHolderIndex() override;

    // The class names the weapon, launcher and bullet template files use, and the hero's
    // equipment and aiming parts.
    static void RegisterTemplateClasses();

private:
    // One object made here: its template path and the cap it counts under while in use.
    struct Made {
        const std::string* path = nullptr;  // the key of its template's entry in `free`
        CheckNumLimitHelper* cap = nullptr;
        int capIndex = -1;
        bool inUse = true;
    };
    struct Pools {
        std::map<std::string, std::vector<engine::Ref<engine::GameObject>>> free;
        // By instance id; its nodes come from the recycled blocks, one made and dropped per object.
        std::map<std::uint64_t, Made, std::less<>, engine::pool::Allocator<std::pair<const std::uint64_t, Made>>> made;
        std::vector<engine::Ref<engine::GameObject>> restart;  // taken from a pool this tick
        std::vector<engine::Ref<engine::GameObject>> restarting;  // being started at the tick's end
    };
    [[nodiscard]] Pools* CurrentPools();
    [[nodiscard]] engine::GameObject* TakeFromPool(Pools& pools, const std::string& path);
    void OnTickEnd();
    void Unhook();

    TemplateLoader loader_;
    std::map<const sim::TandemManager*, Pools> pools_;
    // The lockstep's step-end handler installed by Install, known again by its type and owner.
    struct TickEndHook {
        std::function<void()> previous;
        std::shared_ptr<bool> alive;
        BattleWeaponServices* self = nullptr;
        void operator()() const;
    };
    // Cleared when the handler is left inside a later one's: it then only calls what came before.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    bool hooked_ = false;
    std::map<std::string, const engine::GameObject*> loaded_;
    std::map<const sim::TandemManager*, std::unique_ptr<skills::SkillWorld>> worlds_;
    skills::PropertyManagerSkillCharacters characters_;
};

}  // namespace battle::equipment
