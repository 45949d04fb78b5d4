/*
 * Decides from one frame's figures whether the waiting room carries on, resets or reloads, and
 * whether a battle becomes single-player.
 */
#include "battle/match/RoomModeManager.h"

namespace match {

RoomDriftWatch::Action RoomDriftWatch::Frame(const RoomFrame& f) {
  if (f.changingScene || !f.hasLockstepPlayers || !f.inRoom) return Action::None;
  const bool sameScene = f.syncedDataSceneName == f.lockstepSceneName;
  if (f.roleCount == f.lockstepPlayers && sameScene) return Action::None;
  // Five disagreeing frames in all, not necessarily in a row; the count is never reset.
  if (++reloadCount_ < 5) return Action::None;
  // With 2 roles against 3 lockstep players in the same scene, the master asks for one reset on
  // the fifth disagreeing frame and then nothing more; with 3 against 2, that frame reloads.
  if (f.roleCount < f.lockstepPlayers) {
    if (f.isMaster && !isResetServerProperty_) {
      isResetServerProperty_ = true;
      return Action::ResetServerProperty;
    }
    if (sameScene) return Action::None;
  }
  return Action::Reload;
}

bool ShouldSwitchToSinglePlayer(bool inRoom, int roomPlayers, bool isSingleMode, bool aiPlayerNamed, bool watchingReplay) {
  return !watchingReplay && inRoom && roomPlayers == 1 && isSingleMode && !aiPlayerNamed;
}

}  // namespace match
