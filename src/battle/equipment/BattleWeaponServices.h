#pragma once
// The weapons' services of a running battle: weapon, launcher and bullet templates read by
// their dotted paths through the battle's template loader (once each), and one skill world per
// lockstep manager over its clock and timer, the battle's characters and the spawn world of
// the weapons library. Installing it makes the equipment managers' weapons real: a hero's
// weapon fires its row's skills, the bullets fly and hit in the simulation.
//
// Several lockstep managers may run in one process (the two-peer tests); each weapon takes the
// skill world of the manager that is current when it is made.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "battle/skills/SkillCharacters.h"
#include "battle/skills/SkillServices.h"
#include "battle/weapons/WeaponServices.h"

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
    // The current lockstep manager's skill world; null outside a running lockstep.
    [[nodiscard]] skills::SkillWorld* SkillWorld() override;
    [[nodiscard]] int LocalPlayerHolderIndex() override;

    // The class names the weapon, launcher and bullet template files use, and the hero's
    // equipment and aiming parts.
    static void RegisterTemplateClasses();

private:
    TemplateLoader loader_;
    std::map<std::string, const engine::GameObject*> loaded_;
    std::map<const sim::TandemManager*, std::unique_ptr<skills::SkillWorld>> worlds_;
    skills::PropertyManagerSkillCharacters characters_;
};

}  // namespace battle::equipment
