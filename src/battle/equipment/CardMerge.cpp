// Card merging: held pick-up cards that make up a recipe of ReplacerRewardConfig turn into one
// card drawn from the recipe's weighted results.
//
// The pool a pass works on is the pick-up cards that can leave the list: locked cards stay
// out (they would stay held and the result would come for free), and so do reward cards
// (the merge does not take them, so using them would duplicate them). The pool is read anew
// after every merge, so a later search of the same pass never names a card an earlier merge
// has used.
//
// Search 1 (set recipes, CombinationType 0): for each distinct NeedNum in order of first
// appearance, every recipe and the first choice of that many pool positions in increasing
// lexicographic order whose id set equals the recipe's id set. Only the
// first match of the pass merges. Search 2 (sequence recipes) always follows: the pool is walked
// from the front taking each still-wanted id once until NeedNum cards are taken. An automatic
// merge (MergeType 0) ends the pass and starts another 0.5 s later.
#include <algorithm>
#include <set>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/equipment/CardMergeSearch.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/equipment/EquipmentServices.h"
#include "config/tables/ReplacerRewardConfig.h"
#include "core/utils/UtilsRandom.h"

namespace battle::equipment {

namespace {

using Recipe = config::ReplacerRewardConfig::Row;

struct PoolCard {
    int listIndex;
    std::string id;
};

std::vector<PoolCard> CurrentPool(const std::optional<CardList>& pickUp) {
    std::vector<PoolCard> pool;
    if (!pickUp) return pool;
    for (std::size_t i = 0; i < pickUp->size(); ++i) {
        const BaseCard& card = *(*pickUp)[i];
        if (card.row->IsLock) continue;
        pool.push_back({static_cast<int>(i), card.row->ID});
    }
    return pool;
}

bool Lists(const Recipe& recipe, const std::string& id) {
    return recipe.CardConfig && std::find(recipe.CardConfig->begin(), recipe.CardConfig->end(), id) != recipe.CardConfig->end();
}

// The first choice of n pool positions whose id set equals the recipe's (CardMergeSearch.h).
std::optional<std::vector<int>> FirstSetMatch(const std::vector<PoolCard>& pool, const Recipe& recipe, int n) {
    if (!recipe.CardConfig || n <= 0) return std::nullopt;
    const std::set<std::string> wanted(recipe.CardConfig->begin(), recipe.CardConfig->end());
    std::vector<std::string> ids;
    ids.reserve(pool.size());
    for (const PoolCard& card : pool) ids.push_back(card.id);
    return FirstSetChoice(ids, wanted, n);
}

std::optional<std::vector<int>> SequenceMatch(const std::vector<PoolCard>& pool, const Recipe& recipe) {
    if (!recipe.CardConfig) return std::nullopt;
    std::vector<std::string> wanted = *recipe.CardConfig;
    std::vector<int> taken;
    if (recipe.NeedNum <= 0) return std::nullopt;
    for (std::size_t p = 0; p < pool.size(); ++p) {
        const auto it = std::find(wanted.begin(), wanted.end(), pool[p].id);
        if (it == wanted.end()) continue;
        wanted.erase(it);
        taken.push_back(static_cast<int>(p));
        if (static_cast<int>(taken.size()) == recipe.NeedNum) return taken;
    }
    return std::nullopt;
}

// The list positions behind pool positions.
std::vector<int> ListPositions(const std::vector<PoolCard>& pool, const std::vector<int>& positions) {
    std::vector<int> out;
    for (const int p : positions) out.push_back(pool[static_cast<std::size_t>(p)].listIndex);
    return out;
}

}  // namespace

void EquipmentManager::MixtureCard() {
    IsCompositeSucces = true;
    std::vector<PoolCard> pool = CurrentPool(pickUpCardList);
    std::vector<const Recipe*> setRecipes;
    std::vector<const Recipe*> sequenceRecipes;
    for (const auto& row : config::ReplacerRewardConfig::Current().rowList()) {
        const bool candidate = std::any_of(pool.begin(), pool.end(), [&row](const PoolCard& c) { return Lists(*row, c.id); });
        if (!candidate) continue;
        (row->CombinationType == 0 ? setRecipes : sequenceRecipes).push_back(row.get());
    }
    std::vector<int> sizes;
    for (const Recipe* r : setRecipes) {
        if (std::find(sizes.begin(), sizes.end(), r->NeedNum) == sizes.end()) sizes.push_back(r->NeedNum);
    }
    for (const int n : sizes) {
        for (const Recipe* r : setRecipes) {
            if (!IsCompositeSucces) break;
            if (const auto match = FirstSetMatch(pool, *r, n)) {
                IsCompositeSucces = false;
                Merge(*r, ListPositions(pool, *match));
            }
        }
    }
    for (const Recipe* r : sequenceRecipes) {
        pool = CurrentPool(pickUpCardList);
        const auto match = SequenceMatch(pool, *r);
        if (!match) continue;
        Merge(*r, ListPositions(pool, *match));
        if (r->MergeType == 0) return;
    }
}

void EquipmentManager::Merge(const config::ReplacerRewardConfig::Row& recipe, const std::vector<int>& positions) {
    const auto result = [this, &recipe] {
        const std::vector<int> weights = recipe.Mergeprobability ? *recipe.Mergeprobability : std::vector<int>{};
        const int index = core::Utils::CalculateProbability(weights, 1000);
        if (!recipe.MergeCardID || index < 0 || index >= static_cast<int>(recipe.MergeCardID->size())) {
            throw std::out_of_range("ReplacerRewardConfig " + recipe.ID + ": no result card at " + std::to_string(index));
        }
        const std::string id = (*recipe.MergeCardID)[static_cast<std::size_t>(index)];
        EquipmentServices::Get().RaiseSyncedEvent("GameEventOnSyntheticCard" + std::to_string(propertyHolder()->index), id);
        return id;
    };
    if (recipe.MergeType == 0) {
        AddMergedCard(result(), true);
        RemoveMergedCards(positions);
        return;
    }
    buffs::BuffCharacters* characters = EquipmentServices::Get().Characters();
    const buffs::BuffSkillContainer* container = characters ? characters->Container(propertyHolder()->index) : nullptr;
    if (container == nullptr || !recipe.NeedMergeBuff) return;
    for (const auto& data : container->buffSkillDataList) {
        if (data == nullptr || data->skill == nullptr || !data->skill->row) continue;
        const auto& needed = *recipe.NeedMergeBuff;
        if (std::find(needed.begin(), needed.end(), data->skill->row->Id) == needed.end()) continue;
        AddMergedCard(result(), false);
        RemoveMergedCards(positions);
        return;
    }
}

void EquipmentManager::AddMergedCard(const std::string& id, bool automatic) {
    const config::CardConfig::RowPtr& row = config::CardConfig::Current().Get(id);
    PickUpCard(row, pickUpCardList, false, false);
    if (!automatic) return;
    engine::Ref<EquipmentManager> self(this);
    (void)EquipmentServices::Get().SetTimer(
        [self] {
            if (EquipmentManager* m = self.Get()) m->MixtureCard();
        },
        sim::FP(500) / sim::FP(1000));
}

void EquipmentManager::RemoveMergedCards(const std::vector<int>& positions) {
    for (auto p = positions.rbegin(); p != positions.rend(); ++p) ThrowPickUpCard(*p, false);
}

}  // namespace battle::equipment
