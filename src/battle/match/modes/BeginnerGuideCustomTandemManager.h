#pragma once
// The beginner guide's battle-scene manager ("BeginnerGuideStage1", "BeginnerGuideStage2",
// "prologueMap_001"): a small battle run locally by the lockstep (an in-process communicator,
// the local player alone), with fixed answers for the per-player data and one process-wide
// record that carries the player's state from one guide scene to the next.

#include <functional>
#include <optional>
#include <vector>

#include "battle/characters/CharacterServices.h"
#include "battle/match/CustomTandemManager.h"

namespace match {

// What the guide reaches above the battle scene (the guide overlay, the room client).
class GuideServices {
public:
    virtual ~GuideServices() = default;
    // Re-keys the room client's actor list under the local player's current id.
    virtual void RefreshActors() {}
    // Opens the guide overlay with these steps.
    virtual void OpenGuide(const std::vector<int>& steps) { (void)steps; }
    // The warp gate's disappear animation (presentation).
    virtual void WarpGateDisappear(engine::GameObject& gate) { (void)gate; }
    // The room client's local player name.
    [[nodiscard]] virtual std::string LocalPlayerName() { return {}; }
    // The hero at index 0 of the account's hero table; an empty table is bad content
    // (engine::ContentError).
    [[nodiscard]] virtual std::string FirstHero();
};

class BeginnerGuideCustomTandemManager : public CustomTandemManager {
public:
    static constexpr const char* kHero = "BloodMage";
    static constexpr const char* kPlayerTree = "NormalPlayerAITree";

    // Not owned; the defaults when null.
    static inline GuideServices* guideServices = nullptr;
    static GuideServices& Guide();

    // The local player's carried state between guide scenes; nothing on the way to the lobby.
    static inline std::optional<battle::PlayerDataMap> PlayerDataDic;

    [[nodiscard]] std::vector<int32_t> GetRoomCustomDataFactor(int type) override;
    bool AutoAddComponent() override;
    engine::GameObject* InstantiatePlayerObject(sim::TDPlayer& player) override;

    [[nodiscard]] battle::PropertyRowPtr GetPlayerProerptyConfig(int ownerId) override;
    [[nodiscard]] std::string GetPlayerPrefabName(int id) override;
    [[nodiscard]] battle::PropertyRowPtr GetTalent(battle::PropertyRowPtr row, int ownerId,
                                                   std::optional<std::vector<battle::AdditionRowPtr>>& additionRowList) override;
    [[nodiscard]] battle::SkinRowPtr GetPlayerSkin(int id) override;
    [[nodiscard]] CardRowPtr GetPlayerWearAchievement(int id) override;
    [[nodiscard]] std::string GetPlayerWeapon(int id) override;
    [[nodiscard]] std::string GetPlayerForginBottle(int id) override;
    [[nodiscard]] std::string GetPlayerOutEffect(int id) override;
    [[nodiscard]] net::StringArray GetPlayerShipEffect(int id) override;
    [[nodiscard]] const battle::PlayerDataMap* GetPlayerDataDic(int id) override;
    [[nodiscard]] sim::PlayerConnection GetPlayerConnection(int id) override;
    [[nodiscard]] std::string GetPlayerAIBehaviour(int id) override;
    [[nodiscard]] net::String GetPlayerName(int id) override;

protected:
    void Awake() override;
    // Simulation time does not run on while the application is in the background.
    void OnApplicationPause(bool paused) override;
};

}  // namespace match
