#pragma once
// The map scene's lockstep side: which match manager runs the map, the figure each player walks
// as, the watcher that tells the panels when the local peer gains or loses the deciding role, and
// the camera the player drags between walks inside the box fitted around the paths.

#include <string>
#include <functional>

#include "battle/bigmap/BigMapScene.h"
#include "platform/engine/Math.h"
#include "sim/replay/ReplayRecord.h"

namespace battle::bigmap {

inline constexpr const char* kBigMapCanvas = "Assets.Resources.Prefab.UI.BigMap.BigMapCanvas.prefab";
inline constexpr const char* kFallbackFigure = "Assets.Resources.Prefab.Battle.AutoCreate.BigMap.bricks_BloodMage.prefab";

// The figure of a hero; the fallback when the hero has none.
std::string MapFigureAsset(const std::string& hero, const std::function<bool(const std::string&)>& assetExists);

enum class BigMapMatchManager { Room, Single };
// A player alone in a single-player room without an AI companion plays the single-player map
// manager (and the replay mode becomes single-player); otherwise the room's map manager stays.
BigMapMatchManager ChooseBigMapManager(int roomPlayers, bool isSingleMode, bool companionNamed, sim::ReplayMode mode);

// Raises its event once per change of the local peer's deciding role.
class BigMapProcessManager {
public:
    void OnJoin(bool isArbitrationPlayer) { isArbitrationPlayerOld_ = isArbitrationPlayer; }
    // The second pass of a tick: true when the role changed (the event is raised).
    bool Tick(bool isArbitrationPlayer);
    std::function<void()> onArbitrationPlayerChange;

private:
    bool isArbitrationPlayerOld_ = false;
};

// The free camera: a drag inside the bounds box, never showing anything outside it.
class BigMapCameraMove {
public:
    float speed = 1.0f;
    [[nodiscard]] bool IsFreeMove() const { return isFreeMove_; }
    // Free: the follow camera is off and the box is read; not free: the follow camera leads.
    void SetIsFreeMove(bool free, const CameraBounds& bounds);
    [[nodiscard]] bool FollowCameraEnabled() const { return !isFreeMove_; }
    // One frame after the updates: the camera's new position.
    [[nodiscard]] engine::Vector3 LateUpdate(const engine::Vector3& camera, float orthographicSize, float screenWidth,
                                             float screenHeight, float horizontal, float vertical, float dt) const;

private:
    bool isFreeMove_ = false;
    engine::Vector3 boundsMin_;
    engine::Vector3 boundsMax_;
};

}  // namespace battle::bigmap
