#pragma once
// Spawners of large maps and wave modes, from BigAIBornConfig rows, by life type:
//   0 one step every Interval, a GroupTime pause after every BornTime steps, ending at LifeTime;
//   1 one group after the delay, each further group once everything the previous one created is
//     gone, BornTime groups in all, ending 0.1 s after the last;
//   2 rounds of BigBornLoopNum groups of BornTime steps, a boss after each round, ending after
//     all the steps;
//   3 dream-drama waves: each wave creates TotalBornNum characters of one entry, with a boss
//     every IntervalRound waves; the HUD's wave bar counts the kills and opens the next wave
//     (DreamWaveCounters).
// Spawn points are the spawner's children, grouped by their names (whole numbers).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/level/AIBornItem.h"
#include "battle/level/CheckObjDestroy.h"
#include "config/tables/BigAIBornConfig.h"
#include "config/tables/BigAIBornItemConfig.h"
#include "core/events/EventDispatcher.h"

namespace battle::level {

class BigAIBornItem : public BaseBornItem {
public:
    static constexpr const char* kClearMonsterGetTime = "GameEventOnClearMonsterGetTime";
    static constexpr const char* kNoPoints = "{0}没有配置type为{1}的位置配置，bigAIBornItemConfig为{2}";
    static constexpr const char* kAllBorn = "当前所有怪物生成完毕";
    static constexpr const char* kBrushTime = "GameEventOnBrushTime";
    static constexpr const char* kNoWaveSize = "BigAIBornConfig {0} 没有第{1}波的TotalBornNum";

    static void DescribeFields(engine::FieldList<BigAIBornItem>& f) { f.Inherit<BaseBornItem>(); }

    std::shared_ptr<const config::BigAIBornConfig::Row> row;
    std::map<int, std::vector<sim::TDVector2>> posDic;
    std::map<int, unsigned> posAreaDic;
    int BornRounds = 0;
    int curGroupRounds = 0;
    int curBornTime = 0;
    int curBorn = 0;
    int firstTimeIndex = -1;
    std::vector<int> randomIndexList;
    std::vector<int> roundIndexList;
    int roundBornIndex = 0;
    // Life type 3: the current wave's position in TotalBornNum.
    int TempNum = 0;
    std::unique_ptr<CheckObjDestroy> checkObjDestroy;
    int createdCount = 0;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    void OnDestroy() override;
    void Born() override;
    void Destroy() override;
    // Brings the next step earlier (the HUD's "next wave" button): by seconds of simulation time.
    void ControlBorn(sim::FP getTime);

    [[nodiscard]] std::string RowId();
    [[nodiscard]] int StepTarget() const;
    // Life type 3: the size of a wave (from 0; a wave without a size is a data error that
    // throws), and whether the current wave is full.
    [[nodiscard]] int WaveSize(int wave) const;
    [[nodiscard]] bool IsWaveFull() const;

private:
    void BornEntry(const std::string& id, bool isBoss);
    void BornCharacters(sim::TDVector2 p, const config::BigAIBornItemConfig::RowPtr& itemRow, int i, int count,
                        bool extraRound, sim::TDVector2 size, bool isBoss);
    void OnAllDestroy();
    void CheckExtraRounds();
    void StopListening();

    struct ExtraRound {
        engine::Ref<engine::GameObject> obj;
        sim::TDVector2 lastPos;
        sim::TDVector2 bornPoint;
        config::BigAIBornItemConfig::RowPtr itemRow;
        int templateIndex = 0;
        int count = 0;
        sim::TDVector2 size;
    };
    std::vector<ExtraRound> extraRounds_;
    core::EventHandle clearMonsterListener_{};
    bool listening_ = false;
};

}  // namespace battle::level
