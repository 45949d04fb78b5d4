#pragma once
// What pick-ups, triggers, talks and equipment do to a character through one call: use a bottle
// (potion), credit a material drop, fire one skill once. All run inside the tick and change only
// simulated state of the holder (its tracked lists and simulation-time timers), except the
// lobby's list of current potions, an account value reached through CharacterServices.
//
// The bottle and skill classes live in the skills library; it registers a maker for each
// bottle class name and the maker of one-shot skills here.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/MaterialFallConfig.h"

namespace battle {

class PropertyHolder;

// A bottle object: set up from its row, then used on a character. Borrowed from its pool for
// one use.
class IBottle {
public:
    virtual ~IBottle() = default;
    virtual void Init(const config::BottleConfig::Row& row) = 0;
    // times -1: a material drop's bottle.
    virtual void Use(PropertyHolder& holder, int times) = 0;
};

class BattleUtils {
public:
    // The three bottle classes, in the order a returned bottle finds its pool.
    static constexpr const char* kBottleClasses[] = {"AddBaseStateBottle", "AddBuffSkillBottle", "UseSkillBottle"};
    static constexpr int kMaxCurPotion = 5;

    using BottleMaker = std::function<std::unique_ptr<IBottle>()>;
    // A maker for one of kBottleClasses; std::invalid_argument for another name.
    static void RegisterBottle(const std::string& className, BottleMaker maker);
    // One-shot skills: made from a SkillConfig id for the holder and already used; null when
    // the skill cannot be made. GetSkillLastTime of the result bounds its life.
    using OneShotSkillMaker = std::function<IOneShotSkill*(PropertyHolder& holder, const std::string& skillConfig)>;
    static void SetOneShotSkillMaker(OneShotSkillMaker maker);
    static void ResetForTesting();

    // A pooled bottle of the class; std::out_of_range for a class without a maker.
    [[nodiscard]] static std::unique_ptr<IBottle> GetBottleByPool(const std::string& className);
    // Fills every registered pool to `each` free bottles (a level's loading: its first bottle
    // of a class is then not made in the battle).
    static void StockBottlePools(std::size_t each);
    static void ReturnBottleByPool(const std::string& className, std::unique_ptr<IBottle> bottle);

    static void UseBottleOnce(PropertyHolder& holder, const config::BottleConfig::Row& bottleRow, int times);
    // Adds the bottle to the lobby's current potions: only in the lobby, only an owned potion,
    // at most kMaxCurPotion, no repeats.
    static void AddCurPotion(std::vector<std::string>& curPotion, const std::vector<std::string>& potionList,
                             const std::string& bottleId, bool inLobby);
    // The run tally is keyed by the material's row position in MaterialConfig (-1 for none).
    static void HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfig::Row& row);
    // Null when a living-only skill is asked of a dead holder.
    static IOneShotSkill* HolderUseSkillOnce(PropertyHolder& holder, const std::string& skillConfig, bool isDeadSkill);
};

}  // namespace battle
