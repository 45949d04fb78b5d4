#pragma once
// The carried NPCs' view of the match: the NPC manager's bytes travel in the room data under
// its own per-match name, its 0.1 s restore runs on the lockstep's timer, a holder is described
// by the template its object came from and its carried player data, the free spots come from
// the legal-position search on the physics task, and a carried NPC is made again inside the
// simulation, given its data and handed to its player through the clone data.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/talk/NPCManager.h"

namespace match {

class MatchNpcCarryWorld final : public battle::talk::INpcCarryWorld {
 public:
  MatchNpcCarryWorld();
  ~MatchNpcCarryWorld() override;
  MatchNpcCarryWorld(const MatchNpcCarryWorld&) = delete;
  MatchNpcCarryWorld& operator=(const MatchNpcCarryWorld&) = delete;

  void RegisterCustomSerialize(battle::talk::NPCManager& manager) override;
  void UnregisterCustomSerialize(battle::talk::NPCManager& manager) override;
  [[nodiscard]] std::optional<std::vector<std::uint8_t>> StoredData() override;
  // Work that comes due after this world is gone does not run.
  void After(sim::FP delay, std::function<void()> work) override;
  [[nodiscard]] bool DescribeHolder(int holderIndex, std::string& templateName, std::string& playerData) override;
  [[nodiscard]] std::optional<sim::TDVector2> HolderPosition(int holderIndex) override;
  void FindFreePositions(sim::TDVector2 centre, int count, std::int32_t layerMask,
                         std::function<void(std::vector<sim::TDVector2>)> answer) override;
  void Recreate(const std::string& templateName, sim::TDVector2 pos, const std::string& playerData, int playerIndex) override;

 private:
  // The manager as the room data sees a per-match manager.
  class RoomEntry final : public ICustomSerializeInGameScene {
   public:
    explicit RoomEntry(battle::talk::NPCManager& manager) : manager_(manager) {}
    [[nodiscard]] CustomSerializeName GetCustomSerializeName() const override { return CustomSerializeName::NPCManager; }
    [[nodiscard]] std::vector<uint8_t> CustomSerialize() override { return manager_.Serialize(); }
    // Restoring is the manager's own timed step.
    void CustomDeserialize(std::span<const uint8_t> bytes) override { (void)bytes; }

   private:
    battle::talk::NPCManager& manager_;
  };

  std::unique_ptr<RoomEntry> entry_;
  std::shared_ptr<bool> alive_;
};

}  // namespace match
