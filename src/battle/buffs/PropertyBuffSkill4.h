#pragma once
// Buffs that act on the run: reward buffs while conditions on the character hold, shop price
// reductions, better direct drops, a larger card limit, damage multipliers by maximum health
// and shield, buffs and skills after a reload, and the replacement of one buff row by another.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/SatisfiedManager.h"
#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterServices.h"
#include "sim/collections/TrackableDictionary.h"

namespace battle::buffs {

class PropertyBuffSkill4 : public BaseBuffSkill, public ISatisfiedBuff {
public:
    static constexpr const char* kShopRefreshEvent = "GameEventOnShopItemRefreh";

    void ChangeProperty() override;
    void DeleteProperty() override;
    void Destroy() override;
    void Stop() override {}

    void RefreshSatisfied(int checkType) override;
    void AddBuffAfterReload();
    void UseSkillAfterReload();

    static void AddItemTypeDicNum(sim::TrackableDictionary<std::string, int>& dic, const std::vector<int>& itemTypeList,
                                  const std::vector<std::string>& config, const std::vector<int>& addNum);
    static void ReduceItemTypeDicNum(sim::TrackableDictionary<std::string, int>& dic, const std::vector<int>& itemTypeList,
                                     const std::vector<std::string>& config, const std::vector<int>& addNum);

    std::optional<std::vector<std::unique_ptr<SatisfiedManager>>> satisfiedManagerList;
    std::optional<std::vector<CheapRowPtr>> cheap0ConfigList;
    std::optional<std::vector<CheapRowPtr>> cheap1ConfigList;

private:
    // The holder walks its flat and proportional lists apart; each list gets the rows of its kind.
    class CheapRowList final : public ICheapReduceBuff {
    public:
        explicit CheapRowList(const std::optional<std::vector<CheapRowPtr>>& rows) : rows_(rows) {}
        [[nodiscard]] const std::vector<CheapRowPtr>& CheapRows() const override { return *rows_; }

    private:
        const std::optional<std::vector<CheapRowPtr>>& rows_;
    };
    void RaiseShopRefresh();
    CheapRowList cheap0Rows_{cheap0ConfigList};
    CheapRowList cheap1Rows_{cheap1ConfigList};
};

}  // namespace battle::buffs
