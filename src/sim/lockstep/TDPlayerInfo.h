#pragma once
// One lockstep player as game code sees it.

#include <cstdint>
#include <string>

namespace sim {

struct TDPlayerInfo {
    std::uint8_t id = 0;         // the room's actor number (50 to 52 for AI players from room data)
    std::uint8_t trueIndex = 0;  // 1-based; bit trueIndex - 1 of a tick's active mask
    std::string name;
    int roomIndex = 0;
    bool isActive = false;  // set every tick from the active mask; human players only
    int playerType = 0;     // 0 human, 1 AI

    TDPlayerInfo() = default;
    TDPlayerInfo(std::uint8_t id_, std::string name_, std::uint8_t trueIndex_, int roomIndex_, int playerType_)
        : id(id_), trueIndex(trueIndex_), name(std::move(name_)), roomIndex(roomIndex_), playerType(playerType_) {}

    [[nodiscard]] std::uint8_t Id() const { return id; }
    void SetId(std::uint8_t v) { id = v; }
    [[nodiscard]] const std::string& Name() const { return name; }
    [[nodiscard]] std::uint8_t TrueIndex() const { return trueIndex; }
    [[nodiscard]] int RoomIndex() const { return roomIndex; }
};

}  // namespace sim
