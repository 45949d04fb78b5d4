#pragma once
// A lockstep player and its store of input records by tick.
//
// The store is a ring of slots indexed by tick, grown (doubling) when two held ticks would
// share a slot, up to kMaxTickSpan slots: ticks held at once never span more than that, and a
// record that would need more is refused (the caller logs and drops it). So storing and removing
// the records of a running match never touches the heap once the ring has its size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sim/input/SyncedData.h"
#include "sim/lockstep/TDPlayerInfo.h"

namespace sim {

class AbstractLockstep;

class TickRecordStore {
public:
    static constexpr std::size_t kMaxTickSpan = std::size_t{1} << 16;

    [[nodiscard]] SyncedData* Find(std::int32_t tick) const;
    // False (record left with the caller) when the ring cannot make room.
    bool Insert(std::unique_ptr<SyncedData>& record);
    std::unique_ptr<SyncedData> Remove(std::int32_t tick);
    void Clear(SyncedDataPool& pool);
    [[nodiscard]] std::size_t Count() const { return count_; }

private:
    struct Slot {
        std::int32_t tick = 0;
        std::unique_ptr<SyncedData> record;
    };
    [[nodiscard]] std::size_t SlotOf(std::int32_t tick) const {
        return static_cast<std::size_t>(static_cast<std::uint32_t>(tick)) & (slots_.size() - 1);
    }
    bool Grow(std::int32_t extraTick);

    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

class TDPlayer {
public:
    TDPlayer(std::uint8_t id, std::string name, std::uint8_t trueIndex, int roomIndex, int playerType);
    virtual ~TDPlayer();
    TDPlayer(const TDPlayer&) = delete;
    TDPlayer& operator=(const TDPlayer&) = delete;

    // Shared with the components it owns: they see isActive change every tick.
    std::shared_ptr<TDPlayerInfo> playerInfo;
    int dropCount = 0;
    bool dropped = false;
    bool sentSyncedStart = false;
    int lastTick = 0;
    std::unique_ptr<SyncedData> lastData;
    std::string prefabPath;
    std::string propertyConfig;

    [[nodiscard]] std::uint8_t Id() const { return playerInfo->id; }

    [[nodiscard]] virtual bool IsDataReady(std::int32_t tick) const;
    [[nodiscard]] virtual bool IsDataDirty(std::int32_t tick) const;
    virtual SyncedData* GetData(std::int32_t tick);
    virtual void AddData(std::unique_ptr<SyncedData> record);
    virtual void AddData(std::vector<std::unique_ptr<SyncedData>>& records);
    virtual void RemoveData(std::int32_t refTick);

    [[nodiscard]] const TickRecordStore& Controls() const { return controls; }

protected:
    TickRecordStore controls;
};

// The only kind the lockstep makes: AI players are always ready with one empty record, and in
// last-record mode (local play) the latest record stands for every tick.
class MyTDPlayer final : public TDPlayer {
public:
    MyTDPlayer(AbstractLockstep& lockstep, std::uint8_t id, std::string name, std::uint8_t trueIndex, int roomIndex,
               int playerType);
    ~MyTDPlayer() override;

    std::unique_ptr<SyncedData> aiSyncedData;  // AI players only; tick int.MinValue

    [[nodiscard]] bool IsDataReady(std::int32_t tick) const override;
    SyncedData* GetData(std::int32_t tick) override;
    void AddData(std::unique_ptr<SyncedData> record) override;
    void AddData(std::vector<std::unique_ptr<SyncedData>>& records) override;

private:
    [[nodiscard]] bool IsAI() const { return playerInfo->playerType == 1; }
    AbstractLockstep& lockstep_;
};

}  // namespace sim
