/*
 * Small decisions of the map scene that keep little or no state: which figure asset and match
 * manager to use, when the arbitration role has changed, and where a freely moved camera may go.
 * SetIsFreeMove stores the box that LateUpdate later clamps to.
 */
#include "battle/bigmap/BigMapManagers.h"

#include <algorithm>

namespace battle::bigmap {

std::string MapFigureAsset(const std::string& hero, const std::function<bool(const std::string&)>& assetExists) {
    const std::string path = "Assets.Resources.Prefab.Battle.AutoCreate.BigMap.bricks_" + hero + ".prefab";
    if (assetExists && assetExists(path)) return path;
    return kFallbackFigure;
}

BigMapMatchManager ChooseBigMapManager(int roomPlayers, bool isSingleMode, bool companionNamed, sim::ReplayMode mode) {
    // A loaded replay wins over everything else. Otherwise a lone player in single mode without a
    // companion gets the single manager, and an incoming SINGLE_PLAYER mode is kept whatever the
    // player count.
    if (mode == sim::ReplayMode::LOAD_REPLAY) return BigMapMatchManager::Room;
    if (roomPlayers == 1 && isSingleMode && !companionNamed) mode = sim::ReplayMode::SINGLE_PLAYER;
    return mode == sim::ReplayMode::SINGLE_PLAYER ? BigMapMatchManager::Single : BigMapMatchManager::Room;
}

bool BigMapProcessManager::Tick(bool isArbitrationPlayer) {
    if (isArbitrationPlayer == isArbitrationPlayerOld_) return false;
    if (onArbitrationPlayerChange) onArbitrationPlayerChange();
    isArbitrationPlayerOld_ = isArbitrationPlayer;
    return true;
}

void BigMapCameraMove::SetIsFreeMove(bool free, const CameraBounds& bounds) {
    isFreeMove_ = free;
    if (!free) return;
    boundsMin_ = bounds.min;
    boundsMax_ = bounds.max;
}

namespace {
// A view wider than the box stays on the box's centre.
float Clamp(float v, float lo, float hi) { return lo > hi ? (lo + hi) * 0.5f : std::clamp(v, lo, hi); }
}  // namespace

engine::Vector3 BigMapCameraMove::LateUpdate(const engine::Vector3& camera, float orthographicSize, float screenWidth,
                                             float screenHeight, float horizontal, float vertical, float dt) const {
    if (!isFreeMove_ || screenHeight <= 0.0f) return camera;
    // Half the view's width: size 5 on a 1920 by 1080 screen gives about 8.9. The box is shrunk by
    // these halves so that the view's edges, not just its centre, stay inside.
    const float w = orthographicSize * screenWidth / screenHeight;
    const float h = orthographicSize;
    return {Clamp(camera.x - horizontal * dt * speed, boundsMin_.x + w, boundsMax_.x - w),
            Clamp(camera.y - vertical * dt * speed, boundsMin_.y + h, boundsMax_.y - h), camera.z};
}

}  // namespace battle::bigmap
