#pragma once
// Scales a level by its difficulty row: monster hit points, shop prices, dropped gold, the
// spawners' extra characters and extra rounds, and the base cards of scaled characters; timed
// levels switch rows on simulation time.
//
// The game keeps this state in statics that every scene start recomputes. Here it lives on the
// lockstep manager's object (LevelManagerHost), so two peers in one process keep their own;
// without a running lockstep a process-wide manager serves.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/level/LevelDifficulty.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "sim/math/FP.h"

namespace battle::level {

// What the level manager reads of the room.
struct RoomLevel {
    int level = 0;
    int gameType = 0;
    int difficulty = 0;
    int lightFactorCount = 0;
    // The current tower and deep-dark periods (their rows give those runs' cards).
    int towerCurrent = 0;
    int deepDarkCurrent = 0;
};

class LevelManager {
public:
    static LevelManager& Instance();

    bool IsNeedCalculate = true;
    int level = 0;
    int playerNum = 0;
    int gameType = 0;
    int difficulty = 0;
    int darkFactorNum = 0;
    sim::FP curBloodRatio = sim::FP::One;
    sim::FP curShopGoldRatio = sim::FP::One;
    sim::FP curFallGoldNumRatio = sim::FP::One;
    std::optional<std::vector<int>> aiBornItemAddNumProbability;
    std::optional<std::vector<int>> aiBornAddNum;
    std::optional<std::vector<std::string>> addBaseCardConfig;
    // Cards of the players in tower and deep-dark runs; replaced by each such run's row, never
    // cleared.
    std::optional<std::vector<std::string>> addBaseCardConfigTowerPlayer;
    std::optional<std::vector<int>> aiBornItemAddRoundProbability;
    std::optional<std::vector<int>> aiBornAddRoundNum;
    std::vector<config::TimeLevelConfig::RowPtr> TimeLevelRows;
    // Simulation time at which the next timed-level stage takes over (-1 before the first).
    sim::FP nextBornTime = sim::FP(-1);
    int Index = 0;

    // At the start of a level's game: the timed stages of the scene (its data keys), else the
    // difficulty row of the room; then the per-tick stage switching on the simulation timer.
    void Init(const RoomLevel& room, int players, const std::vector<std::string>& sceneDataKeys);
    void CalculateRatio(const RoomLevel& room, int players);
    // Per tick: the timed-level switching (only once the trigger manager's count-down started in
    // dream-drama scenes, never in rooms and the lobby).
    void OnSyncedUpdateTime(const std::string& sceneName, bool isTimeLevel);
    void SpecialTime();
    // Dream-drama waves: the row of the wave counter (even counters from 2 only).
    void DreanCaluateLevel(int curGroupRounds);

    [[nodiscard]] int CalculateBlood(int rowBlood) const;
    [[nodiscard]] int CalculateShopGold(int goldNum) const;
    [[nodiscard]] int CalculateFallGoldNum(int goldNum) const;
    // Weighted picks over thousandths on the Normal stream; 0 without a table.
    int CalculateAIBornAddNum();
    int CalculateAIBornNextRoundNum();
    [[nodiscard]] std::optional<std::vector<std::string>> GetAddBaseCard() const;
    [[nodiscard]] std::optional<std::vector<std::string>> GetAddBaseCardTowerPlayer() const;
    // Whether the scaling applies to a character: not when its component opts out, in PK mode,
    // for the players' camp or for puppets.
    [[nodiscard]] static bool IsUseLevelManager(bool isDontUseLevelManager, const engine::GameObject& obj);

    void SetNeutral();

private:
    void Apply(const config::LevelDifficulty& row, int players);
    void ApplyPeriodCards();
    static std::optional<std::vector<std::string>> DrawCards(const config::CardDrawPlan& plan);
    RoomLevel room_;
};

class LevelManagerHost final : public engine::Component {
public:
    LevelManager manager;
};

}  // namespace battle::level
