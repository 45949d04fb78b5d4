#pragma once
// The NPCs that follow a player (companions he recruited or summoned) travel with him from level
// to level: the manager records them during a level, writes them into the room's per-manager data
// when the level changes, and makes them again next to their player in the next level.
//
// Carried-NPC data (integers big-endian; a string is an Int16 byte count and its UTF-8 bytes):
//   Int32   count of records
//   then per record:
//     byte    the holder index of the player the NPC belongs to
//     string  the name of the template the NPC's object was made from
//     string  the NPC's serialised player data ("{0}@{1}$" entries)

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/collections/StateTracker.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::talk {

class NPCManager;

// The room, the characters and the scene as the manager needs them.
class INpcCarryWorld {
public:
    virtual ~INpcCarryWorld() = default;
    // The room's per-manager custom data under the name "NPCManager".
    virtual void RegisterCustomSerialize(NPCManager& manager) = 0;
    virtual void UnregisterCustomSerialize(NPCManager& manager) = 0;
    // What the last level stored under "NPCManager"; none in the first level of a run.
    [[nodiscard]] virtual std::optional<std::vector<std::uint8_t>> StoredData() = 0;
    virtual void After(sim::FP delay, std::function<void()> work) = 0;
    // The template name and serialised player data of a holder's object; false without that holder.
    [[nodiscard]] virtual bool DescribeHolder(int holderIndex, std::string& templateName, std::string& playerData) = 0;
    // A holder's position; none without that holder.
    [[nodiscard]] virtual std::optional<sim::TDVector2> HolderPosition(int holderIndex) = 0;
    // Free spots of size (1, 1) around a (1, 1) character at centre, one per NPC, avoiding the
    // layers of layerMask on every path area; answered later, inside the simulation.
    virtual void FindFreePositions(sim::TDVector2 centre, int count, std::int32_t layerMask,
                                   std::function<void(std::vector<sim::TDVector2>)> answer) = 0;
    // Makes the template at pos (rotation 0) inside the simulation, applies the player data and
    // gives every clone-initialised part clone data whose holder is the player.
    virtual void Recreate(const std::string& templateName, sim::TDVector2 pos, const std::string& playerData,
                          int playerIndex) = 0;
};

// A tracked object under the match process that makes it (parent, "NpcManager").
class NPCManager : public sim::IAddTrackingObj {
public:
    // The name of the manager's custom data in the room (CustomSerializeName 3).
    static constexpr const char* kSerializeName = "NPCManager";
    static constexpr int kCustomSerializeName = 3;
    // The default layer, the eight camp layers, BrokenBox, WallAir, Trigger and Trap.
    static constexpr std::int32_t kPositionLayerMask =
        (1 << 0) | (1 << 8) | (1 << 10) | (1 << 11) | (1 << 12) | (1 << 14) | (1 << 15) | (1 << 16) | (1 << 17) |
        (1 << 19) | (1 << 23) | (1 << 24) | (1 << 26);

    struct Data {
        int holderIndex = 0;
        std::uint8_t playerTrueIndex = 0;
        [[nodiscard]] std::string ToString() const;
        bool operator==(const Data&) const = default;
    };
    // One carried NPC as written.
    struct Record {
        std::uint8_t player = 0;
        std::string templateName;
        std::string playerData;
        bool operator==(const Record&) const = default;
    };

    explicit NPCManager(INpcCarryWorld& world) : world_(world) {}
    ~NPCManager();
    NPCManager(const NPCManager&) = delete;
    NPCManager& operator=(const NPCManager&) = delete;

    static inline NPCManager* Instance = nullptr;
    std::vector<Data> npcHolderDataList;

    // The match process starts: becomes Instance, joins the room's custom data and restores the
    // carried NPCs a tenth of a second later.
    void Init();
    void Destroy();
    void Register(int holderIndex, std::uint8_t playerTrueIndex);
    // Removes the first record of that holder, if any.
    void Remove(int holderIndex);
    // The carried-NPC data of the records, in list order. A record whose holder is gone, or
    // whose strings do not fit their Int16 counts, is left out with an error log.
    [[nodiscard]] std::vector<std::uint8_t> Serialize() const;

    [[nodiscard]] static std::vector<std::uint8_t> Encode(std::span<const Record> records);
    // Throws std::invalid_argument for data that is truncated, has a negative count or length,
    // or carries bytes after the last record.
    [[nodiscard]] static std::vector<Record> Decode(std::span<const std::uint8_t> data);

private:
    void Restore();
    INpcCarryWorld& world_;
    bool registered_ = false;
};

}  // namespace battle::talk
