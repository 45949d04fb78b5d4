/*
 * Turns a config row into the ratios, extra-spawn tables and card lists that the Calculate and Get
 * methods then read. Init stores the room and either loads timed stages, which OnSyncedUpdateTime
 * later applies through SpecialTime, or applies one difficulty row at once; DreanCaluateLevel
 * applies a row by wave counter instead. These paths meet in Apply, which overwrites the previous
 * row's results. Card draws and spawn picks share the Normal random stream, so their number and
 * order have to be the same on all lockstep peers.
 */
#include "battle/level/LevelManager.h"

#include "battle/ai/CampManager.h"
#include "battle/characters/CharacterServices.h"
#include "battle/level/LevelObjects.h"
#include "config/items/WeightedPick.h"
#include "config/tables/NewDeepDarkConfig.h"
#include "config/tables/NewTowerConfig.h"
#include "sim/lockstep/SyncTimer.h"
#include "core/utils/UtilsMath.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/lockstep/TandemStateFrame.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

namespace {

int ScaleRounded(int value, FP ratio) { return FP::Round(FP(value) * ratio).AsInt(); }

// Splits the pairs into one column. Apply calls it twice on the same list, so index i of the
// counts and index i of the chances belong to the same pair. An empty list becomes nullopt, which
// WeightedValue answers with 0.
std::optional<std::vector<int>> Pick(const std::vector<config::CountChance>& pairs, bool counts) {
    if (pairs.empty()) return std::nullopt;
    std::vector<int> out;
    for (const auto& p : pairs) out.push_back(counts ? p.count : p.chance);
    return out;
}

int WeightedValue(const std::optional<std::vector<int>>& weights, const std::optional<std::vector<int>>& values) {
    // Returns before the pick, so a missing table takes nothing from the random stream.
    if (!weights || !values || values->empty()) return 0;
    const std::size_t i = config::PickThousandths(*weights, sim::RandomSeedType::Normal, config::SimulatedRange);
    // A pick past the last value counts as no extra: with two values, index 2 gives 0.
    return i < values->size() ? (*values)[i] : 0;
}

}  // namespace

LevelManager& LevelManager::Instance() {
    if (auto* host = OnLockstepManager<LevelManagerHost>()) return host->manager;
    static LevelManager fallback;
    return fallback;
}

void LevelManager::SetNeutral() {
    curBloodRatio = FP::One;
    curShopGoldRatio = FP::One;
    curFallGoldNumRatio = FP::One;
    aiBornItemAddNumProbability.reset();
    aiBornAddNum.reset();
    addBaseCardConfig.reset();
}

void LevelManager::Init(const RoomLevel& room, int players, const std::vector<std::string>& sceneDataKeys) {
    room_ = room;
    TimeLevelRows.clear();
    Index = 0;
    // The -1 marks that no stage has run yet: it lets SpecialTime through on its first call and
    // keeps Index at 0 there.
    nextBornTime = FP(-1);
    if (config::TimeLevelConfig::Instance()) {
        TimeLevelRows = config::TimeLevelStages(config::TimeLevelConfig::Current(), sceneDataKeys);
    }
    // Timed levels run unscaled from here until SpecialTime applies the first stage.
    if (!TimeLevelRows.empty()) SetNeutral();
    if (IsNeedCalculate && TimeLevelRows.empty()) CalculateRatio(room, players);
}

void LevelManager::CalculateRatio(const RoomLevel& room, int players) {
    if (!TimeLevelRows.empty()) return;
    level = room.level;
    gameType = room.gameType;
    difficulty = room.difficulty;
    darkFactorNum = room.lightFactorCount;
    playerNum = players;
    // A scene run without the difficulty table (a headless test level) is not scaled.
    if (!config::LevelConfig::Instance()) {
        SetNeutral();
        return;
    }
    const auto row = config::LevelConfig::Current().TryGet(
        config::LevelConfigKey(level, difficulty, gameType, darkFactorNum));
    if (!row) {
        SetNeutral();
        return;
    }
    Apply(config::LevelDifficultyOf(*row), players);
    // Has to follow Apply, which replaces addBaseCardConfig; the other way round the period's
    // enemy cards would be lost. The period numbers come from the room stored by Init, not from
    // the room argument.
    ApplyPeriodCards();
}

void LevelManager::Apply(const config::LevelDifficulty& row, int players) {
    const config::LevelRatios r = config::RatiosFor(row, players);
    // The two blood factors multiply: 1.5 for monsters and 1.2 for players give 1.8.
    curBloodRatio = core::Utils::ToMilliFP(r.monsterBlood) * core::Utils::ToMilliFP(r.playerBlood);
    curShopGoldRatio = core::Utils::ToMilliFP(r.shopGold);
    curFallGoldNumRatio = core::Utils::ToMilliFP(r.fallGold);
    const auto add = config::AddNumPairs(row, players);
    aiBornAddNum = Pick(add, true);
    aiBornItemAddNumProbability = Pick(add, false);
    const auto more = config::BornMorePairs(row, players);
    aiBornAddRoundNum = Pick(more, true);
    aiBornItemAddRoundProbability = Pick(more, false);
    addBaseCardConfig = DrawCards(config::CardGroupPlan(row, players));
}

// The cards of a plan: all of them without weights, else a draw on the Normal stream (surelyNum
// distinct ones by weight, or each on its own chance when 0); none without cards.
std::optional<std::vector<std::string>> LevelManager::DrawCards(const config::CardDrawPlan& plan) {
    if (!plan.NeedsDraw()) {
        // A plan with an empty card list yields an empty list, while one without cards yields
        // nullopt. ApplyPeriodCards tells the two apart.
        if (plan.cards || !plan.given.empty()) return plan.given;
        return std::nullopt;
    }
    // Dereferenced untested, so NeedsDraw() must be true only for plans that have weights.
    const std::vector<int>& weights = *plan.weights;
    std::vector<int> drawn;
    if (plan.surelyNum > 0) {
        for (std::size_t i : config::DrawDistinct(weights, plan.surelyNum, config::SumWeights(weights),
                                                  sim::RandomSeedType::Normal, config::SimulatedRange)) {
            drawn.push_back(static_cast<int>(i));
        }
    } else {
        const int total = config::SumWeights(weights);
        for (std::size_t i = 0; i < weights.size(); ++i) {
            // One roll per card, in index order, against the sum of the weights. With weights 300
            // and 700 the first card needs a roll below 300 and the second, on its own roll, one
            // below 700, so both or neither can come. A total of 0 rolls nothing.
            if (total > 0 && config::SimulatedRange(0, total, sim::RandomSeedType::Normal) < weights[i]) {
                drawn.push_back(static_cast<int>(i));
            }
        }
    }
    return config::CardsOfDraw(plan, drawn);
}

// Tower and deep-dark runs: the period's enemy cards after the level's, and its player cards.
void LevelManager::ApplyPeriodCards() {
    config::CardDrawPlan enemies;
    config::ConfigList<std::string> players;
    if (gameType == 1) {
        const auto& row = config::NewTowerConfig::Current().Get(room_.towerCurrent);
        enemies = config::MakeCardDrawPlan(row->CardSurelyNum, row->CardProbability, row->CardConfig);
        players = row->PlayerCardConfig;
    } else if (gameType == 5) {
        const auto& row = config::NewDeepDarkConfig::Current().Get(room_.deepDarkCurrent);
        enemies = config::MakeCardDrawPlan(row->CardSurelyNum, row->CardProbability, row->CardConfig);
        players = row->PlayerCardConfig;
    } else {
        return;
    }
    auto drawn = DrawCards(enemies);
    // Appends to the level's cards, so a second call without Apply in between would add the
    // period's cards again.
    if (addBaseCardConfig) {
        if (drawn) addBaseCardConfig->insert(addBaseCardConfig->end(), drawn->begin(), drawn->end());
    } else {
        addBaseCardConfig = std::move(drawn);
    }
    if (players) addBaseCardConfigTowerPlayer = *players;
}

void LevelManager::OnSyncedUpdateTime(const std::string& sceneName, bool isTimeLevel) {
    // Tested before the Room and Lobby names, so a scene name holding both DreamDramaMap and Room
    // still follows isTimeLevel.
    if (sceneName.find("DreamDramaMap") != std::string::npos) {
        if (!isTimeLevel) return;
    } else if (sceneName.find("Room") != std::string::npos || sceneName.find("Lobby") != std::string::npos) {
        return;
    }
    SpecialTime();
}

// The first switch applies the first stage; each later one moves on by one, staying on the last.
void LevelManager::SpecialTime() {
    if (TimeLevelRows.empty() || nextBornTime > TandemManager::Time()) return;
    // With stage times 60 and 90 and a first call at time 0, stage 0 lasts until 60 and stage 1
    // until 150. From then on Index stays at 1 and the last row is applied again each time its
    // span ends, with its cards drawn anew.
    if (nextBornTime != FP(-1) && Index + 1 < static_cast<int>(TimeLevelRows.size())) ++Index;
    const auto& row = TimeLevelRows[static_cast<std::size_t>(Index)];
    // Counted from the current time, not from the previous due time, so a late switch moves the
    // later ones back as well.
    nextBornTime = TandemManager::Time() + core::Utils::ToMilliFP(row->Time);
    level = room_.level;
    gameType = room_.gameType;
    difficulty = room_.difficulty;
    darkFactorNum = room_.lightFactorCount;
    // Takes the player count at the moment of the switch; without a player list the last known
    // count stays.
    playerNum = TandemManager::Players() ? static_cast<int>(TandemManager::Players()->size()) : playerNum;
    Apply(config::LevelDifficultyOf(*row), playerNum);
    ApplyPeriodCards();
}

void LevelManager::DreanCaluateLevel(int curGroupRounds) {
    const auto key = config::DreamDramaLevelKey(curGroupRounds);
    // A counter without a key leaves the current scaling in force, unlike a key without a row,
    // which resets to neutral below.
    if (!key) return;
    // Counter 2 gives level 2, counter 4 level 3. The row is found by the key, not by this value.
    level = curGroupRounds / 2 + 1;
    gameType = 4;
    difficulty = room_.difficulty;
    playerNum = TandemManager::Players() ? static_cast<int>(TandemManager::Players()->size()) : playerNum;
    const auto row = config::LevelConfig::Current().TryGet(*key);
    if (!row) {
        SetNeutral();
        return;
    }
    Apply(config::LevelDifficultyOf(*row), playerNum);
}

// Rounds to the nearest integer instead of cutting off: 7 at a ratio of 1.1 is 7.7 and gives 8.
int LevelManager::CalculateBlood(int rowBlood) const {
    return IsNeedCalculate ? ScaleRounded(rowBlood, curBloodRatio) : rowBlood;
}
int LevelManager::CalculateShopGold(int goldNum) const {
    return IsNeedCalculate ? ScaleRounded(goldNum, curShopGoldRatio) : goldNum;
}
int LevelManager::CalculateFallGoldNum(int goldNum) const {
    return IsNeedCalculate ? ScaleRounded(goldNum, curFallGoldNumRatio) : goldNum;
}

// Each call with a table makes a fresh pick and advances the random stream, so a caller that needs
// the number twice has to keep it.
int LevelManager::CalculateAIBornAddNum() {
    return IsNeedCalculate ? WeightedValue(aiBornItemAddNumProbability, aiBornAddNum) : 0;
}
int LevelManager::CalculateAIBornNextRoundNum() {
    return IsNeedCalculate ? WeightedValue(aiBornItemAddRoundProbability, aiBornAddRoundNum) : 0;
}

std::optional<std::vector<std::string>> LevelManager::GetAddBaseCard() const {
    return IsNeedCalculate ? addBaseCardConfig : std::nullopt;
}

// Does not look at IsNeedCalculate; the Calculate and Get methods test that themselves.
bool LevelManager::IsUseLevelManager(bool isDontUseLevelManager, const engine::GameObject& obj) {
    constexpr int kPuppetLayer = 18;
    if (isDontUseLevelManager || CharacterServices::Get().IsPKMode()) return false;
    if (ai::CampManager::GetCampName(obj.Layer()) == ai::CampName::Camp_1) return false;
    // The answer also depends on when it is asked: it is false for any object while isStateFrame
    // is set.
    return obj.Layer() != kPuppetLayer && !sim::TandemStateFrame::isStateFrame.load();
}

std::optional<std::vector<std::string>> LevelManager::GetAddBaseCardTowerPlayer() const {
    return IsNeedCalculate ? addBaseCardConfigTowerPlayer : std::nullopt;
}

}  // namespace battle::level
